// The handle map the ports' databases are made of, against a node-based map
// doing the same.
#include "qor/core/testing/HandleMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace qor::core {
namespace {

using Map = HandleMap<std::string>;

// Equal to the model, found both by lookup and by walking it.
void ExpectSame(const Map& m, const std::map<uint32_t, std::string>& model, const std::string& when) {
  ASSERT_EQ(m.size(), model.size()) << when;
  for (const auto& [key, value] : model) {
    auto it = m.find(key);
    ASSERT_NE(it, m.end()) << when << ": " << key;
    EXPECT_EQ(it->first, key) << when;
    EXPECT_EQ(it->second, value) << when;
  }
  std::map<uint32_t, std::string> walked;
  for (const auto& [key, value] : m) EXPECT_TRUE(walked.emplace(key, value).second) << when << ": " << key;
  EXPECT_EQ(walked, model) << when;
}

TEST(HandleMap, EmptyFindsNothing) {
  const Map m;
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.find(7), m.end());
  EXPECT_EQ(m.count(0), 0u);
  EXPECT_THROW(m.at(7), std::out_of_range);
}

TEST(HandleMap, TryEmplaceKeepsTheValueThere) {
  Map m;
  auto [first, added] = m.try_emplace(5, "five");
  EXPECT_TRUE(added);
  EXPECT_EQ(first->second, "five");
  auto [again, addedAgain] = m.try_emplace(5, "other");
  EXPECT_FALSE(addedAgain);
  EXPECT_EQ(again->second, "five");
  m[6] += "six";
  EXPECT_EQ(m.at(6), "six");
  EXPECT_EQ(m.size(), 2u);
}

// Keys that share their first slot or follow one another, erased in every
// order: the slots after an erased one must still be found (the table
// wraps round its end for the last of them).
TEST(HandleMap, ErasingKeepsTheOthersFindable) {
  std::vector<uint32_t> keys;
  for (uint32_t k = 0; k < 40; ++k) keys.push_back(k * 16);           // runs of handles of one kind
  for (uint32_t k = 0; k < 40; ++k) keys.push_back(0xFFFFFF00u + k);  // up to the largest handle
  for (uint32_t k = 1; k <= 40; ++k) keys.push_back(k << 26);         // low bits all clear
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    Map m;
    std::map<uint32_t, std::string> model;
    for (uint32_t k : keys) {
      m.try_emplace(k, std::to_string(k));
      model[k] = std::to_string(k);
    }
    std::vector<uint32_t> order = keys;
    std::shuffle(order.begin(), order.end(), random);
    for (size_t i = 0; i < order.size(); ++i) {
      if (i % 2 == 0)
        EXPECT_EQ(m.erase(order[i]), 1u);
      else
        m.erase(m.find(order[i]));
      model.erase(order[i]);
      EXPECT_EQ(m.erase(order[i]), 0u);
      if (i % 13 == 0) ExpectSame(m, model, "round " + std::to_string(round) + " step " + std::to_string(i));
    }
    EXPECT_TRUE(m.empty());
  }
}

// Random additions, replacements and erasures, with reservations of every
// size in between, as a port's requests make them.
TEST(HandleMap, MatchesANodeBasedMap) {
  std::mt19937 random(11);
  Map m;
  std::map<uint32_t, std::string> model;
  for (int step = 0; step < 20000; ++step) {
    const uint32_t key = random() % 3000;
    switch (random() % 5) {
      case 0:
      case 1: {
        const std::string value = std::to_string(step);
        EXPECT_EQ(m.try_emplace(key, value).second, model.emplace(key, value).second);
        break;
      }
      case 2:
        if (auto it = m.find(key); it != m.end()) it->second = "changed";
        if (auto it = model.find(key); it != model.end()) it->second = "changed";
        break;
      case 3:
        EXPECT_EQ(m.erase(key), model.erase(key));
        break;
      default:
        m.reserve(m.size() + random() % 200);
        break;
    }
    if (step % 1000 == 0) ExpectSame(m, model, "step " + std::to_string(step));
  }
  ExpectSame(m, model, "end");
  m.clear();
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.find(1), m.end());
}

}  // namespace
}  // namespace qor::core

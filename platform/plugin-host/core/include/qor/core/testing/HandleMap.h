#pragma once
// A map from handles to values, as a port's database keeps its objects: the
// values side by side in insertion order (erasing moves the last one into
// the gap), found through an open-addressed table of handles and places.
// A lookup reads one or two neighbouring slots and then the value, where a
// node-based map chases a chain of nodes scattered over the heap: with
// hundreds of thousands of objects per port that is a cache miss per node.
//
// Iterators and references to values stay valid until the next insertion
// or erasure, unlike a node-based map's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace qor::core {

template <typename V>
class HandleMap {
 public:
  // The handle is `first`: not to be changed through an iterator.
  using value_type = std::pair<uint32_t, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  iterator begin() { return values_.begin(); }
  iterator end() { return values_.end(); }
  const_iterator begin() const { return values_.begin(); }
  const_iterator end() const { return values_.end(); }

  iterator find(uint32_t key) {
    const size_t s = Slot(key);
    return s == kNoSlot ? end() : begin() + slots_[s].place;
  }
  const_iterator find(uint32_t key) const {
    const size_t s = Slot(key);
    return s == kNoSlot ? end() : begin() + slots_[s].place;
  }
  size_t count(uint32_t key) const { return Slot(key) == kNoSlot ? 0 : 1; }
  V& at(uint32_t key) { return values_[Checked(Slot(key))].second; }
  const V& at(uint32_t key) const { return values_[Checked(Slot(key))].second; }

  // Room for n values without growing; grows geometrically, so that many
  // small reservations cost no more than one large one.
  void reserve(size_t n) {
    if (n > values_.capacity()) values_.reserve(std::max(n, 2 * values_.capacity()));
    if (2 * n > slots_.size()) Rehash(2 * n);
  }

  // The value of the key, added when missing (false then: it was there).
  template <typename... Args>
  std::pair<iterator, bool> try_emplace(uint32_t key, Args&&... args) {
    if (2 * (values_.size() + 1) > slots_.size()) Rehash(2 * (values_.size() + 1));
    size_t s = Home(key);
    for (; slots_[s].place != kEmpty; s = Next(s))
      if (slots_[s].key == key) return {begin() + slots_[s].place, false};
    values_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                         std::forward_as_tuple(std::forward<Args>(args)...));
    slots_[s] = {key, static_cast<uint32_t>(values_.size() - 1)};
    return {values_.end() - 1, true};
  }
  template <typename... Args>
  std::pair<iterator, bool> emplace(uint32_t key, Args&&... args) {
    return try_emplace(key, std::forward<Args>(args)...);
  }
  V& operator[](uint32_t key) { return try_emplace(key).first->second; }

  void erase(const_iterator it) {
    const size_t place = static_cast<size_t>(it - values_.cbegin());
    EraseSlot(Slot(it->first));
    const size_t last = values_.size() - 1;
    if (place != last) {
      slots_[Slot(values_[last].first)].place = static_cast<uint32_t>(place);
      values_[place] = std::move(values_[last]);
    }
    values_.pop_back();
  }
  size_t erase(uint32_t key) {
    auto it = find(key);
    if (it == end()) return 0;
    erase(it);
    return 1;
  }
  void clear() {
    values_.clear();
    slots_.clear();
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  struct SlotEntry {
    uint32_t key = 0;
    uint32_t place = kEmpty;  // in values_; kEmpty: a free slot
  };
  static constexpr size_t kNoSlot = SIZE_MAX;

  // Handles are numbered in creation order and come to a port mostly in
  // that order: their low bits place them, so a run of handles fills
  // neighbouring slots (a cache line holds eight), where a hash of the whole
  // handle would scatter the run over the table. Each round of handles past
  // the table's size is moved by a hash of the round, so handles a table's
  // size apart do not pile up.
  size_t Home(uint32_t key) const {
    const uint32_t round = key >> bits_;
    const uint32_t offset = (round * 0x9E3779B1u) >> (32 - bits_);
    return static_cast<size_t>((key + offset) & (slots_.size() - 1));
  }
  size_t Next(size_t s) const { return (s + 1) & (slots_.size() - 1); }

  size_t Slot(uint32_t key) const {
    if (slots_.empty()) return kNoSlot;
    for (size_t s = Home(key); slots_[s].place != kEmpty; s = Next(s))
      if (slots_[s].key == key) return s;
    return kNoSlot;
  }

  // At least `want` slots, a power of two (at most half of them used).
  void Rehash(size_t want) {
    size_t n = 16;
    unsigned bits = 4;
    while (n < want) {
      n *= 2;
      ++bits;
    }
    slots_.assign(n, SlotEntry{});
    bits_ = bits;
    for (size_t i = 0; i < values_.size(); ++i) {
      size_t s = Home(values_[i].first);
      while (slots_[s].place != kEmpty) s = Next(s);
      slots_[s] = {values_[i].first, static_cast<uint32_t>(i)};
    }
  }

  // Linear probing without tombstones: the slots after the freed one that
  // belong at or before it move back into it.
  void EraseSlot(size_t hole) {
    slots_[hole].place = kEmpty;
    for (size_t s = Next(hole); slots_[s].place != kEmpty; s = Next(s)) {
      const size_t home = Home(slots_[s].key);
      // Whether home lies cyclically in (hole, s]: then the entry stays.
      const bool stays = hole <= s ? (hole < home && home <= s) : (hole < home || home <= s);
      if (stays) continue;
      slots_[hole] = slots_[s];
      slots_[s].place = kEmpty;
      hole = s;
    }
  }

  size_t Checked(size_t slot) const {
    if (slot == kNoSlot) throw std::out_of_range("no value of that handle");
    return slots_[slot].place;
  }

  std::vector<value_type> values_;
  std::vector<SlotEntry> slots_;
  unsigned bits_ = 4;
};

}  // namespace qor::core

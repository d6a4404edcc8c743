/*
 * Turns trace text or lines into JSON values, reporting lines that are malformed or not objects as
 * test failures without stopping the test.
 */
#pragma once

// A port trace is read back with a real JSON reader: each line one object.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<nlohmann::json> ParseTrace(const std::vector<std::string>& lines) {
  std::vector<nlohmann::json> out;
  for (const std::string& line : lines) {
    try {
      out.push_back(nlohmann::json::parse(line));
      EXPECT_TRUE(out.back().is_object()) << line;
    } catch (const nlohmann::json::parse_error& e) {
      ADD_FAILURE() << "trace line is not JSON (" << e.what() << "): " << line;
      // A null value stands in for the bad line, so results keep the same indexes as the input
      // lines.
      out.emplace_back();
    }
  }
  return out;
}

inline std::vector<nlohmann::json> ParseTrace(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return ParseTrace(lines);
}

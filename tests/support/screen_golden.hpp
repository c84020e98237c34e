// Whole-screen expectations as golden text: 25 rows of text (UTF-8, trailing
// blanks may be left out) and, where colour matters, 25 rows of attribute letters.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/screen.hpp"

namespace vel::testing {

// The legend the golden attribute rows use; '.' is normal text (7 on 0).
inline const std::map<std::uint8_t, char>& attributeLegend() {
  static const std::map<std::uint8_t, char> legend = {{0x07, '.'}, {0x0F, 'W'}, {0x8F, 'B'},
                                                      {0x70, 'R'}, {0xF0, 'L'}, {0x00, '0'}};
  return legend;
}

inline std::vector<std::string> splitRows(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

inline std::string trimRight(std::string s, char blank) {
  while (!s.empty() && s.back() == blank) s.pop_back();
  return s;
}

// A row (1-based) of a screen as UTF-8 text, trailing blanks removed.
inline std::string screenRow(const platform::Screen& screen, int row) {
  return trimRight(splitRows(screen.text()).at(static_cast<std::size_t>(row - 1)), ' ');
}

// Compares the screen's text rows with `expected` (one string, rows separated by '\n').
inline ::testing::AssertionResult screenTextIs(const platform::Screen& screen,
                                               const std::string& expected) {
  std::vector<std::string> want = splitRows(expected);
  want.resize(platform::kRows);
  std::vector<std::string> got = splitRows(screen.text());
  std::string diff;
  for (int r = 0; r < platform::kRows; ++r) {
    std::string g = trimRight(got[r], ' '), w = trimRight(want[r], ' ');
    if (g != w)
      diff += "row " + std::to_string(r + 1) + "\n  want |" + w + "|\n  got  |" + g + "|\n";
  }
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n" << diff;
}

// Compares the attribute letters (attributeLegend; rows padded with '.').
inline ::testing::AssertionResult screenAttributesAre(const platform::Screen& screen,
                                                      const std::string& expected) {
  std::vector<std::string> want = splitRows(expected);
  want.resize(platform::kRows);
  std::vector<std::string> got = splitRows(screen.attributesText(attributeLegend()));
  std::string diff;
  for (int r = 0; r < platform::kRows; ++r) {
    std::string g = trimRight(got[r], '.'), w = trimRight(want[r], '.');
    if (g != w)
      diff += "row " + std::to_string(r + 1) + "\n  want |" + w + "|\n  got  |" + g + "|\n";
  }
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n" << diff;
}

}  // namespace vel::testing

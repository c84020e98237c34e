// The terminal probe's first screen, shared with the tests that read it back.
#pragma once

#include <string>
#include <utility>

#include "platform/screen.hpp"

namespace vel::platform::probe {

inline void print(Screen& s, int row, int column, const std::string& text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size() && column + int(i) < kColumns; ++i) {
    s.at(row, column + int(i)) = Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
}

// The samples of row 9 ("LOOKS:"): each word in its attribute, from column 10 on,
// one blank between them.
inline constexpr std::pair<const char*, std::uint8_t> kLookSamples[] = {
    {"NORMAL", 0x07},  {"BRIGHT", 0x0F},   {"UNDERLINE", 0x01}, {"BOTH", 0x09},
    {"REVERSE", 0x70}, {"BLINKING", 0xF0}, {"GREEN", 0x02},     {"HIDDEN", 0x00},
};
inline constexpr int kLooksRow = 8;  // 0-based

// A double frame, the title in bright white on blue, the keys line, the samples.
inline Screen frame() {
  Screen s;
  s.at(0, 0) = {0xC9, 0x07};
  s.at(0, 79) = {0xBB, 0x07};
  s.at(24, 0) = {0xC8, 0x07};
  s.at(24, 79) = {0xBC, 0x07};
  for (int c = 1; c < 79; ++c) s.at(0, c) = s.at(24, c) = {0xCD, 0x07};
  for (int r = 1; r < 24; ++r) s.at(r, 0) = s.at(r, 79) = {0xBA, 0x07};
  print(s, 2, 30, "TERMINAL PROBE", 0x1F);
  print(s, 4, 2, "KEYS:", 0x07);
  print(s, kLooksRow, 2, "LOOKS:", 0x07);
  int column = 9;
  for (const auto& [text, attr] : kLookSamples) {
    print(s, kLooksRow, column, text, attr);
    column += static_cast<int>(std::string(text).size()) + 1;
  }
  s.cursorVisible = true;
  s.cursorRow = 4;
  s.cursorColumn = 8;
  return s;
}

}  // namespace vel::platform::probe

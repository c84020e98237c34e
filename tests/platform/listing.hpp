// Screens changed as the console prints at the bottom of the screen, for the tests
// of scrolling: rows 1-24 move up, row 25 (a legend) stays.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.hpp"

namespace vel::platform::testing {

// A new line as the console does it: to the next row, or on row 24 rows 1-24 move
// up and row 24 is blanked in the attribute in force.
inline void newLine(Screen& s, std::uint8_t attr) {
  s.cursorColumn = 0;
  if (s.cursorRow < kRows - 2)
    ++s.cursorRow;
  else
    s.scrollUp(1, attr);
}

// A print request of `text` (PC characters) and a line end: at column 80 the text
// goes on on the next row.
inline void printLine(Screen& s, const std::string& text, std::uint8_t attr) {
  for (char ch : text) {
    s.at(s.cursorRow, s.cursorColumn) = Cell{static_cast<std::uint8_t>(ch), attr};
    if (++s.cursorColumn == kColumns) newLine(s, attr);
  }
  newLine(s, attr);
}

// Row 25 in reverse video with `text` at its start.
inline void legend(Screen& s, const std::string& text) {
  for (int c = 0; c < kColumns; ++c) s.at(kRows - 1, c) = Cell{' ', 0x70};
  for (std::size_t i = 0; i < text.size(); ++i)
    s.at(kRows - 1, static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), 0x70};
}

// Line n of a listing: 9 to 80 characters, with frame characters in it.
inline std::string listingLine(int n) {
  const char fill[] = {'=', '\xCD', ' ', 'x', '\xB3', '.'};
  std::string s = "LINE " + std::to_string(10000 + n).substr(1);
  const std::size_t length = 9 + (n * 37) % 72;
  while (s.size() < length) s += fill[(n + s.size()) % sizeof fill];
  return s;
}

inline std::uint8_t listingAttr(int n) {
  const std::uint8_t attrs[] = {0x07, 0x07, 0x0F, 0x1F, 0x70, 0x4E, 0x8F, 0x02};
  return attrs[n % sizeof attrs];
}

// A listing as a program prints it: line n in one of eight colours, blanked in it.
inline void printListing(Screen& s, int from, int to) {
  for (int n = from; n < to; ++n) printLine(s, listingLine(n), listingAttr(n));
}

}  // namespace vel::platform::testing

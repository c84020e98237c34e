// The PC text screen as a plain value: 80 x 25 cells of {character, attribute},
// plus the cursor. Programs write into it; the renderer shows it on a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace vel::platform {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// A PC text cell: character in the PC character set (code page 437) and the
// attribute byte (bit 7 blink, bits 6-4 background, bits 3-0 foreground).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { Underline, Block };

struct Screen {
  std::array<Cell, kColumns * kRows> cells{};
  int cursorRow = 0;     // 0-based
  int cursorColumn = 0;  // 0-based
  bool cursorVisible = false;
  CursorShape cursorShape = CursorShape::Underline;

  Cell& at(int row, int column) { return cells[row * kColumns + column]; }
  const Cell& at(int row, int column) const { return cells[row * kColumns + column]; }
  friend bool operator==(const Screen&, const Screen&) = default;

  // Moves rows 1-24 up by `lines` (1-24), blank rows in `attr` coming in at row 24;
  // row 25 stays, as the PC screen scrolls.
  void scrollUp(int lines, std::uint8_t attr);

  // The characters of one row (0-based) as PC codes, 80 of them.
  std::string rowText(int row) const;
  // The 25 rows as text, code page 437 shown as UTF-8, one '\n' after each row.
  std::string text() const;
  // The attributes as 25 lines of 80 letters, each cell shown by the letter the
  // legend gives its attribute byte ('?' for an attribute not in the legend).
  std::string attributesText(const std::map<std::uint8_t, char>& legend) const;
};

// A readable, line-by-line account of where two screens differ (empty when equal).
std::string describeDifference(const Screen& expected, const Screen& actual);

// The Unicode code point of a PC character (code page 437).
char32_t pcToUnicode(std::uint8_t ch);
// The PC character of a code point, or -1 when code page 437 has none.
int unicodeToPc(char32_t cp);
// UTF-8 of a PC character.
std::string pcToUtf8(std::uint8_t ch);

}  // namespace vel::platform

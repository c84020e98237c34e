/*
 * Checks the character tables and the screen model that rendering builds on, with fixed inputs and
 * exact expected values. Code page 437 bytes are mapped to Unicode and back, then a small screen
 * is dumped as text, as attributes and as a difference report, and finally scrolled. Each test
 * builds its own data, so they can run in any order.
 */
#include "platform/screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vel::platform {
namespace {

TEST(CodePage437, SampleCharactersMapToTheirUnicodeTwins) {
  struct Row {
    std::uint8_t pc;
    char32_t cp;
    const char* utf8;
  };
  const Row rows[] = {
      {0x00, U' ', " "},           {0x01, U'☺', "☺"}, {0x1F, U'▼', "▼"}, {'A', U'A', "A"},
      {0x7F, U'⌂', "⌂"},           {0x80, U'Ç', "Ç"}, {0x9E, U'₧', "₧"}, {0xB3, U'│', "│"},
      {0xB9, U'╣', "╣"},           {0xBA, U'║', "║"}, {0xBB, U'╗', "╗"}, {0xBC, U'╝', "╝"},
      {0xC8, U'╚', "╚"},           {0xC9, U'╔', "╔"}, {0xCD, U'═', "═"}, {0xDB, U'█', "█"},
      {0xE1, U'ß', "ß"},           {0xE6, U'µ', "µ"}, {0xF8, U'°', "°"}, {0xFE, U'■', "■"},
      {0xFF, U'\u00A0', "\u00A0"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(pcToUnicode(r.pc), r.cp) << int(r.pc);
    EXPECT_EQ(pcToUtf8(r.pc), r.utf8) << int(r.pc);
  }
}

// Starts at 1 because 0x00 and 0x20 both map to U+0020: counting 0x00 would make the space a
// duplicate and break the round trip.
TEST(CodePage437, TableIsABijectionAndReversesExactly) {
  std::set<char32_t> seen;
  for (int i = 1; i < 256; ++i) {
    char32_t cp = pcToUnicode(static_cast<std::uint8_t>(i));
    EXPECT_TRUE(seen.insert(cp).second) << "duplicate for " << i;
    EXPECT_EQ(unicodeToPc(cp), i) << i;
  }
  EXPECT_EQ(unicodeToPc(U' '), 0x20);  // the blank shown for 0x00 reads back as a space
  // A one-way alias: 0xE1 itself maps to ß, so β does not survive a round trip.
  EXPECT_EQ(unicodeToPc(U'β'), 0xE1);
  EXPECT_EQ(unicodeToPc(U'€'), -1);
  EXPECT_EQ(unicodeToPc(U'é'), 0x82);
}

TEST(ScreenText, RowsAttributesAndDifference) {
  Screen s;
  s.at(0, 0) = {0xC9, 0x1F};
  s.at(0, 79) = {'Z', 0x07};
  s.at(24, 1) = {0x00, 0x70};
  // rowText keeps one raw byte per cell, while text() below gives UTF-8, where ╔ takes three
  // bytes.
  EXPECT_EQ(s.rowText(0), "\xC9" + std::string(78, ' ') + "Z");
  std::string text = s.text();
  EXPECT_EQ(text.substr(0, text.find('\n')), "╔" + std::string(78, ' ') + "Z");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);

  // An attribute missing from the map prints as '?', here the 0x1F of the first cell.
  std::string attrs = s.attributesText({{0x07, '.'}, {0x70, 'R'}});
  EXPECT_EQ(attrs.substr(0, 81), "?" + std::string(79, '.') + "\n");
  // Each row takes 81 characters, 80 cells and a newline, so row 24 starts at 24 * 81 = 1944.
  EXPECT_EQ(attrs.substr(24 * 81, 81), "." + std::string("R") + std::string(78, '.') + "\n");

  EXPECT_EQ(describeDifference(s, s), "");
  Screen t = s;
  t.at(3, 5).ch = 'x';
  t.at(3, 6).attr = 0x0F;
  t.cursorVisible = true;
  // The caret marks only the changed character in column 5; the attribute change in column 6 is
  // listed as expected/actual in hex.
  EXPECT_EQ(describeDifference(s, t), "row 3 expected |" + std::string(80, ' ') + "|\n" +
                                          "row 3 actual   |" + std::string(5, ' ') + "x" +
                                          std::string(74, ' ') + "|\n" + std::string(16, ' ') +
                                          "     ^\n" +
                                          "row 3 attributes (column:expected/actual): 6:07/0F\n"
                                          "cursor expected row 0 column 0 hidden underline\n"
                                          "cursor actual   row 0 column 0 visible underline\n");
}

TEST(ScreenScroll, RowsOneToTwentyFourMoveUpAndRowTwentyFiveStays) {
  Screen s;
  for (int r = 0; r < kRows; ++r) s.at(r, 0) = {static_cast<std::uint8_t>('A' + r), 0x07};
  for (int lines : {1, 5, 24}) {
    SCOPED_TRACE(lines);
    Screen t = s;
    t.scrollUp(lines, 0x1F);
    for (int r = 0; r < kRows - 1; ++r) {
      // With 5 lines, rows 0-18 take the old rows 5-23 and rows 19-23 are blank in 0x1F; with 24
      // nothing is kept.
      const bool moved = r + lines < kRows - 1;
      for (int c : {0, kColumns - 1}) {
        const Cell want = moved ? s.at(r + lines, c) : Cell{' ', 0x1F};
        EXPECT_EQ(t.at(r, c), want) << "row " << r + 1 << " column " << c + 1;
      }
    }
    EXPECT_EQ(t.at(kRows - 1, 0), s.at(kRows - 1, 0));
  }
}

}  // namespace
}  // namespace vel::platform

// The dialogue helpers: prompts asked until accepted (refusals beep and blank),
// option menus, templated prints at a place, printer lines, stepped lines.
#include "console/dialogue.hpp"

#include <gtest/gtest.h>

#include "support/cell_changes.hpp"
#include "support/console_fixture.hpp"

namespace vel {
namespace {

using testing::ConsoleTest;

// Adds nothing to ConsoleTest; it gives these tests their own suite name while con, m and row come
// from the fixture.
class DialogueTest : public ConsoleTest {};

TEST_F(DialogueTest, ALetterIsAskedUntilItIsOneOfTheLettersAlone) {
  const Prompt p{3, 5, "CHOOSE (A or B): ", 22, 6};
  // Of the four entries, "ab" has two letters, "c" is not in "AB" and the third is empty, which
  // makes the three bells below; "b" ends the loop.
  m.terminal.type("ab<ret>c<ret><ret>b<ret>");
  EXPECT_EQ(askLetter(con, p, "AB"), 'B') << "in either case, returned in upper case";
  EXPECT_EQ(m.terminal.bells, 3);
  // The row keeps the letter as it was typed, although the returned one is upper case.
  EXPECT_EQ(row(3), "    CHOOSE (A or B): b") << "each refused entry blanked where it stood";
  EXPECT_EQ(con.cursorRow(), 3) << "the answer stays on its line";
}

TEST_F(DialogueTest, ARefusalWritesItsMessageAndItsMarker) {
  const Prompt p{.row = 12,
                 .column = 1,
                 .text = "NAME: ",
                 .eraseColumn = 7,
                 .eraseText = "[  ]",
                 .message = {11, 3, "TOO LONG"}};
  // The first entry leaves ABCDEFGHIJ from column 7. The marker "[  ]" then covers ABCD, and the
  // accepted AB covers the marker's first two characters, so "AB ]EFGHIJ" remains.
  m.terminal.type("ABCDEFGHIJ<ret>AB<ret>");
  const std::string name = askChoice(
      con, p, [](const std::string& s) { return s.size() <= 2 ? std::optional(s) : std::nullopt; });
  EXPECT_EQ(name, "AB");
  EXPECT_EQ(row(11), "  TOO LONG");
  EXPECT_EQ(row(12), "NAME: AB ]EFGHIJ") << "the marker over the refused entry, then the answer";
  EXPECT_EQ(m.terminal.bells, 1);
}

TEST_F(DialogueTest, NumbersAreAskedUntilNotRefused) {
  const Prompt p{1, 1, "RATE: ", 7, 10};
  m.terminal.type("100<ret>-1<ret>12.5<ret>");
  // This function says what to refuse, the reverse of askChoice, whose function returns a value to
  // accept. 100 fails the upper bound, which is exclusive, and -1 the lower one.
  const Single rate = askNumber<Single>(
      con, p, [](Single v) { return v < Single() || v >= Single::fromInteger(100); });
  EXPECT_EQ(plainNumberText(rate), " 12.5");
  EXPECT_EQ(m.terminal.bells, 2);
  EXPECT_EQ(row(1), "RATE: 12.5");
  // 1e400 is beyond the number range, so the line input asks again by itself. The function, which
  // refuses nothing, does not see that entry, and the bell count stays at 2.
  m.terminal.type("1e400<ret>7<ret>");
  EXPECT_EQ(plainNumberText(askNumber<Double>(con, p, [](Double) { return false; })), " 7")
      << "the line input's own refusal (Overflow) is not a refusal of the prompt";
  EXPECT_EQ(m.terminal.bells, 2);
}

TEST_F(DialogueTest, AnOptionMenuBlanksEveryAnswerAndBeepsOutsideItsRange) {
  const Prompt p{23, 29, "ENTER YOUR SELECTION: ", 51, 27};
  // 16 is above 15 and 0.5 is below 1, so both beep; 14.9 lies inside the range although it is not
  // whole.
  m.terminal.type("16<ret>0.5<ret>14.9<ret>");
  const Single option = askOption(con, p, 1, 15);
  EXPECT_EQ(plainNumberText(option), " 14.9") << "the fraction is kept";
  EXPECT_EQ(m.terminal.bells, 2);
  EXPECT_EQ(row(23), std::string(28, ' ') + "ENTER YOUR SELECTION:") << "an accepted answer too";
  // The 27 blanks start at column 51 and leave the cursor behind them, at 51 + 27 = 78.
  EXPECT_EQ(con.cursorColumn(), 78);
}

TEST_F(DialogueTest, TemplatedPrintsAtAPlaceAndPrinterLines) {
  // The field of ten characters holds "$1,234.00", which has nine, so one blank stands before the
  // dollar sign.
  printUsingAt(con, 4, 10, "TOTAL:$$#,###.## & ", {Double::fromInteger(1234), "DUE"});
  EXPECT_EQ(row(4), "         TOTAL: $1,234.00 DUE");
  EXPECT_EQ(con.cursorRow(), 4) << "no line end";
  printerLine(con, "HEADER");
  printerLine(con, "## OF ##", {std::int16_t{3}, std::int16_t{12}});
  EXPECT_EQ(m.printer.bytes, "HEADER\r\n 3 OF 12\r\n");
}

TEST_F(DialogueTest, APrinterLineThatFailsIsPrintedAgainWhole) {
  // The handler asks for a retry, and the printer fails once, so the second attempt succeeds. The
  // text must then be there once, with nothing left over from the first attempt.
  con.setErrorHandler([](Console&) { return Resume::retry(); });
  m.printer.state = platform::PrinterStatus::OutOfPaper;
  m.printer.failuresLeft = 1;
  printerLine(con, "ONE LINE");
  EXPECT_EQ(m.printer.bytes, "ONE LINE\r\n");
}

TEST_F(DialogueTest, SteppedLinesAreDrawnACharacterPerHalfPerStep) {
  testing::CellChanges changes(m);
  // One half runs from column 41 down to 39, the other from 40 up to 42. Both rows take a step
  // before either goes on to the next.
  drawSteppedLine(con, {2, 4}, {41, 39, 40, 42});
  con.present();
  // Columns 40 and 41 are written twice; the second time changes nothing.
  EXPECT_EQ(changes.cells,
            (std::vector<std::pair<int, int>>{
                {2, 41}, {2, 40}, {4, 41}, {4, 40}, {2, 39}, {2, 42}, {4, 39}, {4, 42}}))
      << "rows in step, the left character of each step first";
  EXPECT_EQ(row(2), std::string(38, ' ') + "\xCD\xCD\xCD\xCD");

  // Halves of unequal length, from the ends inward; one half goes on alone.
  changes.cells.clear();
  // The halves are 1 to 2 and 80 down to 78, so the third step has a character from the right half
  // alone.
  drawSteppedLine(con, {6}, {1, 2, 80, 78}, '*');
  con.present();
  EXPECT_EQ(changes.cells,
            (std::vector<std::pair<int, int>>{{6, 1}, {6, 80}, {6, 2}, {6, 79}, {6, 78}}));
}

TEST_F(DialogueTest, ASteppedLineOfLinesLeavesTheCursorBelowIt) {
  // Both halves start at column 40 and run outward to 1 and 79, so together they fill 79 columns.
  drawSteppedLine(con, {10}, {40, 1, 40, 79}, kDoubleLine, LineCharacters::EachALine);
  EXPECT_EQ(row(10), std::string(79, '\xCD'));
  EXPECT_EQ(con.cursorRow(), 11);
  EXPECT_EQ(con.cursorColumn(), 1);
  // On row 24 every character's line end scrolls the screen.
  drawSteppedLine(con, {24}, {2, 2, 79, 79}, '#', LineCharacters::EachALine);
  // Two characters mean two line ends and two scrolls: the double line moves from row 10 to row 8,
  // the first '#' ends on row 22 and the second on row 23.
  EXPECT_EQ(row(8), std::string(79, '\xCD'));
  EXPECT_EQ(row(22), " #");
  EXPECT_EQ(row(23), std::string(78, ' ') + "#");
  EXPECT_EQ(row(24), "");
}

}  // namespace
}  // namespace vel

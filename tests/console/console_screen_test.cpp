// The screen side of the console: character writes, wrapping, scrolling, print
// requests, tabs, colours and the key line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/console_fixture.hpp"

namespace vel {
namespace {

using testing::ConsoleTest;

// Drives the console's screen calls on the fake machine and reads the result back through row
// text, single cells and the cursor position. Most tests place the cursor with `locate`, write,
// and compare; rows and columns count from 1, and `row` gives a row's text without its trailing
// blanks. Error tests first install a handler that resumes at the next statement, so that a
// refused call neither ends the test nor hides the screen state it left.
class ScreenTest : public ConsoleTest {};

// The 80th character already moves the cursor to row 6, and the line end of `print` then moves it
// on to row 7, so row 6 stays blank.
TEST_F(ScreenTest, TextEndingInColumn80LeavesAnEmptyRow) {
  con.locate(5, 1);
  con.print(std::string(80, 'X'));
  EXPECT_EQ(row(5), std::string(80, 'X'));
  EXPECT_EQ(con.cursorRow(), 7);
  EXPECT_EQ(con.cursorColumn(), 1);
  EXPECT_EQ(row(6), "");
}

// Row 25 does not take part in scrolling: its line end pushes TOP off row 1, moves ROW24 up to row
// 23 and leaves the cursor on row 24, while BOTTOM stays where it was written.
TEST_F(ScreenTest, LineEndOnRow25ScrollsRowsOneToTwentyFourOnly) {
  con.writeAt(1, 1, "TOP");
  con.writeAt(2, 1, "SECOND");
  con.writeAt(24, 1, "ROW24");
  con.locate(25, 1);
  con.print("BOTTOM");
  EXPECT_EQ(row(1), "SECOND");
  EXPECT_EQ(row(23), "ROW24");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), "BOTTOM");
  EXPECT_EQ(con.cursorRow(), 24);
  EXPECT_EQ(con.cursorColumn(), 1);
}

TEST_F(ScreenTest, ScrolledInRowTakesTheAttribute) {
  con.setColor(0, 7);
  con.locate(24, 1);
  con.print("X");
  // Column 40 was never written, so its attribute comes from the scroll's own fill: background 7
  // in the high half and foreground 0 in the low half make 0x70.
  EXPECT_EQ(cell(24, 40).attr, 0x70);
  EXPECT_EQ(cell(24, 40).ch, ' ');
}

TEST_F(ScreenTest, ControlCharacters) {
  con.locate(2, 3);
  con.write("A\tB");  // tab to column 9
  EXPECT_EQ(row(2), "  A     B");
  con.locate(3, 5);
  // Code 28 steps right and code 29 steps left, neither erasing. X lands in column 5, the step
  // puts Y in 7, and two steps back from column 8 put Z in the gap at 6.
  con.write(std::string("X") + char(28) + "Y" + char(29) + char(29) + "Z");
  EXPECT_EQ(row(3), "    XZY");
  con.locate(4, 1);
  con.write(std::string(1, char(29)));  // to the last column of row 3
  EXPECT_EQ(con.cursorRow(), 3);
  EXPECT_EQ(con.cursorColumn(), 80);
  con.write("\a");
  EXPECT_EQ(m.terminal.bells, 1);
  // A form feed clears the screen and sends the cursor home.
  con.write("\f");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(con.cursorRow(), 1);
}

// A column already passed is reached on the next row (30 to 10 gives row 6), while the current
// column needs no move. Column 0 counts as 1, and a column beyond the width wraps round it: 85 -
// 80 = 5.
TEST_F(ScreenTest, TabToColumn) {
  struct Case {
    int start;
    int n;
    int row;
    int column;
  } cases[] = {{30, 10, 6, 10}, {1, 10, 5, 10}, {5, 0, 6, 1}, {1, 85, 5, 5}, {10, 10, 5, 10}};
  for (const Case& c : cases) {
    con.locate(5, c.start);
    con.printItems(Target::Screen, {TabTo{c.n}, PrintItem("*")});
    EXPECT_EQ(con.cursorRow(), c.row) << c.start << " " << c.n;
    EXPECT_EQ(cell(c.row, c.column).ch, '*') << c.start << " " << c.n;
    con.clearScreen();
  }
}

// Eight characters from column 75 would need column 82, so the item moves whole to the next row.
// An item longer than a row, starting in column 1, gains nothing by moving and is split at column
// 80.
TEST_F(ScreenTest, FitRuleMovesAPlainItemThatDoesNotFit) {
  con.locate(2, 75);
  con.printItems(Target::Screen, {PrintItem("ABCDEFGH", Separator::End)});
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "ABCDEFGH");
  con.locate(5, 1);
  con.printItems(Target::Screen, {PrintItem(std::string(90, 'Q'), Separator::End)});
  EXPECT_EQ(row(5), std::string(80, 'Q'));
  EXPECT_EQ(row(6), std::string(10, 'Q'));
}

// The items come out as " 5 ", "-2.5 " and " 7 ", which is why two blanks stand before the 7: one
// trails -2.5 and one takes the place of a sign.
TEST_F(ScreenTest, NumbersPrintWithTheirSignBlankAndATrailingBlank) {
  con.locate(1, 1);
  con.printItems(Target::Screen,
                 {PrintItem(Single::fromInteger(5)), PrintItem(Single::fromNative(-2.5)),
                  PrintItem(std::int16_t{7}, Separator::End)});
  EXPECT_EQ(row(1), " 5 -2.5  7");
}

// Zones are 14 columns wide, so B starts in column 15 and C in 29. After a Z in column 70 no whole
// zone is left in 80 columns, and the comma goes to the next row.
TEST_F(ScreenTest, CommaMovesToTheNextZone) {
  con.locate(1, 1);
  con.printItems(Target::Screen,
                 {PrintItem("A", Separator::Comma), PrintItem("B", Separator::Comma),
                  PrintItem("C", Separator::End)});
  EXPECT_EQ(row(1), "A             B             C");
  con.locate(3, 70);
  con.printItems(Target::Screen, {PrintItem("Z", Separator::Comma), PrintItem("Y")});
  EXPECT_EQ(row(4), "Y");
}

// A foreground above 15 sets the blink bit: 31 is 16 + 15 and gives 0x8F. Only the low three bits
// of the background count, so 9 acts as 1 and 14 on 9 gives 0x1E.
TEST_F(ScreenTest, ColoursMakeTheAttribute) {
  struct Case {
    int f, b;
    std::uint8_t attr;
  } cases[] = {{7, 0, 0x07}, {15, 0, 0x0F}, {31, 0, 0x8F},
               {0, 7, 0x70}, {16, 7, 0xF0}, {14, 9, 0x1E}};
  for (const Case& c : cases) {
    con.setColor(c.f, c.b);
    con.writeAt(1, 1, "X");
    EXPECT_EQ(cell(1, 1).attr, c.attr) << c.f << "," << c.b;
  }
  con.setColor(31, 0);
  con.clearScreen();
  EXPECT_EQ(cell(10, 10).attr & 0x70, 0) << "blanks of a blinking white attribute stay black";
  con.setColor(0, 7);
  con.clearScreen();
  EXPECT_EQ(cell(25, 80).attr, 0x70);
}

TEST_F(ScreenTest, KeyLineShownKeepsRow25AndHidingBlanksIt) {
  con.setSoftKey(1, "LIST");
  con.setKeyLine(true);
  EXPECT_EQ(row(25).substr(0, 5), "1LIST");
  con.setKeyLine(false);
  EXPECT_EQ(row(25), "");
  // With the key line hidden, row 25 can be reached again; while it is shown, the same call is
  // error 5.
  con.locate(25, 1);
  EXPECT_EQ(con.cursorRow(), 25);
}

// Argument errors leave the screen unchanged and report error 5.
TEST_F(ScreenTest, OutOfRangeArgumentsAreIllegalFunctionCalls) {
  std::vector<std::function<void()>> calls = {
      [&] { con.locate(0, 1); },
      [&] { con.locate(1, 81); },
      [&] { con.locate(26, 1); },
      [&] { con.setColor(32, 0); },
      [&] { con.setColor(7, 16); },
      [&] { con.setSoftKey(11, "X"); },
      [&] { con.setKeyTrap(15, TrapState::On); },
      [&] { con.playTone(36, 1); },
      [&] { con.playTone(440, 65536); },
      [&] {
        // Row 25 is a valid row by itself, and is refused here only because the key line occupies
        // it.
        con.setKeyLine(true);
        con.locate(25, 1);
      },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    int seen = 0;
    // `seen` is new in each pass, so the handler must be installed again to capture the current
    // one.
    con.setErrorHandler([&](Console& c) {
      seen = c.errorNumber();
      return Resume::next();
    });
    con.locate(3, 3);
    calls[i]();
    EXPECT_EQ(seen, 5) << "call " << i;
    EXPECT_EQ(con.cursorRow(), 3) << "call " << i;
    con.setKeyLine(false);
  }
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

using ScreenTemplateTest = testing::ConsoleTest;

TEST_F(ScreenTemplateTest, TemplatePrintingWrapsWithoutTheFitRuleAndKeepsTextBeforeAnError) {
  con.locate(1, 75);
  // The formatted text is "12,345.00". Six characters fill columns 75 to 80 and the rest wraps,
  // where a plain item would have moved whole to row 2.
  con.printUsing(Target::Screen, "##,###.##", {PrintItem(Double::fromInteger(12345))}, true);
  EXPECT_EQ(row(1), std::string(74, ' ') + "12,345");
  EXPECT_EQ(row(2), ".00");
  con.setErrorHandler([](Console&) { return Resume::next(); });
  con.locate(5, 1);
  // The template starts over for the second item, and its leading text is already out when the
  // string meets a numeric field and raises the error.
  con.printUsing(Target::Screen, "AMOUNT ###.##",
                 {PrintItem(Double::fromInteger(5)), PrintItem("text")}, true);
  EXPECT_EQ(row(5), "AMOUNT   5.00AMOUNT");
  con.locate(7, 1);
  con.printUsing(Target::Screen, "NO FIELD", {PrintItem(Double::fromInteger(5))}, true);
  EXPECT_EQ(row(7), "NO FIELD") << "a template without a field is written, then error 5";
  EXPECT_EQ(con.errorNumber(), 5);
}

// Templates are scanned once and kept: one whose text changes in place, or
// another at the place of one gone, is scanned afresh; many in turn are all
// formatted as their own text says.
TEST_F(ScreenTemplateTest, AKeptTemplateIsNeverTakenForAnother) {
  char text[16] = "<##.##>";
  const std::vector<PrintItem> items{PrintItem(Double::fromInteger(7))};
  con.locate(1, 1);
  con.printUsing(Target::Screen, text, items, true);
  // The new text lies at the same address as the old one, so a kept template found by address
  // alone would print the 7 in the old format.
  std::snprintf(text, sizeof text, "[###]");
  con.printUsing(Target::Screen, text, items, true);
  EXPECT_EQ(row(1), "< 7.00>");
  EXPECT_EQ(row(2), "[  7]");
  std::vector<std::string> many;
  // Widths run from 1 to 20 and then repeat, so equal texts also occur in different strings.
  for (int i = 0; i < 40; ++i) many.push_back(std::string(i % 20 + 1, '#') + "|");
  std::string expected;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& t : many) {
      con.printUsing(Target::Printer, t, items, true);
      // A template of n marks and a bar has n + 1 characters, and the 7 takes one mark: "###|" has
      // size 4 and gives two blanks before "7|".
      expected += std::string(t.size() - 2, ' ') + "7|\r\n";
    }
  }
  EXPECT_EQ(m.printer.bytes, expected);
}

}  // namespace
}  // namespace vel

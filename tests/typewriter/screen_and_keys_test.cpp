// The typewriter's screens and its editing keys, driven by scripted keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keystrel_session.hpp"

namespace vel::typewriter::testing {
namespace {

using platform::CursorShape;
using platform::Screen;

// Feeds scripted keys to Keystrel on the fake machine and compares the kept screens, bell counts
// and printer bytes with expected ones built by the helpers here. Steps 0 and 1 leave the intro
// and the help, so screens[2] is the fresh typing screen and screens[i + 1] shows what step i did.
// A line reaches the printer on RETURN, so tests of the line buffer end with <ret>, while tests of
// the screen can stop at Esc. Where type() is used, typing() is the screen after its keys.
std::string centred(const std::string& text) {
  // The halved remainder is rounded down, so an odd column goes to the right: 11 characters get 34
  // blanks before them and 35 after.
  return padded(std::string((80 - text.size()) / 2, ' ') + text);
}

// Compares the text only, so attributes and cursor need their own checks. The size assertion
// protects rows[r], but it leaves just this helper and the calling test goes on.
void expectRows(const Screen& screen, const std::vector<std::string>& rows) {
  ASSERT_EQ(rows.size(), 25u);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(screen.rowText(r), rows[r]) << "row " << r;
}

// The expected screen with no text, no tab stops and no modes on. The 21 typing rows are 2 to 22,
// between the two rules, and the line number starts at column 68.
std::vector<std::string> freshTypingRows(const std::string& lineNumber = "1") {
  std::vector<std::string> rows;
  rows.push_back(padded(padded("Keystrel  v1.3").substr(0, 68) + "Line: " + lineNumber));
  rows.push_back(std::string(80, kDoubleLine));
  for (int r = 2; r <= 22; ++r) rows.push_back(std::string(80, kDot));
  rows.push_back(std::string(80, kDoubleLine));
  rows.push_back(padded("F10 = help."));
  return rows;
}

TEST(KeystrelScreens, IntroHelpAndTypingScreenAsDrawnAtStart) {
  KeystrelRun k;
  EXPECT_EQ(k.run({"x", "x", "<esc>"}), 0);
  // There is one wait before each of the three steps and none after Esc, which ends the program.
  ASSERT_EQ(k.screens.size(), 3u);

  const Screen& intro = k.screens[0];
  std::vector<std::string> introRows(25, padded(""));
  introRows[1] = centred("Keystrel");
  introRows[3] = centred("An electronic typewriter");
  introRows[4] = centred("program for the IBM PC");
  introRows[6] = centred("Version 1.3");
  introRows[24] = centred("Hit any key");
  expectRows(intro, introRows);
  // Attributes are sampled at the first letter of a centred text. The prompt starts at column 34
  // with the blink bit 0x80 set, and the blank before it at 33 must be without it.
  EXPECT_EQ(intro.at(1, 36).attr, 0x0F);
  EXPECT_EQ(intro.at(3, 28).attr, 0x07);
  EXPECT_EQ(intro.at(24, 34).attr, 0x87);
  EXPECT_EQ(intro.at(24, 33).attr, 0x07);
  EXPECT_FALSE(intro.cursorVisible);

  const Screen& help = k.screens[1];
  expectRows(
      help,
      {
          padded(""),
          centred("Keystrel"),
          padded(""),
          padded("     Keystrel emulates a correcting, electric typewriter allowing you to"),
          padded("     quickly and easily write short memos, letters, and labels without"),
          padded("     the hassle of using a word processor.  In addition, you can easily"),
          padded("     control some of the special features of the Epson family of dot-matrix"),
          padded("     printers."),
          padded(""),
          padded(""),
          padded(""),
          padded("            F1 means Function key 1, S1 means shift-Function key 1"),
          padded(""),
          padded("F1:tab set           S1:tab clear            Home,PgUp: clear screen only"),
          padded("F2:bold on           S2:bold off"),
          padded("F3:emphasized on     S3:emphasized off       End, PgDn: advance printer page"),
          padded("F4:double-strike on  S4:double-strike off"),
          padded("F5:compressed on     S5:compressed off       RETURN: print the line"),
          padded("F6:enlarged on       S6:enlarged off         Backspace,Left: correct"),
          padded("F7:superscript on    S7:super/subscript off  Right: space"),
          padded("F8:subscript on      S8:super/subscript off  Tab: to the next tab stop"),
          padded("F9:underline on      S9:underline off        Esc: end Keystrel"),
          padded("F10:help (this screen)"),
          padded(""),
          centred("Hit any key to start typing"),
      });
  EXPECT_EQ(help.at(1, 36).attr, 0x0F);
  // The longer prompt has 27 characters and so starts at (80 - 27) / 2 = 26, rounded down.
  EXPECT_EQ(help.at(24, 26).attr, 0x87);
  EXPECT_EQ(help.at(13, 0).attr, 0x07);
  EXPECT_FALSE(help.cursorVisible);

  const Screen& typing = k.screens[2];
  expectRows(typing, freshTypingRows());
  EXPECT_EQ(typing.at(0, 0).attr, 0x0F);
  // The title's 14 characters take columns 0 to 13, so this is the last bright one. The line
  // number at 68 is in the normal look.
  EXPECT_EQ(typing.at(0, 13).attr, 0x0F);
  EXPECT_EQ(typing.at(0, 68).attr, 0x07);
  EXPECT_EQ(typing.at(5, 40).attr, 0x07);
  EXPECT_TRUE(typing.cursorVisible);
  EXPECT_EQ(typing.cursorRow, 2);
  EXPECT_EQ(typing.cursorColumn, 0);

  EXPECT_EQ(k.machine.printer.bytes, "\f");
  // The screen left at the end has to be read from the terminal, because no wait follows Esc to
  // keep it in screens.
  const Screen& end = k.machine.terminal.shown;
  expectRows(end, std::vector<std::string>(25, padded("")));
  EXPECT_EQ(end.cursorRow, 0);
  EXPECT_EQ(end.cursorColumn, 0);
  EXPECT_TRUE(end.cursorVisible);
  EXPECT_EQ(end.cursorShape, CursorShape::Underline);
}

TEST(KeystrelScreens, EndOfKeyboardInputEndsLikeEsc) {
  KeystrelRun k;
  // No step follows "unsent", so the next wait finds no more input. The exit code is still 0 and
  // the line is dropped, not printed.
  EXPECT_EQ(k.run({"x", "x", "unsent"}), 0);
  EXPECT_EQ(k.machine.printer.bytes, "\f");
  EXPECT_EQ(k.machine.terminal.shown.rowText(2), padded(""));
}

TEST(KeystrelScreens, CursorShapeFollowsCapsLock) {
  KeystrelRun off;
  off.type("a");
  EXPECT_EQ(off.typing().cursorShape, CursorShape::Underline);
  EXPECT_TRUE(off.typing().cursorVisible);

  KeystrelRun on;
  // Caps Lock has to be set before the run starts, as type() plays the whole session in one call.
  on.machine.terminal.caps = true;
  on.type("a");
  EXPECT_EQ(on.typing().cursorShape, CursorShape::Block);
  EXPECT_TRUE(on.typing().cursorVisible);
}

TEST(KeystrelKeys, TypedCharactersAppearAndControlCharactersAreIgnored) {
  KeystrelRun k;
  // Only 0x20 to 0x7E are typed: not a control character, nor DEL as a
  // character, nor a PC character above it.
  k.type("Dear Sir,<x01><x7f><x82><xfa><ins><del><up>");
  EXPECT_EQ(k.typing().rowText(2), padded("Dear Sir,", kDot));
  EXPECT_EQ(k.typing().cursorColumn, 9);
  // Ignored keys are silent, unlike refused ones, which ring the bell.
  EXPECT_EQ(k.machine.terminal.bells, 0);
}

TEST(KeystrelKeys, CtrlAndAltCombinationsAndShiftTabAreIgnored) {
  KeystrelRun k;
  // A sent line and an unsent one come first, so a key wrongly taken for Home, End, Left or F2
  // would change the screen.
  k.run({"x", "x", "ab<ret>cd", "<c-home><c-end><a-x><s-tab><s-f10><c-f2><c-left>", "<ret><esc>"});
  EXPECT_EQ(k.screens[4], k.screens[3]);
  EXPECT_EQ(k.bellsAt[4], k.bellsAt[3]);
  // The printer bytes show what the screen might not: no form feed and no mode code went out.
  EXPECT_EQ(k.printedAfterStart(), "ab\r\ncd\r\n");
}

TEST(KeystrelKeys, CtrlCEndsLikeEscWithoutPrintingTheLine) {
  KeystrelRun k;
  // The keys after Ctrl-C are already waiting in the same step, and they must have no effect.
  EXPECT_EQ(k.run({"x", "x", "abc<c-c>more<ret>"}), 0);
  EXPECT_EQ(k.machine.printer.bytes, "\f");
  EXPECT_EQ(k.machine.terminal.shown.rowText(2), padded(""));
}

TEST(KeystrelKeys, MarginBellRingsOncePerLineFromColumn72) {
  KeystrelRun k;
  // The third text step goes from column 72 to 74, back to 71 and on to 73, so it crosses the
  // margin again on the same line. The 75 characters after RETURN cross it on a new line.
  k.run({"x", "x", std::string(71, 'a'), "b", "cd<bs><bs><bs>ef", "<ret>" + std::string(75, 'g'),
         "<esc>"});
  ASSERT_EQ(k.bellsAt.size(), 7u);
  EXPECT_EQ(k.screens[3].cursorColumn, 71);
  EXPECT_EQ(k.bellsAt[3], 0);
  EXPECT_EQ(k.screens[4].cursorColumn, 72);
  EXPECT_EQ(k.bellsAt[4], 1);
  // Going back below 72 and forth again on the same line: no second bell.
  EXPECT_EQ(k.bellsAt[5], 1);
  EXPECT_EQ(k.bellsAt[6], 2);
  // The bell is a tone of 10 units (100 ms at 250 us a step); nothing else waits that long.
  long bellWaits = 0;
  // 100 ms at 250 us a step is 400 steps. The comparison adds 1 for each such wait, and a key
  // click, with its 120 steps, is not counted.
  for (long w : k.machine.clock.waits) bellWaits += w == 400;
  EXPECT_EQ(bellWaits, 2);
}

TEST(KeystrelKeys, CharactersAtColumn79ReplaceTheLastCellAndAllArePrinted) {
  KeystrelRun k;
  // 82 characters for an 80-column row: X, Y and Z all land in column 79, where Z stays visible,
  // while the line buffer keeps all three.
  const std::string line = std::string(79, 'a') + "XYZ";
  k.type(line);
  EXPECT_EQ(k.typing().rowText(2), std::string(79, 'a') + "Z");
  EXPECT_EQ(k.typing().cursorColumn, 79);

  KeystrelRun sent;
  sent.type(line + "<ret>");
  EXPECT_EQ(sent.printedAfterStart(), line + "\r\n");
}

TEST(KeystrelKeys, BackspaceAtColumnZeroDoesNothing) {
  KeystrelRun k;
  k.run({"x", "x", "<bs><left>", "<esc>"});
  // With nothing to take back, both keys leave the screen alone, and they ring no bell.
  EXPECT_EQ(k.screens[3], k.screens[2]);
  EXPECT_EQ(k.machine.terminal.bells, 0);

  KeystrelRun sent;
  // The third Backspace finds an empty line and must not harm what is typed next.
  sent.type("ab<bs><bs><bs>c<ret>");
  EXPECT_EQ(sent.printedAfterStart(), "c\r\n");
}

TEST(KeystrelKeys, BackspaceAndLeftTakeBackTheLastCharacter) {
  KeystrelRun k;
  // Left deletes as Backspace does and does not just move the cursor: abcd becomes abc, then ab,
  // then abx.
  k.type("abcd<bs><left>x");
  EXPECT_EQ(k.typing().rowText(2), padded("abx", kDot));
  EXPECT_EQ(k.typing().cursorColumn, 3);

  KeystrelRun sent;
  sent.type("abcd<bs><left>x<ret>");
  EXPECT_EQ(sent.printedAfterStart(), "abx\r\n");
}

TEST(KeystrelKeys, BackspaceAtTheLastColumnTakesBackTheCharactersTypedOverIt) {
  KeystrelRun k;
  // The line holds 81 characters with the cursor held at column 79. The first two Backspaces take
  // Y and X without moving it, and the third takes the last a and moves it to 78.
  k.run({"x", "x", std::string(79, 'a') + "XY", "<bs>", "<bs>", "<bs>", "<ret><esc>"});
  EXPECT_EQ(k.screens[3].rowText(2), std::string(79, 'a') + "Y");
  EXPECT_EQ(k.screens[4].rowText(2), std::string(79, 'a') + "X");
  EXPECT_EQ(k.screens[4].cursorColumn, 79);
  EXPECT_EQ(k.screens[5].rowText(2), std::string(79, 'a') + kDot);
  EXPECT_EQ(k.screens[5].cursorColumn, 79);
  EXPECT_EQ(k.screens[6].rowText(2), std::string(78, 'a') + kDot + kDot);
  EXPECT_EQ(k.screens[6].cursorColumn, 78);
  EXPECT_EQ(k.printedAfterStart(), std::string(78, 'a') + "\r\n");

  // The cell shows again what it showed before the character taken back: a
  // blank of cursor-right is a dot there, a typed space a space.
  struct Case {
    const char* before;
    char shown;
  };
  // In the last two cases a mode code lies between the character and the X, so finding what to
  // show again has to look past the code.
  for (const Case& c :
       {Case{"<right>", kDot}, Case{" ", ' '}, Case{"<right><f3>", kDot}, Case{"b<f9>", 'b'}}) {
    KeystrelRun over;
    // The 79 characters put the cursor on the last column, so the character before X and X itself
    // share one cell.
    over.run({"x", "x", std::string(79, 'a') + c.before + "X", "<bs>", "<esc>"});
    EXPECT_EQ(over.screens[3].rowText(2), std::string(79, 'a') + "X") << c.before;
    EXPECT_EQ(over.screens[4].rowText(2), std::string(79, 'a') + c.shown) << c.before;
    EXPECT_EQ(over.screens[4].cursorColumn, 79) << c.before;
  }
}

TEST(KeystrelKeys, CursorRightAppendsBlanksAndStopsAtTheLastColumn) {
  KeystrelRun k;
  k.type("a<right><right>b" + std::string(80, 'c') + "<right>");
  EXPECT_EQ(k.typing().cursorColumn, 79);
  // The first four cells and 75 of the c's fill columns 0 to 78. The other five c's overwrite
  // column 79, and the final cursor-right leaves its dot there.
  EXPECT_EQ(k.typing().rowText(2), "a" + std::string(2, kDot) + "b" + std::string(75, 'c') + kDot);

  KeystrelRun sent;
  sent.type("a<right><right>b<ret>");
  // A blank from cursor-right looks like an untouched cell on the screen, but it is printed as a
  // space.
  EXPECT_EQ(sent.printedAfterStart(), "a  b\r\n");
}

TEST(KeystrelKeys, TabWithoutStopsGoesToColumn79WithBlanks) {
  KeystrelRun k;
  k.type("ab<tab>");
  EXPECT_EQ(k.typing().cursorColumn, 79);
  EXPECT_EQ(k.typing().rowText(2), padded("ab", kDot));

  KeystrelRun sent;
  sent.type("ab<tab><ret>");
  // From column 2 to column 79 the Tab adds 79 - 2 = 77 spaces, and they are sent although nothing
  // visible follows them.
  EXPECT_EQ(sent.printedAfterStart(), "ab" + std::string(77, ' ') + "\r\n");

  // At column 79 a further Tab is refused with the bell and adds no blank.
  KeystrelRun again;
  again.run({"x", "x", "ab<tab>", "<tab>", "<ret><esc>"});
  EXPECT_EQ(again.screens[4], again.screens[3]);
  EXPECT_EQ(again.bellsAt[4], again.bellsAt[3] + 1);
  EXPECT_EQ(again.printedAfterStart(), "ab" + std::string(77, ' ') + "\r\n");
}

TEST(KeystrelKeys, TabStopsAreSetAndClearedAndMarkedOnRow1) {
  // Stops at 10 and 20; then the one at 10 is cleared again.
  KeystrelRun stops;
  // F1 and Shift-F1 act on the cursor's column, so ten digits are typed to reach column 10 for
  // each of them.
  stops.run({"x", "x", "0123456789<f1>0123456789<f1><ret><tab>", "<tab>",
             "<ret>0123456789<s-f1><ret><tab>", "<ret><esc>"});
  const Screen& afterFirstTab = stops.screens[3];
  // The marks stand in the upper rule at the stops' own columns: 10 + 1 + 9 + 1 + 59 = 80 cells.
  EXPECT_EQ(afterFirstTab.rowText(1), std::string(10, kDoubleLine) + kTabMark +
                                          std::string(9, kDoubleLine) + kTabMark +
                                          std::string(59, kDoubleLine));
  EXPECT_EQ(afterFirstTab.cursorRow, 3);
  EXPECT_EQ(afterFirstTab.cursorColumn, 10);
  EXPECT_EQ(stops.screens[4].cursorColumn, 20);
  const Screen& afterClear = stops.screens[5];
  EXPECT_EQ(afterClear.rowText(1),
            std::string(20, kDoubleLine) + kTabMark + std::string(59, kDoubleLine));
  // The same Tab from column 0 that stopped at 10 before now goes straight to 20.
  EXPECT_EQ(afterClear.cursorColumn, 20);
  // Two clicks for F1, one for Shift-F1.
  EXPECT_EQ(stops.machine.terminal.bells, 3);
  // The second line is two Tabs of ten blanks and the fourth is one Tab of twenty, so both print
  // the same 20 spaces.
  EXPECT_EQ(stops.printedAfterStart(), "01234567890123456789\r\n" + std::string(20, ' ') + "\r\n" +
                                           "0123456789\r\n" + std::string(20, ' ') + "\r\n");
}

TEST(KeystrelKeys, TheTwentyFirstReturnScrollsTheTypingArea) {
  std::string keys;
  // Typing starts on row 2, so twenty RETURNs bring the cursor to row 22, the last typing row,
  // without scrolling.
  for (int i = 1; i <= 20; ++i) keys += "L" + std::to_string(i) + "<ret>";
  KeystrelRun k;
  k.run({"x", "x", keys, "L21<ret>", "<end>", "<esc>"});
  const Screen& before = k.screens[3];
  EXPECT_EQ(before.rowText(2), padded("L1", kDot));
  EXPECT_EQ(before.rowText(21), padded("L20", kDot));
  EXPECT_EQ(before.cursorRow, 22);

  const Screen& after = k.screens[4];
  // L1 has scrolled away and each line has moved up by one, so row r now shows line r. The rules
  // above and below must stay where they are.
  for (int r = 2; r <= 21; ++r)
    EXPECT_EQ(after.rowText(r), padded("L" + std::to_string(r), kDot)) << r;
  EXPECT_EQ(after.rowText(22), std::string(80, kDot));
  EXPECT_EQ(after.rowText(1), std::string(80, kDoubleLine));
  EXPECT_EQ(after.rowText(23), std::string(80, kDoubleLine));
  EXPECT_EQ(after.cursorRow, 22);
  EXPECT_EQ(after.cursorColumn, 0);
  // Both sides are cut to the 12 columns from 68 to 79, so leftovers behind the number would show
  // as a difference.
  EXPECT_EQ(after.rowText(0).substr(68), padded("Line: 22").substr(0, 12));

  // The page advance from a two-digit line number leaves no digit behind.
  EXPECT_EQ(k.screens[5].rowText(0), freshTypingRows("1")[0]);
  EXPECT_EQ(k.screens[5].rowText(22), std::string(80, kDot));
  EXPECT_EQ(k.screens[5].cursorRow, 2);
}

TEST(KeystrelKeys, TabStopsOutliveHomeAndEnd) {
  KeystrelRun k;
  // The stop is set at column 3. Home drops "abcde" and End drops the blanks and the x, both
  // unsent, yet each time the Tab still goes to column 3.
  k.run({"x", "x", "abc<f1>de<home><tab>x", "<end><tab>y<ret>", "<esc>"});
  const std::string ruleWithStop =
      std::string(3, kDoubleLine) + kTabMark + std::string(76, kDoubleLine);
  EXPECT_EQ(k.screens[3].rowText(1), ruleWithStop);
  EXPECT_EQ(k.screens[3].rowText(2), padded(std::string(3, kDot) + "x", kDot));
  EXPECT_EQ(k.screens[3].cursorColumn, 4);
  EXPECT_EQ(k.screens[4].rowText(1), ruleWithStop);
  // The first form feed here comes from End, as the start-up one has been removed. The y follows
  // the three blanks of its Tab.
  EXPECT_EQ(k.printedAfterStart(), "\f   y\r\n");
}

TEST(KeystrelKeys, HelpAndAnyKeyRestoreTheScreenExactly) {
  KeystrelRun k;
  // The screen is given a tab mark, a mode name, text and a moved cursor first, so that losing one
  // of them on the way back would be noticed.
  k.run({"x", "x", "<f1>ab<f3>cd<tab>", "<f10>", "q", "<esc>"});
  ASSERT_EQ(k.screens.size(), 6u);
  const Screen& before = k.screens[3];
  const Screen& during = k.screens[4];
  const Screen& after = k.screens[5];
  // The cells alone are compared with the help shown at the start, and the cursor is checked
  // separately.
  EXPECT_EQ(during.cells, k.screens[1].cells);
  EXPECT_FALSE(during.cursorVisible);
  EXPECT_EQ(after, before) << platform::describeDifference(before, after);
  // The stop set at column 0 lies behind the cursor, so the Tab went on to the last column.
  EXPECT_EQ(after.cursorColumn, 79);
  // The help key took the q: nothing was typed or printed.
  EXPECT_EQ(k.printedAfterStart(), "");
}

TEST(KeystrelKeys, HelpLeavesTheLineBeingTypedIntact) {
  KeystrelRun k;
  k.run({"x", "x", "ab<f10>", "q", "c<ret><esc>"});
  // Sending the line checks the buffer itself, which a restored screen alone does not prove. The q
  // that closed the help is not in it.
  EXPECT_EQ(k.printedAfterStart(), "abc\r\n");
}

TEST(KeystrelKeys, HomeClearsTheAreaButKeepsTheLineNumberAndEndResetsIt) {
  KeystrelRun k;
  // Two lines are sent before Home, so the number to be kept is 3. It becomes 4 after "three", and
  // PgDn then sets it back to 1.
  k.run({"x", "x", "one<ret>two<ret>unsent", "<home>", "<pgup>", "three<ret><pgdn>", "<end>",
         "<esc>"});
  // The lambda is called on the spot to put the typed rows into a fresh screen, with the unsent
  // line on row 4.
  expectRows(k.screens[3], [] {
    auto rows = freshTypingRows("3");
    rows[2] = padded("one", kDot);
    rows[3] = padded("two", kDot);
    rows[4] = padded("unsent", kDot);
    return rows;
  }());
  expectRows(k.screens[4], freshTypingRows("3"));
  EXPECT_EQ(k.screens[4].cursorRow, 2);
  EXPECT_EQ(k.screens[4].cursorColumn, 0);
  expectRows(k.screens[6], freshTypingRows("1"));
  EXPECT_EQ(k.screens[6].cursorRow, 2);
  // End on a page that is already fresh changes nothing on the screen but still sends its form
  // feed.
  expectRows(k.screens[7], freshTypingRows("1"));
  // Home and PgUp send nothing; PgDn and End one form feed each.
  EXPECT_EQ(k.printedAfterStart(), "one\r\ntwo\r\nthree\r\n\f\f");
}

}  // namespace
}  // namespace vel::typewriter::testing

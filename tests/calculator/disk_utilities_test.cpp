// Main-menu choices C and D: the framed listing, the delete dialogue, and the
// error recovery's file-not-found and no-disk messages on them.
#include <gtest/gtest.h>

#include "calculator/merivalc_fixture.hpp"
#include "support/screen_golden.hpp"

namespace vel {
namespace {

using testing::screenTextIs;
namespace prompt = testing::prompt;

// The divider row as the golden text shows it: columns 2 to 79.
std::string dividerRow() {
  // The line character takes several bytes in UTF-8, so it is appended as a string and not built
  // with a character count. The leading blank is one byte, which lets a test replace column 1 with
  // substr(1).
  std::string s = " ";
  for (int i = 0; i < 78; ++i) s += "═";
  return s;
}

const char* const kDirectoryQuestion =
    "   ON WHICH DISK DRIVE DO YOU WANT THE DIRECTORY DISPLAYED (A,B,C, or D):";
const char* const kDeleteQuestion =
    "ON WHICH DISK DRIVE IS THE FILE YOU WANT TO DELETE LOCATED? (A,B,C, or D):";
const char* const kHitting =
    "        Hitting the RETURN/ENTER Key will select the default B Drive.";
const std::string kContinue = std::string(21, ' ') + ">>----> PUSH ANY KEY TO CONTINUE <----<<";

class DiskUtilityTest : public testing::MerivalcTest {
 protected:
  static std::string row(const platform::Screen& s, int r) { return testing::screenRow(s, r); }
  // Called before start(), which plays the whole scripted session against the drives as they then
  // stand.
  void files(char drive, std::initializer_list<const char*> names) {
    for (const char* n : names) m.drives.put(drive, n);
  }
};

TEST_F(DiskUtilityTest, DirectoryOfSevenFilesOnTheDefaultDrive) {
  // Each entry takes 13 columns: 8 for the name, 4 for the extension and a blank. Six fill 78 of
  // the 80 columns, so the seventh file proves the change to a second line.
  files('B', {"ALPHA.DAT", "BRAVO", "CHARLIE.TXT", "DELTA.LN", "ECHO.X", "FOXTROT.1", "GOLF.LN"});
  // In order: the menu choice, the default drive, the key at the continue prompt, and the choice
  // that ends the program.
  answer({"c<ret>", "<ret>", " ", "x<ret>"});
  EXPECT_EQ(start().exitCode, 0);
  ASSERT_TRUE(usedTheWholeScript());
  std::string expected = std::string(kDirectoryQuestion) + "\n" + kHitting + "\n\n" + dividerRow() +
                         "\n" + std::string(17, ' ') +
                         "DIRECTORY LISTING OF THE FILES ON THE <B> DRIVE:\n\n"
                         "ALPHA   .DAT BRAVO        CHARLIE .TXT DELTA   .LN  ECHO    .X   "
                         "FOXTROT .1\n"
                         "GOLF    .LN\n" +
                         dividerRow() + "\n\n" + kContinue + "\n";
  EXPECT_TRUE(screenTextIs(at(prompt::kContinue), expected));
  // Cells are counted from 0, so this is row 11, columns 22 to 61, the full width of the prompt.
  // 0x8F is blinking bright white on black; the divider checked next keeps the normal 0x07.
  for (int c = 22; c < 62; ++c) EXPECT_EQ(at(prompt::kContinue).at(10, c - 1).attr, 0x8F) << c;
  EXPECT_EQ(at(prompt::kContinue).at(3, 40).attr, 0x07);
  EXPECT_FALSE(at(prompt::kContinue).cursorVisible);
  // The blinking colour stays in force until the main menu sets its own: the
  // menu's clear screen blanks with it.
  EXPECT_EQ(at(prompt::kMainMenu, 1).at(22, 40).attr, 0x8F);
}

TEST_F(DiskUtilityTest, LowerCaseDriveIsShownAsTyped) {
  files('D', {"ONE"});
  answer({"c<ret>", "d<ret>", " ", "x<ret>"});
  start();
  ASSERT_TRUE(usedTheWholeScript());
  EXPECT_EQ(testing::rowText(at(prompt::kContinue), 5),
            std::string(17, ' ') + "DIRECTORY LISTING OF THE FILES ON THE <d> DRIVE:");
  EXPECT_EQ(testing::rowText(at(prompt::kContinue), 7), "ONE");
}

TEST_F(DiskUtilityTest, WrongDriveAnswersAreRefused) {
  files('A', {"ONE"});
  // "e" is outside A to D and "ab" is too long; each costs one bell and asks again. Waits are
  // numbered from 0, so 1 and 2 are the repeated questions.
  answer({"c<ret>", "e<ret>", "ab<ret>", "A<ret>", " ", "x<ret>"});
  start();
  ASSERT_TRUE(usedTheWholeScript());
  for (std::size_t i : {1, 2}) {
    EXPECT_EQ(testing::rowText(at(prompt::kDirectoryDrive, i), 1), kDirectoryQuestion) << i;
    // cursorColumn counts from 0: the question fills 73 columns, the blank is the 74th, and the
    // cursor stands on the 75th.
    EXPECT_EQ(at(prompt::kDirectoryDrive, i).cursorColumn, 74)
        << "the prompt blank is written again at column 74";
  }
  EXPECT_EQ(m.terminal.bells, 2);
  EXPECT_EQ(testing::rowText(at(prompt::kContinue), 7), "ONE");
}

TEST_F(DiskUtilityTest, EmptyDriveShowsFileNotFoundThenTheClosingDivider) {
  // No file is put on drive B, so the listing itself fails. The recovery shows its message for
  // 2000 steps and then goes on with the divider and the continue prompt.
  answer({"c<ret>", "b<ret>", " ", "x<ret>"});
  start();
  ASSERT_TRUE(usedTheWholeScript());
  EXPECT_EQ(testing::rowText(at(prompt::kContinue), 6),
            "   THERE ARE NO FILES ON THIS DISK OR THE FILE <> CANNOT BE FOUND.");
  EXPECT_EQ(row(at(prompt::kContinue), 7), dividerRow());
  EXPECT_EQ(testing::rowText(at(prompt::kContinue), 9), kContinue);
  EXPECT_EQ(m.clock.waitedSteps, 2000);
}

TEST_F(DiskUtilityTest, MissingDriveIsNoDisk) {
  // A drive that is not ready differs from an empty one: its message stands on row 7 instead of 6,
  // which moves the divider and the prompt down one row as well.
  m.drives.setReady('C', false);
  answer({"c<ret>", "C<ret>", " ", "x<ret>"});
  start();
  ASSERT_TRUE(usedTheWholeScript());
  EXPECT_EQ(testing::rowText(at(prompt::kContinue), 7),
            "THERE IS EITHER NO DISK IN THE <C> DRIVE OR THE DISK DRIVE IS NOT CLOSED.");
  EXPECT_EQ(row(at(prompt::kContinue), 8), dividerRow());
  EXPECT_EQ(testing::rowText(at(prompt::kContinue), 10), kContinue);
}

TEST_F(DiskUtilityTest, ListingThatReachesRow24GetsItsDividerOnRow23) {
  // At six names a line, 100 files take 17 lines, rows 7 to 23. The last line starts with F1096
  // and lends its "F" to the divider's row; F1090 starts row 22 and ends on row 21 after the
  // scroll.
  for (int i = 0; i < 100; ++i) m.drives.put('A', "F" + std::to_string(1000 + i));
  answer({"c<ret>", "a<ret>", " ", "x<ret>"});
  start();
  ASSERT_TRUE(usedTheWholeScript());
  // The divider went over the last listing row (row 23); the two line ends then
  // scrolled the screen once, so it now stands on row 22.
  EXPECT_EQ(row(at(prompt::kContinue), 22), "F" + dividerRow().substr(1))
      << "column 1 keeps its letter";
  EXPECT_EQ(testing::rowText(at(prompt::kContinue), 23), "");
  EXPECT_EQ(testing::rowText(at(prompt::kContinue), 24), kContinue);
  EXPECT_EQ(testing::rowText(at(prompt::kContinue), 21).substr(0, 12), "F1090       ");
}

TEST_F(DiskUtilityTest, DeleteAFileAndListTheDriveAgain) {
  // Put on in reverse order, and the name is typed in lower case below: the listing has to sort,
  // and the deletion has to match without regard to case.
  files('A', {"SMITH.LN", "JONES"});
  answer({"d<ret>", "a<ret>", "y<ret>", "smith.ln<ret>", " ", "x<ret>"});
  EXPECT_EQ(start().exitCode, 0);
  ASSERT_TRUE(usedTheWholeScript());
  std::string before =
      std::string(kDeleteQuestion) + " a\n" + kHitting + "\n\n" + dividerRow() + "\n" +
      std::string(17, ' ') +
      "DIRECTORY LISTING OF THE FILES ON THE <a> DRIVE:\n\n"
      "JONES        SMITH   .LN\n" +
      dividerRow() +
      "\n  IS THE FILE YOU WANT DELETED ON THE DIRECTORY OF THIS DISK DRIVE? (Y/N): y\n"
      "\n" +
      std::string(15, ' ') + "PLEASE SPECIFY THE NAME OF THE FILE YOU WANT DELETED.\n\n" +
      std::string(30, ' ') + "ENTER FILE NAME: \n";
  EXPECT_TRUE(screenTextIs(at(prompt::kFileName), before));
  // Counted from 0, so row 13, column 48: directly after 30 blanks and the 17 characters of the
  // prompt with its closing blank.
  EXPECT_EQ(at(prompt::kFileName).cursorRow, 12);
  EXPECT_EQ(at(prompt::kFileName).cursorColumn, 47);
  std::string after = "\n\n\n" + dividerRow() + "\n" + std::string(17, ' ') +
                      "DIRECTORY LISTING OF THE FILES ON THE <a> DRIVE:\n\nJONES\n" + dividerRow() +
                      "\n\n\n" + kContinue + "\n";
  EXPECT_TRUE(screenTextIs(at(prompt::kContinue), after));
  EXPECT_EQ(m.drives.names('A'), std::vector<std::string>{"JONES"});
  // The delete path's own pause, with no error message in it; a missing file adds 2000 steps to
  // this.
  EXPECT_EQ(m.clock.waitedSteps, 3000);
  EXPECT_EQ(at(prompt::kMainMenu, 1).at(22, 40).attr, 0x07)
      << "the delete utility ends in colour 7 on 0";
}

TEST_F(DiskUtilityTest, DeletingAMissingFileShowsTheMessageAndListsAgain) {
  files('B', {"KEEP"});
  answer({"d<ret>", "<ret>", "Y<ret>", "nosuch<ret>", " ", "x<ret>"});
  start();
  ASSERT_TRUE(usedTheWholeScript());
  EXPECT_EQ(m.clock.waits.front(), 100) << "pauses run in steps";
  // 2000 steps for the file-not-found message, then the same 3000 as after a successful deletion,
  // since both ways lead to the second listing.
  EXPECT_EQ(m.clock.waitedSteps, 2000 + 3000);
  EXPECT_EQ(testing::rowText(at(prompt::kContinue), 7), "KEEP");
  EXPECT_EQ(testing::rowText(at(prompt::kContinue), 11), kContinue);
}

TEST_F(DiskUtilityTest, FileNotFoundMessageStandsTwoRowsBelowTheNamePrompt) {
  files('B', {"KEEP"});
  answer({"d<ret>", "<ret>", "Y<ret>", "nosuch<ret>", " ", "x<ret>"});
  std::string shown;
  // The message is gone by the next prompt, so the screen is read from inside the pause, once its
  // first 100 steps have passed. The hook has to be set before start().
  m.clock.onWait = [&](long) {
    if (m.clock.waitedSteps == 100) shown = testing::rowText(con.screen(), 15);
  };
  start();
  EXPECT_EQ(shown, "   THERE ARE NO FILES ON THIS DISK OR THE FILE <nosuch> CANNOT BE FOUND.");
}

TEST_F(DiskUtilityTest, NameOfNineCharactersOrNoneIsRefusedWithTheMarker) {
  files('B', {"KEEP"});
  // Nine characters without a dot exceed the eight of a name, and the bare return gives none. Both
  // are refused with a bell before "keep" deletes the file.
  answer({"d<ret>", "<ret>", "y<ret>", "abcdefghi<ret>", "<ret>", "keep<ret>", " ", "x<ret>"});
  start();
  ASSERT_TRUE(usedTheWholeScript());
  for (std::size_t i : {1, 2}) {
    EXPECT_EQ(testing::rowText(at(prompt::kFileName, i), 13),
              std::string(30, ' ') + "ENTER FILE NAME: [      ]")
        << i;
    // The cursor returns to the place of the first attempt, which is now the marker's opening
    // bracket.
    EXPECT_EQ(at(prompt::kFileName, i).cursorColumn, 47) << i;
  }
  EXPECT_EQ(m.terminal.bells, 2);
  EXPECT_FALSE(m.drives.content('B', "KEEP"));
}

TEST_F(DiskUtilityTest, AnswerNStartsAgainWithTheDriveQuestion) {
  files('B', {"KEEP"});
  // "q" is refused at the Y/N question, and each "n" leads back to the drive question. The closing
  // "x" is answered there and not at the main menu, so it is refused too and the question comes a
  // fourth time.
  answer({"d<ret>", "<ret>", "q<ret>", "n<ret>", "<ret>", "n<ret>", "x<ret>"});
  start();
  ASSERT_EQ(timesAt(prompt::kDeleteDrive), 4u);
  EXPECT_EQ(testing::rowText(at(prompt::kFileListed, 1), 9),
            "  IS THE FILE YOU WANT DELETED ON THE DIRECTORY OF THIS DISK DRIVE? (Y/N):");
  EXPECT_EQ(at(prompt::kFileListed, 1).cursorColumn, 75);
  // Only the question and its hint remain: the earlier listing is cleared before the dialogue
  // starts over.
  EXPECT_TRUE(screenTextIs(at(prompt::kDeleteDrive, 1),
                           std::string(kDeleteQuestion) + "\n" + kHitting + "\n"));
  EXPECT_TRUE(m.drives.content('B', "KEEP"));
}

TEST_F(DiskUtilityTest, DeleteNamesThatAreNoFileOfTheDriveDeleteNothing) {
  files('B', {"X"});
  for (const char* name : {"../x", "..\\x", "CON", "LPT1"}) {
    // Each name runs a session of its own, so the waits recorded for the previous one must not
    // count towards it. The files stay, and X has to survive all four runs.
    waits.clear();
    // A bad name is an error of its own: the general message, then the main menu.
    answer({"d<ret>", "b<ret>", "y<ret>", std::string(name) + "<ret>", "x<ret>"});
    start();
    EXPECT_TRUE(usedTheWholeScript()) << name;
    EXPECT_EQ(m.drives.names('B'), std::vector<std::string>{"X"}) << name;
  }
}

}  // namespace
}  // namespace vel

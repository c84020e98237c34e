// MERIVALC's start-up, main menu, computation menu, hand-off screen and exit,
// driven with scripted keys against the in-memory screen.
#include <gtest/gtest.h>

#include <set>

#include "calculator/merivalc.hpp"
#include "calculator/merivalc_fixture.hpp"
#include "support/cell_changes.hpp"
#include "support/screen_golden.hpp"

namespace vel {
namespace {

using testing::screenAttributesAre;
using testing::screenTextIs;
namespace prompt = testing::prompt;

// One line for each of the rows 1 to 21. The prompt stands on row 20, which is row 20 for rowText
// but index 19 for the cells and the cursor, which count from 0.
const char* const kMainMenuText =
    "╔═══════════════════════════════════════════════════════════════════ IBM PC ═══╗\n"
    "║                              \"VELLANTORO PROGRAM\"                            ║\n"
    "╠══════════════════════════════════════════════════════════════════════════════╣\n"
    "║                        >>---> BEGINNING MAIN MENU <---<<                     ║\n"
    "║                                                                              ║\n"
    "║             WHICH OF THE FOLLOWING OPTIONS DO YOU WANT TO PERFORM ?          ║\n"
    "║                                                                              ║\n"
    "║                      A = COMPUTE VARIOUS PERIODIC PAYMENT                    ║\n"
    "║                          AMOUNTS OR VARIOUS LOAN TERMS                       ║\n"
    "║                                                                              ║\n"
    "║                      B = COMPUTE AND PRINT OR DISPLAY A                      ║\n"
    "║                          COMPLETE LOAN PAYMENT SCHEDULE                      ║\n"
    "║                                                                              ║\n"
    "║                      C = DISPLAY DISK DRIVE FILE DIRECTORY                   ║\n"
    "║                                                                              ║\n"
    "║                      D = DELETE FILES FROM THE DISK DRIVES                   ║\n"
    "║                                                                              ║\n"
    "║                      X = EXIT TO DISK OPERATING SYSTEM (DOS)                 ║\n"
    "║                                                                              ║\n"
    "║                      ENTER YOUR SELECTION (A,B,C,D or X):                    ║\n"
    "╚══════════════════════════════════════════════════════════════════════════════╝\n";

// One letter for each cell of kMainMenuText. The eight dots in row 1 lie under " IBM PC " with its
// two blanks, which is not bright like the line around it. The bright run in row 2 is the title
// with its quotes, 20 cells from column 32.
const char* const kMainMenuAttributes =
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW........WWWW\n"
    "W..............................WWWWWWWWWWWWWWWWWWWW............................W\n"
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\n"
    "W........................WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.....................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\n";

// The empty rows matter: four put the heading on row 5, and the six after choice B put the prompt
// on row 20.
const char* const kComputationMenuText =
    "\n\n\n\n"
    "                     PLEASE INDICATE WHAT YOU WANT TO COMPUTE\n"
    "\n\n"
    "                   A = COMPUTE ALL LOAN PARAMETERS: LOAN AMOUNT,\n"
    "                       LOAN TERM, INTEREST RATE, PAYMENT AMOUNT,\n"
    "                       PAYMENT TYPE, AND FREQUENCY OF PAYMENT\n"
    "\n"
    "                   B = COMPUTE INTEREST COSTS ONLY ON ANY\n"
    "                       AMOUNT FOR VARIOUS TIME PERIODS\n"
    "\n\n\n\n\n\n"
    "                       ENTER YOUR SELECTION (A or B):\n";

// Adds only the suite name to MerivalcTest. Googletest builds a new object for each test, so
// captured screens carry over only between two runs inside one test.
class MainMenuTest : public testing::MerivalcTest {};

TEST_F(MainMenuTest, MainMenuAndExitToDos) {
  // The fixture stores the screen of a wait before it types the script for it, so the menu looked
  // up below does not show the x yet.
  answer({"x<ret>"});
  auto r = start();
  ASSERT_TRUE(usedTheWholeScript());
  EXPECT_TRUE(screenTextIs(at(prompt::kMainMenu), kMainMenuText));
  EXPECT_TRUE(screenAttributesAre(at(prompt::kMainMenu), kMainMenuAttributes));
  EXPECT_EQ(at(prompt::kMainMenu).cursorRow, 19);
  // The prompt starts after 23 cells, the frame and 22 blanks, and is 37 characters long with its
  // last blank, so the cursor waits at index 60.
  EXPECT_EQ(at(prompt::kMainMenu).cursorColumn, 23 + 37);
  EXPECT_TRUE(at(prompt::kMainMenu).cursorVisible);
  EXPECT_EQ(r.exitCode, 0);
  // This is the screen the program left behind, not one captured at a wait: nothing of the menu
  // may remain on it.
  EXPECT_TRUE(screenTextIs(con.screen(), "YOU ARE NOW IN THE DISK OPERATING SYSTEM (DOS)\n"));
  EXPECT_EQ(con.cursorRow(), 4);
  EXPECT_EQ(m.terminal.bells, 0);
}

TEST_F(MainMenuTest, WrongChoiceBeepsAndErasesWith17Blanks) {
  // Three waits at the same prompt: screen 0 is the untouched menu, screen 1 follows the refused
  // q, and screen 2 follows the refused empty entry.
  answer({"q<ret>", "<ret>", "x<ret>"});
  auto r = start();
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_TRUE(usedTheWholeScript());
  // Columns 24 to 60. The prompt's last blank is part of the comparison here, because the row goes
  // on to the frame.
  EXPECT_EQ(testing::rowText(at(prompt::kMainMenu), 20).substr(23, 37),
            "ENTER YOUR SELECTION (A,B,C,D or X): ");
  // After "q": one beep, the entry blanked (columns 61-77), the frame intact.
  EXPECT_EQ(testing::rowText(at(prompt::kMainMenu, 1), 20),
            testing::rowText(at(prompt::kMainMenu), 20));
  EXPECT_EQ(at(prompt::kMainMenu, 1).at(19, 60).ch, ' ');
  // Character 186 is ║ in code page 437. Index 79 is column 80, beyond the last of the 17 blanks.
  EXPECT_EQ(at(prompt::kMainMenu, 1).at(19, 79).ch, 186);
  EXPECT_EQ(at(prompt::kMainMenu, 1).cursorRow, 19);
  EXPECT_EQ(at(prompt::kMainMenu, 1).cursorColumn, 60);
  EXPECT_EQ(m.terminal.bells, 2) << "q and the empty entry each beep once";
}

TEST_F(MainMenuTest, FirstCharacterDecidesAndCaseDoesNotMatter) {
  // No script is left for the computation menu, so the wait there is given no keys and the run is
  // still expected to end with code 0. usedTheWholeScript() would be false here.
  answer({"apple<ret>"});
  EXPECT_EQ(start().exitCode, 0);
  ASSERT_EQ(timesAt(prompt::kComputationMenu), 1u);
  EXPECT_TRUE(screenTextIs(at(prompt::kComputationMenu), kComputationMenuText));
  // answer() restarts the script but keeps the captured screens, so without this the screens of
  // the first run would be counted with those of the second.
  waits.clear();
  answer({"Xylophone<ret>"});
  EXPECT_EQ(start().exitCode, 0);
  EXPECT_TRUE(screenTextIs(con.screen(), "YOU ARE NOW IN THE DISK OPERATING SYSTEM (DOS)\n"));
}

TEST_F(MainMenuTest, ComputationMenuTakesOnlyAWholeSingleLetter) {
  // The first answer opens the computation menu, "ab" and "aa" are refused there, and " a " is
  // accepted, which makes three waits at its prompt.
  answer({"a<ret>", "ab<ret>", "aa<ret>", " a <ret>"});
  EXPECT_EQ(start().exitCode, 0);
  ASSERT_EQ(timesAt(prompt::kComputationMenu), 3u);
  EXPECT_TRUE(screenTextIs(at(prompt::kComputationMenu), kComputationMenuText));
  for (std::size_t i : {1, 2}) {
    EXPECT_EQ(testing::rowText(at(prompt::kComputationMenu, i), 20),
              "                       ENTER YOUR SELECTION (A or B):")
        << "refusal " << i;
    // 23 blanks and the 31 characters of the prompt put the cursor at index 54, so the refused
    // entry does not push it to the right.
    EXPECT_EQ(at(prompt::kComputationMenu, i).cursorColumn, 54);
  }
  EXPECT_EQ(m.terminal.bells, 2);
  // " a " is the letter a once its blanks are dropped: the loan calculator starts.
  EXPECT_EQ(testing::rowText(at(prompt::kFrequency), 8),
            std::string(29, ' ') + "M = MONTHLY PAYMENTS");
}

TEST_F(MainMenuTest, ChoiceBOfTheComputationMenuStartsTheInterestCostCalculator) {
  answer({"a<ret>", "B<ret>"});
  start();
  ASSERT_EQ(timesAt(prompt::kInterestAmount), 1u);
  // Before an amount is entered the result fields hold dashes as placeholders.
  EXPECT_EQ(testing::rowText(at(prompt::kInterestAmount), 6),
            "     PER DAY.......: --,---,---.--            PER QUARTER...: --,---,---.--");
  EXPECT_EQ(m.terminal.bells, 0);
}

TEST_F(MainMenuTest, LoadingNoticeThenHandOffToTheScheduleProgram) {
  answer({"b<ret>"});
  auto r = start();
  // The hand-off leaves run() as an exception, which start() catches and turns into this name. The
  // screen stays as it was at that moment.
  EXPECT_EQ(r.handedOffTo, "MERIVSCH");
  EXPECT_EQ(testing::rowText(con.screen(), 12),
            std::string(22, ' ') + " LOADING PROGRAM - PLEASE STAND BY");
  // The notice is 34 characters long with its leading blank, and the highlight covers 35 cells,
  // columns 23 to 57, so one blank after the text is highlighted too. 0xF0 is blinking black on
  // light grey.
  for (int c = 23; c < 23 + 35; ++c) EXPECT_EQ(con.screen().at(11, c - 1).attr, 0xF0) << c;
  EXPECT_EQ(con.screen().at(11, 21).attr, 0x07);
  EXPECT_EQ(con.attribute(), 0x07);
}

TEST_F(MainMenuTest, FrameIsDrawnFromTheMiddleOutward) {
  // Must exist before start(), or the first cells drawn would not be recorded.
  testing::CellChanges changes(m);
  answer({"x<ret>"});
  start();
  const auto& cells = changes.cells;
  // Guards the iterator arithmetic below, which would run past the end of a shorter list.
  ASSERT_GT(cells.size(), 200u);
  EXPECT_EQ(std::vector(cells.begin(), cells.begin() + 8),
            (std::vector<std::pair<int, int>>{
                {1, 41}, {1, 40}, {3, 41}, {3, 40}, {1, 39}, {1, 42}, {3, 39}, {3, 42}}));
  // Hides the fixture's at() for the rest of the test: here it gives the position of a cell's
  // first change, so a smaller number means drawn earlier.
  auto at = [&](int r, int c) { return changes.firstAt(r, c); };
  // The last change is what counts for the ends of row 3, so that an earlier change of the same
  // cell cannot be taken for the join.
  auto lastAt = [&](int r, int c) { return changes.lastAt(r, c); };
  // Row 21 fills from both ends toward the middle, after the sides.
  EXPECT_LT(at(20, 80), at(21, 1));
  EXPECT_LT(at(21, 1), at(21, 80));
  EXPECT_LT(at(21, 80), at(21, 2));
  EXPECT_LT(at(21, 2), at(21, 79));
  EXPECT_LT(at(21, 79), at(21, 3));
  EXPECT_LT(at(21, 41), lastAt(3, 1));  // the joins of row 3 come last
  EXPECT_LT(lastAt(3, 1), lastAt(3, 80));
  EXPECT_LT(lastAt(3, 80), at(2, 32));  // then the texts
}

TEST_F(MainMenuTest, MissingScheduleProgramShowsFileNotFoundAndEnds) {
  // With MERIVSCH not among the launcher's programs, choice B cannot hand off, and the run ends
  // through a normal return.
  m.launcher.programs = {"MERIVALC"};
  answer({"b<ret>"});
  auto r = start();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(testing::rowText(con.screen(), 2),
            "   THERE ARE NO FILES ON THIS DISK OR THE FILE <> CANNOT BE FOUND.");
  // The waiting is counted by the fake clock, so the pause is checked as a number of steps.
  EXPECT_EQ(m.clock.waitedSteps, 2000);
}

}  // namespace
}  // namespace vel

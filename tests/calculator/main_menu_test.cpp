// MERIVALC's start-up, main menu, computation menu, hand-off screen and exit,
// driven with scripted keys against the in-memory screen.
#include <gtest/gtest.h>

#include <set>

#include "calculator/merivalc.hpp"
#include "calculator/merivalc_fixture.hpp"
#include "support/screen_golden.hpp"

namespace vel {
namespace {

using testing::screenAttributesAre;
using testing::screenTextIs;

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

class MainMenuTest : public testing::MerivalcTest {};

TEST_F(MainMenuTest, MainMenuAndExitToDos) {
  answer({"x<ret>"});
  auto r = start();
  ASSERT_GE(waits.size(), 1u);
  EXPECT_TRUE(screenTextIs(waits[0], kMainMenuText));
  EXPECT_TRUE(screenAttributesAre(waits[0], kMainMenuAttributes));
  EXPECT_EQ(waits[0].cursorRow, 19);
  EXPECT_EQ(waits[0].cursorColumn, 23 + 37);
  EXPECT_TRUE(waits[0].cursorVisible);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(screenTextIs(con.screen(), "YOU ARE NOW IN THE DISK OPERATING SYSTEM (DOS)\n"));
  EXPECT_EQ(con.cursorRow(), 4);
  EXPECT_EQ(m.terminal.bells, 0);
}

TEST_F(MainMenuTest, WrongChoiceBeepsAndErasesWith17Blanks) {
  answer({"q<ret>", "<ret>", "x<ret>"});
  auto r = start();
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(testing::rowText(waits[0], 20).substr(23, 37), "ENTER YOUR SELECTION (A,B,C,D or X): ");
  // After "q": one beep, the entry blanked (columns 61-77), the frame intact.
  EXPECT_EQ(testing::rowText(waits[1], 20), testing::rowText(waits[0], 20));
  EXPECT_EQ(waits[1].at(19, 60).ch, ' ');
  EXPECT_EQ(waits[1].at(19, 79).ch, 186);
  EXPECT_EQ(waits[1].cursorRow, 19);
  EXPECT_EQ(waits[1].cursorColumn, 60);
  EXPECT_EQ(m.terminal.bells, 2) << "q and the empty entry each beep once";
}

TEST_F(MainMenuTest, FirstCharacterDecidesAndCaseDoesNotMatter) {
  answer({"apple<ret>"});
  EXPECT_EQ(start().exitCode, 0);
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_TRUE(screenTextIs(waits[1], kComputationMenuText));
  waits.clear();
  answer({"Xylophone<ret>"});
  EXPECT_EQ(start().exitCode, 0);
  EXPECT_TRUE(screenTextIs(con.screen(), "YOU ARE NOW IN THE DISK OPERATING SYSTEM (DOS)\n"));
}

TEST_F(MainMenuTest, ComputationMenuTakesOnlyAWholeSingleLetter) {
  answer({"a<ret>", "ab<ret>", "aa<ret>", " a <ret>"});
  EXPECT_EQ(start().exitCode, 0);
  ASSERT_EQ(waits.size(), 5u);
  EXPECT_TRUE(screenTextIs(waits[1], kComputationMenuText));
  for (int i : {2, 3}) {
    EXPECT_EQ(testing::rowText(waits[i], 20),
              "                       ENTER YOUR SELECTION (A or B):")
        << "wait " << i;
    EXPECT_EQ(waits[i].cursorColumn, 54);
  }
  EXPECT_EQ(m.terminal.bells, 2);
  // " a " is the letter a once its blanks are dropped: the loan calculator starts.
  EXPECT_EQ(testing::rowText(waits[4], 8), std::string(29, ' ') + "M = MONTHLY PAYMENTS");
}

TEST_F(MainMenuTest, ChoiceBOfTheComputationMenuStartsTheInterestCostCalculator) {
  answer({"a<ret>", "B<ret>"});
  start();
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(testing::rowText(waits[2], 6),
            "     PER DAY.......: --,---,---.--            PER QUARTER...: --,---,---.--");
  EXPECT_EQ(m.terminal.bells, 0);
}

TEST_F(MainMenuTest, LoadingNoticeThenHandOffToTheScheduleProgram) {
  answer({"b<ret>"});
  auto r = start();
  EXPECT_EQ(r.handedOffTo, "MERIVSCH");
  EXPECT_EQ(testing::rowText(con.screen(), 12),
            std::string(22, ' ') + " LOADING PROGRAM - PLEASE STAND BY");
  for (int c = 23; c < 23 + 35; ++c) EXPECT_EQ(con.screen().at(11, c - 1).attr, 0xF0) << c;
  EXPECT_EQ(con.screen().at(11, 21).attr, 0x07);
  EXPECT_EQ(con.attribute(), 0x07);
}

TEST_F(MainMenuTest, FrameIsDrawnFromTheMiddleOutward) {
  // Every statement presents, so the order of the cell changes is visible.
  m.clock.tick = 1000000;
  std::vector<std::pair<int, int>> changes;
  platform::Screen last = con.screen();
  m.terminal.onPresent = [&](const platform::Screen& s) {
    for (int r = 0; r < platform::kRows; ++r)
      for (int c = 0; c < platform::kColumns; ++c)
        if (!(s.at(r, c) == last.at(r, c)) && s.at(r, c).ch != ' ')
          changes.emplace_back(r + 1, c + 1);
    last = s;
  };
  answer({"x<ret>"});
  start();
  ASSERT_GT(changes.size(), 200u);
  std::vector<std::pair<int, int>> start(changes.begin(), changes.begin() + 8);
  EXPECT_EQ(start, (std::vector<std::pair<int, int>>{
                       {1, 41}, {1, 40}, {3, 41}, {3, 40}, {1, 39}, {1, 42}, {3, 39}, {3, 42}}));
  auto at = [&](int r, int c) {
    return std::find(changes.begin(), changes.end(), std::make_pair(r, c)) - changes.begin();
  };
  auto lastAt = [&](int r, int c) {
    return changes.rend() - std::find(changes.rbegin(), changes.rend(), std::make_pair(r, c)) - 1;
  };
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
  m.launcher.programs = {"MERIVALC"};
  answer({"b<ret>"});
  auto r = start();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(testing::rowText(con.screen(), 2),
            "   THERE ARE NO FILES ON THIS DISK OR THE FILE <> CANNOT BE FOUND.");
  EXPECT_EQ(m.clock.waitedSteps, 2000);
}

}  // namespace
}  // namespace vel

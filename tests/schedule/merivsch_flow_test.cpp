// MERIVSCH's flow driven with scripted keys: the data-source menu, the
// schedule passes, the save question, the closing menu and the hand-off back
// to MERIVALC, with F1, F3 and F5 in each phase.
#include <gtest/gtest.h>

#include "schedule/merivsch_fixture.hpp"
#include "support/entry_rows.hpp"

namespace vel {
namespace {

using testing::erasedRow;
using testing::fillTo80;
using testing::keyboardEntry;
using testing::screenAttributesAre;
using testing::screenRow;
using testing::screenTextIs;
using testing::Step;
using testing::TypedLoan;

using testing::kDestinationPrompt;
using testing::kSourcePrompt;
// Scripts wait for this fragment only when the loan's first period has extra days; with the
// default loan the destination prompt follows the entry directly.
const char* const kExplanation = "AS A <REFUND> IF IT IS OWED";
using testing::kPause;
using testing::kSavePrompt;
// Matches the end of the last row of kClosingMenu, so the two have to change together.
const char* const kClosingPrompt = "(Y/F1/N)?";

// Compared as a whole screen. The leading blank row counts: it puts the prompt on row 12, the row
// the source menu test reads back after a refused answer.
const char* const kSourceMenu =
    "\n"
    "             PLEASE SPECIFY WHICH METHOD OF DATA INPUT YOU WANT TO USE\n"
    "                  TO PRODUCE YOUR COMPLETE LOAN PAYMENT SCHEDULE.\n"
    "\n"
    "               A = ENTER LOAN INFORMATION AND DATA BY KEYBOARD INPUT\n"
    "                   TO PRINT OR DISPLAY A NEW LOAN PAYMENT SCHEDULE.\n"
    "\n"
    "               B = PRINT OR DISPLAY A LOAN PAYMENT SCHEDULE WITH DATA\n"
    "                   AND INFORMATION ENTERED FROM A PREVIOUSLY SAVED FILE.\n"
    "\n"
    "\n"
    "                        ENTER YOUR SELECTION (A or B):\n";

const char* const kSaveQuestion =
    "\n\n\n\n\n\n\n\n\n\n"
    "                  DO YOU WANT TO SAVE THIS LOAN PAYMENT SCHEDULE\n"
    "                        ON A DISK FOR FUTURE USE ? (Y/N)\n";

const char* const kClosingMenu =
    "\n\n\n\n"
    "                   DO YOU NOW WANT TO DO ANY OF THE FOLLOWING ?\n"
    "\n\n"
    "                   Y  = DISPLAY OR PRINT CURRENT LOAN SCHEDULE\n"
    "\n"
    "                   F1 = RETURN TO KEYBOARD ENTRY OR READ FILE MENU\n"
    "\n"
    "                   N  = RETURN TO BEGINNING MAIN MENU\n"
    "\n\n"
    "                                  (Y/F1/N)?\n";

const char* const kLoadingNotice =
    "\n\n\n\n\n\n\n\n\n\n\n"
    "                       LOADING PROGRAM - PLEASE STAND BY\n";
// One letter per cell, with the same leading blank rows as kLoadingNotice so that the marked run
// lines up with the text.
const char* const kLoadingNoticeAttributes =
    "\n\n\n\n\n\n\n\n\n\n\n"
    "......................LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL\n";

// A loan whose first period has 13 extra days, so that its schedule passes
// begin with the adjustment explanation.
TypedLoan extraDaysLoan() {
  // The default dates, January 15 and February 15, are exactly one month apart and give no
  // adjustment. Only the dates are replaced here, so the 10,000 amount, 12 percent rate and term
  // stay at their defaults.
  TypedLoan loan;
  loan.loanDate = {"12", "1", "1984"};
  loan.firstDue = {"1", "15", "1985"};
  return loan;
}

// Each test loads its script before calling start(), which also fails the test if the script was
// not followed to its end. The order of the steps is therefore an assertion in itself.
class FlowTest : public testing::MerivschTest {};

TEST_F(FlowTest, SourceMenuTakesAOrBAloneInEitherCase) {
  // The answer starts at column 56 because the prompt starts at column 25 and takes 31 characters
  // with its trailing blank.
  const std::string wrong = fillTo80(56, "C", 'c', "|");
  script({{kSourcePrompt, wrong + "<ret>"},
          {kSourcePrompt, "<ret>"},
          {kSourcePrompt, "b<ret>"},
          // The retrieve dialogue; F1 with RETURN there shows the menu again.
          {"ENTER DISK DRIVE WHERE FILE IS LOCATED (A,B,C,or D):", "<f1><ret>"},
          {kSourcePrompt, "A<ret>"},
          {"ENTER BORROWER'S NAME..", "ANN<ret>"},
          // F1 with RETURN during the entry: everything typed is dropped.
          {"ENTER BORROWER'S ADDRESS-STREET", "<f1><ret>"},
          {kSourcePrompt, ""}});
  // The last step sends no keys: it just records the menu, and the run ends by returning instead
  // of handing off.
  EXPECT_EQ(start().exitCode, 0);
  EXPECT_TRUE(screenTextIs(shots[0], kSourceMenu));
  // The screen counts rows and columns from 0, while the expected values count from 1.
  EXPECT_EQ(shots[0].cursorRow + 1, 12);
  EXPECT_EQ(shots[0].cursorColumn + 1, 56);
  EXPECT_EQ(screenRow(shots[1], 12),
            erasedRow(25, "ENTER YOUR SELECTION (A or B): ", wrong, 56, 24));
  // The count covers the whole run, so the accepted answers and both uses of F1 must not ring.
  EXPECT_EQ(m.terminal.bells, 2) << "the wrong letter and the empty answer";
  // Shots are numbered by script step: 4 is the menu after F1 in the retrieve dialogue, 7 the menu
  // after F1 in the keyboard entry.
  EXPECT_TRUE(screenTextIs(shots[4], kSourceMenu));
  EXPECT_TRUE(screenTextIs(shots[7], kSourceMenu));
}

TEST_F(FlowTest, DestinationScreenTakesSAndAsksAgainOtherwise) {
  const std::string wrong = fillTo80(56, "x", 'x', "|");
  script(keyboardEntry(TypedLoan{}) + std::vector<Step>{{kDestinationPrompt, wrong + "<ret>"},
                                                        {kDestinationPrompt, "S<ret>"},
                                                        {kPause, "<f5>"}});
  // Taken before the run, so the single bell expected below also shows that the whole keyboard
  // entry was accepted without one.
  const int bellsBefore = m.terminal.bells;
  EXPECT_EQ(start().handedOffTo, "MERIVALC");
  // Counted from the end so that the index does not depend on how many steps keyboardEntry
  // produces. The last three shots are the first destination prompt, the prompt after the refusal,
  // and the pause.
  const std::size_t first = shots.size() - 3;
  EXPECT_TRUE(screenTextIs(shots[first],
                           "                   WHERE DO YOU WANT THE SCHEDULE OF PAYMENTS\n"
                           "                     INFORMATION TO BE DISPLAYED OR PRINTED?\n"
                           "\n\n"
                           "                              S = SCREEN DISPLAY\n"
                           "\n"
                           "                              P = PRINTER OUTPUT\n"
                           "\n\n"
                           "                        ENTER YOUR SELECTION (S or P):\n"));
  EXPECT_EQ(screenRow(shots[first + 1], 10),
            erasedRow(25, "ENTER YOUR SELECTION (S or P): ", wrong, 56, 24));
  EXPECT_EQ(m.terminal.bells - bellsBefore, 1) << "the wrong answer";
}

// F1 is tried at the first pause and again at the second pause of the restarted pass. At a pause
// the key alone is enough, while line inputs get it followed by RETURN. The adjustment row checked
// at the end is 10,000 x 0.12 x 13 / 365 = 42.74, and the balance stays at 10,000.00 because the
// payment is interest only.
TEST_F(FlowTest, F1DuringAScheduleStartsItAgainWithoutTheExplanation) {
  script(keyboardEntry(extraDaysLoan()) +
         std::vector<Step>{{kExplanation, "x"},
                           {kDestinationPrompt, "s<ret>"},
                           {kPause, "<f1>"},
                           // Straight to the destination screen, no explanation.
                           {kDestinationPrompt, "s<ret>"},
                           {kPause, "x"},
                           {kPause, "<f1>"},
                           {kDestinationPrompt, "s<ret>"},
                           {kPause, "<f5>"}});
  EXPECT_EQ(start().handedOffTo, "MERIVALC");
  // The restarted schedule still shows the adjustment it has not explained again.
  EXPECT_EQ(screenRow(shots.back(), 21),
            "     Interest Payment  13 Extra Days       42.74        42.74     10,000.00");
}

// F3 is pressed before the schedule is finished, and in that case F5 stays live at the save
// question. The last step proves it: the "n" typed after F5 would otherwise lead to the closing
// menu, but the run hands off.
TEST_F(FlowTest, F3GoesToTheSaveQuestionWhereF3DoesNothingAndF5StillReturns) {
  script(keyboardEntry(TypedLoan{}) + std::vector<Step>{{kDestinationPrompt, "s<ret>"},
                                                        {kPause, "x"},
                                                        {kPause, "<f3>"},
                                                        {kSavePrompt, "<f3>n<ret>"},
                                                        {kClosingPrompt, "y<ret>"},
                                                        {kDestinationPrompt, "s<ret>"},
                                                        {kPause, "<f3>"},
                                                        {kSavePrompt, "<f5>n<ret>"}});
  EXPECT_EQ(start().handedOffTo, "MERIVALC");
  // shotOf returns the last matching step, so this is the question of the second pass, reached
  // through Y on the closing menu.
  EXPECT_TRUE(screenTextIs(shotOf(kSavePrompt), kSaveQuestion));
  EXPECT_TRUE(screenTextIs(con.screen(), kLoadingNotice));
  EXPECT_TRUE(screenAttributesAre(con.screen(), kLoadingNoticeAttributes));
}

TEST_F(FlowTest, F5DuringAPauseReturnsToTheMainMenu) {
  script(keyboardEntry(TypedLoan{}) +
         std::vector<Step>{{kDestinationPrompt, "s<ret>"}, {kPause, "x"}, {kPause, "<f5>"}});
  EXPECT_EQ(start().handedOffTo, "MERIVALC");
  EXPECT_TRUE(screenTextIs(con.screen(), kLoadingNotice));
  // Comparing the whole list also rules out a second hand-off.
  EXPECT_EQ(m.launcher.handOffs, std::vector<std::string>{"MERIVALC"});
}

// Here the schedule runs to its end, unlike the F3 case, and that turns F3 and F5 off at the save
// question. Were F5 still live, the program would hand off there and leave the remaining steps
// unplayed, which start() reports.
TEST_F(FlowTest, AtTheEndF3AndF5AreOffAndTheClosingMenuTakesYF1OrN) {
  script(keyboardEntry(extraDaysLoan()) +
         std::vector<Step>{{kExplanation, "x"},
                           {kDestinationPrompt, "s<ret>"},
                           {kPause, "x"},
                           {kPause, "x"},
                           // Keys that are off reach the line input, which refuses them.
                           {kSavePrompt, "<f3><f5>n<ret>"},
                           {kClosingPrompt, "q<ret>"},
                           {kClosingPrompt, "y<ret>"},
                           // Y schedules the same loan again, explanation included.
                           {kExplanation, "x"},
                           {kDestinationPrompt, "s<ret>"},
                           {kPause, "x"},
                           {kPause, "x"},
                           {kSavePrompt, "N<ret>"},
                           {kClosingPrompt, "<f1><ret>"},
                           {kSourcePrompt, "a<ret>"},
                           {"ENTER BORROWER'S NAME..", "<f1><ret>"},
                           {kSourcePrompt, ""}});
  EXPECT_EQ(start().exitCode, 0);
  // The closing menu is shown three times and the last one is compared, the fresh screen after the
  // second pass and not the one following the refused "q".
  EXPECT_TRUE(screenTextIs(shotOf(kClosingPrompt), kClosingMenu));
}

// The default loan needs three pauses to reach the end of its schedule, one more than the extra
// days loan.
TEST_F(FlowTest, TheSaveQuestionTakesYOrNAloneAndYLeadsToTheSaveDialogue) {
  const std::string wrong = fillTo80(58, "x", 'x', "|");
  script(keyboardEntry(TypedLoan{}) +
         std::vector<Step>{{kDestinationPrompt, "s<ret>"},
                           {kPause, "x"},
                           {kPause, "x"},
                           {kPause, "x"},
                           {kSavePrompt, wrong + "<ret>"},
                           {kSavePrompt, "y<ret>"},
                           // F1 is bound to restart the program here.
                           {"ENTER DISK DRIVE WHERE FILE IS TO BE SAVED", "<f1><ret>"},
                           {kSourcePrompt, ""}});
  EXPECT_EQ(start().exitCode, 0);
  // The last four shots are the save question, the question after the refusal, the save dialogue
  // and the source menu. The answer column is 58 because this prompt takes 33 characters from
  // column 25.
  const std::size_t first = shots.size() - 4;
  EXPECT_EQ(screenRow(shots[first + 1], 12),
            erasedRow(25, "ON A DISK FOR FUTURE USE ? (Y/N) ", wrong, 58, 16));
  // F1 leaves the dialogue at its drive question, so drive B must still be empty.
  EXPECT_EQ(m.drives.names('B'), std::vector<std::string>{}) << "nothing saved";
}

}  // namespace
}  // namespace vel

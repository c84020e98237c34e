// The interest cost calculator: preview, the amount and rate dialogues, the six
// figures with their options, and the printed sheet.
#include <gtest/gtest.h>

#include <algorithm>

#include "calculator/merivalc_fixture.hpp"
#include "support/cell_changes.hpp"
#include "support/screen_golden.hpp"

namespace vel {
namespace {

using testing::screenAttributesAre;
using testing::screenTextIs;
namespace prompt = testing::prompt;

using testing::screenRow;

// The dashes hold the places of figures not yet known. The dividers are rows 10 and 14 and the
// prompt is row 12, the row numbers the tests below use.
const char* const kPreview =
    "                        >>----> COST OF INTEREST <----<<\n"
    "       A LOAN AMOUNT OF: --,---,---.--  WHICH IS BORROWED FROM A LENDER\n"
    "       AT THE INTEREST RATE OF: ---.--- %  WILL RESULT IN THE FOLLOWING\n"
    "       INTEREST COSTS FOR EACH OF THE TIME PERIODS SHOWN BELOW:\n"
    "\n"
    "     PER DAY.......: --,---,---.--            PER QUARTER...: --,---,---.--\n"
    "     PER WEEK......: --,---,---.--            PER 1/2 YEAR..: --,---,---.--\n"
    "     PER MONTH.....: --,---,---.--            PER YEAR......: --,---,---.--\n"
    "\n"
    "════════════════════════════════════════════════════════════════════════════════\n"
    "\n"
    "                             ENTER LOAN AMOUNT: $\n"
    "\n"
    "════════════════════════════════════════════════════════════════════════════════\n";

// 10,000.00 at 10 %.
const char* const kCosts =
    "                        >>----> COST OF INTEREST <----<<\n"
    "       A LOAN AMOUNT OF:    $10,000.00  WHICH IS BORROWED FROM A LENDER\n"
    "       AT THE INTEREST RATE OF:  10.000 %  WILL RESULT IN THE FOLLOWING\n"
    "       INTEREST COSTS FOR EACH OF THE TIME PERIODS SHOWN BELOW:\n"
    "\n"
    "     PER DAY.......:         $2.74            PER QUARTER...:       $250.00\n"
    "     PER WEEK......:        $19.23            PER 1/2 YEAR..:       $500.00\n"
    "     PER MONTH.....:        $83.33            PER YEAR......:     $1,000.00\n"
    "\n"
    "════════════════════════════════════════════════════════════════════════════════\n"
    "\n"
    "\n"
    "\n"
    "════════════════════════════════════════════════════════════════════════════════\n"
    "                    SELECT A NUMBER TO EXECUTE THESE OPTIONS\n"
    "\n"
    "     1. CHANGE LOAN AMOUNT                    3. PRINT INTEREST COSTS\n"
    "     2. CHANGE INTEREST RATE                  4. RETURN TO BEGINING MENU\n"
    "\n"
    "\n"
    "                            ENTER YOUR SELECTION:\n";

// The 24 dots cover the indent of the title and the 32 W's its own characters, so the highlight
// must start and stop exactly with the title text.
const char* const kTitleAttributes = "........................WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\n";

// The sheet is not a copy of the screen. It drops the blank row above the figures, has one more
// dot in the right-hand labels and in PER 1/2 YEAR, rules off with equals signs and ends with
// three empty lines, so it needs a text of its own.
const std::string kCostSheet =
    "                        >>----> COST OF INTEREST <----<<\r\n"
    "       A LOAN AMOUNT OF:    $10,000.00  WHICH IS BORROWED FROM A LENDER\r\n"
    "       AT THE INTEREST RATE OF:  10.000 %  WILL RESULT IN THE FOLLOWING\r\n"
    "       INTEREST COSTS FOR EACH OF THE TIME PERIODS SHOWN BELOW:\r\n"
    "     PER DAY.......:         $2.74            PER QUARTER ...:       $250.00\r\n"
    "     PER WEEK......:        $19.23            PER 1/2 YEAR...:       $500.00\r\n"
    "     PER MONTH.....:        $83.33            PER YEAR.......:     $1,000.00\r\n"
    "   ===========================================================================\r\n"
    "\r\n\r\n\r\n";

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class InterestCostTest : public testing::MerivalcTest {};

// One session goes through the whole calculator. The second argument of at() counts the showings
// of a prompt from 0, so at(kOption, 1) is the option prompt after printing and at(kOption, 2) the
// one after the refused 5. Adding or removing an answer shifts the numbers of the later showings.
TEST_F(InterestCostTest, DialoguesFiguresOptionsAndSheet) {
  // The a and b lead from the main menu through the computation menu to this calculator. After
  // that, each refused value is followed by another answer to the same question.
  answer({"a<ret>", "b<ret>", "0<ret>", "0.05<ret>", "10000<ret>",  // amount
          "0<ret>", "10<ret>",                                      // rate
          "3<ret>",                                                 // print
          "5<ret>", "1<ret>", "20000<ret>",                         // refused, then amount
          "2<ret>", "5<ret>",                                       // rate
          "4<ret>", "x<ret>"});
  auto r = start();
  EXPECT_EQ(r.exitCode, 0);
  // Stops here if answers are left over, since the checks below count on each prompt having been
  // reached as often as the script intends.
  ASSERT_TRUE(usedTheWholeScript());
  EXPECT_TRUE(screenTextIs(at(prompt::kInterestAmount), kPreview));
  EXPECT_TRUE(screenAttributesAre(at(prompt::kInterestAmount), kTitleAttributes));
  // 0 gets the message; 0.05 is asked for again without a word or an erasure.
  EXPECT_EQ(screenRow(at(prompt::kInterestAmount, 1), 11),
            std::string(24, ' ') + "LOAN AMOUNT MUST BE GREATER THAN 0");
  EXPECT_EQ(screenRow(at(prompt::kInterestAmount, 1), 12),
            std::string(29, ' ') + "ENTER LOAN AMOUNT: $");
  // The message from the earlier 0 is still standing, because 0.05 neither clears nor replaces it.
  EXPECT_EQ(screenRow(at(prompt::kInterestAmount, 2), 11),
            screenRow(at(prompt::kInterestAmount, 1), 11));
  EXPECT_EQ(screenRow(at(prompt::kInterestAmount, 2), 12),
            std::string(29, ' ') + "ENTER LOAN AMOUNT: $ 0.05");
  // A rate of 0 is refused here.
  EXPECT_EQ(screenRow(at(prompt::kInterestRate), 11), "");
  // The amount's message row is empty when the rate is first asked for, and the rate's own message
  // then uses the same row 11.
  EXPECT_EQ(screenRow(at(prompt::kInterestRate, 1), 11),
            "     INTEREST RATE CANNOT BE LESS THAN OR EQUAL TO 0 OR GREATER THAN 99.99");
  EXPECT_EQ(screenRow(at(prompt::kInterestRate, 1), 12),
            std::string(29, ' ') + "ENTER INTEREST RATE:");
  // A year's interest is 10,000.00 x 10 % = 1,000.00, and the other figures are parts of it: 1,000
  // / 365 = 2.74, / 52 = 19.23, / 12 = 83.33, / 4 = 250.00 and / 2 = 500.00.
  EXPECT_TRUE(screenTextIs(at(prompt::kOption), kCosts));
  EXPECT_TRUE(screenAttributesAre(at(prompt::kOption), kTitleAttributes));
  // The screen counts rows and columns from 0 and the tests from 1. The prompt ends in column 49,
  // so after one blank the entry starts in column 51.
  EXPECT_EQ(at(prompt::kOption).cursorRow + 1, 21);
  EXPECT_EQ(at(prompt::kOption).cursorColumn + 1, 51);
  // Option 3 prints and shows the same figures again; 5 is refused.
  EXPECT_EQ(m.printer.bytes, kCostSheet);
  EXPECT_EQ(con.printerWidth(), 80);
  EXPECT_EQ(m.printer.marks,
            (std::vector<platform::FakePrinter::Mark>{{0, platform::FormEvent::PaperLinedUp}}))
      << "the sheet is a print job of its own";
  EXPECT_TRUE(screenTextIs(at(prompt::kOption, 1), kCosts));
  EXPECT_TRUE(screenTextIs(at(prompt::kOption, 2), kCosts));
  EXPECT_EQ(screenRow(at(prompt::kInterestAmount, 3), 12),
            std::string(29, ' ') + "ENTER LOAN AMOUNT: $");
  // 20,000.00 at 10 %, then at 5 %.
  EXPECT_EQ(screenRow(at(prompt::kOption, 3), 2),
            "       A LOAN AMOUNT OF:    $20,000.00  WHICH IS BORROWED FROM A LENDER");
  // Twice the amount gives twice the interest: 2,000.00 a year, and 2,000 / 12 = 166.67 a month.
  EXPECT_EQ(screenRow(at(prompt::kOption, 3), 8),
            "     PER MONTH.....:       $166.67            PER YEAR......:     $2,000.00");
  EXPECT_EQ(screenRow(at(prompt::kInterestRate, 2), 12),
            std::string(29, ' ') + "ENTER INTEREST RATE:");
  // 20,000.00 at 5 % costs as much as 10,000.00 at 10 %, so the figures in row 8 are those of the
  // first screen again. This row is what shows that the new rate was taken.
  EXPECT_EQ(screenRow(at(prompt::kOption, 4), 3),
            "       AT THE INTEREST RATE OF:   5.000 %  WILL RESULT IN THE FOLLOWING");
  EXPECT_EQ(screenRow(at(prompt::kOption, 4), 8),
            "     PER MONTH.....:        $83.33            PER YEAR......:     $1,000.00");
  EXPECT_EQ(screenRow(at(prompt::kMainMenu, 1), 4),
            "║                        >>---> BEGINNING MAIN MENU <---<<                     ║")
      << "option 4 returns to the main menu";
  // One beep each for the amount 0, the rate 0 and option 5. The amount 0.05 is asked for again
  // silently.
  EXPECT_EQ(m.terminal.bells, 3);
}

// A divider is drawn outwards from its centre, left cell before right: columns 40, 41, 39, 42 and
// so on to 1 and 80. Row 14 starts only when row 10 is complete.
TEST_F(InterestCostTest, DividersGrowFromTheMiddleRowTenFirst) {
  testing::CellChanges recorded(m);
  recorded.only = 205;
  // Only while the calculator draws its first screen.
  recorded.when = [this] {
    // True from the computation menu's first prompt until the amount prompt appears, which keeps
    // what other screens draw out of the count.
    return timesAt(prompt::kComputationMenu) == 1 && timesAt(prompt::kInterestAmount) == 0;
  };
  // A reference, taken before the run: a copy made here would stay empty.
  const auto& changes = recorded.cells;
  answer({"a<ret>", "b<ret>", "4<ret>"});
  start();
  // Two dividers of 80 cells. The test must stop on any other count, because the checks below
  // index up to 159.
  ASSERT_EQ(changes.size(), 160u);
  EXPECT_EQ(std::vector(changes.begin(), changes.begin() + 4),
            (std::vector<std::pair<int, int>>{{10, 40}, {10, 41}, {10, 39}, {10, 42}}));
  EXPECT_EQ(changes[78], std::make_pair(10, 1));
  EXPECT_EQ(changes[79], std::make_pair(10, 80));
  EXPECT_EQ(changes[80], std::make_pair(14, 40));
  EXPECT_EQ(changes[159], std::make_pair(14, 80));
}

// An erasure writes a fixed number of blanks, whatever the length of the entry. Entries of 30
// characters fill columns 51 to 80, so the characters left at the right end give the width: 30 -
// 18 = 12 for the amount, 30 - 16 = 14 for the rate and 30 - 27 = 3 for the option.
TEST_F(InterestCostTest, EachRefusalErasesItsOwnWidthFromColumn51) {
  // Entries from column 51 to column 80, so that what their erasure leaves shows.
  const std::string zeros(30, '0'), tooHigh = "1" + std::string(29, '0');  // 0 and 1E+29
  // Each overlong entry is followed by a valid one, so that the dialogue moves on to the next
  // question.
  answer({"a<ret>", "b<ret>", zeros + "<ret>", "10000<ret>", tooHigh + "<ret>", "10<ret>",
          zeros + "<ret>", "4<ret>", "x<ret>"});
  EXPECT_EQ(start().exitCode, 0);
  ASSERT_TRUE(usedTheWholeScript());
  // Amount: 18 blanks; rate: 16 blanks; option: 27 blanks.
  EXPECT_EQ(screenRow(at(prompt::kInterestAmount, 1), 12),
            std::string(29, ' ') + "ENTER LOAN AMOUNT: $ " + std::string(18, ' ') + "000000000000");
  EXPECT_EQ(
      screenRow(at(prompt::kInterestRate, 1), 12),
      std::string(29, ' ') + "ENTER INTEREST RATE: " + std::string(16, ' ') + "00000000000000");
  EXPECT_EQ(screenRow(at(prompt::kOption, 1), 21),
            std::string(28, ' ') + "ENTER YOUR SELECTION: " + std::string(27, ' ') + "000");
  EXPECT_EQ(m.terminal.bells, 3);
}

}  // namespace
}  // namespace vel

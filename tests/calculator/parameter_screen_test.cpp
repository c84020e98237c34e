// The parameter summary and change screen: the frame and its drawing order, the
// screen for each payment type, and the 15 options with their dialogues,
// refusals, messages and erasures, driven with scripted keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "calculator/merivalc_fixture.hpp"
#include "support/cell_changes.hpp"
#include "support/screen_golden.hpp"

namespace vel {
namespace {

using testing::erasedRow;
using testing::fillTo80;

using testing::screenAttributesAre;
using testing::screenTextIs;

using testing::screenRow;
namespace prompt = testing::prompt;

// Main menu A, computation menu A, then the entry dialogue.
std::vector<std::string> entry(std::vector<std::string> answers) {
  // Each element is typed at a wait of its own, so the two letters answer the two menus and the
  // first element of `answers` meets the first question of the dialogue.
  std::vector<std::string> keys{"a<ret>", "a<ret>"};
  keys.insert(keys.end(), answers.begin(), answers.end());
  return keys;
}
// Takes `keys` by value and returns the longer copy, so a shared list such as kLevelLoan can be
// extended by many tests without being changed.
std::vector<std::string> then(std::vector<std::string> keys, std::vector<std::string> more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// 10,000.00 monthly over 5 years at 12 %, up to the first parameter screen.
const std::vector<std::string> kLevelLoan =
    entry({"m<ret>", "l<ret>", "10000<ret>", "12<ret>", "5<ret>", "<ret>"});

// Rows 14 to 23, the same below each of the three loan screens. The prompt is on row 23, after 28
// blanks.
const char* const kMenuRows =
    "════════════════════════════════════════════════════════════════════════════════\n"
    "                           SELECT A NUMBER TO CHANGE\n"
    "                        ANY OF THESE VARIABLE PARAMETERS\n"
    "   FREQUENCY OF PAYMENTS:   5. GROSS LOAN AMOUNT      10. PAYMENT AMOUNT\n"
    "   1. MONTHLY               6. DOWNPAYMENT AMOUNT     TYPE OF PAYMENT:\n"
    "   2. QUARTERLY             7. INTEREST RATE          11. LEVEL PAYMENT\n"
    "   3. SEMI-ANNUAL           8. LOAN TERM IN YEARS     12. SPECIFIED PAYMENT\n"
    "   4. ANNUAL                9. LOAN TERM IN MONTHS    13. DECREASING PAYMENT\n"
    "      14=PRINT PARAMETERS                          15=RETURN TO BEGINNING MENU\n"
    "                            ENTER YOUR SELECTION:\n";

// 12 % a year is 1 % a month, and 5 years are 60 payments: 10,000.00 x 0.01 / (1 - 1.01^-60) =
// 222.44. The first part is made a std::string because two character pointers cannot be joined
// with +.
const std::string kLevelScreen =
    std::string(
        "╔═══════════════ YOU HAVE ENTERED THE FOLLOWING LOAN PARAMETERS ═══════════════╗\n"
        "║                                                                              ║\n"
        "║   GROSS LOAN AMOUNT:    $10,000.00    TYPE OF LOAN PAYMENT : LEVEL           ║\n"
        "║    Less DOWNPAYMENT: -        0.00    FREQUENCY OF PAYMENTS: MONTHLY         ║\n"
        "║     NET LOAN AMOUNT:    $10,000.00                                           ║\n"
        "║                                       AMOUNT OF THE PERIODIC PAYMENTS:       ║\n"
        "║   ANNUAL INTEREST RATE:  12.000 %             ALL PAYMENTS =      $222.44    ║\n"
        "║   LOAN TERM IN YEARS  :   5.00        TOTAL PAYMENTS NECESSARY               ║\n"
        "║   LOAN TERM IN MONTHS :   60          TO FULLY AMORTIZE LOAN :  60           ║\n"
        "╚══════════════════════════════════════════════════════════════════════════════╝\n"
        "EXPLANATORY NOTE:\n"
        "  THESE PARAMETERS PRODUCE A COMPUTED LEVEL MONTHLY PAYMENT OF      $222.44\n"
        "  AND  60 MONTHLY PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.\n") +
    kMenuRows;

// The one dot in row 1 is column 64, the blank after the title, which the drawing never writes.
// The blank before the title, column 17, is written and therefore bright. The loan data inside the
// frame and the note in rows 11 to 13 are not bright.
const char* const kFrameAttributes =
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.WWWWWWWWWWWWWWWW\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "W..............................................................................W\n"
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\n"
    "\n"
    "\n"
    "\n"
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\n";

// 12,000.00 over 12 payments is 1,000.00 of principal each time. The first payment adds 1 % of the
// whole loan, 120.00, which gives 1,120.00. Each payment saves the interest on 1,000.00, so it
// falls by 10.00, and the twelfth is 1,120.00 - 11 x 10.00 = 1,010.00.
const std::string kDecreasingScreen =
    std::string(
        "╔═══════════════ YOU HAVE ENTERED THE FOLLOWING LOAN PARAMETERS ═══════════════╗\n"
        "║                                                                              ║\n"
        "║   GROSS LOAN AMOUNT:    $12,000.00    TYPE OF LOAN PAYMENT : DECREASING      ║\n"
        "║    Less DOWNPAYMENT: -        0.00    FREQUENCY OF PAYMENTS: MONTHLY         ║\n"
        "║     NET LOAN AMOUNT:    $12,000.00                                           ║\n"
        "║                                       AMOUNT OF THE PERIODIC PAYMENTS:       ║\n"
        "║   ANNUAL INTEREST RATE:  12.000 %           INITIAL PAYMENT:    $1,120.00    ║\n"
        "║   LOAN TERM IN YEARS  :   1.00        TOTAL PAYMENTS NECESSARY               ║\n"
        "║   LOAN TERM IN MONTHS :   12          TO FULLY AMORTIZE LOAN :  12           ║\n"
        "╚══════════════════════════════════════════════════════════════════════════════╝\n"
        "EXPLANATORY NOTE:PARAMETERS EQUAL AN INITIAL MONTHLY PAYMENT OF    $1,120.00\n"
        "  EACH PAYMENT WILL DECREASE    $10.00 FROM THE AMOUNT OF THE PREVIOUS PAYMENT\n"
        "  THROUGHOUT THE LOAN TERM. THE FINAL PAYMENT AMOUNT WILL BE    $1,010.00.\n") +
    kMenuRows;

const std::string kSpecifiedScreen =
    std::string(
        "╔═══════════════ YOU HAVE ENTERED THE FOLLOWING LOAN PARAMETERS ═══════════════╗\n"
        "║                                                                              ║\n"
        "║   GROSS LOAN AMOUNT:     $1,000.00    TYPE OF LOAN PAYMENT : SPECIFIED       ║\n"
        "║    Less DOWNPAYMENT: -        0.00    FREQUENCY OF PAYMENTS: MONTHLY         ║\n"
        "║     NET LOAN AMOUNT:     $1,000.00                                           ║\n"
        "║                                       AMOUNT OF THE PERIODIC PAYMENTS:       ║\n"
        "║   ANNUAL INTEREST RATE:   0.000 %             ALL PAYMENTS =      $300.00    ║\n"
        "║   LOAN TERM IN YEARS  :   0.25        TOTAL PAYMENTS NECESSARY               ║\n"
        "║   LOAN TERM IN MONTHS :    3          TO FULLY AMORTIZE LOAN :   3           ║\n"
        "╚══════════════════════════════════════════════════════════════════════════════╝\n"
        "EXPLANATORY NOTE: THESE PARAMETERS PRODUCE A SPECIFIED LEVEL MONTHLY PAYMENT\n"
        "  OF      $300.00 PAYABLE OVER A LOAN TERM OF  0.25 YEARS WHICH IS    3 MONTHS;\n"
        "  AND   3 MONTHLY PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.\n") +
    kMenuRows;

// Plays a list of keys to the end of the program, after which the tests read single rows of the
// captured screens.
class ParameterScreenTest : public testing::MerivalcTest {
 protected:
  // `keys` must end with the program waiting at the option prompt, since the two answers added
  // here are option 15 there and then X at the main menu. They also cause the second wait at the
  // main menu that some tests look at.
  void runKeys(const std::vector<std::string>& keys) {
    answer(then(keys, {"15<ret>", "x<ret>"}));
    auto r = start();
    EXPECT_EQ(r.exitCode, 0);
    // A failed ASSERT leaves only this function. The calling test goes on, so its later checks may
    // then fail as well.
    ASSERT_TRUE(usedTheWholeScript());
  }
  // A row of the screen shown the `n`-th time the program asked `prompt`.
  std::string shown(std::string_view prompt, int row) const { return screenRow(at(prompt), row); }
  // `n` counts from 0 and `row` from 1: shown(prompt::kOption, 1, 7) is row 7 of the second option
  // screen, the one after the first change.
  std::string shown(std::string_view prompt, std::size_t n, int row) const {
    return screenRow(at(prompt, n), row);
  }
};

TEST_F(ParameterScreenTest, LevelLoanScreen) {
  runKeys(kLevelLoan);
  // The first option screen, captured before option 15 is typed.
  const platform::Screen& s = at(prompt::kOption);
  EXPECT_TRUE(screenTextIs(s, kLevelScreen));
  EXPECT_TRUE(screenAttributesAre(s, kFrameAttributes));
  EXPECT_EQ(s.cursorRow + 1, 23);
  // 28 blanks and the 22 characters of the prompt fill columns 1 to 50, so the entry begins at
  // column 51.
  EXPECT_EQ(s.cursorColumn + 1, 51);
  EXPECT_EQ(shown(prompt::kMainMenu, 1, 4),
            "║                        >>---> BEGINNING MAIN MENU <---<<                     ║")
      << "option 15 returns to a redrawn main menu";
}

TEST_F(ParameterScreenTest, DecreasingAndSpecifiedLoanScreens) {
  struct Case {
    std::vector<std::string> keys;
    // A reference to one of the goldens above, which outlive the test.
    const std::string& golden;
  } cases[] = {
      {entry({"m<ret>", "d<ret>", "12000<ret>", "12<ret>", "1<ret>", "<ret>"}), kDecreasingScreen},
      {entry({"m<ret>", "s<ret>", "1000<ret>", "0<ret>", "300<ret>", "<ret>"}), kSpecifiedScreen},
  };
  for (const Case& c : cases) {
    // Both runs share one fixture. If the screens of the first run stayed, at(prompt::kOption)
    // would find the decreasing loan again in the second.
    waits.clear();
    m.terminal.bells = 0;
    runKeys(c.keys);
    // The text after << tells the cases apart when one fails. With box characters of three bytes,
    // rows 1 and 2 take 230 bytes, so the 80 bytes from 240 on fall in row 3, which names the
    // payment type.
    EXPECT_TRUE(screenTextIs(at(prompt::kOption), c.golden)) << c.golden.substr(240, 80);
    EXPECT_TRUE(screenAttributesAre(at(prompt::kOption), kFrameAttributes));
  }
}

TEST_F(ParameterScreenTest, FrameTitleGrowsFromTheMiddleThenTheLinesInTheirOrder) {
  testing::CellChanges recorded(m);
  // Only while the frame is drawn: after the downpayment, before the options.
  recorded.when = [this] {
    // The screen of a wait is stored as the wait begins, so the first count becomes 1 when the
    // downpayment is asked for and the second leaves 0 when the options appear. The cells drawn
    // between the two are recorded.
    return timesAt(prompt::kDownpayment) == 1 && timesAt(prompt::kOption) == 0;
  };
  // A reference, taken before the run: the list fills while runKeys works.
  const auto& changes = recorded.cells;
  runKeys(kLevelLoan);
  ASSERT_GT(changes.size(), 100u);
  // The title: O at column 40, then one letter each side per step (its blanks
  // change nothing on the cleared row, so they are not in the list).
  EXPECT_EQ(
      std::vector(changes.begin(), changes.begin() + 6),
      (std::vector<std::pair<int, int>>{{1, 40}, {1, 39}, {1, 41}, {1, 42}, {1, 37}, {1, 43}}));
  // The title has 40 letters in columns 18 to 63, which are changes 0 to 39. At 22 steps from the
  // middle the two sides are columns 18 and 62. One step further the left side is the blank in
  // column 17, so only column 63 is listed.
  EXPECT_EQ(changes[37], std::make_pair(1, 18));  // the Y of YOU
  EXPECT_EQ(changes[38], std::make_pair(1, 62));
  EXPECT_EQ(changes[39], std::make_pair(1, 63));
  // Then the line beside it, from columns 16 and 65 outward; column 64 stays blank.
  EXPECT_EQ(changes[40], std::make_pair(1, 16));
  // The two sides alternate, so each of the 15 steps outward takes two entries: column 16 is
  // change 40, column 15 is change 42, and column 2 is change 40 + 2 x 14 = 68.
  EXPECT_EQ(changes[41], std::make_pair(1, 65));
  EXPECT_EQ(changes[68], std::make_pair(1, 2));
  EXPECT_EQ(changes[69], std::make_pair(1, 79));
  auto at = [&](int r, int c) { return recorded.firstAt(r, c); };
  // firstAt gives the length of the list for a cell that never changed.
  EXPECT_EQ(at(1, 64), static_cast<long>(changes.size()));
  // Corners and sides, then row 10 from both ends, then row 14 from the middle.
  EXPECT_EQ(at(1, 1), 70);
  EXPECT_EQ(at(1, 80), 71);
  // The sides go down row by row, left then right. Rows 2 to 9 make 16 changes, numbers 72 to 87,
  // so row 10 starts at 88.
  EXPECT_EQ(at(2, 1), 72);
  EXPECT_EQ(at(9, 80), 87);
  EXPECT_EQ(at(10, 1), 88);
  EXPECT_EQ(at(10, 80), 89);
  // After its two corners, row 10 closes in from both ends: columns 2, 79, 3 and so on.
  EXPECT_EQ(at(10, 2), 90);
  EXPECT_EQ(at(10, 79), 91);
  EXPECT_EQ(at(10, 3), 92);
  EXPECT_LT(at(10, 40), at(14, 40));
  // Row 14 grows the other way, from column 40 outward, and takes its right side first.
  EXPECT_EQ(at(14, 41), at(14, 40) + 1);
  EXPECT_EQ(at(14, 39), at(14, 40) + 2);
  EXPECT_LT(at(14, 80), at(3, 5)) << "the labels come after the frame";
}

TEST_F(ParameterScreenTest, ChangeDialoguesRefuseWithTheirMessagesAndRecompute) {
  // Refused entries are asked again inside the same dialogue, so they add a screen to that prompt
  // but none to the option prompt. Option screen k is therefore the one after the k-th accepted
  // change.
  runKeys(then(kLevelLoan, {
                               "7<ret>", "100<ret>",   "10<ret>",                   // rate
                               "5<ret>", "0<ret>",     "0.1<ret>",   "20000<ret>",  // gross amount
                               "6<ret>", "-1<ret>",    "20000<ret>", "5000<ret>",   // downpayment
                               "5<ret>", "5000<ret>",  "30000<ret>",                // gross amount
                               "8<ret>", "1000<ret>",  "10<ret>",                   // years
                               "9<ret>", "12000<ret>", "60<ret>",                   // months
                           }));
  // Interest rate 100 refused, 10 accepted: 212.47.
  EXPECT_EQ(shown(prompt::kNewRate, 1, 11),
            "           INTEREST RATE CANNOT BE LESS THAN 0 OR GREATER THAN 99.99");
  // The refused 100 is gone from the end of the prompt, ready for the next entry.
  EXPECT_EQ(shown(prompt::kNewRate, 1, 12), "                           ENTER NEW INTEREST RATE:");
  EXPECT_EQ(shown(prompt::kOption, 1, 7),
            "║   ANNUAL INTEREST RATE:  10.000 %             ALL PAYMENTS =      $212.47    ║");
  // Gross amount 0 and 0.10 refused, 20,000 accepted: 424.94.
  for (std::size_t n : {1u, 2u}) {
    // Screens 1 and 2 of this prompt follow the refused 0 and 0.1. Screen 3 opens the second gross
    // amount dialogue further down, and screen 4 follows its refused 5,000.
    EXPECT_EQ(shown(prompt::kNewGross, n, 11),
              "                     GROSS LOAN AMOUNT MUST BE GREATER THAN 0")
        << n;
    EXPECT_EQ(shown(prompt::kNewGross, n, 12),
              "                          ENTER NEW GROSS LOAN AMOUNT: $")
        << n;
  }
  EXPECT_EQ(shown(prompt::kOption, 2, 3),
            "║   GROSS LOAN AMOUNT:    $20,000.00    TYPE OF LOAN PAYMENT : LEVEL           ║");
  EXPECT_EQ(shown(prompt::kOption, 2, 12),
            "  THESE PARAMETERS PRODUCE A COMPUTED LEVEL MONTHLY PAYMENT OF      $424.94");
  // Downpayment -1 and the whole gross amount refused, 5,000 accepted: 318.71.
  EXPECT_EQ(shown(prompt::kNewDownpayment, 1, 11),
            "                      DOWNPAYMENT AMOUNT CANNOT BE LESS THAN 0");
  EXPECT_EQ(shown(prompt::kNewDownpayment, 1, 12),
            "                          ENTER NEW DOWNPAYMENT AMOUNT: $");
  EXPECT_EQ(shown(prompt::kNewDownpayment, 2, 11),
            "              DOWNPAYMENT AMOUNT CANNOT EXCEED THE GROSS LOAN AMOUNT.");
  EXPECT_EQ(shown(prompt::kNewDownpayment, 2, 12),
            "                          ENTER NEW DOWNPAYMENT AMOUNT: $");
  EXPECT_EQ(shown(prompt::kOption, 3, 4),
            "║    Less DOWNPAYMENT: -    5,000.00    FREQUENCY OF PAYMENTS: MONTHLY         ║");
  // 20,000.00 less 5,000.00. The payment below is worked out from this net amount, so it falls
  // from 424.94 to 318.71.
  EXPECT_EQ(shown(prompt::kOption, 3, 5),
            "║     NET LOAN AMOUNT:    $15,000.00                                           ║");
  EXPECT_EQ(shown(prompt::kOption, 3, 7),
            "║   ANNUAL INTEREST RATE:  10.000 %             ALL PAYMENTS =      $318.71    ║");
  // A gross amount equal to the downpayment passes the first check (row 7 is
  // blanked), then the second refuses it; 30,000 accepted: 531.18.
  EXPECT_EQ(shown(prompt::kNewGross, 4, 11),
            "           GROSS LOAN AMOUNT CANNOT BE LESS THAN THE DOWNPAYMENT AMOUNT.");
  EXPECT_EQ(shown(prompt::kNewGross, 4, 12),
            "                          ENTER NEW GROSS LOAN AMOUNT: $");
  // The old payment is already gone although the entry was refused, because the blanking comes
  // between the two checks.
  EXPECT_EQ(shown(prompt::kNewGross, 4, 7),
            "║   ANNUAL INTEREST RATE:  10.000 %                                            ║");
  // The blanked cells get the bright attribute 0x0F, which is also that of the frame in column 80,
  // whose character is still there in the row above.
  for (int c = 47; c <= 80; ++c) EXPECT_EQ(at(prompt::kNewGross, 4).at(6, c - 1).attr, 0x0F) << c;
  EXPECT_EQ(shown(prompt::kOption, 4, 7),
            "║   ANNUAL INTEREST RATE:  10.000 %             ALL PAYMENTS =      $531.18    ║");
  // For a level loan the note has only its heading in row 11, so a rest of the refusal message
  // shown there before would be seen.
  EXPECT_EQ(shown(prompt::kOption, 4, 11), "EXPLANATORY NOTE:");
  // Term in years 1000 refused, 10 accepted: 120 payments of 330.38.
  EXPECT_EQ(shown(prompt::kNewYears, 1, 11),
            "          LOAN TERM CANNOT BE LESS THAN 0 OR GREATER THAN 999.99 YEARS");
  EXPECT_EQ(shown(prompt::kNewYears, 1, 12),
            "                          ENTER NEW LOAN TERM IN YEARS:");
  EXPECT_EQ(shown(prompt::kOption, 5, 8),
            "║   LOAN TERM IN YEARS  :  10.00        TOTAL PAYMENTS NECESSARY               ║");
  // 10 years x 12 = 120 monthly payments. The rate and the net amount of 25,000.00 stay as the
  // earlier changes left them.
  EXPECT_EQ(shown(prompt::kOption, 5, 9),
            "║   LOAN TERM IN MONTHS :  120          TO FULLY AMORTIZE LOAN : 120           ║");
  EXPECT_EQ(shown(prompt::kOption, 5, 7),
            "║   ANNUAL INTEREST RATE:  10.000 %             ALL PAYMENTS =      $330.38    ║");
  // Term in months 12,000 refused, 60 accepted: 5 years again.
  EXPECT_EQ(shown(prompt::kNewMonths, 1, 11),
            "        LOAN TERM CANNOT BE LESS THAN 0 OR GREATER THAN 11,999.99 MONTHS");
  EXPECT_EQ(shown(prompt::kNewMonths, 1, 12),
            "                          ENTER NEW LOAN TERM IN MONTHS:");
  EXPECT_EQ(shown(prompt::kOption, 6, 8),
            "║   LOAN TERM IN YEARS  :   5.00        TOTAL PAYMENTS NECESSARY               ║");
  // The same 531.18 as before the two term changes, since 60 months are 5 years again.
  EXPECT_EQ(shown(prompt::kOption, 6, 7),
            "║   ANNUAL INTEREST RATE:  10.000 %             ALL PAYMENTS =      $531.18    ║");
  // One beep for each refused entry: 100, 0, 0.1, -1, 20000, 5000, 1000 and 12000.
  EXPECT_EQ(m.terminal.bells, 8);
}

TEST_F(ParameterScreenTest, ZeroRateIsShownAsZeroBeforeTheRecomputation) {
  m.clock.tick = 1000000;  // every statement presents
  // The text passes before the next wait, so no captured screen holds it. Each presented screen is
  // looked at instead, and the flag stays set once the text has been seen.
  bool zeroShown = false;
  m.terminal.onPresent = [&](const platform::Screen& s) {
    zeroShown = zeroShown ||
                screenRow(s, 12) == std::string(27, ' ') + "ENTER NEW INTEREST RATE: 0.000 <ZERO>";
  };
  runKeys(then(kLevelLoan, {"7<ret>", "0<ret>"}));
  EXPECT_TRUE(zeroShown);
  // Without interest the payment is simply 10,000.00 / 60 = 166.67. The annuity formula would
  // divide by zero here.
  EXPECT_EQ(shown(prompt::kOption, 1, 7),
            "║   ANNUAL INTEREST RATE:   0.000 %             ALL PAYMENTS =      $166.67    ║");
}

TEST_F(ParameterScreenTest, FrequencyOptionsLeaveNoTraceOfTheLongerName) {
  // The answers lead to option screens 1 to 7: semi-annual, annual, quarterly, two refusals, 2.7
  // and monthly again.
  runKeys(
      then(kLevelLoan, {"3<ret>", "4<ret>", "2<ret>", "16<ret>", "0<ret>", "2.7<ret>", "1<ret>"}));
  EXPECT_EQ(shown(prompt::kOption, 1, 4),
            "║    Less DOWNPAYMENT: -        0.00    FREQUENCY OF PAYMENTS: SEMI-ANNUAL     ║");
  // Two payments a year make 10 payments at 6 % each: 600.00 / (1 - 1.06^-10) = 1,358.68.
  EXPECT_EQ(shown(prompt::kOption, 1, 7),
            "║   ANNUAL INTEREST RATE:  12.000 %             ALL PAYMENTS =    $1,358.68    ║");
  // ANNUAL is five characters shorter than the SEMI-ANNUAL before it, whose end must be blanked.
  EXPECT_EQ(shown(prompt::kOption, 2, 4),
            "║    Less DOWNPAYMENT: -        0.00    FREQUENCY OF PAYMENTS: ANNUAL          ║");
  EXPECT_EQ(shown(prompt::kOption, 2, 9),
            "║   LOAN TERM IN MONTHS :   60          TO FULLY AMORTIZE LOAN :   5           ║");
  EXPECT_EQ(shown(prompt::kOption, 2, 13),
            "  AND   5 ANNUAL PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.");
  // Quarterly is 20 payments at 3 %.
  EXPECT_EQ(shown(prompt::kOption, 3, 7),
            "║   ANNUAL INTEREST RATE:  12.000 %             ALL PAYMENTS =      $672.16    ║");
  // 16 and 0 are refused with a beep; 2.7 is option 2 (no change).
  EXPECT_EQ(shown(prompt::kOption, 4, 23), "                            ENTER YOUR SELECTION:");
  // 2.7 adds no beep.
  EXPECT_EQ(m.terminal.bells, 2);
  EXPECT_TRUE(screenTextIs(at(prompt::kOption, 7), kLevelScreen))
      << "back to monthly, nothing left over";
}

// The three lines of a continue-prompt message in 15 on 0, the prompt blinking.
void expectMessage(const platform::Screen& s, const std::vector<std::string>& lines) {
  // The ten newlines bring the text to row 11. `attributes` starts as a copy of them, so both
  // strings stay in step row by row.
  std::string text = "\n\n\n\n\n\n\n\n\n\n", attributes = text;
  for (const std::string& line : lines) {
    text += line + "\n";
    // The bright run covers the line from column 1, its leading blanks included. size() counts
    // bytes, which equals cells as long as the message is plain ASCII.
    attributes += std::string(line.size(), 'W') + "\n";
  }
  // Nine empty rows, 14 to 22, lead to the prompt on row 23. This holds for messages of exactly
  // three lines; another number would move the prompt to a different row.
  text += "\n\n\n\n\n\n\n\n\n";
  // The prompt is 40 characters long and begins at column 21.
  attributes += "\n\n\n\n\n\n\n\n\n" + std::string(20, '.') + std::string(40, 'B') + "\n";
  text += std::string(20, ' ') + ">>----> PUSH ANY KEY TO CONTINUE <----<<\n";
  std::vector<std::string> want = testing::splitRows(text),
                           wantAttr = testing::splitRows(attributes);
  std::vector<std::string> got = testing::splitRows(s.text());
  std::vector<std::string> gotAttr =
      testing::splitRows(s.attributesText(testing::attributeLegend()));
  // The other rows still show the loan parameters and the options, so they are left out of the
  // comparison.
  for (int r : {11, 12, 13, 23}) {
    // The expected rows stop at their last character while a screen row has 80 cells, so the
    // blanks, and below the dots, at the end are dropped first.
    EXPECT_EQ(testing::trimRight(got[r - 1], ' '), want[r - 1]) << "row " << r;
    EXPECT_EQ(testing::trimRight(gotAttr[r - 1], '.'), wantAttr[r - 1]) << "row " << r;
  }
}

// The payment type options, the messages of options 8 to 10 by type, and the
// conversion of a level loan to a specified one, told as a story of chapters:
// each chapter runs the keys of those before it and its own, then checks what
// it is about.
TEST_F(ParameterScreenTest, PaymentTypeOptionsMessagesAndConversion) {
  // The numbers in Row, Message and Unchanged count from the start of the whole story, not of the
  // chapter. Inserting a key that brings another option screen or message shifts the numbers in
  // the chapters after it.
  struct Row {
    std::string_view prompt;
    std::size_t nth;  // the nth time the program asked `prompt`, from 0
    int row;
    std::string text;
  };
  struct Message {
    std::size_t nth;  // the nth continue prompt
    std::vector<std::string> lines;
  };
  // Both numbers are option screens of the same run, so a refused option can be compared with the
  // screen before it without a golden text.
  struct Unchanged {
    std::size_t nth, sameAs;  // option screens with the same text
  };
  // The members with defaults may be left off, so a chapter lists just what it checks. A chapter
  // with no keys repeats the run before it and checks more of it.
  struct Chapter {
    const char* what;
    std::vector<std::string> keys;  // after those of the chapters before
    std::vector<Row> rows;
    std::vector<Message> messages = {};
    std::vector<Unchanged> unchanged = {};
    bool levelScreen = false;  // option screen 3 is the level loan's
  };
  const std::vector<std::string> kDecreasingMessage{
      "A DECREASING PAYMENT AMOUNT CANNOT BE CHANGED WITHOUT FIRST CHANGING AT LEAST",
      "ONE OF THE OTHER THREE LOAN PARAMETERS. THEREFORE YOU MUST CHANGE ONE OF THESE:",
      "    (1) LOAN OR DOWNPAYMENT AMOUNTS    (2) LOAN TERM     OR (3) INTEREST RATE"};
  const std::vector<std::string> kConversionMessage{
      "A COMPUTED LEVEL PAYMENT AMOUNT CANNOT BE CHANGED WITHOUT THE LOAN TERM BEING",
      "CHANGED. THE PROGRAM WILL NOW CONVERT TO THE SPECIFIED PAYMENT TYPE WHICH WILL",
      "ALLOW YOU TO CHANGE THE PAYMENT AMOUNT BUT WILL ALSO MODIFY THE LOAN TERM."};
  // Shown for both term options, 8 and 9, on a specified loan, where the term follows from the
  // payment.
  const std::vector<std::string> kTermMessage{
      " YOU CAN NOT CHANGE THE TERM OF THE LOAN WHILE YOU ARE IN THE SPECIFIED AMOUNT",
      " PAYMENT MODE. THE LOAN TERM WILL CHANGE ONLY IF YOU ENTER A NEW SPECIFIED",
      " PAYMENT AMOUNT OR CHANGE TO EITHER LEVEL PAYMENTS OR DECREASING PAYMENTS."};
  const char* const kDecreasingType =
      "║   GROSS LOAN AMOUNT:    $10,000.00    TYPE OF LOAN PAYMENT : DECREASING      ║";
  const char* const kSpecifiedType =
      "║   GROSS LOAN AMOUNT:    $10,000.00    TYPE OF LOAN PAYMENT : SPECIFIED       ║";
  const char* const kNewPaymentPrompt =
      "                       ENTER NEW SPECIFIED PAYMENT AMOUNT: $";
  // 10,000.00 / 60 = 166.67 of principal, and the first payment adds 100.00 of interest. The last
  // one is 168.34 = 166.67 + 1.67, the sum of amounts already rounded to cents; unrounded it would
  // be 168.33. The same holds over 22 payments: 454.55 + 4.55 = 459.10. The "k" without <ret> is
  // the single key that the continue prompt waits for. The number of payments is rounded too:
  // 300.00 a month gives 40.75, shown as 41, and 500.00 gives 22.43, shown as 22.
  const Chapter chapters[] = {
      {"decreasing, 60 monthly payments",
       {"13<ret>"},
       {{prompt::kOption, 1, 3, kDecreasingType},
        {prompt::kOption, 1, 7,
         "║   ANNUAL INTEREST RATE:  12.000 %           INITIAL PAYMENT:      $266.67    ║"},
        {prompt::kOption, 1, 11,
         "EXPLANATORY NOTE:PARAMETERS EQUAL AN INITIAL MONTHLY PAYMENT OF      $266.67"},
        {prompt::kOption, 1, 12,
         "  EACH PAYMENT WILL DECREASE     $1.67 FROM THE AMOUNT OF THE PREVIOUS PAYMENT"},
        {prompt::kOption, 1, 13,
         "  THROUGHOUT THE LOAN TERM. THE FINAL PAYMENT AMOUNT WILL BE      $168.34."}}},
      {"option 10 on a decreasing loan: the message, then nothing changed",
       {"10<ret>", "k"},
       {},
       {{0, kDecreasingMessage}},
       {{2, 1}}},
      {"back to level: no trace of DECREASING or INITIAL PAYMENT", {"11<ret>"}, {}, {}, {}, true},
      {"option 10 on a level loan: the message, then the specified payment prompt",
       {"10<ret>", "k", "300<ret>"},
       {{prompt::kNewSpecified, 0, 3, kSpecifiedType},
        {prompt::kNewSpecified, 0, 11, ""},
        {prompt::kNewSpecified, 0, 12, kNewPaymentPrompt},
        {prompt::kNewSpecified, 0, 13, ""},
        {prompt::kNewSpecified, 0, 23, ""}},  // the continue prompt is erased
       {{1, kConversionMessage}}},
      {"300.00 a month: 41 payments over 3.42 years",
       {},
       {{prompt::kOption, 4, 7,
         "║   ANNUAL INTEREST RATE:  12.000 %             ALL PAYMENTS =      $300.00    ║"},
        {prompt::kOption, 4, 8,
         "║   LOAN TERM IN YEARS  :   3.42        TOTAL PAYMENTS NECESSARY               ║"},
        {prompt::kOption, 4, 9,
         "║   LOAN TERM IN MONTHS :   41          TO FULLY AMORTIZE LOAN :  41           ║"},
        {prompt::kOption, 4, 11,
         "EXPLANATORY NOTE: THESE PARAMETERS PRODUCE A SPECIFIED LEVEL MONTHLY PAYMENT"},
        {prompt::kOption, 4, 12,
         "  OF      $300.00 PAYABLE OVER A LOAN TERM OF  3.42 YEARS WHICH IS   41 MONTHS;"},
        {prompt::kOption, 4, 13,
         "  AND  41 MONTHLY PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN."}}},
      {"options 8 and 9 on a specified loan: the term message, no change",
       {"8<ret>", "k", "9<ret>", "k"},
       {},
       {{2, kTermMessage}, {3, kTermMessage}},
       {{5, 4}, {6, 4}}},
      {"option 10 on a specified loan asks for the payment at once: 500.00, 22 payments",
       {"10<ret>", "500<ret>"},
       {{prompt::kNewSpecified, 1, 12, kNewPaymentPrompt},
        {prompt::kOption, 7, 12,
         "  OF      $500.00 PAYABLE OVER A LOAN TERM OF  1.83 YEARS WHICH IS   22 MONTHS;"}}},
      {"decreasing over the 1.83 years: 22 payments",
       {"13<ret>"},
       {{prompt::kOption, 8, 3, kDecreasingType},
        {prompt::kOption, 8, 7,
         "║   ANNUAL INTEREST RATE:  12.000 %           INITIAL PAYMENT:      $554.55    ║"},
        {prompt::kOption, 8, 12,
         "  EACH PAYMENT WILL DECREASE     $4.55 FROM THE AMOUNT OF THE PREVIOUS PAYMENT"},
        {prompt::kOption, 8, 13,
         "  THROUGHOUT THE LOAN TERM. THE FINAL PAYMENT AMOUNT WILL BE      $459.10."}}},
      {"decreasing to specified: the type name first, the old payment until the entry",
       {"12<ret>", "400<ret>"},
       {{prompt::kNewSpecified, 2, 3, kSpecifiedType},
        {prompt::kNewSpecified, 2, 7,
         "║   ANNUAL INTEREST RATE:  12.000 %           INITIAL PAYMENT:      $554.55    ║"},
        {prompt::kOption, 9, 7,
         "║   ANNUAL INTEREST RATE:  12.000 %             ALL PAYMENTS =      $400.00    ║"},
        {prompt::kOption, 9, 9,
         "║   LOAN TERM IN MONTHS :   29          TO FULLY AMORTIZE LOAN :  29           ║"}}},
      {"specified to level over the 2.42 years",
       {"11<ret>"},
       {{prompt::kOption, 10, 3,
         "║   GROSS LOAN AMOUNT:    $10,000.00    TYPE OF LOAN PAYMENT : LEVEL           ║"},
        {prompt::kOption, 10, 7,
         "║   ANNUAL INTEREST RATE:  12.000 %             ALL PAYMENTS =      $398.95    ║"}}},
  };
  // Grows by the keys of each chapter. It never holds the closing 15 and x, which runKeys adds to
  // its own copy.
  std::vector<std::string> keys = kLevelLoan;
  for (const Chapter& c : chapters) {
    SCOPED_TRACE(c.what);
    keys = then(keys, c.keys);
    // The story is played again from the main menu for each chapter, so the counting of prompts
    // has to start at 0 again.
    waits.clear();
    // Reset for each run, so that the count after the loop is that of the last one, which plays
    // the story from end to end.
    m.terminal.bells = 0;
    runKeys(keys);
    for (const Row& r : c.rows) EXPECT_EQ(shown(r.prompt, r.nth, r.row), r.text) << "row " << r.row;
    for (const Message& msg : c.messages) expectMessage(at(prompt::kContinue, msg.nth), msg.lines);
    // The text alone is compared, row by row, with that of the earlier option screen.
    for (const Unchanged& u : c.unchanged)
      EXPECT_TRUE(screenTextIs(at(prompt::kOption, u.nth), at(prompt::kOption, u.sameAs).text()));
    if (c.levelScreen) {
      // Screen 3 follows the return from decreasing to level, so anything left of the longer type
      // name or of INITIAL PAYMENT would differ from the golden.
      EXPECT_TRUE(screenTextIs(at(prompt::kOption, 3), kLevelScreen));
    }
  }
  EXPECT_EQ(m.terminal.bells, 4) << "the four messages of the whole story";
}

TEST_F(ParameterScreenTest, DivisionByZeroInARecomputationReturnsToTheMainMenu) {
  // 0.04 years is 0.48 monthly payments, rounded to none.
  std::vector<std::string> during;
  // The error text is gone by the next wait for a key, so rows 12 and 13 are taken while the
  // program pauses. Only the first pause is kept, as `during` is no longer empty afterwards.
  m.clock.onWait = [&](long) {
    if (during.empty()) during = {screenRow(con.screen(), 12), screenRow(con.screen(), 13)};
  };
  // runKeys does not fit here: the error itself leads back to the main menu, where its added 15
  // would be one answer too many. The x is typed at that menu.
  answer(then(kLevelLoan, {"8<ret>", "0.04<ret>", "x<ret>"}));
  auto r = start();
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_TRUE(usedTheWholeScript());
  EXPECT_EQ(during,
            (std::vector<std::string>{
                "                          ENTER NEW LOAN TERM IN YEARS: 0.04",
                "AN ERROR HAS BEEN MADE-TRY AGAIN!-PROGRAM WILL RETURN TO BEGINNING MENU."}));
  // The steps of the whole run, so the program pauses nowhere else.
  EXPECT_EQ(m.clock.waitedSteps, 2500);
  EXPECT_EQ(shown(prompt::kMainMenu, 1, 4),
            "║                        >>---> BEGINNING MAIN MENU <---<<                     ║");
}

TEST_F(ParameterScreenTest, ACountBeyondThreeDigitsShowsTheOverflowMarker) {
  // 100 years x 12 = 1,200 payments, one digit more than the field in row 9 has. The number is
  // then written in full behind a % sign, and the frame in column 80 stays in place.
  runKeys(then(kLevelLoan, {"8<ret>", "100<ret>"}));
  EXPECT_EQ(shown(prompt::kOption, 1, 9),
            "║   LOAN TERM IN MONTHS : 1200          TO FULLY AMORTIZE LOAN : %1200         ║");
  // The field in this line is four digits wide, so 1200 fits without the marker but leaves no
  // blank after AND.
  EXPECT_EQ(shown(prompt::kOption, 1, 13),
            "  AND1200 MONTHLY PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.");
}

TEST_F(ParameterScreenTest, EachRefusalErasesItsOwnWidthFromItsOwnColumn) {
  // The typed text reaches column 80, beyond the erased part, so a width that is wrong by one cell
  // shows in the row. For the first case 18 blanks from column 58 end at column 75, and the zeros
  // in columns 76 to 80 remain.
  struct Refusal {
    std::string option;  // leads to the prompt
    int row, column;
    std::string_view prompt;
    std::string typed;  // refused, up to column 80
    int eraseColumn, eraseCount;
    std::string then;  // accepted
  };
  const std::string_view gross = prompt::kNewGross, down = prompt::kNewDownpayment,
                         rate = prompt::kNewRate, years = prompt::kNewYears,
                         months = prompt::kNewMonths;
  // The order matters, because each accepted amount is the setting for the next refusal: 20,000
  // makes a downpayment of 20,000 the whole loan, and the accepted 5,000 makes a gross amount of
  // 1,000 too small.
  const Refusal refusals[] = {
      {"5", 12, 27, gross, fillTo80(58, "", '0', "0"), 58, 18, "20000"},      // 0
      {"6", 12, 27, down, fillTo80(59, "", '0', "20000"), 59, 16, "5000"},    // all of 20,000
      {"6", 12, 27, down, fillTo80(59, "-", '0', "1"), 59, 16, "5000"},       // -1
      {"5", 12, 27, gross, fillTo80(58, "", '0', "1000"), 58, 16, "30000"},   // below 5,000
      {"7", 12, 28, rate, fillTo80(53, "1", '0', "0"), 53, 16, "10"},         // 1E+27
      {"8", 12, 27, years, fillTo80(57, "1", '0', "0"), 57, 15, "10"},        // 1E+23
      {"9", 12, 27, months, fillTo80(58, "1", '0', "0"), 58, 15, "60"},       // 1E+22
      {"", 23, 29, prompt::kOption, fillTo80(51, "", '0', "0"), 51, 27, ""},  // 0
  };
  // Each is the first entry of its dialogue: a downpayment asked again is
  // followed by the clearing of the message rows, which leaves nothing to see.
  std::vector<std::string> keys = kLevelLoan;
  // Counts the prompts in step with the keys, so the screen numbers need not be kept by hand when
  // a case is added.
  std::map<std::string_view, std::size_t> asked;  // times each prompt was asked so far
  std::vector<std::size_t> askedAgain;            // the time each refused prompt is asked again
  for (const Refusal& r : refusals) {
    // The last case is refused at the option prompt itself, so no option has to be typed to get
    // there.
    if (!r.option.empty()) {
      keys.push_back(r.option + "<ret>");
      ++asked[prompt::kOption];
    }
    keys.push_back(r.typed + "<ret>");
    // After the increment the count of questions so far is also the number, from 0, of the next
    // one. For the first gross amount it becomes 1, the screen after the refusal. The accepted
    // entry makes it 2, so the second gross refusal is found at 3.
    askedAgain.push_back(++asked[r.prompt]);
    // The option prompt gets no accepted answer here; the 15 that runKeys adds takes that place.
    if (!r.then.empty()) {
      keys.push_back(r.then + "<ret>");
      ++asked[r.prompt];
    }
  }
  runKeys(keys);
  for (std::size_t k = 0; k < std::size(refusals); ++k) {
    const Refusal& r = refusals[k];
    // The expected row is put together from the prompt, the typed text and the erased part, with
    // columns counted from 1.
    EXPECT_EQ(shown(r.prompt, askedAgain[k], r.row),
              erasedRow(r.column, r.prompt, r.typed, r.eraseColumn, r.eraseCount))
        << r.prompt;
  }
  // One for each of the eight refusals.
  EXPECT_EQ(m.terminal.bells, 8);
}

TEST_F(ParameterScreenTest, AmountsThatRoundToEachOtherAreRefusedLikeEqualOnes) {
  // The calculation rounds both amounts to cents, so 9,999.996 would be a
  // downpayment of the whole 10,000.00 and 5,000.004 a gross amount of 5,000.00.
  // A downpayment too large to be rounded is refused by the same message.
  runKeys(then(kLevelLoan, {
                               "6<ret>", "9999.996<ret>", "1E36<ret>", "5000<ret>",  // downpayment
                               "5<ret>", "5000.004<ret>", "6000<ret>",               // gross amount
                           }));
  const std::string tooLarge =
      "              DOWNPAYMENT AMOUNT CANNOT EXCEED THE GROSS LOAN AMOUNT.";
  // Screen 1 follows the refused 9999.996, and screen 2 the refused 1E36.
  EXPECT_EQ(shown(prompt::kNewDownpayment, 1, 11), tooLarge);
  EXPECT_EQ(shown(prompt::kNewDownpayment, 2, 11), tooLarge);
  EXPECT_EQ(shown(prompt::kOption, 1, 5),
            "║     NET LOAN AMOUNT:     $5,000.00                                           ║");
  EXPECT_EQ(shown(prompt::kNewGross, 1, 11),
            "           GROSS LOAN AMOUNT CANNOT BE LESS THAN THE DOWNPAYMENT AMOUNT.");
  // 6,000.00 less the downpayment of 5,000.00, which the refused gross amount left unchanged.
  EXPECT_EQ(shown(prompt::kOption, 2, 5),
            "║     NET LOAN AMOUNT:     $1,000.00                                           ║");
  // Two refused downpayments and one refused gross amount.
  EXPECT_EQ(m.terminal.bells, 3);
}

}  // namespace
}  // namespace vel

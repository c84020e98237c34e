// The loan calculator's first entry dialogue and the re-entry screen for a
// specified payment below the first period's interest, driven with scripted keys.
#include <gtest/gtest.h>

#include "calculator/merivalc_fixture.hpp"
#include "support/screen_golden.hpp"

namespace vel {
namespace {

using testing::erasedRow;
using testing::fillTo80;

using testing::screenTextIs;

using testing::screenRow;
namespace prompt = testing::prompt;

// After "MONTHLY" was refused: the menu with the prompt asked again, the entry erased.
const char* const kFrequencyMenu =
    "\n"
    "\n"
    "\n"
    "                THIS PROGRAM WILL COMPUTE LOAN AMORTIZATION PAYMENTS\n"
    "                   FOR ANY ONE OF THE FOLLOWING PERIODIC PAYMENTS:\n"
    "\n"
    "\n"
    "                             M = MONTHLY PAYMENTS\n"
    "                             Q = QUARTERLY PAYMENTS\n"
    "                             S = SEMI-ANNUAL PAYMENTS\n"
    "                             A = ANNUAL PAYMENTS\n"
    "\n"
    "\n"
    "                       ENTER YOUR SELECTION (M,Q,S or A):\n";

// The menu text names the frequency chosen before it. Finding SEMI-ANNUAL here therefore also
// proves how the frequency answer was understood.
const char* const kSemiAnnualTypeMenu =
    "\n"
    "\n"
    "\n"
    "                WHICH TYPE OF SEMI-ANNUAL PAYMENT DO YOU WANT COMPUTED?\n"
    "\n"
    "\n"
    "                       L = LEVEL SEMI-ANNUAL PAYMENT AMOUNT OVER\n"
    "                           A KNOWN TERM OF YEARS\n"
    "\n"
    "                       S = SPECIFIED AMOUNT SEMI-ANNUAL PAYMENT OVER\n"
    "                           THE TERM NECESSARY TO PAY OFF LOAN\n"
    "\n"
    "                       D = DECREASING SEMI-ANNUAL PAYMENT AMOUNT\n"
    "                           OVER A KNOWN TERM OF YEARS\n"
    "\n"
    "\n"
    "                       ENTER YOUR SELECTION (L,S or D):\n";

// At the downpayment prompt after three refused downpayments.
const char* const kAmountsAtDownpayment =
    "ENTER TOTAL LOAN AMOUNT (Example: 3000 or 25000.00): $ 25000.50\n"
    "\n"
    "ENTER ANNUAL INTEREST RATE (Example: 12, 12.5 or 13.75): 0.000 <ZERO>\n"
    "\n"
    "ENTER LOAN AMORTIZATION TERM IN YEARS (Example: 5, 7.5 or 12.75): 999.99\n"
    "\n"
    "ENTER DOWNPAYMENT AMOUNT, IF ANY (Example: 1000 or 2500.00)\n"
    "IF THERE IS NO DOWNPAYMENT JUST HIT RETURN: $\n";

const char* const kReentryScreen =
    "\n"
    "\n"
    "YOU HAVE ENTERED A SPECIFIED TOTAL ANNUAL PAYMENT AMOUNT OF   $125.00.\n"
    "\n"
    "THE INTEREST AMOUNT DUE ON THE FIRST ANNUAL PAYMENT IS   $125.00.\n"
    "\n"
    "SINCE THE INTEREST AMOUNT DUE IS GREATER THAN THE TOTAL PAYMENT AMOUNT YOU HAVE\n"
    "SPECIFIED, NEGATIVE AMORTIZATION WOULD OCCUR; AND THE OUTSTANDING LOAN BALANCE\n"
    "WOULD INCREASE INSTEAD OF DECREASE WITH EACH PAYMENT.\n"
    "\n"
    "\n"
    "YOU MUST ENTER A NEW SPECIFIED ANNUAL PAYMENT AMOUNT GREATER THAN   $125.00.\n"
    "\n"
    "\n"
    "\n"
    "                   ENTER NEW PAYMENT AMOUNT HERE $\n";

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class LoanEntryTest : public testing::MerivalcTest {};

// Goes through the level payment dialogue once, with at least one refused answer to each question
// before the accepted one. The screen at a prompt's next showing tells whether the refused text is
// gone.
TEST_F(LoanEntryTest, EveryKindOfRefusedValueBeepsAndIsErased) {
  // The values sit at the edges: 100 is just too high for a rate and 0 is allowed, 1000 is just
  // too long for a term and 999.99 is allowed. The 25000.496 is below the gross amount as typed
  // but becomes 25000.50 in cents, leaving nothing to lend.
  answer({"a<ret>", "a<ret>", "MONTHLY<ret>", "s<ret>",  // frequency
          "ls<ret>", "L<ret>",                           // payment type
          "<ret>", "-5<ret>", "25000.50<ret>",           // gross amount
          "100<ret>", "0<ret>",                          // rate
          "1000<ret>", "999.99<ret>",                    // term
          "-1<ret>", "25000.50<ret>", "25000.496<ret>", "<ret>", "15<ret>", "x<ret>"});
  auto r = start();
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_TRUE(usedTheWholeScript());
  EXPECT_TRUE(screenTextIs(at(prompt::kFrequency, 1), kFrequencyMenu));
  EXPECT_EQ(at(prompt::kFrequency, 1).cursorRow + 1, 14);
  EXPECT_EQ(at(prompt::kFrequency, 1).cursorColumn + 1, 59);
  EXPECT_TRUE(screenTextIs(at(prompt::kPaymentType, 1), kSemiAnnualTypeMenu)) << "s was taken as S";
  EXPECT_EQ(at(prompt::kPaymentType, 1).cursorColumn + 1, 57);
  const std::string grossPrompt = "ENTER TOTAL LOAN AMOUNT (Example: 3000 or 25000.00): $";
  EXPECT_EQ(screenRow(at(prompt::kGrossAmount, 1), 1), grossPrompt) << "RETURN alone is 0, refused";
  EXPECT_EQ(screenRow(at(prompt::kGrossAmount, 2), 1), grossPrompt);
  EXPECT_EQ(screenRow(at(prompt::kRate, 1), 3),
            "ENTER ANNUAL INTEREST RATE (Example: 12, 12.5 or 13.75):")
      << "100 refused";
  EXPECT_EQ(screenRow(at(prompt::kTerm, 1), 5),
            "ENTER LOAN AMORTIZATION TERM IN YEARS (Example: 5, 7.5 or 12.75):")
      << "1000 refused";
  // The fourth showing of the prompt, after three refusals. The accepted answers above must still
  // stand, with the rate of 0 spelled out as <ZERO>.
  EXPECT_TRUE(screenTextIs(at(prompt::kDownpayment, 3), kAmountsAtDownpayment))
      << "-1, the gross amount itself and an amount that rounds to it are refused";
  // In the order of the questions: MONTHLY; ls; RETURN and -5; 100; 1000; and the three
  // downpayments.
  EXPECT_EQ(m.terminal.bells, 1 + 1 + 2 + 1 + 1 + 3);
  // 25,000.50 over 2,000 semi-annual payments at 0 %, no downpayment.
  EXPECT_EQ(screenRow(at(prompt::kOption), 4),
            "║    Less DOWNPAYMENT: -        0.00    FREQUENCY OF PAYMENTS: SEMI-ANNUAL     ║");
  // With no interest the payment is simply the loan divided by the number of payments: 25,000.50 /
  // 2,000 = 12.50025, shown as 12.50.
  EXPECT_EQ(screenRow(at(prompt::kOption), 7),
            "║   ANNUAL INTEREST RATE:   0.000 %             ALL PAYMENTS =       $12.50    ║");
}

// For a specified payment, row 5 asks for the payment where a level loan asks for the term. The
// first 0 in the script after 1000 is the rate, which is accepted; the second is the payment,
// which is refused.
TEST_F(LoanEntryTest, SpecifiedPaymentPromptAndNoDownpayment) {
  answer({"a<ret>", "a<ret>", "q<ret>", "s<ret>", "1000<ret>", "0<ret>", "0<ret>", "250<ret>",
          "<ret>", "15<ret>", "x<ret>"});
  auto r = start();
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_TRUE(usedTheWholeScript());
  EXPECT_EQ(screenRow(at(prompt::kPayment, 1), 5),
            "ENTER SPECIFIED PAYMENT AMOUNT (Example: 500 or 350.00): $")
      << "0 refused";
  EXPECT_EQ(m.terminal.bells, 1);
  // 1,000.00 in quarterly payments of 250.00 at 0 %: 4 payments, one year.
  EXPECT_EQ(screenRow(at(prompt::kOption), 8),
            "║   LOAN TERM IN YEARS  :   1.00        TOTAL PAYMENTS NECESSARY               ║");
  // The term is worked out from the payments: 1,000 / 250 = 4 quarters, which is 4 x 3 = 12
  // months.
  EXPECT_EQ(screenRow(at(prompt::kOption), 9),
            "║   LOAN TERM IN MONTHS :   12          TO FULLY AMORTIZE LOAN :   4           ║");
}

// The RETURN after 125 answers the downpayment question, so the payment is compared with the first
// interest only once the downpayment is known. The 100 and the 125.01 are then typed on the
// re-entry screen itself.
TEST_F(LoanEntryTest, PaymentBelowTheFirstInterestIsAskedForAgainUntilItCoversIt) {
  // Annual payments at 12.5 % on 1,000.00: the first interest is 125.00 and a
  // payment equal to it is too small.
  answer({"a<ret>", "a<ret>", "a<ret>", "s<ret>", "1000<ret>", "12.5<ret>", "125<ret>", "<ret>",
          "100<ret>", "125.01<ret>", "15<ret>", "x<ret>"});
  auto r = start();
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_TRUE(usedTheWholeScript());
  EXPECT_TRUE(screenTextIs(at(prompt::kNewPayment), kReentryScreen));
  EXPECT_EQ(at(prompt::kNewPayment).cursorRow + 1, 16);
  EXPECT_EQ(at(prompt::kNewPayment).cursorColumn + 1, 52);
  // The screen is filled in afresh with the payment just typed, not with the one from the first
  // dialogue.
  EXPECT_EQ(screenRow(at(prompt::kNewPayment, 1), 3),
            "YOU HAVE ENTERED A SPECIFIED TOTAL ANNUAL PAYMENT AMOUNT OF   $100.00.")
      << "a payment still too small brings the screen back";
  // No answer is refused in the first dialogue, so these beeps come with the two showings of the
  // re-entry screen.
  EXPECT_EQ(m.terminal.bells, 4);
  // ln(125.01 / 0.01) / ln(1.125) = 80.09: 80 annual payments.
  const platform::Screen& shown = at(prompt::kOption);
  // The 0.01 in the formula is what a payment of 125.01 leaves for the loan after the first
  // interest of 125.00. The 80 annual payments make 80 x 12 = 960 months.
  EXPECT_EQ(screenRow(shown, 9),
            "║   LOAN TERM IN MONTHS :  960          TO FULLY AMORTIZE LOAN :  80           ║");
  EXPECT_EQ(screenRow(shown, 11),
            "EXPLANATORY NOTE: THESE PARAMETERS PRODUCE A SPECIFIED LEVEL ANNUAL PAYMENT");
  EXPECT_EQ(screenRow(shown, 12),
            "  OF      $125.01 PAYABLE OVER A LOAN TERM OF 80.00 YEARS WHICH IS  960 MONTHS;");
  EXPECT_EQ(screenRow(shown, 13),
            "  AND  80 ANNUAL PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.");
}

// Erasures have a fixed start and width for each question, so each refused entry is typed out to
// column 80 and the characters that survive show where the blanks ended. For the rate, 15 blanks
// from column 58 reach column 72 and leave columns 73 to 80 as typed.
TEST_F(LoanEntryTest, EachRefusalErasesItsOwnWidthFromItsOwnColumn) {
  struct Question {
    int row, column;
    std::string_view text;
    std::string typed;  // refused, up to column 80
    int eraseColumn, eraseCount;
  };
  // The order is that of the dialogue, because the script is built by walking this table. The
  // erasure need not start where the entry does: the term is typed from column 67 but erased from
  // 66, so 13 blanks end at column 78 and leave two characters.
  const Question level[] = {
      {14, 24, prompt::kFrequency, fillTo80(59, "M", 'M', "M"), 59, 20},    // not one letter
      {17, 24, prompt::kPaymentType, fillTo80(57, "L", 'L', "L"), 57, 22},  // not one letter
      {1, 1, prompt::kGrossAmount, fillTo80(56, "", '0', "0"), 56, 23},     // 0
      {3, 1, prompt::kRate, fillTo80(58, "1", '0', "0"), 58, 15},           // 1E+22
      {5, 1, prompt::kTerm, fillTo80(67, "1", '0', "0"), 66, 13},           // 1E+13
      {8, 1, prompt::kDownpayment, fillTo80(47, "-", '0', "1"), 47, 24},    // -1
  };
  std::vector<std::string> keys{"a<ret>", "a<ret>"};
  // Matched to the table by position, so both need six entries in the same order. The empty last
  // one is RETURN alone, meaning no downpayment.
  const char* accepted[] = {"m", "l", "1000", "12", "5", ""};
  for (std::size_t k = 0; k < 6; ++k) {
    keys.push_back(level[k].typed + "<ret>");
    keys.push_back(std::string(accepted[k]) + "<ret>");
  }
  keys.insert(keys.end(), {"15<ret>", "x<ret>"});
  answer(keys);
  EXPECT_EQ(start().exitCode, 0);
  ASSERT_TRUE(usedTheWholeScript());
  // Showing 1 of each prompt is the one right after its refusal, before the accepted answer is
  // typed.
  for (std::size_t k = 0; k < 6; ++k) {
    const Question& q = level[k];
    EXPECT_EQ(screenRow(at(q.text, 1), q.row),
              erasedRow(q.column, q.text, q.typed, q.eraseColumn, q.eraseCount))
        << q.text;
  }
  // Checked before the second session starts, while the count holds just the six refusals above.
  EXPECT_EQ(m.terminal.bells, 6);

  // The specified payment of a type S loan.
  waits.clear();
  // A level loan never asks for a payment, so this prompt needs a session of its own. The zeros
  // fill columns 60 to 80; 19 blanks from column 59 end at column 77, and three zeros stay.
  const std::string typedPayment = fillTo80(60, "", '0', "0");
  // A month's interest on 1,000.00 at 12 % is 10.00, so the payment of 100 covers it and the
  // re-entry screen does not come up.
  answer({"a<ret>", "a<ret>", "m<ret>", "s<ret>", "1000<ret>", "12<ret>", typedPayment + "<ret>",
          "100<ret>", "<ret>", "15<ret>", "x<ret>"});
  EXPECT_EQ(start().exitCode, 0);
  ASSERT_TRUE(usedTheWholeScript());
  EXPECT_EQ(screenRow(at(prompt::kPayment, 1), 5),
            erasedRow(1, prompt::kPayment, typedPayment, 59, 19));
}

// After the first parameter screen, option 6 asks for the downpayment again and RETURN answers it,
// which works only because the gross amount is at least one cent.
TEST_F(LoanEntryTest, AGrossAmountThatRoundsToNoCentsIsRefusedLikeZero) {
  // 0.004 would be a loan of 0.00, below which no downpayment can be, so
  // that the downpayment change of the parameter screen could take no answer.
  // 0.005 rounds up to a cent and is taken, as is RETURN for no downpayment.
  answer({"a<ret>", "a<ret>", "m<ret>", "l<ret>", "0.004<ret>", "0.005<ret>", "0<ret>", "5<ret>",
          "<ret>", "6<ret>", "<ret>", "15<ret>", "x<ret>"});
  EXPECT_EQ(start().exitCode, 0);
  ASSERT_TRUE(usedTheWholeScript());
  EXPECT_EQ(screenRow(at(prompt::kGrossAmount, 1), 1),
            "ENTER TOTAL LOAN AMOUNT (Example: 3000 or 25000.00): $");
  EXPECT_EQ(screenRow(at(prompt::kOption), 3),
            "║   GROSS LOAN AMOUNT:         $0.01    TYPE OF LOAN PAYMENT : LEVEL           ║");
  // One cent over 5 x 12 = 60 payments is less than half a cent each, so the payment shows as 0.00
  // although the loan was accepted.
  EXPECT_EQ(screenRow(at(prompt::kOption), 7),
            "║   ANNUAL INTEREST RATE:   0.000 %             ALL PAYMENTS =        $0.00    ║");
  EXPECT_EQ(screenRow(at(prompt::kOption, 1), 4),
            "║    Less DOWNPAYMENT: -        0.00    FREQUENCY OF PAYMENTS: MONTHLY         ║")
      << "no downpayment is taken on the parameter screen too";
  // Only 0.004 beeps; both empty downpayments are taken without one.
  EXPECT_EQ(m.terminal.bells, 1);
}

}  // namespace
}  // namespace vel

// The keyboard entry of a loan as the user sees it: each refused value beeps
// and blanks its own place (or shows its message) and is asked again, the
// first-due refusal asks for both dates again, the refusal screen of a
// specified payment below the first interest, and the edges that are taken.
#include <gtest/gtest.h>

#include <algorithm>

#include "schedule/merivsch_fixture.hpp"
#include "support/entry_rows.hpp"

namespace vel {
namespace {

using testing::erasedRow;
using testing::fillTo80;
using testing::keyboardEntry;
using testing::screenRow;
using testing::screenTextIs;
using testing::Step;
using testing::TypedLoan;

using testing::kDestinationPrompt;

// Runs a typed loan entry with one wrong answer slipped in before the right one. A step's index is
// also the index of its screen in shots, so the screen after the refusal is found one place past
// the wrong answer.
class LoanEntryTest : public testing::MerivschTest {
 protected:
  // The keyboard entry of `loan` up to the destination screen, with `bad`
  // typed first where the entry shows `at` (the `nth` such step).
  // `again` is what the field shows when asked again (`at` when empty).
  void enterWithRefusal(const TypedLoan& loan, const std::string& at, const std::string& bad,
                        int nth = 1, const std::string& again = {}) {
    std::vector<Step> steps = keyboardEntry(loan);
    auto it = steps.begin();
    // Later rounds resume one past the last match, so "DAY:" with nth 2 passes over the loan date
    // and finds the first-due date. Only the last round may miss, because an earlier one must
    // leave a step to resume from.
    for (int n = 0; n < nth; ++n)
      it = std::find_if(n == 0 ? it : it + 1, steps.end(),
                        [&](const Step& s) { return s.shows == at; });
    // A failed ASSERT leaves only this helper, not the test that called it, and the macro requires
    // the helper to return void.
    ASSERT_NE(it, steps.end()) << at;
    // Kept as an index because the insertion below can move the vector's storage. The wrong answer
    // takes this place and the right one moves to the next.
    refusedAt_ = static_cast<std::size_t>(it - steps.begin());
    it = steps.insert(it, Step{at, bad + "<ret>"});
    if (!again.empty()) (it + 1)->shows = again;
    // The entry counts as taken once this prompt comes up; no keys are given for it, so the script
    // ends there.
    steps.push_back({kDestinationPrompt, ""});
    script(steps);
    start();
  }
  // The screen where the refused field was asked again.
  const platform::Screen& askedAgain() const { return shots.at(refusedAt_ + 1); }

 private:
  std::size_t refusedAt_ = 0;
};

// One refused answer and the row it must leave behind. The row is compared whole, so text left
// standing after the blanks counts as much as the blanks.
struct Refusal {
  const char* at;   // the step of the field
  TypedLoan loan;   // the rest of the entry
  std::string bad;  // typed first
  int row;          // the field's row
  std::string rowAfter;
  // Empty means the field shows the same text as before. The month differs: the answer typed up to
  // column 80 has overwritten its example, so only "MONTH:" is left to wait for.
  std::string again = {};
};

// For type S the termOrPayment answer is the payment in dollars and not a term in years, which
// brings up the specified payment question on row 5.
TypedLoan specified() {
  TypedLoan loan;
  loan.type = "S";
  loan.termOrPayment = "500";
  return loan;
}

// The prompts are spelled to the last space because their length fixes the answer's column: this
// one has 55 characters from column 1, so the answer starts in 56.
const std::string kGross = "ENTER TOTAL LOAN AMOUNT (Example: 3000 or 25000.00): $ ";
const std::string kRate = "ENTER ANNUAL INTEREST RATE (Example: 12, 12.5 or 13.75): ";
const std::string kTerm = "ENTER LOAN AMORTIZATION TERM IN YEARS (Example: 5, 7.5 or 12.75): ";
const std::string kPayment = "ENTER SPECIFIED PAYMENT AMOUNT (Example: 500 or 350.00): $ ";
const std::string kDown = "IF THERE IS NO DOWNPAYMENT JUST HIT RETURN: $ ";

// Each refused answer typed up to column 80, so that the blanks show where
// the erasure starts and where it stops.
std::vector<Refusal> refusals() {
  // From column 58 to 80 this is 23 characters: an X, a run of x and a closing bar that shows
  // whether column 80 was reached.
  const std::string freq = fillTo80(58, "X", 'x', "|");
  const std::string type = fillTo80(57, "X", 'x', "|");
  // Zeros after the decimal point lengthen a number without changing its value: this is still
  // 0.10, one cent below the 0.11 that is taken further down.
  const std::string gross1 = fillTo80(56, "0.10", '0', "0");
  const std::string gross2 = fillTo80(56, "10000000.", '0', "0");
  const std::string rate1 = fillTo80(58, "-1.", '0', "0");
  const std::string rate2 = fillTo80(58, "100.5", '0', "0");
  // The term is typed from column 67 but blanked from 66; 13 blanks end in 78, so the last two
  // typed zeros stay on the row.
  const std::string term1 = fillTo80(67, "0.", '0', "0");
  const std::string term2 = fillTo80(67, "1000.5", '0', "0");
  const std::string pay = fillTo80(60, "0.1", '0', "0");
  const std::string down1 = fillTo80(47, "-1.", '0', "0");
  // A down payment equal to the loan amount of 10000 is refused. Its 24 blanks run from 47 to 70,
  // so ten typed zeros stay.
  const std::string down2 = fillTo80(47, "10000.", '0', "0");
  const std::string month = fillTo80(17, "SEPT", 'x', "|");
  const std::string day1 = fillTo80(17, "0.", '0', "0");
  // Days are refused above 31, not above 32: 31.5 fails here, while 31 and the fraction 15.5 are
  // taken in the test of the edges.
  const std::string day2 = fillTo80(17, "31.5", '0', "0");
  const std::string year1 = fillTo80(17, "999.", '0', "0");
  const std::string year2 = fillTo80(17, "10000.", '0', "0");
  const TypedLoan l;
  // The last two arguments of erasedRow are the first blanked column and the number of blanks. In
  // the first entry the prompt starts in column 23 and has 35 characters, so the answer starts in
  // 58; 22 blanks reach column 79 and the bar in 80 stays.
  return {
      {"ENTER YOUR SELECTION (M,Q,S or A):", l, freq, 14,
       erasedRow(23, "ENTER YOUR SELECTION (M,Q,S or A): ", freq, 58, 22)},
      {"ENTER YOUR SELECTION (L,S or D):", l, type, 17,
       erasedRow(24, "ENTER YOUR SELECTION (L,S or D): ", type, 57, 23)},
      {"ENTER TOTAL LOAN AMOUNT", l, gross1, 1, erasedRow(1, kGross, gross1, 56, 24)},
      {"ENTER TOTAL LOAN AMOUNT", l, gross2, 1, erasedRow(1, kGross, gross2, 56, 24)},
      {"ENTER ANNUAL INTEREST RATE", l, rate1, 3, erasedRow(1, kRate, rate1, 58, 21)},
      {"ENTER ANNUAL INTEREST RATE", l, rate2, 3, erasedRow(1, kRate, rate2, 58, 21)},
      {"ENTER LOAN AMORTIZATION TERM", l, term1, 5, erasedRow(1, kTerm, term1, 66, 13)},
      {"ENTER LOAN AMORTIZATION TERM", l, term2, 5, erasedRow(1, kTerm, term2, 66, 13)},
      {"ENTER SPECIFIED PAYMENT AMOUNT", specified(), pay, 5, erasedRow(1, kPayment, pay, 60, 20)},
      {"IF THERE IS NO DOWNPAYMENT", l, down1, 8, erasedRow(1, kDown, down1, 47, 24)},
      {"IF THERE IS NO DOWNPAYMENT", l, down2, 8, erasedRow(1, kDown, down2, 47, 24)},
      {"MONTH:              --> (Example: JANUARY", l, month, 11,
       erasedRow(10, "MONTH: ", month, 17, 13), "MONTH:"},
      {"DAY:", l, day1, 12, erasedRow(10, "  DAY: ", day1, 17, 13)},
      {"DAY:", l, day2, 12, erasedRow(10, "  DAY: ", day2, 17, 13)},
      {"YEAR:", l, year1, 13, erasedRow(10, " YEAR: ", year1, 17, 8)},
      {"YEAR:", l, year2, 13, erasedRow(10, " YEAR: ", year2, 17, 8)},
  };
}

TEST_F(LoanEntryTest, EachRefusedValueBeepsBlanksItsPlaceAndIsAskedAgain) {
  for (const Refusal& r : refusals()) {
    SCOPED_TRACE(std::string(r.at) + " <- " + r.bad);
    // The bells add up over the runs of this loop, so the count starts again for each case.
    m.terminal.bells = 0;
    enterWithRefusal(r.loan, r.at, r.bad, 1, r.again);
    EXPECT_EQ(screenRow(askedAgain(), r.row), r.rowAfter);
    // One bell covers the whole run: the refusal rings it, and the other answers of the entry must
    // ring none.
    EXPECT_EQ(m.terminal.bells, 1);
  }
}

TEST_F(LoanEntryTest, TheFirstDueDateRowsAreBlankedLikeTheLoanDate) {
  const std::string day = fillTo80(17, "32.", '0', "0");
  // The second "DAY:" belongs to the first-due date, on row 21 where the loan date has row 12. The
  // blanked columns are the same, 17 to 29.
  enterWithRefusal(TypedLoan{}, "DAY:", day, 2);
  EXPECT_EQ(screenRow(askedAgain(), 21), erasedRow(10, "  DAY: ", day, 17, 13));
}

TEST_F(LoanEntryTest, OverLongTextsShowTheirMessageThenTheEmptyBrackets) {
  struct Case {
    const char* at;
    int row;
    std::string label;
    std::string bad;
    const char* message;
    const char* after;
  };
  // Each text is one character over its limit, 27 for 26 and 10 for 9. The empty brackets are as
  // wide as the limit, brackets included.
  const Case cases[] = {
      {"ENTER BORROWER'S NAME..", 7, "ENTER BORROWER'S NAME..........:", std::string(27, 'N'),
       " [26 spaces max.-try again]", " [                        ]"},
      {"ENTER LENDER'S ADDRESS-STATE", 17, "ENTER LENDER'S ADDRESS-STATE...:", std::string(27, 'S'),
       " [26 spaces max.-try again]", " [                        ]"},
      {"ENTER BORROWER'S ZIP", 11, "ENTER BORROWER'S ZIP CODE......:", "1234567890",
       " [9spaces] max.-try again", " [       ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    std::vector<std::string> shownInPause;
    // The message stands only during the pause and is gone by the next step's screen, so the row
    // is read from inside the wait.
    m.clock.onWait = [&](long) { shownInPause.push_back(screenRow(con.screen(), c.row)); };
    m.terminal.bells = 0;
    enterWithRefusal(TypedLoan{}, c.at, c.bad);
    ASSERT_FALSE(shownInPause.empty());
    EXPECT_EQ(shownInPause.front(), c.label + c.message);
    // This is the total of the waits in the run, which is why it is set back to 0 before the next
    // case.
    EXPECT_EQ(m.clock.waitedSteps, 1500);
    EXPECT_EQ(screenRow(askedAgain(), c.row), c.label + c.after);
    EXPECT_EQ(m.terminal.bells, 1);
    m.clock.waitedSteps = 0;
    // The callback refers to shownInPause and c, which end with this round of the loop, so it must
    // not outlive them.
    m.clock.onWait = nullptr;
  }
}

TEST_F(LoanEntryTest, TheEdgesOfEveryLimitAreTaken) {
  TypedLoan longest;
  longest.borrower[0] = std::string(26, 'B');
  longest.lender[4] = "123456789";
  // One cent below the 10000000 that is refused.
  longest.gross = "9999999.99";
  longest.rate = "0";
  longest.termOrPayment = "1000";
  // The day is held only to the range up to 31, not to the length of the month, so 31 February
  // passes the entry.
  longest.loanDate = {"FEB", "31", "1985"};
  // A month is taken in small letters and with a period after its short form.
  longest.firstDue = {"jan.", "15.5", "1986"};
  longest.balloonYears = "0.1";
  TypedLoan dearest;
  dearest.rate = "100";
  for (const TypedLoan& loan : {longest, dearest}) {
    script(keyboardEntry(loan) + std::vector<Step>{{kDestinationPrompt, ""}});
    start();
    // With no bell in the run, no answer was refused, so the single pass of the script proves that
    // each edge was taken.
    EXPECT_EQ(m.terminal.bells, 0);
  }
}

TEST_F(LoanEntryTest, SmallestAmountsAndAZeroRate) {
  TypedLoan loan;
  loan.gross = "0.11";
  loan.rate = "0";
  loan.termOrPayment = "0.5";
  script(keyboardEntry(loan) + std::vector<Step>{{kDestinationPrompt, ""}});
  start();
  EXPECT_EQ(m.terminal.bells, 0);
  // The rate row is redrawn after the answer: the typed 0 shows as 0.000 with a mark that it is
  // zero.
  EXPECT_EQ(screenRow(shotOf("IF THERE IS NO DOWNPAYMENT"), 3), kRate + "0.000 <ZERO>");
}

// The interest is a month's share of 12 percent on 10000, 10000 x 12 / 1200 = 100.00, shown
// rounded to the cent.
const char* const kPaymentBelowInterest =
    "\n\n"
    "YOU HAVE ENTERED A SPECIFIED TOTAL MONTHLY PAYMENT AMOUNT OF    $99.99.\n"
    "\n"
    "THE INTEREST AMOUNT DUE ON THE FIRST MONTHLY PAYMENT IS   $100.00.\n"
    "\n"
    "SINCE THE INTEREST AMOUNT DUE IS GREATER THAN THE TOTAL PAYMENT AMOUNT YOU HAVE\n"
    "SPECIFIED, NEGATIVE AMORTIZATION WOULD OCCUR; AND THE OUTSTANDING LOAN BALANCE\n"
    "WOULD INCREASE INSTEAD OF DECREASE WITH EACH PAYMENT.\n"
    "\n\n"
    "YOU MUST ENTER A NEW SPECIFIED MONTHLY PAYMENT AMOUNT GREATER THAN   $100.00.\n"
    "\n\n\n"
    "                   ENTER NEW PAYMENT AMOUNT HERE $\n";

TEST_F(LoanEntryTest, ASpecifiedPaymentNotAboveTheFirstInterestIsEnteredAgain) {
  TypedLoan loan = specified();
  // 10000 times the single-precision 12/1200 is just below 100.00.
  loan.termOrPayment = "99.99";
  std::vector<Step> steps = keyboardEntry(loan);
  // The first step that begins with "MONTH:" is the loan date's. The new payments go before it
  // because the payment is checked against the interest once the amounts are in and before the
  // dates are asked.
  auto dates = std::find_if(steps.begin(), steps.end(),
                            [](const Step& s) { return s.shows.find("MONTH:") == 0; });
  // The 99.99 typed in the entry brings up the first refusal screen, 50 answers it and is refused
  // in turn, and 500 answers the second.
  steps.insert(dates, {{"ENTER NEW PAYMENT AMOUNT HERE $", "50<ret>"},
                       {"ENTER NEW PAYMENT AMOUNT HERE $", "500<ret>"}});
  steps.push_back({kDestinationPrompt, "s<ret>"});
  steps.push_back({">>----> PUSH ANY KEY TO CONTINUE", "<f5>"});
  script(steps);
  EXPECT_EQ(start().handedOffTo, "MERIVALC");
  // Seventeen steps come before the dates, so 17 and 18 are the two refusal screens and 19 is the
  // date screen. A question added to the entry before the dates moves these numbers.
  EXPECT_TRUE(screenTextIs(shots[17], kPaymentBelowInterest));
  EXPECT_EQ(screenRow(shots[18], 3),
            "YOU HAVE ENTERED A SPECIFIED TOTAL MONTHLY PAYMENT AMOUNT OF    $50.00.");
  EXPECT_EQ(m.terminal.bells, 4) << "two beeps for each refused payment";
  EXPECT_TRUE(screenTextIs(shots[19],
                           ""
                           "\n\n\n\n\n\n\n\n\n"
                           "ENTER DATE WHEN LOAN WAS MADE:\n"
                           "         MONTH:              --> (Example: JANUARY or "
                           "JAN or 1)\n"
                           "           DAY:              --> (Example: 1, 15, or 20)\n"
                           "          YEAR:              --> (Example: 1984)\n"))
      << "the dates follow on the cleared screen";
  // The right half of the schedule header starts after 42 characters; cutting the row there leaves
  // out the names and addresses on the left.
  EXPECT_EQ(screenRow(shots.back(), 11).substr(42), "MONTHLY PAYMENT AMOUNT:  $500.00");
}

const char* const kFirstDueRefusal =
    "THE 1ST PAYMENT DUE DATE CANNOT BE A DATE BEFORE THE DATE THE LOAN WAS MADE.\n"
    "                                    TRY AGAIN!\n"
    "\n"
    "                            PRESS ANY KEY TO CONTINUE\n";

TEST_F(LoanEntryTest, AFirstDueDateOnTheLoanDateIsRefusedAndBothDatesAreEnteredAgain) {
  TypedLoan loan;
  std::vector<Step> steps = keyboardEntry(loan);
  auto dates = std::find_if(steps.begin(), steps.end(),
                            [](const Step& s) { return s.shows.find("MONTH:") == 0; });
  // JAN and 1 are the same month, so the two dates are equal. A first payment on the loan date
  // itself is refused, not only an earlier one.
  const auto same = testing::dates({"JAN", "15", "1985"}, {"1", "15", "1985"});
  // The insertion returns the first new step; moving on by their number leads back to the right
  // dates, so that the key press goes in between the refused dates and the right ones.
  dates = steps.insert(dates, same.begin(), same.end()) + static_cast<long>(same.size());
  steps.insert(dates, {"PRESS ANY KEY TO CONTINUE", "x"});
  steps.push_back({kDestinationPrompt, "s<ret>"});
  steps.push_back({">>----> PUSH ANY KEY TO CONTINUE", "<f5>"});
  script(steps);
  EXPECT_EQ(start().handedOffTo, "MERIVALC");
  const platform::Screen& refusal = shotOf("PRESS ANY KEY TO CONTINUE");
  std::string bottom;
  for (int r = 20; r <= 23; ++r) bottom += screenRow(refusal, r) + "\n";
  EXPECT_EQ(bottom, kFirstDueRefusal);
  EXPECT_EQ(m.terminal.bells, 1);
  // The reference points into shots, so the difference of the addresses is its index, and one more
  // is the screen of the next step.
  const platform::Screen& again = shots[std::size_t(&refusal - shots.data()) + 1];
  EXPECT_EQ(screenRow(again, 1), "") << "the amounts are gone from the cleared screen";
  EXPECT_EQ(screenRow(again, 10), "ENTER DATE WHEN LOAN WAS MADE:");
  // The loan month typed as JAN shows as its full name; the dates entered
  // again are the ones scheduled.
  EXPECT_EQ(screenRow(shots.back(), 6).substr(42), "DATE OF LOAN: JANUARY 15, 1985");
  EXPECT_EQ(screenRow(shots.back(), 13).substr(42), "FINAL PAYMENT DATE: JAN 15, 1986");
}

TEST_F(LoanEntryTest, BalloonAnswersAndYearsAreAskedAgainUntilTaken) {
  TypedLoan loan;
  loan.termOrPayment = "10";
  loan.balloonYears = "5.5";
  std::vector<Step> steps = keyboardEntry(loan);
  // The entry ends with the balloon question and the balloon years, so both places are counted
  // from the end. The years' place is worked out anew after the first insertion, which can move
  // the steps.
  auto question = steps.end() - 2;
  question = steps.insert(question, {"WITH A BALLOON PAYMENT? (Y/N):", "x<ret>"});
  auto years = steps.end() - 1;
  // 0.05 is below the 0.1 taken elsewhere, and 10 is the full term of the loan, which leaves
  // nothing for a balloon. With the x typed for Y or N that makes three bells.
  years = steps.insert(years, {{"IS DUE (Example 4, 5.5 or 7.75):", "0.05<ret>"},
                               {"IS DUE (Example 4, 5.5 or 7.75):", "10<ret>"}});
  steps.push_back({kDestinationPrompt, "s<ret>"});
  steps.push_back({">>----> PUSH ANY KEY TO CONTINUE", "<f5>"});
  script(steps);
  EXPECT_EQ(start().handedOffTo, "MERIVALC");
  EXPECT_EQ(m.terminal.bells, 3);
  EXPECT_EQ(screenRow(shots.back(), 14).substr(42), "BALLOON PAYMENT DUE IN 5.5 YEARS");
  // Five and a half years after the loan date of 15 January 1985.
  EXPECT_EQ(screenRow(shots.back(), 13).substr(42), "FINAL PAYMENT DATE: JUL 15, 1990");
}

}  // namespace
}  // namespace vel

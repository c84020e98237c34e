// Whole screen schedules as the user sees them, driven with scripted keys:
// the header block for each frequency and payment type, the opening lines of
// a downpayment and of an interest adjustment either way, the pauses and the
// column headings repeated after them.
#include <gtest/gtest.h>

#include <array>

#include "schedule/merivsch_fixture.hpp"

namespace vel {
namespace {

using testing::keyboardEntry;
using testing::screenAttributesAre;
using testing::screenRow;
using testing::screenTextIs;
using testing::Step;
using testing::TypedLoan;

using testing::kPause;

// Types a loan, lets the screen schedule run from pause to pause and judges the screens caught
// there. The keys are scripted against the prompts they answer, so a test has to know beforehand
// how many pauses its loan makes.
class ScreenScheduleTest : public testing::MerivschTest {
 protected:
  // The loan typed in, S at the destination screen, `pauses` keys at the
  // pauses, then N at the save question and at the closing menu.
  void schedule(const TypedLoan& loan, int pauses, std::vector<Step> before = {}) {
    // `before` answers what comes up between the last loan entry and the destination screen, such
    // as the notice about a first period that is longer or shorter than normal. It stays empty for
    // a normal period.
    std::vector<Step> steps = keyboardEntry(loan) + before;
    steps.push_back({"ENTER YOUR SELECTION (S or P):", "s<ret>"});
    // One key for each pause, with the header's and the one after the grand totals included. The
    // key is a plain letter because the function keys in the legend have meanings of their own:
    // F5, for one, returns to the main menu.
    for (int i = 0; i < pauses; ++i) steps.push_back({kPause, "x"});
    steps.push_back({"ON A DISK FOR FUTURE USE ? (Y/N)", "n<ret>"});
    steps.push_back({"(Y/F1/N)?", "n<ret>"});
    script(steps);
    // Both ways out end in this hand-off: the N at the closing menu here, and F5 at a pause in the
    // header tests.
    EXPECT_EQ(start().handedOffTo, "MERIVALC");
  }
  // The screen schedule of `loan` with its `pauses` pauses, the pauses listed
  // in `goldens` (by their number from 0, the header's first) showing their
  // golden screens.
  void expectPauses(const TypedLoan& loan, std::size_t pauses,
                    const std::vector<std::pair<std::size_t, const char*>>& goldens,
                    std::vector<Step> before = {}) {
    schedule(loan, static_cast<int>(pauses), std::move(before));
    const auto shown = pauseScreens();
    // The loop below indexes by pause number, so a missing pause would read past the end of the
    // vector; the assertion stops before that. It returns from this helper only, and the calling
    // test goes on.
    ASSERT_EQ(shown.size(), pauses);
    // Pauses without a golden are counted above but not compared, so a test lists only the screens
    // that show something new.
    for (const auto& [n, golden] : goldens)
      EXPECT_TRUE(screenTextIs(shown[n], golden)) << "pause " << n;
  }
  // The screens at the pauses, the header's first.
  std::vector<platform::Screen> pauseScreens() const {
    std::vector<platform::Screen> out;
    // The prompt's text alone does not prove a pause. A shot counts only if the cursor is hidden
    // as well; one with the prompt still in view but the cursor showing is passed over.
    for (const auto& s : shots)
      if (s.text().find(kPause) != std::string::npos && !s.cursorVisible) out.push_back(s);
    return out;
  }
};

// All 25 rows of the first pause, with nothing scrolled off yet: the title is on row 3 and the
// loan amount line on row 21. The payment is the level one for 12 months at 1 % a month: 10,000 x
// 0.01 / (1 - 1.01^-12) = 888.49.
const char* const kMonthlyHeader =
    "\n"
    "\n"
    "                          SCHEDULE OF MONTHLY PAYMENTS\n"
    "                          ============================\n"
    "\n"
    "    BORROWER: JOHN Q. BORROWER            DATE OF LOAN: JANUARY 15, 1985\n"
    "              12 ELM STREET               TOTAL LOAN AMOUNT:   $10,000.00\n"
    "              SPRINGFIELD                 ANNUAL INTEREST RATE: 12 %\n"
    "              IL                          INTEREST COMPUTED ON: 365 DAY YEAR\n"
    "              62704                       AMORTIZATION TERM: 1 YEARS\n"
    "                                          MONTHLY PAYMENT AMOUNT:  $888.49\n"
    "    LENDER:   FIRST LENDING BANK          MONTHLY DUE DATE: 15th\n"
    "              1 BANK PLAZA                FINAL PAYMENT DATE: JAN 15, 1986\n"
    "              CHICAGO                     TERM BEFORE BALLOON PYMT: N/A\n"
    "              IL                          PYMT TYPE: COMPUTED LEVEL PAYMENTS\n"
    "              60601\n"
    "\n"
    "    PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE\n"
    "    MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT\n"
    "    ========================================================================\n"
    "     Loan Amount     X         X            X            X       $10,000.00\n"
    "\n"
    "                     >>----> PUSH ANY KEY TO CONTINUE <----<<\n"
    "\n"
    "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n";

// The legend in black on white; the prompt blinking, and the blanks its line
// end scrolled in keep that colour until they are written over.
const char* const kMonthlyHeaderAttributes =
    "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB\n"
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB\n"
    "....RRRRRRRRRRRRRRRRRRRRRR....RRRRRRRRRRRRRRRRRRRRR....RRRRRRRRRRRRRRRRRRRRRR\n";

// Eleven payments and three lines of totals have scrolled the header up by 14 rows, so its row 15
// is now at the top. Interest is 1 % of the balance before the payment: 100.00 on 10,000.00 leaves
// 788.49 for principal and 9,211.51 unpaid, on which the next interest is 92.12. The year's
// principal, 9,120.33, and the unpaid 879.67 make up the loan again.
const char* const kMonthlyDecember =
    "              IL                          PYMT TYPE: COMPUTED LEVEL PAYMENTS\n"
    "              60601\n"
    "\n"
    "    PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE\n"
    "    MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT\n"
    "    ========================================================================\n"
    "     Loan Amount     X         X            X            X       $10,000.00\n"
    "     FEB 15, 1985    1       788.49       100.00       888.49      9,211.51\n"
    "     MAR 15, 1985    2       796.37        92.12       888.49      8,415.14\n"
    "     APR 15, 1985    3       804.34        84.15       888.49      7,610.80\n"
    "     MAY 15, 1985    4       812.38        76.11       888.49      6,798.42\n"
    "     JUN 15, 1985    5       820.51        67.98       888.49      5,977.91\n"
    "     JUL 15, 1985    6       828.71        59.78       888.49      5,149.20\n"
    "     AUG 15, 1985    7       837.00        51.49       888.49      4,312.20\n"
    "     SEP 15, 1985    8       845.37        43.12       888.49      3,466.83\n"
    "     OCT 15, 1985    9       853.82        34.67       888.49      2,613.01\n"
    "     NOV 15, 1985   10       862.36        26.13       888.49      1,750.65\n"
    "     DEC 15, 1985   11       870.98        17.51       888.49        879.67\n"
    "    ------------------------------------------------------------------------\n"
    "    TOTALS FOR 1985        9,120.33       653.06     9,773.39\n"
    "    ------------------------------------------------------------------------\n"
    "\n"
    "                     >>----> PUSH ANY KEY TO CONTINUE <----<<\n"
    "\n"
    "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n";

// The headings come back below two blank rows, in the place where the prompt and legend stood. The
// last payment clears the balance instead of repeating the level amount: 879.67 plus 8.80 interest
// is 888.47, two cents less than the others. The grand totals add the two years, as in 653.06 +
// 8.80 = 661.86 interest.
const char* const kMonthlyEnd =
    "     JUL 15, 1985    6       828.71        59.78       888.49      5,149.20\n"
    "     AUG 15, 1985    7       837.00        51.49       888.49      4,312.20\n"
    "     SEP 15, 1985    8       845.37        43.12       888.49      3,466.83\n"
    "     OCT 15, 1985    9       853.82        34.67       888.49      2,613.01\n"
    "     NOV 15, 1985   10       862.36        26.13       888.49      1,750.65\n"
    "     DEC 15, 1985   11       870.98        17.51       888.49        879.67\n"
    "    ------------------------------------------------------------------------\n"
    "    TOTALS FOR 1985        9,120.33       653.06     9,773.39\n"
    "    ------------------------------------------------------------------------\n"
    "\n"
    "\n"
    "    PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE\n"
    "    MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT\n"
    "    ========================================================================\n"
    "     JAN 15, 1986   12       879.67         8.80       888.47          0.00\n"
    "    ------------------------------------------------------------------------\n"
    "    TOTALS FOR 1986          879.67         8.80       888.47\n"
    "    ------------------------------------------------------------------------\n"
    "    ========================================================================\n"
    "    GRAND TOTALS          10,000.00       661.86    10,661.86\n"
    "    ========================================================================\n"
    "\n"
    "                     >>----> PUSH ANY KEY TO CONTINUE <----<<\n"
    "\n"
    "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n";

TEST_F(ScreenScheduleTest, MonthlyLoanPausesAfterDecemberAndRepeatsTheHeadings) {
  // Three pauses: the header, the end of 1985, and the grand totals. The last payment in January
  // 1986 is followed directly by both blocks of totals, so that year makes no pause of its own.
  schedule(TypedLoan{}, 3);
  const auto pauses = pauseScreens();
  // Has to be fatal, since the three screens are read by index below.
  ASSERT_EQ(pauses.size(), 3u);
  EXPECT_TRUE(screenTextIs(pauses[0], kMonthlyHeader));
  // Colours are compared for the header only; the later pauses are checked for their text.
  EXPECT_TRUE(screenAttributesAre(pauses[0], kMonthlyHeaderAttributes));
  EXPECT_FALSE(pauses[0].cursorVisible);
  EXPECT_TRUE(screenTextIs(pauses[1], kMonthlyDecember));
  EXPECT_TRUE(screenTextIs(pauses[2], kMonthlyEnd));
}

// The header rows that depend on the frequency and the payment type; every
// loan is 10000 at 12 % made on 15 JAN 1985 with a normal first period.
struct HeaderCase {
  // Typed as it stands. Some cases use small letters, which must give the same header as capitals.
  // S means semi-annual here but a specified payment in `type`.
  const char* frequency;
  const char* type;
  // Years for the types L and D, but the payment amount for S, where the program works out the
  // term: 500 a month gives 22 payments, and 22 / 12 is shown as 1.83 years.
  const char* termOrPayment;
  // Month, day and year as typed, one full period after 15 JAN 1985 so that no interest adjustment
  // comes up: February for M, April for Q, July for S and the next January for A.
  std::array<std::string, 3> firstDue;
  // Compared with the whole row, leading blanks included. The test also works out the expected
  // underline from it.
  const char* title;
  // This and the other texts without leading blanks are what stands from column 43 on, to the
  // right of the borrower and lender.
  const char* term;
  const char* paymentLine;
  // Due date of the last payment, counted from the first one: 22 monthly payments from February
  // 1985 end in November 1986, and 8 quarterly ones from April 1985 end in January 1987.
  const char* finalDate;
  const char* typeText;
};

// Decreasing payments pay off equal shares of principal, so the header shows only the first and
// highest. Monthly: 10,000 / 12 + 1 % of 10,000 = 933.33. Quarterly: 10,000 / 8 + 3 % = 1,550.00.
// Semi-annual: 10,000 / 4 + 6 % = 3,100.00. Annual: 10,000 / 2 + 12 % = 6,200.00. The level
// payments use the same period rates, as in 5,916.98 for two annual payments at 12 %.
const HeaderCase kHeaderCases[] = {
    {"M",
     "L",
     "1",
     {"2", "15", "1985"},
     "                          SCHEDULE OF MONTHLY PAYMENTS",
     "AMORTIZATION TERM: 1 YEARS",
     "MONTHLY PAYMENT AMOUNT:  $888.49",
     "FINAL PAYMENT DATE: JAN 15, 1986",
     "PYMT TYPE: COMPUTED LEVEL PAYMENTS"},
    {"M",
     "D",
     "1",
     {"2", "15", "1985"},
     "                          SCHEDULE OF MONTHLY PAYMENTS",
     "AMORTIZATION TERM: 1 YEARS",
     "INITIAL MONTHLY PAYMENT:  $933.33",
     "FINAL PAYMENT DATE: JAN 15, 1986",
     "PYMT TYPE: DECREASING PAYMENTS"},
    {"M",
     "S",
     "500",
     {"2", "15", "1985"},
     "                          SCHEDULE OF MONTHLY PAYMENTS",
     "AMORTIZATION TERM: 1.83 YEARS",
     "MONTHLY PAYMENT AMOUNT:  $500.00",
     "FINAL PAYMENT DATE: NOV 15, 1986",
     "PYMT TYPE: SPECIFIED LEVEL PAYMENT"},
    {"Q",
     "L",
     "2",
     {"4", "15", "1985"},
     "                         SCHEDULE OF QUARTERLY PAYMENTS",
     "AMORTIZATION TERM: 2 YEARS",
     "QUARTERLY PAYMENT AMOUNT: $1,424.56",
     "FINAL PAYMENT DATE: JAN 15, 1987",
     "PYMT TYPE: COMPUTED LEVEL PAYMENTS"},
    {"q",
     "d",
     "2",
     {"4", "15", "1985"},
     "                         SCHEDULE OF QUARTERLY PAYMENTS",
     "AMORTIZATION TERM: 2 YEARS",
     "INITIAL QUARTERLY PAYMENT: $1,550.00",
     "FINAL PAYMENT DATE: JAN 15, 1987",
     "PYMT TYPE: DECREASING PAYMENTS"},
    {"S",
     "L",
     "2",
     {"7", "15", "1985"},
     "                        SCHEDULE OF SEMI-ANNUAL PAYMENTS",
     "AMORTIZATION TERM: 2 YEARS",
     "SEMI-ANNUAL PAYMENT AMT: $2,885.91",
     "FINAL PAYMENT DATE: JAN 15, 1987",
     "PYMT TYPE: COMPUTED LEVEL PAYMENTS"},
    {"S",
     "D",
     "2",
     {"7", "15", "1985"},
     "                        SCHEDULE OF SEMI-ANNUAL PAYMENTS",
     "AMORTIZATION TERM: 2 YEARS",
     "1st SEMI-ANNUAL PAYMENT: $3,100.00",
     "FINAL PAYMENT DATE: JAN 15, 1987",
     "PYMT TYPE: DECREASING PAYMENTS"},
    {"A",
     "L",
     "2",
     {"1", "15", "1986"},
     "                          SCHEDULE OF ANNUAL PAYMENTS",
     "AMORTIZATION TERM: 2 YEARS",
     "ANNUAL PAYMENT AMOUNT:  $5,916.98",
     "FINAL PAYMENT DATE: JAN 15, 1987",
     "PYMT TYPE: COMPUTED LEVEL PAYMENTS"},
    {"a",
     "D",
     "2",
     {"1", "15", "1986"},
     "                          SCHEDULE OF ANNUAL PAYMENTS",
     "AMORTIZATION TERM: 2 YEARS",
     "INITIAL ANNUAL PAYMENT:  $6,200.00",
     "FINAL PAYMENT DATE: JAN 15, 1987",
     "PYMT TYPE: DECREASING PAYMENTS"},
};

TEST_F(ScreenScheduleTest, HeaderByFrequencyAndPaymentType) {
  for (const HeaderCase& c : kHeaderCases) {
    // Names the failing case by its two letters; the typed case keeps "QL" and "qd" apart.
    SCOPED_TRACE(std::string(c.frequency) + c.type);
    TypedLoan loan;
    loan.frequency = c.frequency;
    loan.type = c.type;
    loan.termOrPayment = c.termOrPayment;
    loan.firstDue = c.firstDue;
    std::vector<Step> steps = keyboardEntry(loan);
    // No step for an interest notice stands between the entry and this one, since the first period
    // of each case is normal. If a case were given another first due date, the notice would have
    // to be answered here.
    steps.push_back({"ENTER YOUR SELECTION (S or P):", "s<ret>"});
    // F5 at the header's pause goes straight back to MERIVALC, so no payment line is listed, and
    // neither the save question nor the closing menu needs an answer.
    steps.push_back({kPause, "<f5>"});
    script(steps);
    EXPECT_EQ(start().handedOffTo, "MERIVALC");
    const platform::Screen& header = shotOf(kPause);
    const std::string title = c.title;
    EXPECT_EQ(screenRow(header, 3), title);
    // The underline has to start below the first letter of the title and be as long as its text
    // without the indent. "SCHEDULE OF MONTHLY PAYMENTS" has 28 characters and so gets 28 equals
    // signs.
    EXPECT_EQ(screenRow(header, 4),
              std::string(title.find_first_not_of(' '), ' ') +
                  std::string(title.size() - title.find_first_not_of(' '), '='));
    // The left part of this row holds the borrower's last address line, so the first 42 characters
    // are cut off. A row shorter than that would make substr throw rather than fail the
    // comparison.
    EXPECT_EQ(screenRow(header, 10).substr(42), c.term);
    // Nothing stands on the left of this row, so it is compared whole, and a stray character in
    // the borrower's column would fail it.
    EXPECT_EQ(screenRow(header, 11), std::string(42, ' ') + c.paymentLine);
    // Rows 13 and 15 have lender lines on the left, which are cut off in the same way.
    EXPECT_EQ(screenRow(header, 13).substr(42), c.finalDate);
    EXPECT_EQ(screenRow(header, 15).substr(42), c.typeText);
  }
}

// A single from 8 to 10 is shown from 8 digits rounded to 7: a rate typed as
// 8.02 (stored 8.0200004577...) and a term of 9.77 years.
TEST_F(ScreenScheduleTest, RateAndTermFrom8To10ShowTheirSeventhDigit) {
  TypedLoan loan;
  // Singles between 8 and 16 lie 2^-20 apart, about 0.00000095, so 8.02 is stored as 8.02000046.
  // Eight digits give 8.0200005, and rounding that again to seven gives 8.020001. Rounding once to
  // seven digits would give 8.02.
  loan.rate = "8.02";
  // 9.77 goes the same way: it is stored as 9.77000046, becomes 9.7700005 with eight digits and
  // 9.770001 with seven.
  loan.termOrPayment = "9.77";
  // The header alone shows both figures, so F5 leaves at its pause, before the schedule's lines
  // are listed.
  script(keyboardEntry(loan) +
         std::vector<Step>{{"ENTER YOUR SELECTION (S or P):", "s<ret>"}, {kPause, "<f5>"}});
  EXPECT_EQ(start().handedOffTo, "MERIVALC");
  const platform::Screen& header = shotOf(kPause);
  EXPECT_EQ(screenRow(header, 8).substr(42), "ANNUAL INTEREST RATE: 8.020001 %");
  EXPECT_EQ(screenRow(header, 10).substr(42), "AMORTIZATION TERM: 9.770001 YEARS");
}

const char* const kExtraDaysHeader =
    "                          SCHEDULE OF MONTHLY PAYMENTS\n"
    "                          ============================\n"
    "\n"
    "    BORROWER: JOHN Q. BORROWER            DATE OF LOAN: DECEMBER  1, 1984\n"
    "              12 ELM STREET               TOTAL LOAN AMOUNT:   $11,000.00\n"
    "              SPRINGFIELD                 ANNUAL INTEREST RATE: 12 %\n"
    "              IL                          INTEREST COMPUTED ON: 365 DAY YEAR\n"
    "              62704                       AMORTIZATION TERM: 1 YEARS\n"
    "                                          MONTHLY PAYMENT AMOUNT:  $888.49\n"
    "    LENDER:   FIRST LENDING BANK          MONTHLY DUE DATE: 15th\n"
    "              1 BANK PLAZA                FINAL PAYMENT DATE: DEC 15, 1985\n"
    "              CHICAGO                     TERM BEFORE BALLOON PYMT: N/A\n"
    "              IL                          PYMT TYPE: COMPUTED LEVEL PAYMENTS\n"
    "              60601\n"
    "\n"
    "    PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE\n"
    "    MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT\n"
    "    ========================================================================\n"
    "     Loan Amount     X         X            X            X       $11,000.00\n"
    "     Downpayment     X     1,000.00         X        1,000.00     10,000.00\n"
    "     Interest Payment  13 Extra Days       42.74        42.74     10,000.00\n"
    "\n"
    "                     >>----> PUSH ANY KEY TO CONTINUE <----<<\n"
    "\n"
    "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n";

// The loan was made in 1984 but the first payment falls in 1985, so the opening lines get a block
// of totals of their own: 1,000.00 principal and 42.74 interest. The twelfth payment is due in
// December 1985, so the year's totals run on into the grand totals with no pause between. Those
// include the opening lines: 661.86 + 42.74 = 704.60 interest and 11,000.00 principal.
const char* const kExtraDaysEnd =
    "    ------------------------------------------------------------------------\n"
    "    TOTALS FOR 1984        1,000.00        42.74     1,042.74\n"
    "    ------------------------------------------------------------------------\n"
    "     JAN 15, 1985    1       788.49       100.00       888.49      9,211.51\n"
    "     FEB 15, 1985    2       796.37        92.12       888.49      8,415.14\n"
    "     MAR 15, 1985    3       804.34        84.15       888.49      7,610.80\n"
    "     APR 15, 1985    4       812.38        76.11       888.49      6,798.42\n"
    "     MAY 15, 1985    5       820.51        67.98       888.49      5,977.91\n"
    "     JUN 15, 1985    6       828.71        59.78       888.49      5,149.20\n"
    "     JUL 15, 1985    7       837.00        51.49       888.49      4,312.20\n"
    "     AUG 15, 1985    8       845.37        43.12       888.49      3,466.83\n"
    "     SEP 15, 1985    9       853.82        34.67       888.49      2,613.01\n"
    "     OCT 15, 1985   10       862.36        26.13       888.49      1,750.65\n"
    "     NOV 15, 1985   11       870.98        17.51       888.49        879.67\n"
    "     DEC 15, 1985   12       879.67         8.80       888.47          0.00\n"
    "    ------------------------------------------------------------------------\n"
    "    TOTALS FOR 1985       10,000.00       661.86    10,661.86\n"
    "    ------------------------------------------------------------------------\n"
    "    ========================================================================\n"
    "    GRAND TOTALS          11,000.00       704.60    11,704.60\n"
    "    ========================================================================\n"
    "\n"
    "                     >>----> PUSH ANY KEY TO CONTINUE <----<<\n"
    "\n"
    "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n";

// Only one opening line is added here, so the title stands on row 2. The refund is 10,000 x 0.12 /
// 365 x 18 days = 59.18, shown negative inside the brackets both as interest and as total, and the
// balance stays at 10,000.00. Days below 10 are padded with a blank, in "JAN  1" as in the due
// date " 1st".
const char* const kRefundHeader =
    "\n"
    "                          SCHEDULE OF MONTHLY PAYMENTS\n"
    "                          ============================\n"
    "\n"
    "    BORROWER: JOHN Q. BORROWER            DATE OF LOAN: JANUARY 20, 1985\n"
    "              12 ELM STREET               TOTAL LOAN AMOUNT:   $10,000.00\n"
    "              SPRINGFIELD                 ANNUAL INTEREST RATE: 12 %\n"
    "              IL                          INTEREST COMPUTED ON: 365 DAY YEAR\n"
    "              62704                       AMORTIZATION TERM: 1 YEARS\n"
    "                                          MONTHLY PAYMENT AMOUNT:  $888.49\n"
    "    LENDER:   FIRST LENDING BANK          MONTHLY DUE DATE:  1st\n"
    "              1 BANK PLAZA                FINAL PAYMENT DATE: JAN  1, 1986\n"
    "              CHICAGO                     TERM BEFORE BALLOON PYMT: N/A\n"
    "              IL                          PYMT TYPE: COMPUTED LEVEL PAYMENTS\n"
    "              60601\n"
    "\n"
    "    PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE\n"
    "    MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT\n"
    "    ========================================================================\n"
    "     Loan Amount     X         X            X            X       $10,000.00\n"
    "     Interest Refund  18 Fewer Days   <   -59.18>  <   -59.18>    10,000.00\n"
    "\n"
    "                     >>----> PUSH ANY KEY TO CONTINUE <----<<\n"
    "\n"
    "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n";

// Loan and first payments fall in the same year, so the refund has no block of its own and lowers
// the totals for 1985. Eleven payments bring 653.06 interest, less 59.18 is 593.88; their sum of
// 9,773.39 falls likewise to 9,714.21. The refund line takes one row more than in the plain
// monthly loan, so the screen has scrolled one row further.
const char* const kRefundDecember =
    "              60601\n"
    "\n"
    "    PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE\n"
    "    MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT\n"
    "    ========================================================================\n"
    "     Loan Amount     X         X            X            X       $10,000.00\n"
    "     Interest Refund  18 Fewer Days   <   -59.18>  <   -59.18>    10,000.00\n"
    "     FEB  1, 1985    1       788.49       100.00       888.49      9,211.51\n"
    "     MAR  1, 1985    2       796.37        92.12       888.49      8,415.14\n"
    "     APR  1, 1985    3       804.34        84.15       888.49      7,610.80\n"
    "     MAY  1, 1985    4       812.38        76.11       888.49      6,798.42\n"
    "     JUN  1, 1985    5       820.51        67.98       888.49      5,977.91\n"
    "     JUL  1, 1985    6       828.71        59.78       888.49      5,149.20\n"
    "     AUG  1, 1985    7       837.00        51.49       888.49      4,312.20\n"
    "     SEP  1, 1985    8       845.37        43.12       888.49      3,466.83\n"
    "     OCT  1, 1985    9       853.82        34.67       888.49      2,613.01\n"
    "     NOV  1, 1985   10       862.36        26.13       888.49      1,750.65\n"
    "     DEC  1, 1985   11       870.98        17.51       888.49        879.67\n"
    "    ------------------------------------------------------------------------\n"
    "    TOTALS FOR 1985        9,120.33       593.88     9,714.21\n"
    "    ------------------------------------------------------------------------\n"
    "\n"
    "                     >>----> PUSH ANY KEY TO CONTINUE <----<<\n"
    "\n"
    "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n";

// Third pause. Interest is 3 % a quarter, 300.00 on the first 10,000.00, and the level payment for
// 12 quarters is 1,004.62. The two blank rows and the headings below the totals for 1985 were
// written when the second pause ended. A year's totals cover only its own rows: three payments in
// 1985 make 3,013.86, four in 1986 make 4,018.48.
const char* const kQuarterly1986 =
    "    MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT\n"
    "    ========================================================================\n"
    "     Loan Amount     X         X            X            X       $10,000.00\n"
    "     MAY 15, 1985    1       704.62       300.00     1,004.62      9,295.38\n"
    "     AUG 15, 1985    2       725.76       278.86     1,004.62      8,569.62\n"
    "     NOV 15, 1985    3       747.53       257.09     1,004.62      7,822.09\n"
    "    ------------------------------------------------------------------------\n"
    "    TOTALS FOR 1985        2,177.91       835.95     3,013.86\n"
    "    ------------------------------------------------------------------------\n"
    "\n"
    "\n"
    "    PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE\n"
    "    MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT\n"
    "    ========================================================================\n"
    "     FEB 15, 1986    4       769.96       234.66     1,004.62      7,052.13\n"
    "     MAY 15, 1986    5       793.06       211.56     1,004.62      6,259.07\n"
    "     AUG 15, 1986    6       816.85       187.77     1,004.62      5,442.22\n"
    "     NOV 15, 1986    7       841.35       163.27     1,004.62      4,600.87\n"
    "    ------------------------------------------------------------------------\n"
    "    TOTALS FOR 1986        3,221.22       797.26     4,018.48\n"
    "    ------------------------------------------------------------------------\n"
    "\n"
    "                     >>----> PUSH ANY KEY TO CONTINUE <----<<\n"
    "\n"
    "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n";

// Fourth pause. Between the totals for 1986 and the first row of 1987 there are just two blank
// rows: the third pause ended without repeating the headings, as those above the 1986 rows are
// still on the screen.
const char* const kQuarterly1987 =
    "\n"
    "\n"
    "    PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE\n"
    "    MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT\n"
    "    ========================================================================\n"
    "     FEB 15, 1986    4       769.96       234.66     1,004.62      7,052.13\n"
    "     MAY 15, 1986    5       793.06       211.56     1,004.62      6,259.07\n"
    "     AUG 15, 1986    6       816.85       187.77     1,004.62      5,442.22\n"
    "     NOV 15, 1986    7       841.35       163.27     1,004.62      4,600.87\n"
    "    ------------------------------------------------------------------------\n"
    "    TOTALS FOR 1986        3,221.22       797.26     4,018.48\n"
    "    ------------------------------------------------------------------------\n"
    "\n"
    "\n"
    "     FEB 15, 1987    8       866.59       138.03     1,004.62      3,734.28\n"
    "     MAY 15, 1987    9       892.59       112.03     1,004.62      2,841.69\n"
    "     AUG 15, 1987   10       919.37        85.25     1,004.62      1,922.32\n"
    "     NOV 15, 1987   11       946.95        57.67     1,004.62        975.37\n"
    "    ------------------------------------------------------------------------\n"
    "    TOTALS FOR 1987        3,625.50       392.98     4,018.48\n"
    "    ------------------------------------------------------------------------\n"
    "\n"
    "                     >>----> PUSH ANY KEY TO CONTINUE <----<<\n"
    "\n"
    "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n";

// Fifth pause. The headings are back above 1988, since those above 1986 have scrolled off by now.
// The last payment is a cent higher than the others this time: it takes the remaining 975.37 and
// 29.26 interest, which makes 1,004.63. The interest of the four years, 835.95 + 797.26 + 392.98 +
// 29.26, gives the grand total of 2,055.45.
const char* const kQuarterlyEnd =
    "\n"
    "\n"
    "     FEB 15, 1987    8       866.59       138.03     1,004.62      3,734.28\n"
    "     MAY 15, 1987    9       892.59       112.03     1,004.62      2,841.69\n"
    "     AUG 15, 1987   10       919.37        85.25     1,004.62      1,922.32\n"
    "     NOV 15, 1987   11       946.95        57.67     1,004.62        975.37\n"
    "    ------------------------------------------------------------------------\n"
    "    TOTALS FOR 1987        3,625.50       392.98     4,018.48\n"
    "    ------------------------------------------------------------------------\n"
    "\n"
    "\n"
    "    PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE\n"
    "    MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT\n"
    "    ========================================================================\n"
    "     FEB 15, 1988   12       975.37        29.26     1,004.63          0.00\n"
    "    ------------------------------------------------------------------------\n"
    "    TOTALS FOR 1988          975.37        29.26     1,004.63\n"
    "    ------------------------------------------------------------------------\n"
    "    ========================================================================\n"
    "    GRAND TOTALS          10,000.00     2,055.45    12,055.45\n"
    "    ========================================================================\n"
    "\n"
    "                     >>----> PUSH ANY KEY TO CONTINUE <----<<\n"
    "\n"
    "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n";

// The loan year has no payment, as the first is due in January 1986, yet its block of totals is
// printed with zeros. Interest for the first year is 12 % of 10,000.00, or 1,200.00, which leaves
// only 138.79 of the 1,338.79 for principal. No blank row or heading separates the block from the
// rows after it.
const char* const kAnnualRow12 =
    "              60601\n"
    "\n"
    "    PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE\n"
    "    MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT\n"
    "    ========================================================================\n"
    "     Loan Amount     X         X            X            X       $10,000.00\n"
    "    ------------------------------------------------------------------------\n"
    "    TOTALS FOR 1985            0.00         0.00         0.00\n"
    "    ------------------------------------------------------------------------\n"
    "     JAN 15, 1986    1       138.79     1,200.00     1,338.79      9,861.21\n"
    "     JAN 15, 1987    2       155.44     1,183.35     1,338.79      9,705.77\n"
    "     JAN 15, 1988    3       174.10     1,164.69     1,338.79      9,531.67\n"
    "     JAN 15, 1989    4       194.99     1,143.80     1,338.79      9,336.68\n"
    "     JAN 15, 1990    5       218.39     1,120.40     1,338.79      9,118.29\n"
    "     JAN 15, 1991    6       244.60     1,094.19     1,338.79      8,873.69\n"
    "     JAN 15, 1992    7       273.95     1,064.84     1,338.79      8,599.74\n"
    "     JAN 15, 1993    8       306.82     1,031.97     1,338.79      8,292.92\n"
    "     JAN 15, 1994    9       343.64       995.15     1,338.79      7,949.28\n"
    "     JAN 15, 1995   10       384.88       953.91     1,338.79      7,564.40\n"
    "     JAN 15, 1996   11       431.06       907.73     1,338.79      7,133.34\n"
    "     JAN 15, 1997   12       482.79       856.00     1,338.79      6,650.55\n"
    "\n"
    "                     >>----> PUSH ANY KEY TO CONTINUE <----<<\n"
    "\n"
    "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n";

// The remaining eight payments follow the repeated headings. The last one takes what is left,
// 1,195.19 and 143.42 interest, so it is 1,338.61 instead of 1,338.79. Nineteen level payments and
// this one add up to 26,775.62. The grand totals come right after the last row, without a block
// for the year 2005.
const char* const kAnnualEnd =
    "     JAN 15, 1993    8       306.82     1,031.97     1,338.79      8,292.92\n"
    "     JAN 15, 1994    9       343.64       995.15     1,338.79      7,949.28\n"
    "     JAN 15, 1995   10       384.88       953.91     1,338.79      7,564.40\n"
    "     JAN 15, 1996   11       431.06       907.73     1,338.79      7,133.34\n"
    "     JAN 15, 1997   12       482.79       856.00     1,338.79      6,650.55\n"
    "\n"
    "\n"
    "    PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE\n"
    "    MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT\n"
    "    ========================================================================\n"
    "     JAN 15, 1998   13       540.72       798.07     1,338.79      6,109.83\n"
    "     JAN 15, 1999   14       605.61       733.18     1,338.79      5,504.22\n"
    "     JAN 15, 2000   15       678.28       660.51     1,338.79      4,825.94\n"
    "     JAN 15, 2001   16       759.68       579.11     1,338.79      4,066.26\n"
    "     JAN 15, 2002   17       850.84       487.95     1,338.79      3,215.42\n"
    "     JAN 15, 2003   18       952.94       385.85     1,338.79      2,262.48\n"
    "     JAN 15, 2004   19     1,067.29       271.50     1,338.79      1,195.19\n"
    "     JAN 15, 2005   20     1,195.19       143.42     1,338.61          0.00\n"
    "    ========================================================================\n"
    "    GRAND TOTALS          10,000.00    16,775.62    26,775.62\n"
    "    ========================================================================\n"
    "\n"
    "                     >>----> PUSH ANY KEY TO CONTINUE <----<<\n"
    "\n"
    "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n";

TEST_F(ScreenScheduleTest, ExtraDaysWithDownpaymentAndTheLoanYearTotals) {
  TypedLoan loan;
  loan.gross = "11000";
  loan.downpayment = "1000";
  // A month can be typed by name, as here, or by number, as in the refund test. The first due date
  // lies more than a month after the loan date, which brings up the extra interest.
  loan.loanDate = {"DEC", "1", "1984"};
  loan.firstDue = {"JAN", "15", "1985"};
  // The step in the last argument answers the interest notice, which comes before the destination
  // screen. There are only two pauses, the header and the end: twelve payments finish in December
  // 1985, so the year's end is the schedule's end too.
  expectPauses(loan, 2, {{0, kExtraDaysHeader}, {1, kExtraDaysEnd}},
               {{"AS A <REFUND> IF IT IS OWED", "x"}});
}

TEST_F(ScreenScheduleTest, FewerDaysShowTheRefundInsideTheBrackets) {
  TypedLoan loan;
  // Twelve days before the first due date, so the first period is shorter than a month and
  // interest is owed back.
  loan.loanDate = {"1", "20", "1985"};
  loan.firstDue = {"2", "1", "1985"};
  // The same notice comes up as for extra days and takes the same key. The third pause, after the
  // last payment in January 1986, has to be there but is not compared.
  expectPauses(loan, 3, {{0, kRefundHeader}, {1, kRefundDecember}},
               {{"AS A <REFUND> IF IT IS OWED", "x"}});
}

TEST_F(ScreenScheduleTest, QuarterlyLoanRepeatsTheHeadingsAfterEverySecondPause) {
  TypedLoan loan;
  loan.frequency = "Q";
  loan.termOrPayment = "3";
  // The first due date is a quarter and a day after the loan date, yet no interest line appears
  // and no notice is scripted; the opening shows the loan amount alone.
  loan.loanDate = {"2", "14", "1985"};
  loan.firstDue = {"5", "15", "1985"};
  // Pauses after the header and after each November row; the headings come
  // back after the second (1985) and the fourth (1987), not after the third.
  expectPauses(loan, 5, {{2, kQuarterly1986}, {3, kQuarterly1987}, {4, kQuarterlyEnd}});
}

TEST_F(ScreenScheduleTest, AnnualLoanPausesAfterFifteenLines) {
  TypedLoan loan;
  loan.frequency = "A";
  loan.termOrPayment = "20";
  // Each payment is due in January, so a pause at the last payment of a year would come after each
  // single row. The annual listing therefore pauses by the number of lines: at the header, after
  // payment 12 and after the grand totals.
  loan.firstDue = {"1", "15", "1986"};
  // The loan-year block and twelve rows make 15 lines; no year totals.
  expectPauses(loan, 3, {{1, kAnnualRow12}, {2, kAnnualEnd}});
}

}  // namespace
}  // namespace vel

// The interest-adjustment explanation as the user sees it, for a first period
// with extra days and one with fewer days, and no screen for a normal one.
#include "schedule/adjustment_screen.hpp"

#include <gtest/gtest.h>

#include "support/console_fixture.hpp"
#include "support/loans.hpp"
#include "support/screen_golden.hpp"

namespace vel::schedule {
namespace {

using testing::date;
using testing::dbl;
using testing::screenRow;
using testing::screenTextIs;
using testing::sgl;

// Drives the interest-adjustment step on a scripted console and checks what it shows, what it
// leaves in the adjustment and what reaches the schedule totals. Each test builds a loan with its
// derived quantities, passes it to setupSchedule and hands the resulting setup, with the same
// adjustment, to computeInterestAdjustment. The text below is the complete screen for the
// extra-days case; the other tests compare single rows, counted from 1.
const char* const kExtraDays =
    "YOU HAVE SELECTED MONTHLY PAYMENTS. THIS WOULD NORMALLY REQUIRE THE 1ST\n"
    "PAYMENT TO BE MADE WITHIN 30 OR 31 DAYS OF THE DATE THE LOAN WAS MADE. THE\n"
    "COMPUTER COMPUTES THE FIRST MONTH'S INTEREST ON THE LOAN PAYMENT SCHEDULE\n"
    "ASSUMING THAT A FULL 30 OR 31 DAY TIME INTERVAL WILL OCCUR. THIS WILL NOT\n"
    "HAPPEN WITH THE DATES THAT YOU HAVE SPECIFIED. THEREFORE AN INTEREST PAYMENT\n"
    "ADJUSTMENT BETWEEN THE PARTIES IS REQUIRED AS SET FORTH BELOW:\n"
    "\n"
    "YOU LOAN DATE IS: 12 / 1 / 1984      YOUR 1ST PAYMENT DATE IS: 1 / 15 / 1985\n"
    "\n"
    "THIS IS A NET DIFFERENCE OF 44 DAYS, WHICH IS 13 DAYS MORE THAN 31 DAYS.\n"
    "\n"
    "THEREFORE THE BORROWER: JOHN Q. BORROWER,\n"
    "SHOULD PAY THE LENDER: FIRST LENDING BANK,\n"
    "THE SUM OF:    $42.74 AS AN INTEREST ADJUSTMENT FOR THE 13 EXTRA DAYS THE\n"
    "MONEY IS ACTUALLY BORROWED BEFORE THE 1ST PAYMENT IS DUE.\n"
    "\n"
    "YOU MAY WANT TO WRITE DOWN THIS INTEREST ADJUSTMENT FIGURE AND WHO IS TO PAY WHO\n"
    "BEFORE YOU CONTINUE BECAUSE THE LOAN PAYMENT SCHEDULE WILL ONLY SHOW THE\n"
    "INTEREST ADJUSTMENT FIGURE AS A PAYMENT IF IT IS OWED BY BORROWER TO THE LENDER\n"
    "AND AS A <REFUND> IF IT IS OWED BY THE LENDER TO THE BORROWER.\n"
    "\n"
    "\n"
    "                            PUSH ANY KEY TO CONTINUE\n";

class AdjustmentScreenTest : public vel::testing::ConsoleTest {
 protected:
  // The default loan of 10000 at 12 % is what the expected sums rest on: a day's interest is 10000
  // x 0.12 / 365 = 3.28767. The derived quantities are worked out here, before a test passes the
  // record to setupSchedule.
  LoanRecord loan(EntryDate made, EntryDate due, PaymentFrequency frequency,
                  const char* gross = "10000", const char* rate = "12") {
    LoanRecord r = testing::loanOf(
        {.frequency = frequency, .gross = gross, .rate = rate, .made = made, .due = due});
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; after a failure here the test still runs on.
    EXPECT_EQ(deriveLoanQuantities(r), LoanOutcome::Done);
    return r;
  }
  // Passed to both calls and read back afterwards. GoogleTest builds a new fixture for each test,
  // so no amount carries over from one test to the next.
  InterestAdjustment adjustment;
};

TEST_F(AdjustmentScreenTest, ExtraDaysTheBorrowerPays) {
  LoanRecord r = loan(date(12, "1", "1984"), date(1, "15", "1985"), PaymentFrequency::Monthly);
  ScheduleSetup setup = setupSchedule(r, adjustment);
  // The key is queued before the call, since the screen ends on a key press and the test has no
  // chance to type while the call runs.
  m.terminal.type("x");
  computeInterestAdjustment(con, r, adjustment, setup);
  EXPECT_TRUE(screenTextIs(con.screen(), kExtraDays));
  EXPECT_TRUE(m.terminal.pending.empty()) << "the key press ends the screen";
  EXPECT_EQ(m.terminal.bells, 1);
  // 13 days x 3.28767 = 42.7397, held already rounded to the cent and not only shown so.
  EXPECT_EQ(adjustment.amount, dbl("42.74"));
  // What the borrower owes counts as interest and as a payment in the totals before the first
  // regular payment.
  EXPECT_EQ(setup.yearTotals.interest, dbl("42.74"));
  EXPECT_EQ(setup.grandTotals.payment, dbl("42.74"));
}

TEST_F(AdjustmentScreenTest, FewerDaysTheLenderRefunds) {
  LoanRecord r = loan(date(1, "20", "1985"), date(2, "1", "1985"), PaymentFrequency::Monthly);
  ScheduleSetup setup = setupSchedule(r, adjustment);
  m.terminal.type("x");
  computeInterestAdjustment(con, r, adjustment, setup);
  const platform::Screen& s = con.screen();
  EXPECT_EQ(screenRow(s, 8),
            "YOU LOAN DATE IS: 1 / 20 / 1985      YOUR 1ST PAYMENT DATE IS: 2 / 1 / 1985");
  // The difference is taken from the nearer end of the 30 to 31 day range: 12 days are 18 below
  // 30, while the 44 days of the extra-days case are 13 above 31.
  EXPECT_EQ(screenRow(s, 10),
            "THIS IS A NET DIFFERENCE OF 12 DAYS, WHICH IS 18 DAYS LESS THAN 30 DAYS.");
  // Lender and borrower change places against the extra-days text, as the money now goes the other
  // way.
  EXPECT_EQ(screenRow(s, 12), "THEREFORE THE LENDER: FIRST LENDING BANK,");
  EXPECT_EQ(screenRow(s, 13), "SHOULD PAY THE BORROWER: JOHN Q. BORROWER,");
  // The amount is shown positive; the refund is kept negative.
  EXPECT_EQ(screenRow(s, 14),
            "THE SUM OF:    $59.18 AS AN INTEREST ADJUSTMENT FOR THE 18 FEWER DAYS THE");
  EXPECT_EQ(screenRow(s, 23), "                            PUSH ANY KEY TO CONTINUE");
  EXPECT_EQ(adjustment.kind, AdjustmentKind::FewerDays);
  // 18 days x 3.28767 = 59.178, rounded to 59.18; the minus sign marks the refund, and the totals
  // take it over as a negative payment.
  EXPECT_EQ(adjustment.amount, dbl("-59.18"));
  EXPECT_EQ(setup.yearTotals.payment, dbl("-59.18"));
}

TEST_F(AdjustmentScreenTest, QuarterlyTextsAndTheUnroundedAmount) {
  // 1 JAN to 15 APR 1985 is 104 days: 13 more than a quarter's 91.
  LoanRecord r = loan(date(1, "1", "1985"), date(4, "15", "1985"), PaymentFrequency::Quarterly);
  ScheduleSetup setup = setupSchedule(r, adjustment);
  m.terminal.type("x");
  computeInterestAdjustment(con, r, adjustment, setup);
  const platform::Screen& s = con.screen();
  // The frequency changes the wording in three places: the kind of payments, the usual range of
  // days and the name of the first period.
  EXPECT_EQ(screenRow(s, 1),
            "YOU HAVE SELECTED QUARTERLY PAYMENTS. THIS WOULD NORMALLY REQUIRE THE 1ST");
  EXPECT_EQ(screenRow(s, 2),
            "PAYMENT TO BE MADE WITHIN 90 OR 91 DAYS OF THE DATE THE LOAN WAS MADE. THE");
  EXPECT_EQ(screenRow(s, 3),
            "COMPUTER COMPUTES THE FIRST QUARTER'S INTEREST ON THE LOAN PAYMENT SCHEDULE");
  EXPECT_EQ(screenRow(s, 10),
            "THIS IS A NET DIFFERENCE OF 104 DAYS, WHICH IS 13 DAYS MORE THAN 91 DAYS.");
}

// 2 x 182983.62 x the daily rate of 10 % is 100.264998, just below the half
// cent: the daily rate factor is the single nearest to 2.73972601E-05, not
// the one above it, which gives 100.265008.
TEST_F(AdjustmentScreenTest, TheSumOfALargeLoanToTheCent) {
  // The daily rate factor is per percent of rate, so the sum is 2 x 182983.62 x 10 x
  // 2.73972601E-05. An error in the last digit of a single is enough to turn 100.26 into 100.27.
  LoanRecord r = loan(date(1, "1", "1990"), date(2, "3", "1990"), PaymentFrequency::Monthly,
                      "182983.62", "10");
  ScheduleSetup setup = setupSchedule(r, adjustment);
  m.terminal.type("x");
  computeInterestAdjustment(con, r, adjustment, setup);
  EXPECT_EQ(screenRow(con.screen(), 10),
            "THIS IS A NET DIFFERENCE OF 33 DAYS, WHICH IS 2 DAYS MORE THAN 31 DAYS.");
  // The sum is right-aligned: three blanks before $100.26 where $42.74 has four, so the text after
  // it stays in its column.
  EXPECT_EQ(screenRow(con.screen(), 14),
            "THE SUM OF:   $100.26 AS AN INTEREST ADJUSTMENT FOR THE 2 EXTRA DAYS THE");
  EXPECT_EQ(adjustment.amount, dbl("100.26"));
  EXPECT_EQ(setup.grandTotals.payment, dbl("100.26"));
}

TEST_F(AdjustmentScreenTest, ANormalFirstPeriodShowsNothingAndKeepsTheHeldAdjustment) {
  LoanRecord r = loan(date(12, "15", "1984"), date(1, "15", "1985"), PaymentFrequency::Monthly);
  // An adjustment held from before, 2 days x 3.28767 = 6.58, set ahead of both calls so that a
  // reset in either would show.
  adjustment = {AdjustmentKind::ExtraDays, sgl("2"), dbl("6.58")};
  ScheduleSetup setup = setupSchedule(r, adjustment);
  // A marker that clearing or redrawing the screen would remove. No key is queued, as none should
  // be asked for.
  con.writeAt(1, 1, "BEFORE");
  computeInterestAdjustment(con, r, adjustment, setup);
  EXPECT_EQ(screenRow(con.screen(), 1), "BEFORE");
  EXPECT_EQ(m.terminal.bells, 0);
  EXPECT_EQ(adjustment.amount, dbl("6.58"));
  // The held amount still counts in the totals although no screen is shown.
  EXPECT_EQ(setup.yearTotals.interest, dbl("6.58"));
}

}  // namespace
}  // namespace vel::schedule

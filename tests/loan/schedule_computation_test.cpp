// The schedule computation: derived quantities, the setup of a pass, the
// interest adjustment, and the rows and totals the producer hands over, in
// exact cents; every schedule is also checked row by row against a reference
// worked in whole cents with the exact period rate.
#include "loan/schedule_computation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/run_error.hpp"
#include "support/exact.hpp"
#include "support/loans.hpp"

namespace vel {
namespace {

using namespace testing;

// Everything a pass hands over, in order.
struct Event {
  char kind;  // R row, Y year totals, G grand totals, A after row
  ScheduleRow row;
  Single year;
  ScheduleTotals totals;
  bool finalRow = false;
};

class Recorder : public ScheduleSink {
 public:
  std::vector<Event> events;
  void row(const ScheduleRow& r) override { events.push_back({'R', r, {}, {}}); }
  void yearTotals(Single year, const ScheduleTotals& t) override {
    events.push_back({'Y', {}, year, t});
  }
  void grandTotals(const ScheduleTotals& t) override { events.push_back({'G', {}, {}, t}); }
  void afterRow(const ScheduleRow& r, bool finalRow) override {
    events.push_back({'A', r, {}, {}, finalRow});
  }

  std::vector<ScheduleRow> rows() const {
    std::vector<ScheduleRow> out;
    for (const auto& e : events)
      if (e.kind == 'R') out.push_back(e.row);
    return out;
  }
  // The order of the items: "R1 FEB 1985" for a row, "Y1985", "G", "A" (or
  // "A!" after the final row), joined by blanks.
  std::string trace() const {
    std::string t;
    for (const auto& e : events) {
      if (!t.empty()) t += ' ';
      switch (e.kind) {
        case 'R':
          t += "R" + std::to_string(e.row.paymentNumber) + " " +
               std::string(monthAbbreviation(e.row.dueDate.month)) +
               plainNumberText(e.row.dueDate.year);
          break;
        case 'Y':
          t += "Y" + plainNumberText(e.year).substr(1);
          break;
        case 'G':
          t += "G";
          break;
        default:
          t += e.finalRow ? "A!" : "A";
      }
    }
    return t;
  }
};

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct Pass {
  LoanRecord record;
  ScheduleSetup setup;
  InterestAdjustment adjustment;
  Recorder out;
};

// Derives, sets up, settles the adjustment of an odd first period as the
// schedule pass does (without its screen) and produces the schedule.
Pass run(const LoanSpec& spec) {
  Pass p{loanOf(spec), {}, {}, {}};
  EXPECT_EQ(deriveLoanQuantities(p.record), LoanOutcome::Done);
  p.setup = setupFirstPass(p.record, p.adjustment);
  produceSchedule(p.record, p.setup, p.out);
  return p;
}

// Whole cents of an amount that must be exactly a cents value.
long long cents(Double v) {
  long long c = std::llround(v.toNative() * 100);
  std::string text = (c < 0 ? "-" : "") + std::to_string(std::llabs(c) / 100) + "." +
                     (std::llabs(c) % 100 < 10 ? "0" : "") + std::to_string(std::llabs(c) % 100);
  EXPECT_EQ(v, dbl(text.c_str())) << "not rounded to cents: " << plainNumberText(v);
  return c;
}

struct Cents {
  long long principal = 0, interest = 0, payment = 0;
  bool operator==(const Cents&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Cents& c) {
  return os << c.principal << "/" << c.interest << "/" << c.payment;
}
Cents cents(const ScheduleTotals& t) {
  return {cents(t.principal), cents(t.interest), cents(t.payment)};
}

// The rows worked in whole cents from the exact period rate (a single widened),
// rounding half up at each stored amount; then the totals as sums over the
// rows of each calendar year, the downpayment and adjustment in the loan year.
void expectMatchesReference(const Pass& p) {
  const LoanParameters& loan = p.record.loan;
  const std::vector<ScheduleRow> rows = p.out.rows();
  const int final = roundToInteger(p.setup.finalPaymentNumber);
  ASSERT_EQ(static_cast<int>(rows.size()), final);
  int exp2 = 0;
  const double rate = loan.periodRate[frequencyIndex(loan.frequencyCode)].toNative();
  const auto mantissa = static_cast<__int128>(std::ldexp(std::frexp(rate, &exp2), 24));
  const int shift = 24 - exp2;  // rate = mantissa / 2^shift
  const bool zeroRate = loan.annualRate.isZero();
  long long balance = cents(loan.netAmount);
  const long long payment = cents(loan.payment);
  const long long count = roundToInteger(loan.paymentCount);
  std::map<long long, Cents> years;
  const long long loanYear = std::llround(p.record.loanDate.year.toNative());
  years[loanYear] = {cents(loan.downpayment), cents(p.adjustment.amount),
                     cents(loan.downpayment) + cents(p.adjustment.amount)};
  for (int r = 1; r <= final; ++r) {
    const ScheduleRow& row = rows[static_cast<std::size_t>(r - 1)];
    long long interest =
        zeroRate
            ? 0
            : static_cast<long long>((balance * mantissa + (__int128(1) << (shift - 1))) >> shift);
    long long principal = loan.paymentType == D ? (2 * cents(loan.netAmount) + count) / (2 * count)
                                                : payment - interest;
    if (r == final) principal = balance;
    balance -= principal;
    ASSERT_EQ(row.paymentNumber, r);
    ASSERT_EQ(cents(row.interest), interest) << "row " << r;
    ASSERT_EQ(cents(row.principal), principal) << "row " << r;
    ASSERT_EQ(cents(row.payment), principal + interest) << "row " << r;
    ASSERT_EQ(cents(row.balance), balance) << "row " << r;
    ASSERT_EQ(row.dueDate.day, p.record.firstDueDate.day);
    Cents& y = years[std::llround(row.dueDate.year.toNative())];
    y.principal += principal;
    y.interest += interest;
    y.payment += principal + interest;
  }
  Cents grand;
  for (const auto& [year, sums] : years) {
    grand.principal += sums.principal;
    grand.interest += sums.interest;
    grand.payment += sums.payment;
  }
  // The loan-year totals come first when that year has no rows; otherwise the
  // downpayment and adjustment count in the first year's totals.
  std::map<long long, Cents> handed;
  for (const auto& e : p.out.events) {
    if (e.kind == 'Y') handed[std::llround(e.year.toNative())] = cents(e.totals);
    if (e.kind == 'G') {
      EXPECT_EQ(cents(e.totals), grand);
    }
  }
  if (loan.frequencyCode == A) {
    // Annual schedules hand over the loan year's totals only.
    if (p.record.loanDate.year != p.record.firstDueDate.year) {
      years = {{loanYear, years[loanYear]}};
    } else {
      years.clear();
    }
  }
  EXPECT_EQ(handed, years);
}

TEST(ScheduleComputation, LevelLoanOfTwelveMonthlyRows) {
  Pass p = run({M, L, "10000", "12", "1", date(1, "1", "1985"), date(2, "1", "1985")});
  EXPECT_EQ(p.record.loan.payment, dbl("888.49"));
  const auto rows = p.out.rows();
  ASSERT_EQ(rows.size(), 12u);
  const struct {
    int index;
    const char *principal, *interest, *payment, *balance;
  } want[] = {{0, "788.49", "100.00", "888.49", "9211.51"},
              {1, "796.37", "92.12", "888.49", "8415.14"},
              {11, "879.67", "8.80", "888.47", "0"}};
  for (const auto& w : want) {
    const ScheduleRow& r = rows[w.index];
    EXPECT_EQ(r.principal, dbl(w.principal)) << w.index;
    EXPECT_EQ(r.interest, dbl(w.interest)) << w.index;
    EXPECT_EQ(r.payment, dbl(w.payment)) << w.index;
    EXPECT_EQ(r.balance, dbl(w.balance)) << w.index;
  }
  EXPECT_EQ(p.out.trace(),
            "R1 FEB 1985 A R2 MAR 1985 A R3 APR 1985 A R4 MAY 1985 A R5 JUN 1985 A "
            "R6 JUL 1985 A R7 AUG 1985 A R8 SEP 1985 A R9 OCT 1985 A R10 NOV 1985 A "
            "R11 DEC 1985 Y1985 A R12 JAN 1986 Y1986 G A!");
  const auto& events = p.out.events;
  EXPECT_EQ(cents(events[21].totals), (Cents{912033, 65306, 977339}));  // 1985
  EXPECT_EQ(cents(events[24].totals), (Cents{87967, 880, 88847}));      // 1986
  EXPECT_EQ(cents(events[25].totals), (Cents{1000000, 66186, 1066186}));
  expectMatchesReference(p);
}

TEST(ScheduleComputation, DecreasingPayments) {
  Pass p = run({M, D, "12000", "12", "1", date(1, "1", "1985"), date(2, "1", "1985")});
  EXPECT_EQ(decreasingInitialPayment(p.record), dbl("1120"));
  const auto rows = p.out.rows();
  ASSERT_EQ(rows.size(), 12u);
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(rows[k].principal, dbl("1000")) << k;
    EXPECT_EQ(cents(rows[k].interest), 12000 - 1000 * k) << k;
  }
  EXPECT_EQ(rows[11].payment, dbl("1010"));
  EXPECT_EQ(rows[11].balance, Double());
  expectMatchesReference(p);
}

TEST(ScheduleComputation, BalloonAfterFiveAndAHalfYearsOfAThirtyYearLoan) {
  Pass p =
      run({M, L, "100000", "10", "30", date(12, "1", "1989"), date(1, "1", "1990"), "0", "5.5"});
  EXPECT_EQ(p.record.loan.paymentCount, sgl("360"));
  EXPECT_EQ(p.setup.balloonCount, sgl("66"));
  EXPECT_EQ(p.setup.finalPaymentNumber, sgl("66"));
  EXPECT_EQ(p.setup.finalDueDate.month, 6);
  EXPECT_EQ(p.setup.finalDueDate.year, sgl("1995"));
  const auto rows = p.out.rows();
  ASSERT_EQ(rows.size(), 66u);
  EXPECT_EQ(rows[65].principal, rows[64].balance);  // the balloon clears the loan
  EXPECT_GT(rows[65].principal, dbl("90000"));
  EXPECT_EQ(rows[65].balance, Double());
  EXPECT_TRUE(endsWith(p.out.trace(), "R65 MAY 1995 A R66 JUN 1995 Y1995 G A!"));
  expectMatchesReference(p);
}

TEST(ScheduleComputation, SpecifiedPaymentAtZeroPercent) {
  Pass p = run({M, SP, "1000", "0", "300", date(1, "1", "1985"), date(2, "1", "1985")});
  EXPECT_EQ(p.record.loan.paymentCount, sgl("3"));
  EXPECT_EQ(p.record.loan.termYears, sgl("0.25"));
  const auto rows = p.out.rows();
  ASSERT_EQ(rows.size(), 3u);
  const char* payments[] = {"300", "300", "400"};
  const char* balances[] = {"700", "400", "0"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(rows[k].payment, dbl(payments[k])) << k;
    EXPECT_EQ(rows[k].principal, dbl(payments[k])) << k;
    EXPECT_EQ(rows[k].interest, Double()) << k;
    EXPECT_EQ(rows[k].balance, dbl(balances[k])) << k;
  }
  EXPECT_EQ(p.out.trace(), "R1 FEB 1985 A R2 MAR 1985 A R3 APR 1985 Y1985 G A!");
  expectMatchesReference(p);
}

TEST(ScheduleComputation, ACountThatRoundsToZeroHasNoRows) {
  // 2500.00 a month on 1000.00 at 12 %: 0.4 payments, rounded to none.
  const struct {
    LoanSpec spec;
    const char* trace;
    int finalMonth;
    const char* finalYear;
  } cases[] = {
      {{M, SP, "1000", "12", "2500", date(1, "1", "1985"), date(1, "15", "1985")}, "", 12, "1984"},
      // The loan-year totals still come when the loan year is earlier.
      {{M, SP, "1000", "12", "2500", date(12, "15", "1984"), date(1, "15", "1985"), "100"},
       "Y1984",
       12,
       "1984"},
      {{Q, SP, "1000", "12", "5000", date(1, "1", "1985"), date(2, "1", "1985")}, "", 11, "1984"},
      {{A, SP, "1000", "12", "5000", date(1, "1", "1985"), date(3, "1", "1985")}, "", 3, "1984"},
  };
  for (const auto& c : cases) {
    Pass p = run(c.spec);
    EXPECT_EQ(p.record.loan.paymentCount, Single());
    EXPECT_EQ(p.setup.finalPaymentNumber, Single());
    EXPECT_EQ(p.out.trace(), c.trace);
    EXPECT_EQ(p.setup.finalDueDate.month, c.finalMonth);
    EXPECT_EQ(p.setup.finalDueDate.year, sgl(c.finalYear));
    // A printed copy closes such a pass as after a final row: the grand
    // totals of the opening amounts, and afterRow for a final row 0.
    Recorder closed;
    ScheduleProducer(p.record, p.setup, ScheduleProducer::EmptyPass::AsAfterAFinalRow).run(closed);
    EXPECT_EQ(closed.trace(), std::string(c.trace) + (*c.trace ? " " : "") + "G A!");
    EXPECT_EQ(closed.events.back().row.paymentNumber, 0);
    EXPECT_EQ(closed.events[closed.events.size() - 2].totals.payment, p.setup.grandTotals.payment);
  }
  // With payments the choice changes nothing.
  Pass full = run({M, SP, "1000", "12", "300", date(1, "1", "1985"), date(2, "1", "1985")});
  Recorder closed;
  ScheduleProducer(full.record, full.setup, ScheduleProducer::EmptyPass::AsAfterAFinalRow)
      .run(closed);
  EXPECT_EQ(closed.trace(), full.out.trace());
}

TEST(ScheduleComputation, LoanMadeInTheYearBeforeTheFirstPayment) {
  // 1 DEC 1984 to 15 JAN 1985 is 44 days: 13 more than a month.
  Pass p = run({M, L, "11000", "12", "1", date(12, "1", "1984"), date(1, "15", "1985"), "1000"});
  EXPECT_EQ(p.adjustment.kind, AdjustmentKind::ExtraDays);
  EXPECT_EQ(p.adjustment.days, sgl("13"));
  EXPECT_EQ(p.adjustment.amount, dbl("42.74"));
  EXPECT_EQ(p.out.trace().substr(0, 17), "Y1984 R1 JAN 1985");
  EXPECT_TRUE(endsWith(p.out.trace(), "A R12 DEC 1985 Y1985 G A!"));
  const auto& events = p.out.events;
  EXPECT_EQ(cents(events[0].totals), (Cents{100000, 4274, 104274}));
  // 1985 starts from zero; December is also the final row, handed over once.
  EXPECT_EQ(cents(events[events.size() - 3].totals), (Cents{1000000, 66186, 1066186}));
  EXPECT_EQ(cents(events[events.size() - 2].totals), (Cents{1100000, 70460, 1170460}));
  expectMatchesReference(p);
}

TEST(ScheduleComputation, AdjustmentInTheFirstPaymentYearCountsInItsTotals) {
  // 20 JAN to 1 FEB 1985: 12 days, 18 fewer than a month; the lender refunds.
  Pass p = run({M, L, "10000", "12", "1", date(1, "20", "1985"), date(2, "1", "1985"), "0"});
  EXPECT_EQ(p.adjustment.kind, AdjustmentKind::FewerDays);
  EXPECT_EQ(p.adjustment.days, sgl("18"));
  EXPECT_EQ(p.adjustment.amount, dbl("-59.18"));
  EXPECT_EQ(p.out.events[0].kind, 'R');
  expectMatchesReference(p);
}

TEST(ScheduleComputation, YearTotalsFollowTheDueMonths) {
  const struct {
    LoanSpec spec;
    const char* trace;
  } cases[] = {
      // Monthly from 31 JAN: day 31 in every row.
      {{M, L, "1200", "0", "0.25", date(1, "1", "1985"), date(1, "31", "1985")},
       "R1 JAN 1985 A R2 FEB 1985 A R3 MAR 1985 Y1985 G A!"},
      // Monthly from November: after every December row and the final one.
      {{M, L, "1200", "6", "0.5", date(10, "1", "1985"), date(11, "1", "1985")},
       "R1 NOV 1985 A R2 DEC 1985 Y1985 A R3 JAN 1986 A R4 FEB 1986 A R5 MAR 1986 A "
       "R6 APR 1986 Y1986 G A!"},
      // Quarterly from month 11: 11, 2, 5, 8; totals after each November row.
      {{Q, L, "5000", "8", "1.5", date(8, "1", "1985"), date(11, "1", "1985")},
       "R1 NOV 1985 Y1985 A R2 FEB 1986 A R3 MAY 1986 A R4 AUG 1986 A R5 NOV 1986 Y1986 A "
       "R6 FEB 1987 Y1987 G A!"},
      // Semi-annual in March and September: after each September row.
      {{S, D, "6000", "9", "2", date(9, "15", "1984"), date(3, "15", "1985")},
       "Y1984 R1 MAR 1985 A R2 SEP 1985 Y1985 A R3 MAR 1986 A R4 SEP 1986 Y1986 G A!"},
      // Annual: no year totals but the loan year's.
      {{A, L, "3000", "10", "3", date(6, "1", "1984"), date(6, "1", "1985")},
       "Y1984 R1 JUN 1985 A R2 JUN 1986 A R3 JUN 1987 G A!"},
      {{A, SP, "3000", "10", "1200", date(1, "1", "1985"), date(12, "31", "1985")},
       "R1 DEC 1985 A R2 DEC 1986 A R3 DEC 1987 G A!"},
      // A balloon of 0.1 year is no balloon for quarterly payments.
      {{Q, L, "4000", "0", "1", date(1, "1", "1985"), date(4, "1", "1985"), "0", "0.1"},
       "R1 APR 1985 A R2 JUL 1985 A R3 OCT 1985 Y1985 A R4 JAN 1986 Y1986 G A!"},
  };
  for (const auto& c : cases) {
    Pass p = run(c.spec);
    EXPECT_EQ(p.out.trace(), c.trace);
    expectMatchesReference(p);
  }
  Pass day31 = run(cases[0].spec);
  for (const auto& row : day31.out.rows()) EXPECT_EQ(row.dueDate.day, sgl("31"));
}

TEST(ScheduleComputation, LongSchedulesMatchTheReference) {
  const LoanSpec specs[] = {
      {M, L, "250000", "7.25", "30", date(3, "10", "1990"), date(4, "10", "1990"), "25000"},
      {Q, SP, "80000", "9.5", "2500", date(6, "30", "1991"), date(10, "1", "1991")},
      {S, D, "150000", "11.75", "25", date(1, "5", "1992"), date(7, "5", "1992")},
      {A, L, "40000", "13.5", "20", date(5, "1", "1993"), date(4, "1", "1994"), "0", "12.5"},
      {M, SP, "10000", "12", "100", date(2, "1", "1985"), date(3, "1", "1985")},  // 1770 rows
  };
  for (const auto& spec : specs) expectMatchesReference(run(spec));
}

TEST(ScheduleComputation, DerivedQuantities) {
  // A specified payment not above the first interest is refused until a larger one comes.
  LoanRecord r = loanOf({A, SP, "1000", "12.5", "125", date(1, "1", "1985"), date(1, "1", "1986")});
  EXPECT_EQ(deriveLoanQuantities(r), LoanOutcome::PaymentTooSmall);
  EXPECT_EQ(r.loan.firstInterest, dbl("125"));
  r.loan.payment = dbl("125.01");
  EXPECT_EQ(deriveLoanQuantities(r), LoanOutcome::Done);
  EXPECT_EQ(r.loan.paymentCount, sgl("80"));
  // Decreasing payments keep their payment, rounded; a count of 0 is no error here.
  LoanRecord d = loanOf(
      {M, D, "1000.004", "10", "0.04", date(1, "1", "1985"), date(2, "1", "1985"), "100.006"});
  d.loan.payment = dbl("12.345");
  EXPECT_EQ(deriveLoanQuantities(d), LoanOutcome::Done);
  EXPECT_EQ(d.loan.paymentCount, Single());
  EXPECT_EQ(d.loan.payment, dbl("12.35"));
  EXPECT_EQ(d.loan.grossAmount, dbl("1000"));
  EXPECT_EQ(d.loan.netAmount, dbl("899.99"));
  EXPECT_EQ(d.loan.periodRate[3], widenToDouble(sgl("0.1")));
  // A level loan of no payments divides by zero; a count beyond 32767 overflows.
  LoanRecord l = loanOf({M, L, "1000", "10", "0.04", date(1, "1", "1985"), date(2, "1", "1985")});
  EXPECT_EQ(errorOf([&] { deriveLoanQuantities(l); }), 11);
  LoanRecord s =
      loanOf({M, SP, "1000000", "0.01", "8.34", date(1, "1", "1985"), date(2, "1", "1985")});
  EXPECT_EQ(errorOf([&] { deriveLoanQuantities(s); }), 6);
}

TEST(ScheduleComputation, SetupOfAPass) {
  LoanRecord r =
      loanOf({M, L, "10000", "12", "1", date(1, "1", "1985"), date(2, "22", "1985"), "500"});
  ASSERT_EQ(deriveLoanQuantities(r), LoanOutcome::Done);
  InterestAdjustment held{AdjustmentKind::ExtraDays, sgl("3"), dbl("9.87")};
  ScheduleSetup s = setupSchedule(r, held);
  EXPECT_EQ(s.balance, dbl("9500"));
  EXPECT_EQ(s.totalsYear, sgl("1985"));
  EXPECT_EQ(s.yearTotals.principal, dbl("500"));
  EXPECT_EQ(s.yearTotals.interest, dbl("9.87"));
  EXPECT_EQ(s.yearTotals.payment, dbl("509.87"));
  EXPECT_EQ(s.grandTotals.payment, dbl("509.87"));
  EXPECT_EQ(s.balloonCount, Single());
  EXPECT_EQ(s.finalPaymentNumber, sgl("12"));
  EXPECT_EQ(s.finalDueDate.month, 1);
  EXPECT_EQ(s.finalDueDate.year, sgl("1986"));
  EXPECT_EQ(s.dueDaySuffix, "nd");
  r.firstDueDate.month = 13;
  EXPECT_EQ(errorOf([&] { setupSchedule(r, held); }), 9);
}

TEST(ScheduleComputation, InterestAdjustmentAssessment) {
  LoanRecord r = loanOf({M, L, "10000", "12", "1", date(12, "1", "1984"), date(1, "15", "1985")});
  ASSERT_EQ(deriveLoanQuantities(r), LoanOutcome::Done);
  AdjustmentAssessment a = assessInterestAdjustment(r);
  EXPECT_EQ(a.dayCount, sgl("44"));
  // 12 times the single nearest to 2.73972601E-05, rounded to a single.
  EXPECT_TRUE(exact::of(a.dailyRate) ==
              exact::single(exact::Rational::whole(12) *
                            exact::single(exact::Rational::decimal(273972601, -13))));
  EXPECT_EQ(a.amount, widenToDouble(sgl("13")) * dbl("10000") * a.dailyRate);
  EXPECT_GT(a.amount, dbl("42.7397"));  // shown unrounded on the explanation screen
  EXPECT_LT(a.amount, dbl("42.7398"));
  // A normal interval leaves the held adjustment and the totals alone.
  r.loanDate = date(12, "15", "1984");
  ScheduleSetup s = setupSchedule(r, {});
  InterestAdjustment held{AdjustmentKind::FewerDays, sgl("2"), dbl("-6.58")};
  a = assessInterestAdjustment(r);
  EXPECT_EQ(a.interval.kind, AdjustmentKind::None);
  settleInterestAdjustment(r, a, held, s);
  EXPECT_EQ(held.amount, dbl("-6.58"));
  EXPECT_EQ(s.yearTotals.interest, Double());
  // Dates that fail the first-due test are a program error here.
  r.firstDueDate = date(1, "15", "1983");
  EXPECT_EQ(errorOf([&] { assessInterestAdjustment(r); }), 51);
}

// The adjustment of loans large enough to show the last bit of the daily
// rate, against figures worked out exactly: the typed amounts and rates as the
// values nearest to their decimals, the daily rate factor as the single
// nearest to 2.73972601E-05, and every product and rounding to cents rounded
// to its kind.
TEST(ScheduleComputation, InterestAdjustmentMatchesExactFigures) {
  const struct {
    LoanSpec spec;
    std::uint64_t grossCents;
    std::uint64_t rateTenths;
    int days;
    const char* amount;  // the settled adjustment
  } cases[] = {
      {{M, L, "182983.62", "10", "30", date(1, "1", "1990"), date(2, "3", "1990")},
       18298362,
       100,
       2,
       "100.26"},
      {{M, L, "9999999.99", "99", "30", date(1, "1", "1990"), date(3, "3", "1990")},
       999999999,
       990,
       30,
       "813698.60"},
      {{M, L, "9999999.99", "12", "30", date(1, "20", "1990"), date(2, "1", "1990")},
       999999999,
       120,
       -18,
       "-59178.08"},
  };
  using exact::Rational;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec.gross + std::string(" at ") + c.spec.rate);
    LoanRecord r = loanOf(c.spec);
    ASSERT_EQ(deriveLoanQuantities(r), LoanOutcome::Done);
    const AdjustmentAssessment a = assessInterestAdjustment(r);

    const Rational net =
        exact::cents(exact::cents(exact::dbl(Rational::decimal(c.grossCents, -2))));
    const Rational daily = exact::single(exact::single(Rational::decimal(c.rateTenths, -1)) *
                                         exact::single(Rational::decimal(273972601, -13)));
    const Rational days = Rational::whole(c.days < 0 ? -c.days : c.days);
    const Rational amount = exact::dbl(exact::dbl(days * net) * daily);
    EXPECT_TRUE(exact::of(a.dailyRate) == daily);
    EXPECT_TRUE(exact::of(a.amount) == amount) << plainNumberText(a.amount);

    InterestAdjustment adjustment;
    ScheduleSetup setup = setupSchedule(r, adjustment);
    settleInterestAdjustment(r, a, adjustment, setup);
    Rational settled = exact::cents(amount);
    settled.negative = c.days < 0;
    EXPECT_EQ(exact::centsText(settled), c.amount);
    EXPECT_EQ(exact::centsText(exact::of(adjustment.amount)), c.amount);
    EXPECT_EQ(exact::centsText(exact::of(setup.grandTotals.interest)), c.amount);
  }
}

// Raises on the `failAt`th hand-over, once.
class FailingSink : public Recorder {
 public:
  explicit FailingSink(int failAt) : left_(failAt) {}
  void row(const ScheduleRow& r) override {
    check();
    Recorder::row(r);
  }
  void yearTotals(Single y, const ScheduleTotals& t) override {
    check();
    Recorder::yearTotals(y, t);
  }
  void grandTotals(const ScheduleTotals& t) override {
    check();
    Recorder::grandTotals(t);
  }
  void afterRow(const ScheduleRow& r, bool f) override {
    check();
    Recorder::afterRow(r, f);
  }

 private:
  void check() {
    if (--left_ == 0) throw RunError(ErrorCode::OutOfPaper);
  }
  int left_;
};

TEST(ScheduleComputation, AFailedHandOverIsRepeatedOrSkipped) {
  const LoanSpec spec{M,     L, "11000", "12", "1", date(12, "1", "1984"), date(1, "15", "1985"),
                      "1000"};
  const Pass whole = run(spec);
  const std::size_t total = whole.out.events.size();
  for (std::size_t failAt = 1; failAt <= total; ++failAt) {
    for (bool skip : {false, true}) {
      LoanRecord r = loanOf(spec);
      deriveLoanQuantities(r);
      InterestAdjustment adjustment;
      ScheduleProducer producer(r, setupFirstPass(r, adjustment));
      FailingSink sink(static_cast<int>(failAt));
      EXPECT_THROW(producer.run(sink), RunError);
      if (skip) producer.skipStep();
      producer.run(sink);
      EXPECT_TRUE(producer.finished());
      Recorder expected = whole.out;
      if (skip) expected.events.erase(expected.events.begin() + static_cast<long>(failAt) - 1);
      ASSERT_EQ(sink.trace(), expected.trace()) << failAt << (skip ? " skipped" : "");
      for (std::size_t k = 0; k < sink.events.size(); ++k) {
        EXPECT_EQ(cents(sink.events[k].totals), cents(expected.events[k].totals));
        EXPECT_EQ(sink.events[k].row.balance, expected.events[k].row.balance);
      }
    }
  }
}

}  // namespace
}  // namespace vel

// The producer's two ways of working out a schedule, in whole cents and in the
// arithmetic of the number kinds, held against each other over many random
// loans: the same rows, totals and their order, and the same printed lines,
// also for a bound lowered so that a schedule leaves whole cents half-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console/templates.hpp"
#include "loan/money.hpp"
#include "loan/schedule_computation.hpp"
#include "loan/schedule_lines.hpp"
#include "support/loans.hpp"

namespace vel {
namespace {

using namespace testing;

// Everything a pass hands over, as the bytes it would print, with the exact
// doubles beside them.
class Printout : public ScheduleSink {
 public:
  std::string text;
  int centsRows = 0;
  void row(const ScheduleRow& r) override {
    formatRow(text, "         ", r);
    text += '|';
    for (Double v : {r.principal, r.interest, r.payment, r.balance}) bytes(v);
    text += std::to_string(r.dueDate.month) + plainNumberText(r.dueDate.year) + "\n";
    if (r.inCents) {
      ++centsRows;
      EXPECT_EQ(r.principal, Double::fromHundredths(r.principalCents));
      EXPECT_EQ(r.interest, Double::fromHundredths(r.interestCents));
      EXPECT_EQ(r.payment, Double::fromHundredths(r.paymentCents));
      EXPECT_EQ(r.balance, Double::fromHundredths(r.balanceCents));
    }
  }
  void yearTotals(Single year, const ScheduleTotals& t) override {
    static const UsingTemplate line(
        "&TOTALS FOR ####   #,###,###.## #,###,###.## #,###,###.##  #,###,###.##");
    UsingTemplate::Request(line, text)
        .text("         ")
        .number(year)
        .number(t.principal)
        .number(t.interest)
        .number(t.payment);
    totals(t);
  }
  void grandTotals(const ScheduleTotals& t) override {
    static const UsingTemplate line(
        "&GRAND TOTALS      #,###,###.## #,###,###.## #,###,###.## #,###,###.##");
    UsingTemplate::Request(line, text)
        .text("         ")
        .number(t.principal)
        .number(t.interest)
        .number(t.payment);
    totals(t);
  }
  void afterRow(const ScheduleRow&, bool finalRow) override { text += finalRow ? "A!\n" : "A\n"; }

 private:
  void bytes(Double v) {
    for (std::uint8_t b : v.toBytes()) text += std::to_string(b) + ".";
  }
  void totals(const ScheduleTotals& t) {
    text += '|';
    for (Double v : {t.principal, t.interest, t.payment}) bytes(v);
    text += '\n';
  }
};

struct Pass {
  Printout out;
  bool endedInCents = false;
};

// The pass with amounts in cents below `bound`; a run error ends the printout
// with its number.
Pass produce(const LoanRecord& r, const ScheduleSetup& setup, std::int64_t bound) {
  Pass run;
  const int error = errorOf([&] {
    ScheduleProducer producer(r, setup, ScheduleProducer::EmptyPass::Nothing, bound);
    producer.run(run.out);
    run.endedInCents = producer.inCents();
  });
  if (error != 0) run.out.text += "error " + std::to_string(error);
  return run;
}

std::string text(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// A loan of random frequency, type, amounts, rate, dates and balloon, as typed.
LoanRecord randomLoan(std::mt19937_64& rng) {
  auto uniform = [&rng](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(rng);
  };
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const PaymentFrequency frequency =
      std::array{PaymentFrequency::Monthly, PaymentFrequency::Monthly, PaymentFrequency::Quarterly,
                 PaymentFrequency::SemiAnnual, PaymentFrequency::Annual}[pick(5)];
  const PaymentType type =
      std::array{PaymentType::Level, PaymentType::Specified, PaymentType::Decreasing}[pick(3)];
  const double gross = std::pow(10.0, uniform(2, 7));
  const double rate = pick(8) == 0 ? 0 : (pick(10) == 0 ? uniform(30, 250) : uniform(0.1, 25));
  const int perYear = frequencyInfo(frequency).periodsPerYear;
  const double years = uniform(0.5, 40);
  const double down = pick(3) == 0 ? gross * uniform(0, 0.5) : 0;
  std::string termOrPayment = text("%.2f", years);
  if (type == PaymentType::Specified) {
    // Above the first period's interest, so that the loan is paid off.
    const double net = gross - down;
    const double interest = net * rate / 100 / perYear;
    const double periods = std::max(1.0, uniform(0.3, 1.0) * years * perYear);
    termOrPayment = text("%.3f", interest + (net - interest) / periods * uniform(0.5, 2) + 0.01);
  }
  // The first payment due about one interval after the loan, give or take a
  // month and some days, so that many first periods are odd.
  const int month = 1 + pick(12);
  const int year = 1900 + pick(200);
  const int dueMonths = month - 1 + std::max(1, 12 / perYear + pick(3) - 1);
  LoanRecord r = loanOf(
      {.frequency = frequency,
       .type = type,
       .made = date(month, std::to_string(1 + pick(28)).c_str(), std::to_string(year).c_str()),
       .due = date(dueMonths % 12 + 1, std::to_string(1 + pick(28)).c_str(),
                   std::to_string(year + dueMonths / 12).c_str())});
  r.loan.grossAmount = dbl(text("%.3f", gross));
  r.loan.annualRate = sgl(text("%.3f", rate));
  if (type == PaymentType::Specified)
    r.loan.payment = dbl(termOrPayment);
  else
    r.loan.termYears = sgl(termOrPayment);
  r.loan.downpayment = dbl(text("%.2f", down));
  r.balloonYears = pick(4) == 0 ? sgl(text("%.2f", uniform(0, years))) : Single();
  return r;
}

// The largest amount a pass starts from, in cents.
std::int64_t largestCents(const LoanRecord& r, const ScheduleSetup& setup) {
  std::int64_t largest = 0;
  for (Double v :
       {setup.balance, r.loan.payment, setup.yearTotals.payment, setup.grandTotals.payment,
        setup.yearTotals.principal, setup.yearTotals.interest}) {
    const std::optional<std::int64_t> c = roundedCents(v);
    if (c) largest = std::max({largest, *c, -*c});
  }
  return largest;
}

class GrandPayment : public ScheduleSink {
 public:
  std::int64_t cents = 0;
  void row(const ScheduleRow&) override {}
  void yearTotals(Single, const ScheduleTotals&) override {}
  void grandTotals(const ScheduleTotals& t) override { cents = centsOf(t.payment).value_or(0); }
  void afterRow(const ScheduleRow&, bool) override {}
};

TEST(WholeCents, GiveTheSameSchedulesAsTheNumberKinds) {
  std::mt19937_64 rng(19);
  int schedules = 0, switched = 0;
  for (int n = 0; n < 600; ++n) {
    LoanRecord r = randomLoan(rng);
    ScheduleSetup setup;
    InterestAdjustment adjustment;
    bool derived = false;
    const int error = errorOf([&] {
      derived = deriveLoanQuantities(r) == LoanOutcome::Done;
      if (derived) setup = setupFirstPass(r, adjustment);
    });
    if (error != 0 || !derived) continue;  // refused or out of range, as the entry would have it
    const Pass numbers = produce(r, setup, 0);
    const Pass cents = produce(r, setup, ScheduleProducer::kWholeCentsBound);
    ASSERT_EQ(cents.out.text, numbers.out.text) << "loan " << n;
    EXPECT_EQ(numbers.out.centsRows, 0);
    ++schedules;
    // A bound half-way between the largest opening amount and the last
    // grand payment total: the pass starts in cents and leaves them.
    GrandPayment last;
    if (errorOf([&] { produceSchedule(r, setup, last); }) != 0) continue;
    const std::int64_t opening = largestCents(r, setup);
    if (last.cents <= opening + 2) continue;
    const Pass halfWay = produce(r, setup, opening + 1 + (last.cents - opening) / 2);
    ASSERT_EQ(halfWay.out.text, numbers.out.text) << "loan " << n << " with a lowered bound";
    if (halfWay.out.centsRows > 0 && !halfWay.endedInCents) ++switched;
  }
  EXPECT_GT(schedules, 400);
  EXPECT_GT(switched, schedules / 4) << "too few schedules left whole cents half-way";
}

TEST(WholeCents, AmountsThatAreNotWholeCentsAreLeftToTheNumberKinds) {
  LoanRecord r = loanOf({.gross = "25000",
                         .rate = "13.75",
                         .termOrPayment = "2",
                         .made = date(12, "15", "1984"),
                         .due = date(1, "15", "1985"),
                         .down = "2500"});
  ASSERT_EQ(deriveLoanQuantities(r), LoanOutcome::Done);
  InterestAdjustment adjustment;
  const ScheduleSetup whole = setupFirstPass(r, adjustment);
  ASSERT_TRUE(produce(r, whole, ScheduleProducer::kWholeCentsBound).endedInCents);
  // Each amount of the setup in turn half a cent off.
  const Double halfCent = dbl("0.005");
  for (int k = 0; k < 5; ++k) {
    ScheduleSetup setup = whole;
    LoanRecord loan = r;
    Double* amounts[] = {&setup.balance, &loan.loan.payment, &setup.yearTotals.principal,
                         &setup.grandTotals.interest, &setup.grandTotals.payment};
    *amounts[k] = *amounts[k] + halfCent;
    const Pass cents = produce(loan, setup, ScheduleProducer::kWholeCentsBound);
    EXPECT_EQ(cents.out.centsRows, 0) << "amount " << k;
    EXPECT_EQ(cents.out.text, produce(loan, setup, 0).out.text) << "amount " << k;
  }
}

}  // namespace
}  // namespace vel

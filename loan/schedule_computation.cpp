#include "loan/schedule_computation.hpp"

#include <algorithm>

#include "console/run_error.hpp"
#include "loan/money.hpp"

namespace vel {

namespace {

// 2.73972601E-05, the single nearest to 1/36500: interest per day and
// percent of a 365-day year.
Single dailyRateFactor() {
  static const Single factor = Single::fromDecimal(273972601, -13);
  return factor;
}

Double periodRateOf(const LoanParameters& loan) {
  return loan.periodRate[frequencyIndex(loan.frequencyCode)];
}

ScheduleTotals openingTotals(const LoanRecord& record, Double adjustmentAmount) {
  const Double down = record.loan.downpayment;
  return {down, adjustmentAmount, down + adjustmentAmount};
}

ScheduleTotals plus(const ScheduleTotals& totals, const ScheduleRow& row) {
  return {roundToCents(totals.principal + row.principal),
          roundToCents(totals.interest + row.interest), roundToCents(totals.payment + row.payment)};
}

}  // namespace

LoanOutcome deriveLoanQuantities(LoanRecord& record) {
  LoanParameters& loan = record.loan;
  if (loan.paymentType != PaymentType::Decreasing) return computeLoan(loan);
  // The schedule works out decreasing payments row by row; only the count
  // is needed here, and the payment keeps its value, rounded.
  roundAmountsAndSetRates(loan);
  countFromTerm(loan);
  loan.payment = roundToCents(loan.payment);
  return LoanOutcome::Done;
}

ScheduleSetup setupSchedule(const LoanRecord& record, const InterestAdjustment& adjustment) {
  const LoanParameters& loan = record.loan;
  ScheduleSetup setup;
  setup.balance = roundToCents(loan.netAmount);
  setup.totalsYear = record.firstDueDate.year;
  setup.yearTotals = openingTotals(record, adjustment.amount);
  setup.grandTotals = setup.yearTotals;
  const Single perYear = Single::fromInteger(frequencyInfo(loan.frequencyCode).periodsPerYear);
  setup.balloonCount = floorOf(record.balloonYears * perYear);
  setup.finalPaymentNumber = setup.balloonCount > Single() ? setup.balloonCount : loan.paymentCount;
  setup.finalDueDate = dueDateOfRow(record.firstDueDate, loan.frequencyCode,
                                    roundToInteger(setup.finalPaymentNumber));
  setup.dueDaySuffix = ordinalSuffix(record.firstDueDate.day);
  return setup;
}

AdjustmentAssessment assessInterestAdjustment(const LoanRecord& record) {
  const LoanParameters& loan = record.loan;
  AdjustmentAssessment a;
  a.dailyRate = widenToDouble(loan.annualRate * dailyRateFactor());
  std::optional<Single> count = dayCountToFirstDue(record.loanDate, record.firstDueDate);
  if (!count) raise(ErrorCode::InternalError);
  a.dayCount = *count;
  a.interval = classifyFirstInterval(loan.frequencyCode, a.dayCount);
  if (a.interval.kind != AdjustmentKind::None) {
    a.amount = widenToDouble(a.interval.days) * loan.netAmount * a.dailyRate;
  }
  return a;
}

void settleInterestAdjustment(const LoanRecord& record, const AdjustmentAssessment& assessment,
                              InterestAdjustment& adjustment, ScheduleSetup& setup) {
  setup.dailyRate = assessment.dailyRate;
  if (assessment.interval.kind == AdjustmentKind::None) return;
  Double amount = roundToCents(assessment.amount);
  if (assessment.interval.kind == AdjustmentKind::FewerDays) amount = -amount;
  adjustment = {assessment.interval.kind, assessment.interval.days, amount};
  setup.yearTotals = openingTotals(record, amount);
  setup.grandTotals = setup.yearTotals;
}

ScheduleSetup setupFirstPass(const LoanRecord& record, InterestAdjustment& adjustment) {
  ScheduleSetup setup = setupSchedule(record, adjustment);
  if (!record.loan.annualRate.isZero())
    settleInterestAdjustment(record, assessInterestAdjustment(record), adjustment, setup);
  return setup;
}

Double decreasingInitialPayment(const LoanRecord& record) {
  const LoanParameters& loan = record.loan;
  const Double share = roundToCents(loan.netAmount / widenToDouble(loan.paymentCount));
  const Double interest = loan.annualRate.isZero()
                              ? Double()
                              : roundToCents(roundToCents(loan.netAmount) * periodRateOf(loan));
  return roundToCents(share + interest);
}

ScheduleProducer::ScheduleProducer(const LoanRecord& record, const ScheduleSetup& setup,
                                   EmptyPass emptyPass, std::int64_t centsBound)
    : frequency_(record.loan.frequencyCode),
      type_(record.loan.paymentType),
      zeroRate_(record.loan.annualRate.isZero()),
      rate_(periodRateOf(record.loan)),
      payment_(record.loan.payment),
      netAmount_(record.loan.netAmount),
      paymentCount_(record.loan.paymentCount),
      loanYear_(record.loanDate.year),
      finalNumber_(roundToInteger(setup.finalPaymentNumber)),
      emptyPass_(emptyPass),
      dates_(DueDateStepper::beforeFirst(record.firstDueDate, record.loan.frequencyCode)),
      balance_(setup.balance),
      yearTotals_(setup.yearTotals),
      grandTotals_(setup.grandTotals),
      bound_(std::min(centsBound, kWholeCentsBound)) {
  inCents_ = takeCents(setup);
  row_.dueDate.day = record.firstDueDate.day;
  if (loanYear_ != dates_.year) {
    next_ = Next::LoanYearTotals;
  } else {
    startRow(1);
  }
}

bool ScheduleProducer::step(ScheduleSink& sink) {
  switch (next_) {
    case Next::LoanYearTotals:
      sink.yearTotals(loanYear_, yearTotals_);
      break;
    case Next::Row:
      sink.row(row_);
      break;
    case Next::YearTotals:
      sink.yearTotals(dates_.year, yearTotals_);
      break;
    case Next::GrandTotals:
      sink.grandTotals(grandTotals_);
      break;
    case Next::AfterRow:
      sink.afterRow(row_, isFinal());
      break;
    case Next::Done:
      return false;
  }
  advance();
  return true;
}

void ScheduleProducer::skipStep() {
  if (next_ != Next::Done) advance();
}

void ScheduleProducer::run(ScheduleSink& sink) {
  while (step(sink)) {
  }
}

void ScheduleProducer::advance() {
  switch (next_) {
    case Next::LoanYearTotals:
      // The downpayment and adjustment belonged to the loan year.
      yearTotals_ = {};
      yearCents_ = {};
      startRow(1);
      break;
    case Next::Row:
      next_ = yearTotalsDue_ ? Next::YearTotals : (isFinal() ? Next::GrandTotals : Next::AfterRow);
      break;
    case Next::YearTotals:
      next_ = isFinal() ? Next::GrandTotals : Next::AfterRow;
      break;
    case Next::GrandTotals:
      next_ = Next::AfterRow;
      break;
    case Next::AfterRow:
      if (isFinal()) {
        next_ = Next::Done;
      } else {
        startRow(row_.paymentNumber + 1);
      }
      break;
    case Next::Done:
      break;
  }
}

// Whole cents. Let D(c) be Double::fromHundredths(c), the double nearest to
// c / 100, and let every amount a of the pass be D(c) for a whole number of
// cents c with |c| < 2^40 (the bound). Then D(c) is c / 100 within half a unit
// of its last bit: |c / 100| < 2^34, so within 2^-23 (the significand has 56
// bits). The number kinds work out roundToCents(D(c1) + D(c2)), or with a
// minus, as: the sum, rounded (within 2^-21 of (c1 + c2) / 100 all told, the
// sum below 2^35); times 1000 (within 2^-9 of 10 (c1 + c2)); plus 5 (within
// 2^-8 of 10 (c1 + c2) + 5); divided by 10 (within 2^-11 of c1 + c2 + 1/2,
// below 2^42); floor: exactly c1 + c2, since the value lies strictly between
// c1 + c2 and c1 + c2 + 1, whatever the signs; divided by 100: D(c1 + c2).
// So every sum and difference of two amounts that the steps round to cents
// is the integer sum or difference of their cents, and the doubles are the
// same. The same holds for roundToCents(D(c)), which is D(c), and for a first
// payment total that is D(c1) + D(c2) unrounded (the downpayment and the
// interest adjustment of the setup): it is within 2^-21 of (c1 + c2) / 100
// too, and the margins above leave room for that. Only the interest needs
// the number kinds: D(balance) times the rate, and roundToCents of that
// product, which is D(k) for the k that roundedCents tells (the floor of its
// fourth step). Any amount that would reach the bound, or an interest of no
// whole number of cents in reach, hands the rest of the pass to the number
// kinds, from the same doubles.

ScheduleTotals ScheduleProducer::doubles(const CentsTotals& c) {
  return {Double::fromHundredths(c.principal), Double::fromHundredths(c.interest),
          Double::fromHundredths(c.payment)};
}

bool ScheduleProducer::takeCents(const ScheduleSetup& setup) {
  if (bound_ <= 0) return false;
  const std::optional<std::int64_t> balance = centsOf(setup.balance);
  if (!belowBound(balance)) return false;
  balanceCents_ = *balance;
  if (type_ != PaymentType::Decreasing) {
    const std::optional<std::int64_t> payment = centsOf(payment_);
    if (!belowBound(payment)) return false;
    paymentCents_ = *payment;
  }
  const auto totals = [this](const ScheduleTotals& t, CentsTotals& c) {
    const std::optional<std::int64_t> principal = centsOf(t.principal);
    const std::optional<std::int64_t> interest = centsOf(t.interest);
    if (!belowBound(principal) || !belowBound(interest)) return false;
    c.principal = *principal;
    c.interest = *interest;
    // The payment total is the sum of the other two, rounded or not.
    std::optional<std::int64_t> payment = centsOf(t.payment);
    if (!payment && t.payment == t.principal + t.interest) payment = c.principal + c.interest;
    if (!belowBound(payment)) return false;
    c.payment = *payment;
    return true;
  };
  return totals(setup.yearTotals, yearCents_) && totals(setup.grandTotals, grandCents_);
}

void ScheduleProducer::leaveCents() {
  inCents_ = false;
  if (!centsRows_) return;  // the doubles are still the setup's
  yearTotals_ = doubles(yearCents_);
  grandTotals_ = doubles(grandCents_);
}

bool ScheduleProducer::due(int monthCounter, bool final) const {
  switch (frequency_) {
    case PaymentFrequency::Monthly:
      return monthCounter == 12 || final;
    case PaymentFrequency::Quarterly:
      return monthCounter >= 10 || final;
    case PaymentFrequency::SemiAnnual:
      return monthCounter >= 7 || final;
    case PaymentFrequency::Annual:
      break;
  }
  return false;
}

void ScheduleProducer::startRow(int number) {
  if (number > finalNumber_) {
    const bool closed = finalNumber_ == 0 && emptyPass_ == EmptyPass::AsAfterAFinalRow;
    next_ = closed && number == 1 ? Next::GrandTotals : Next::Done;
    return;
  }
  const bool final = number == finalNumber_;
  if (inCents_) {
    if (startRowInCents(number, final)) return;
    leaveCents();
  }
  startRowInNumbers(number, final);
}

bool ScheduleProducer::startRowInCents(int number, bool final) {
  std::int64_t interest = 0;
  Double interestAmount;
  if (!zeroRate_) {
    const std::optional<std::int64_t> k = roundedCents(balance_ * rate_);
    if (!belowBound(k)) return false;
    interest = *k;
    interestAmount = Double::fromHundredths(interest);
  }
  std::int64_t principal;
  if (final) {
    principal = balanceCents_;  // the final or balloon payment clears the loan
  } else if (type_ == PaymentType::Decreasing) {
    if (!decreasingPrincipalCents_) {
      // The same share every row: worked out once, the first time it is needed.
      const std::optional<std::int64_t> share =
          roundedCents(netAmount_ / widenToDouble(paymentCount_));
      if (!belowBound(share)) return false;
      decreasingPrincipalCents_ = share;
    }
    principal = *decreasingPrincipalCents_;
  } else {
    principal = paymentCents_ - interest;
  }
  const std::int64_t payment = principal + interest;
  const std::int64_t balance = balanceCents_ - principal;
  CentsTotals year{yearCents_.principal + principal, yearCents_.interest + interest,
                   yearCents_.payment + payment};
  const CentsTotals grand{grandCents_.principal + principal, grandCents_.interest + interest,
                          grandCents_.payment + payment};
  for (const std::int64_t c : {principal, payment, balance, year.principal, year.interest,
                               year.payment, grand.principal, grand.interest, grand.payment})
    if (!belowBound(c)) return false;
  DueDateStepper dates = dates_;
  if (dates.advance()) year = {principal, interest, payment};

  row_.paymentNumber = number;
  row_.inCents = true;
  row_.principalCents = principal;
  row_.interestCents = interest;
  row_.paymentCents = payment;
  row_.balanceCents = balance;
  row_.principal = Double::fromHundredths(principal);
  row_.interest = interestAmount;
  row_.payment = Double::fromHundredths(payment);
  row_.balance = Double::fromHundredths(balance);
  row_.dueDate.month = dates.monthCounter;
  row_.dueDate.year = dates.year;
  balance_ = row_.balance;
  balanceCents_ = balance;
  yearCents_ = year;
  grandCents_ = grand;
  dates_ = dates;
  centsRows_ = true;
  yearTotalsDue_ = due(dates.monthCounter, final);
  // The totals handed over after this row, as doubles.
  if (yearTotalsDue_) yearTotals_ = doubles(year);
  if (final) grandTotals_ = doubles(grand);
  next_ = Next::Row;
  return true;
}

// Works out row `number` on copies and keeps them only when every step has
// succeeded, so that an overflow leaves the pass as it was.
void ScheduleProducer::startRowInNumbers(int number, bool final) {
  ScheduleRow row = row_;
  row.paymentNumber = number;
  row.inCents = false;
  row.interest = zeroRate_ ? Double() : roundToCents(balance_ * rate_);
  Double principal = type_ == PaymentType::Decreasing ? netAmount_ / widenToDouble(paymentCount_)
                                                      : payment_ - row.interest;
  if (final) principal = balance_;  // the final or balloon payment clears the loan
  row.principal = roundToCents(principal);
  row.payment = roundToCents(row.principal + row.interest);
  row.balance = roundToCents(balance_ - row.principal);
  ScheduleTotals year = plus(yearTotals_, row);
  const ScheduleTotals grand = plus(grandTotals_, row);
  DueDateStepper dates = dates_;
  if (dates.advance()) year = {row.principal, row.interest, row.payment};
  row.dueDate.month = dates.monthCounter;
  row.dueDate.year = dates.year;
  row_ = row;
  balance_ = row.balance;
  yearTotals_ = year;
  grandTotals_ = grand;
  dates_ = dates;
  yearTotalsDue_ = due(dates.monthCounter, final);
  next_ = Next::Row;
}

void produceSchedule(const LoanRecord& record, const ScheduleSetup& setup, ScheduleSink& sink) {
  ScheduleProducer(record, setup).run(sink);
}

}  // namespace vel

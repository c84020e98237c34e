#include "loan/schedule_computation.hpp"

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
                                   EmptyPass emptyPass)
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
      grandTotals_(setup.grandTotals) {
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

// Works out row `number` on copies and keeps them only when every step has
// succeeded, so that an overflow leaves the pass as it was.
void ScheduleProducer::startRow(int number) {
  if (number > finalNumber_) {
    const bool closed = finalNumber_ == 0 && emptyPass_ == EmptyPass::AsAfterAFinalRow;
    next_ = closed && number == 1 ? Next::GrandTotals : Next::Done;
    return;
  }
  const bool final = number == finalNumber_;
  ScheduleRow row = row_;
  row.paymentNumber = number;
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

  bool due = false;
  switch (frequency_) {
    case PaymentFrequency::Monthly:
      due = dates.monthCounter == 12 || final;
      break;
    case PaymentFrequency::Quarterly:
      due = dates.monthCounter >= 10 || final;
      break;
    case PaymentFrequency::SemiAnnual:
      due = dates.monthCounter >= 7 || final;
      break;
    case PaymentFrequency::Annual:
      break;
  }
  row_ = row;
  balance_ = row.balance;
  yearTotals_ = year;
  grandTotals_ = grand;
  dates_ = dates;
  yearTotalsDue_ = due;
  next_ = Next::Row;
}

void produceSchedule(const LoanRecord& record, const ScheduleSetup& setup, ScheduleSink& sink) {
  ScheduleProducer(record, setup).run(sink);
}

}  // namespace vel

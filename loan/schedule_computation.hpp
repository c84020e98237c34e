// The schedule computation: the derived loan quantities, the values a schedule
// pass starts from, the interest adjustment for an odd first period, and the
// producer that works out every row, year total and grand total and hands each
// to the output of the pass as soon as it is known. Money is double precision
// and rounded to cents wherever an amount is stored; rate, term, counts, dates
// and day counts are single precision.
#pragma once

#include <cstdint>
#include <optional>

#include "console/numbers.hpp"
#include "loan/calendar.hpp"
#include "loan/loan_engine.hpp"
#include "loan/schedule_data.hpp"

namespace vel {

// From the entered loan parameters: gross amount, downpayment and netAmount
// rounded to cents, the period rates (left alone at a 0 % rate), the whole
// paymentCount and, for level loans, the payment; for a specified payment also
// firstInterest and the term in years. Every payment is rounded to cents.
// PaymentTooSmall (specified payment at a rate above 0 that does not exceed
// firstInterest): nothing after firstInterest has changed; the entry takes a
// new loan.payment and calls this again. Raises error 6 for a count beyond
// 32767, error 11 for a level loan of 0 payments or a specified payment of 0
// at 0 %.
LoanOutcome deriveLoanQuantities(LoanRecord& record);

// The starting values of a schedule pass (after deriveLoanQuantities): the
// opening balance, the first due year, year and grand totals from the
// downpayment and the adjustment currently held, the balloon count, the final
// payment number and its due date, the due day's suffix. A schedule of no
// payments has its final due date one interval before the first. Raises
// error 9 for a first due month outside 1-12.
ScheduleSetup setupSchedule(const LoanRecord& record, const InterestAdjustment& adjustment);

// The first period measured against the normal interval: the day count, its
// classification, the daily rate and the amount before rounding (0 when the
// interval is normal). The dates must have passed the first-due test (error
// 51 when the first due year is before the loan year).
struct AdjustmentAssessment {
  Single dayCount;
  FirstInterval interval;
  Double dailyRate;
  Double amount;  // days x netAmount x dailyRate, unrounded and positive
};
AdjustmentAssessment assessInterestAdjustment(const LoanRecord& record);

// Records the assessment of an odd first period (kind not None): the amount
// rounded to cents, negated for fewer days, into `adjustment`; the pass's year
// and grand totals start again from the downpayment and that amount; the
// daily rate goes into `setup`.
void settleInterestAdjustment(const LoanRecord& record, const AdjustmentAssessment& assessment,
                              InterestAdjustment& adjustment, ScheduleSetup& setup);

// A schedule pass without its screens: setupSchedule, then, unless the
// annual rate is 0, the interest adjustment assessed and settled (for an odd
// first period its rounded amount in `adjustment` and in the totals of the
// setup returned). Error 9 as setupSchedule, error 51 as the assessment.
ScheduleSetup setupFirstPass(const LoanRecord& record, InterestAdjustment& adjustment);

// The first payment of a decreasing-payment loan as the schedule header shows
// it: netAmount / paymentCount and the first period's interest, each rounded
// to cents, and their sum rounded. Error 11 for a count of 0.
Double decreasingInitialPayment(const LoanRecord& record);

// Where a schedule pass writes what the producer hands over: the screen
// display, the printed schedule, an export. Any call may raise (a run error,
// or a function key abandoning the pass); see ScheduleProducer.
class ScheduleSink {
 public:
  virtual ~ScheduleSink() = default;
  // One payment row.
  virtual void row(const ScheduleRow& row) = 0;
  // The totals of a calendar year: after the row that ends it, and first of
  // all for the loan year when it is before the first due year.
  virtual void yearTotals(Single year, const ScheduleTotals& totals) = 0;
  // After the final row, once its year totals have been handed over.
  virtual void grandTotals(const ScheduleTotals& totals) = 0;
  // Last of every row's steps, for the output's paging; `finalRow` for row
  // finalPaymentNumber.
  virtual void afterRow(const ScheduleRow& row, bool finalRow) = 0;
};

// One schedule pass as a sequence of output steps: the loan-year totals when
// the loan year is before the first due year, then for each row the row, its
// year totals when due, the grand totals after the final row, and afterRow
// (a pass without rows ends after the loan-year totals, or closes as after a
// final row: see EmptyPass).
// The producer keeps only the running balance and totals, so memory does not
// depend on the number of rows. It copies what it needs from the record and
// the setup; a new pass starts from a new producer on a fresh setupSchedule.
//
// The amounts are worked out in whole cents (64-bit integers) while every one
// is below kWholeCentsBound cents, which gives the very doubles of the
// arithmetic of the number kinds (see the .cpp); beyond the bound, or for a
// loan whose amounts are not all whole cents, the rest of the pass is worked
// out in that arithmetic. A row worked out in cents carries its cents.
class ScheduleProducer {
 public:
  // What a pass without payment rows (a count that rounds to 0) hands over
  // after its loan-year totals: nothing, or the grand totals and afterRow as
  // after a final row (row number 0), for an output that finishes its copy
  // there.
  enum class EmptyPass : std::uint8_t { Nothing, AsAfterAFinalRow };

  // Below this many cents (about 11 billion) the whole-cents arithmetic is
  // sure to give what the doubles give.
  static constexpr std::int64_t kWholeCentsBound = std::int64_t(1) << 40;

  // Works out the first step (row 1 unless the loan-year totals come first);
  // raises error 6 only for amounts beyond the number range. `centsBound`
  // (at most kWholeCentsBound; 0: never in cents) is for the tests that hold
  // the two ways of working against each other.
  ScheduleProducer(const LoanRecord& record, const ScheduleSetup& setup,
                   EmptyPass emptyPass = EmptyPass::Nothing,
                   std::int64_t centsBound = kWholeCentsBound);

  // Hands the next step to the sink; false when the pass is complete. When
  // the sink raises, the step stays pending: the next call hands it over
  // again, or skipStep() goes on after it. Arithmetic errors (error 6) come
  // before anything of the row is changed.
  bool step(ScheduleSink& sink);
  // Takes the pending step as done without handing it over (an output step
  // that failed and is not to be repeated).
  void skipStep();
  // All remaining steps.
  void run(ScheduleSink& sink);
  bool finished() const { return next_ == Next::Done; }
  // Whether the amounts are still worked out in whole cents.
  bool inCents() const { return inCents_; }

 private:
  enum class Next : std::uint8_t { LoanYearTotals, Row, YearTotals, GrandTotals, AfterRow, Done };
  struct CentsTotals {
    std::int64_t principal = 0, interest = 0, payment = 0;
  };

  void advance();
  void startRow(int number);
  // Row `number` in whole cents; false, with nothing changed, when an amount
  // reaches the bound (or the interest is no whole number of cents in reach).
  bool startRowInCents(int number, bool final);
  void startRowInNumbers(int number, bool final);
  // Whether `cents` is known and below the bound in size.
  bool belowBound(std::optional<std::int64_t> cents) const {
    return cents && *cents > -bound_ && *cents < bound_;
  }
  // The cents of the setup's amounts, when all are whole cents below the bound.
  bool takeCents(const ScheduleSetup& setup);
  // Leaves whole cents for the number kinds for the rest of the pass.
  void leaveCents();
  static ScheduleTotals doubles(const CentsTotals& cents);
  bool due(int monthCounter, bool final) const;
  bool isFinal() const { return row_.paymentNumber == finalNumber_; }

  Next next_ = Next::Done;
  // The loan.
  PaymentFrequency frequency_;
  PaymentType type_;
  bool zeroRate_;
  Double rate_;
  Double payment_;
  Double netAmount_;
  Single paymentCount_;
  Single loanYear_;
  int finalNumber_;
  EmptyPass emptyPass_;
  // The running pass.
  DueDateStepper dates_;
  Double balance_;
  ScheduleTotals yearTotals_;
  ScheduleTotals grandTotals_;
  ScheduleRow row_;
  bool yearTotalsDue_ = false;
  // The same in whole cents, while inCents_. Once a row has been worked out
  // in cents (centsRows_), yearTotals_ and grandTotals_ are brought up to date
  // only where they are handed over or the cents are left.
  bool inCents_ = false;
  bool centsRows_ = false;
  std::int64_t bound_;
  std::int64_t balanceCents_ = 0;
  std::int64_t paymentCents_ = 0;
  std::optional<std::int64_t> decreasingPrincipalCents_;
  CentsTotals yearCents_;
  CentsTotals grandCents_;
};

// A whole pass: ScheduleProducer(record, setup).run(sink).
void produceSchedule(const LoanRecord& record, const ScheduleSetup& setup, ScheduleSink& sink);

}  // namespace vel

/*
 * Chooses a schedule heading's fixed texts and payment amount from the loan's frequency and type.
 * The title and label lookups share one search of a table with a row per frequency. The amount
 * relies on deriveLoanQuantities having run, since it uses the derived payment or count.
 */
#include "loan/schedule_header.hpp"

#include <array>

#include "loan/schedule_computation.hpp"

namespace vel {

namespace {

struct FrequencyTexts {
  PaymentFrequency frequency;
  ScheduleTitle title;
  const char* levelLabel;
  const char* decreasingLabel;
};

constexpr std::array<FrequencyTexts, 4> kFrequencyTexts{{
    {PaymentFrequency::Monthly,
     {"SCHEDULE OF MONTHLY PAYMENTS", 27},
     "MONTHLY PAYMENT AMOUNT:$$###,.##",
     "INITIAL MONTHLY PAYMENT:$$###,.##"},
    {PaymentFrequency::Quarterly,
     {"SCHEDULE OF QUARTERLY PAYMENTS", 26},
     "QUARTERLY PAYMENT AMOUNT:$$####,.##",
     "INITIAL QUARTERLY PAYMENT:$$####,.##"},
    {PaymentFrequency::SemiAnnual,
     {"SCHEDULE OF SEMI-ANNUAL PAYMENTS", 25},
     "SEMI-ANNUAL PAYMENT AMT:$$####,.##",
     "1st SEMI-ANNUAL PAYMENT:$$####,.##"},
    {PaymentFrequency::Annual,
     {"SCHEDULE OF ANNUAL PAYMENTS", 27},
     "ANNUAL PAYMENT AMOUNT:$$#####,.##",
     "INITIAL ANNUAL PAYMENT:$$#####,.##"},
}};

const FrequencyTexts& textsOf(PaymentFrequency frequency) {
  for (const FrequencyTexts& t : kFrequencyTexts)
    if (t.frequency == frequency) return t;
  // A value outside the four frequencies falls back to the monthly texts, so the returned
  // reference always points into the static table.
  return kFrequencyTexts[0];
}

}  // namespace

const ScheduleTitle& scheduleTitle(PaymentFrequency frequency) { return textsOf(frequency).title; }

const char* paymentLineLabel(PaymentFrequency frequency, PaymentType type) {
  const FrequencyTexts& t = textsOf(frequency);
  return type == PaymentType::Decreasing ? t.decreasingLabel : t.levelLabel;
}

const char* paymentTypeText(PaymentType type) {
  switch (type) {
    case PaymentType::Level:
      return "PYMT TYPE: COMPUTED LEVEL PAYMENTS";
    case PaymentType::Decreasing:
      return "PYMT TYPE: DECREASING PAYMENTS";
    // Specified shares the return after the switch, which also covers values outside the
    // enumeration.
    case PaymentType::Specified:
      break;
  }
  return "PYMT TYPE: SPECIFIED LEVEL PAYMENT";
}

Double headerPayment(const LoanRecord& record) {
  // Worked out afresh because row 1 adds interest to the principal share: 12000 over 12 payments
  // at a period rate of 0.01 gives 1000 + 120 = 1120.
  if (record.loan.paymentType == PaymentType::Decreasing) return decreasingInitialPayment(record);
  return record.loan.payment;
}

}  // namespace vel

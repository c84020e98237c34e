/*
 * Holds the limits for entered loan values in one constant table, built on first use, and answers
 * each question by comparing with it. Amounts are compared as Double, and rates, years and days as
 * Single, so a value has to arrive in the precision it was entered in.
 */
#include "schedule/entry_rules.hpp"

namespace vel::merivsch {

namespace {

Double doubleOf(const char* text) { return parseNumber(text, NumberKind::Double).dbl; }
Single singleOf(const char* text) { return parseNumber(text, NumberKind::Single).single; }

}  // namespace

const EntryLimits& entryLimits() {
  // The values are matched to the members of EntryLimits by position. Seven neighbours are all
  // Single, so a swapped pair would still compile and quietly change the rules.
  static const EntryLimits limits{
      doubleOf("0.100000001490116"), doubleOf("9999999.99"),    Single::fromInteger(100),
      Single::fromInteger(1000),     singleOf("0.1"),           Single::fromInteger(1),
      Single::fromInteger(31),       Single::fromInteger(1000), Single::fromInteger(9999)};
  return limits;
}

bool acceptsGrossAmount(Double amount) {
  // The lower bound is strict here but inclusive in acceptsSpecifiedPayment, so a value equal to
  // leastAmount passes only there.
  return amount > entryLimits().leastAmount && amount <= entryLimits().mostAmount;
}

bool acceptsAnnualRate(Single percent) {
  return percent >= Single() && percent <= entryLimits().mostRate;
}

bool acceptsTermYears(Single years) { return years > Single() && years <= entryLimits().mostTerm; }

bool acceptsSpecifiedPayment(Double payment) { return payment >= entryLimits().leastAmount; }

bool acceptsDownpayment(Double downpayment, Double grossAmount) {
  return downpayment >= Double() && downpayment < grossAmount;
}

bool acceptsMonth(int month) { return month >= 1 && month <= 12; }

bool acceptsDay(Single day) {
  return day >= entryLimits().leastDay && day <= entryLimits().mostDay;
}

bool acceptsYear(Single year) {
  return year >= entryLimits().leastYear && year <= entryLimits().mostYear;
}

bool acceptsBalloonYears(Single years, Single termYears) {
  return years >= entryLimits().leastBalloon && years < termYears;
}

}  // namespace vel::merivsch

/*
 * Holds the range rules for typed loan data. Each rule is a plain comparison that returns a bool
 * and changes nothing, so callers may test values in whatever order they come in. The numeric
 * bounds come from one shared EntryLimits object, built on the first call of entryLimits and
 * constant afterwards. Only firstDuePasses looks at a whole record, since it needs both dates.
 */
#include "loan/entry_limits.hpp"

#include <optional>

#include "loan/calendar.hpp"

namespace vel {

const EntryLimits& entryLimits() {
  // One single-precision tenth serves both lower bounds. Widened, it lies slightly above a double
  // 0.1, so a payment of exactly 0.1 in double is refused, while a balloon of 0.1 years, compared
  // in single, is accepted.
  static const Single tenth = Single::fromDecimal(1, -1);
  static const EntryLimits limits{widenToDouble(tenth),  // 0.100000001490116
                                  Double::fromDecimal(999999999, -2),
                                  Single::fromInteger(100),
                                  Single::fromInteger(1000),
                                  Single::fromInteger(1),
                                  Single::fromInteger(31),
                                  Single::fromInteger(1000),
                                  Single::fromInteger(9999),
                                  tenth};
  return limits;
}

bool partyTextAccepted(std::string_view text) { return text.size() <= kPartyTextMax; }
bool zipCodeAccepted(std::string_view text) { return text.size() <= kZipCodeMax; }

bool grossAmountAccepted(Double amount) {
  return amount > entryLimits().leastAmount && amount <= entryLimits().mostAmount;
}

bool annualRateAccepted(Single rate) {
  return !rate.isNegative() && rate <= entryLimits().mostRate;
}

bool termYearsAccepted(Single years) { return years > Single() && years <= entryLimits().mostTerm; }

bool specifiedPaymentAccepted(Double payment) { return payment >= entryLimits().leastAmount; }

bool downpaymentAccepted(Double downpayment, Double grossAmount) {
  return !downpayment.isNegative() && downpayment < grossAmount;
}

bool monthAccepted(int month) { return month >= 1 && month <= 12; }

// Fractions pass only inside the range: 30.5 is accepted, 0.9 and 31.5 are not.
bool dayAccepted(Single day) {
  return day >= entryLimits().leastDay && day <= entryLimits().mostDay;
}

bool yearAccepted(Single year) {
  return year >= entryLimits().leastYear && year <= entryLimits().mostYear;
}

bool balloonYearsAccepted(Single years, Single termYears) {
  return years >= entryLimits().leastBalloon && years < termYears;
}

bool firstDuePasses(const LoanRecord& record) {
  const std::optional<Single> count = dayCountToFirstDue(record.loanDate, record.firstDueDate);
  // A missing day count fails the rule just as a count of 0 or less does.
  return count && *count >= Single::fromInteger(1);
}

}  // namespace vel

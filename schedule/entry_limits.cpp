/*
 * Decides whether a typed loan value is acceptable, by comparing it with one shared set of limits
 * that is built on first use and constant afterwards. Each predicate only answers yes or no;
 * asking again is up to the caller. The downpayment and balloon checks also need an earlier
 * answer, the total amount and the term.
 */
#include "schedule/entry_limits.hpp"

namespace vel::merivsch {

namespace {

Single single(const char* text) { return parseNumber(text, NumberKind::Single).single; }
Double dbl(const char* text) { return parseNumber(text, NumberKind::Double).dbl; }

struct Limits {
  // Single precision cannot hold 0.1 exactly, and widening keeps the difference. A Double of 0.1
  // therefore lies below this limit and is refused, while the Single 0.1 of leastBalloon equals a
  // typed Single 0.1 and is accepted.
  Double leastAmount = widenToDouble(single("0.1"));  // 0.100000001490116
  Double mostAmount = dbl("9999999.99");
  Single mostRate = Single::fromInteger(100);
  Single mostTerm = Single::fromInteger(1000);
  Single leastDay = Single::fromInteger(1);
  Single mostDay = Single::fromInteger(31);
  Single leastYear = Single::fromInteger(1000);
  Single mostYear = Single::fromInteger(9999);
  Single leastBalloon = single("0.1");
};

const Limits& limits() {
  static const Limits l;
  return l;
}

}  // namespace

bool partyTextAccepted(std::string_view text) { return text.size() <= kPartyTextMax; }
bool zipCodeAccepted(std::string_view text) { return text.size() <= kZipCodeMax; }

bool grossAmountAccepted(Double amount) {
  return amount > limits().leastAmount && amount <= limits().mostAmount;
}

bool annualRateAccepted(Single rate) { return !rate.isNegative() && rate <= limits().mostRate; }

bool termYearsAccepted(Single years) { return years > Single() && years <= limits().mostTerm; }

bool specifiedPaymentAccepted(Double payment) { return payment >= limits().leastAmount; }

bool downpaymentAccepted(Double downpayment, Double grossAmount) {
  // The bound is strict: for a total of 1000, 999.99 passes and 1000 does not.
  return !downpayment.isNegative() && downpayment < grossAmount;
}

bool monthAccepted(int month) { return month >= 1 && month <= 12; }

bool dayAccepted(Single day) { return day >= limits().leastDay && day <= limits().mostDay; }

bool yearAccepted(Single year) { return year >= limits().leastYear && year <= limits().mostYear; }

bool balloonYearsAccepted(Single years, Single termYears) {
  return years >= limits().leastBalloon && years < termYears;
}

}  // namespace vel::merivsch

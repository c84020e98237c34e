/*
 * Holds the accept-or-refuse range tests for typed figures, each a pure comparison that leaves
 * messages and re-asking to the caller.
 */
#include "calculator/entry_limits.hpp"

#include "loan/money.hpp"

namespace vel::calculator {

bool loanAmountAccepted(Double amount) {
  // A double of 0.1 lies below the widened single and is refused.
  return amount >= widenToDouble(Single::fromDecimal(1, -1));
}

bool annualRateAccepted(Single rate) { return rate >= Single() && rate < Single::fromInteger(100); }

bool termYearsAccepted(Single years) {
  return years > Single() && years < Single::fromInteger(1000);
}

bool termMonthsAccepted(Single months) {
  return months > Single() && months < Single::fromInteger(12000);
}

// Against a gross 100.00, a downpayment of 99.999 passes as typed but rounds to 100.00 and is
// refused.
bool downpaymentAccepted(Double downpayment, Double grossAmount) {
  // The plain comparison first, so that no amount is rounded that it refuses.
  return downpayment >= Double() && downpayment < grossAmount &&
         roundToCents(downpayment) < roundToCents(grossAmount);
}

bool interestCostRateAccepted(Single rate) {
  return rate > Single() && rate < Single::fromInteger(100);
}

}  // namespace vel::calculator

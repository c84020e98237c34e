// The limits of what MERIVALC takes, at the entry dialogue, on the parameter
// screen and in the interest cost calculator: each rule takes the value as
// typed and is true when the value is accepted. (MERIVSCH's limits, which the
// tool checks too, are loan/entry_limits.hpp.)
#pragma once

#include "console/numbers.hpp"

namespace vel::calculator {

// A loan amount on the parameter screen and in the interest cost calculator:
// at least 0.1 in single precision (0.100000001490116).
bool loanAmountAccepted(Double amount);
bool annualRateAccepted(Single rate);    // 0 up to below 100
bool termYearsAccepted(Single years);    // above 0, below 1000
bool termMonthsAccepted(Single months);  // above 0, below 12000
// 0 up to below the total loan amount, as typed and once both are rounded to
// cents: a downpayment must leave a net amount.
bool downpaymentAccepted(Double downpayment, Double grossAmount);
// The rate of the interest cost calculator: above 0, below 100.
bool interestCostRateAccepted(Single rate);

}  // namespace vel::calculator

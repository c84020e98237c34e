// The screen both loan programs show when a specified payment does not cover
// the interest of the first period, and the entry of a new payment on it.
#pragma once

#include "console/console.hpp"
#include "loan/loan_engine.hpp"

namespace vel {

// Two beeps, a cleared screen, the payment and the first period's interest of
// `loan`, why the payment cannot amortize the loan, and the new payment read
// at row 16, column 20 with the line input `options`. Returns the new payment
// as typed; the caller computes again with it.
Double askPaymentAboveInterest(Console& con, const LoanParameters& loan, unsigned options);

}  // namespace vel

// The keyboard entry of a loan: names and addresses, the loan parameters with
// the derived quantities, the loan date and the first due date, and the
// balloon question. Each screen is made of console statements; F1 (armed by
// the flow) restarts the program at the next statement after RETURN.
#pragma once

#include "schedule/merivsch.hpp"

namespace vel::schedule {

// The borrower's and the lender's name, street, city, state and ZIP code.
void enterNamesAndAddresses(Merivsch& p);
// Frequency, payment type and amounts, then the derived loan quantities; a
// specified payment that does not cover the first period's interest is
// refused on a screen of its own and entered again. Errors 6 and 11 from the
// derivation go to the recovery in force.
void enterLoanParameters(Merivsch& p);
// Both dates on one screen, asked again (on a cleared screen) until the first
// payment falls due after the loan was made; the loan month text becomes the
// full month name.
void enterDates(Merivsch& p);
// Whether the loan ends with a balloon payment, and after how many years.
void askBalloon(Merivsch& p);

}  // namespace vel::schedule

// MERIVALC's way from the main menu to its first parameter screen as a
// scripted user types it, for the tests that drive the program on a real
// terminal.
#pragma once

#include <vector>

#include "support/script.hpp"

namespace vel::testing {

// The main menu's A, A, and a level monthly loan of 10,000.00 at 12 % over 5 years.
inline const std::vector<Step> kMerivalcLevelLoan = {
    {"ENTER YOUR SELECTION (A,B,C,D or X):", "A<ret>"},
    {"ENTER YOUR SELECTION (A or B):", "A<ret>"},
    {"ENTER YOUR SELECTION (M,Q,S or A):", "M<ret>"},
    {"ENTER YOUR SELECTION (L,S or D):", "L<ret>"},
    {"ENTER TOTAL LOAN AMOUNT", "10000<ret>"},
    {"ENTER ANNUAL INTEREST RATE", "12<ret>"},
    {"ENTER LOAN AMORTIZATION TERM IN YEARS", "5<ret>"},
    {"IF THERE IS NO DOWNPAYMENT JUST HIT RETURN", "<ret>"},
};

}  // namespace vel::testing

// The frequency menu both loan programs show before asking for M, Q, S or A.
#pragma once

#include "console/console.hpp"

namespace vel {

inline constexpr PlacedText kFrequencyMenu[] = {
    {4, 17, "THIS PROGRAM WILL COMPUTE LOAN AMORTIZATION PAYMENTS"},
    {5, 20, "FOR ANY ONE OF THE FOLLOWING PERIODIC PAYMENTS:"},
    {8, 30, "M = MONTHLY PAYMENTS"},
    {9, 30, "Q = QUARTERLY PAYMENTS"},
    {10, 30, "S = SEMI-ANNUAL PAYMENTS"},
    {11, 30, "A = ANNUAL PAYMENTS"},
};

}  // namespace vel

// Rounding of stored money amounts, shared by both loan programs.
#pragma once

#include <cstdint>
#include <optional>

#include "console/numbers.hpp"

namespace vel {

// The amount rounded half up to whole cents: times 1000, plus 5, divided by
// 10, floor, divided by 100, each step in double precision. May raise error 6.
Double roundToCents(Double amount);

// The whole number k for which roundToCents(amount) is fromHundredths(k):
// the floor of its fourth step. Nothing when k is beyond 64 bits. May raise
// error 6 as roundToCents does.
std::optional<std::int64_t> roundedCents(Double amount);

// The whole number of cents c that `amount` stands for, when it is exactly
// fromHundredths(c) (what roundToCents gives, or a cents figure read in);
// nothing for any other value, and for any of 2^48 or more. Never raises.
std::optional<std::int64_t> centsOf(Double amount);

// The same five steps taken one by one. roundToCents gives the same result;
// it skips the first three when the whole number they lead to is certain.
Double roundToCentsByStep(Double amount);

}  // namespace vel

// Rounding of stored money amounts, shared by both loan programs.
#pragma once

#include "console/numbers.hpp"

namespace vel {

// The amount rounded half up to whole cents: times 1000, plus 5, divided by
// 10, floor, divided by 100, each step in double precision. May raise error 6.
Double roundToCents(Double amount);

// The same five steps taken one by one. roundToCents gives the same result;
// it skips the first three when the whole number they lead to is certain.
Double roundToCentsByStep(Double amount);

}  // namespace vel

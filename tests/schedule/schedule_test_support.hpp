// Shared by the schedule tests: dates from text (numbers, their printing and
// run errors come from support/numbers.hpp).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "schedule/schedule_data.hpp"
#include "support/numbers.hpp"

namespace vel::testing {

// A date with the full month name as its text.
inline merivsch::EntryDate date(int month, const char* day, const char* year) {
  return {std::string(merivsch::monthName(month)), static_cast<std::int16_t>(month), sgl(day),
          sgl(year)};
}

}  // namespace vel::testing

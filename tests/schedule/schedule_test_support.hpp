// Shared by the schedule tests: readable numbers in failure messages, numbers
// and dates from text, and the number of a raised run error.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "console/numbers.hpp"
#include "console/run_error.hpp"
#include "schedule/schedule_data.hpp"

namespace vel {

inline void PrintTo(Single v, std::ostream* os) { *os << plainNumberText(v); }
inline void PrintTo(Double v, std::ostream* os) { *os << plainNumberText(v); }

namespace testing {

inline Double dbl(const char* text) { return parseNumber(text, NumberKind::Double).dbl; }
inline Single sgl(const char* text) { return parseNumber(text, NumberKind::Single).single; }

// A date with the full month name as its text.
inline merivsch::EntryDate date(int month, const char* day, const char* year) {
  return {std::string(merivsch::monthName(month)), static_cast<std::int16_t>(month), sgl(day),
          sgl(year)};
}

// The number of the run error `f` raises, 0 when it raises none.
inline int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace testing
}  // namespace vel

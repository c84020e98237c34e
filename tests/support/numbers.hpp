// Numbers and run errors in tests: values from their decimal text (as a typed
// answer would give them), readable numbers in failure messages, and the
// number of the run error a call raises.
#pragma once

#include <functional>
#include <ostream>
#include <string_view>

#include "console/numbers.hpp"
#include "console/run_error.hpp"

namespace vel {

// GoogleTest prints the software numbers as the programs would.
inline void PrintTo(Single v, std::ostream* os) { *os << plainNumberText(v); }
inline void PrintTo(Double v, std::ostream* os) { *os << plainNumberText(v); }

namespace testing {

// The value of a decimal text, read as a typed answer is read.
inline Double dbl(std::string_view text) { return parseNumber(text, NumberKind::Double).dbl; }
inline Single sgl(std::string_view text) { return parseNumber(text, NumberKind::Single).single; }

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

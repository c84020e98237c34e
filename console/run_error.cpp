/*
 * Looks up an error number's fixed message by binary search in kRunErrors, whose ascending order
 * is checked at compile time.
 */
#include "console/run_error.hpp"

#include <algorithm>
#include <iterator>

namespace vel {

namespace {

constexpr bool numbersAscend() {
  for (std::size_t i = 1; i < std::size(kRunErrors); ++i)
    if (kRunErrors[i - 1].code >= kRunErrors[i].code) return false;
  return true;
}
static_assert(numbersAscend(), "each error once, in the order of the numbers");

}  // namespace

const char* errorMessage(int number) {
  const auto* entry =
      std::lower_bound(std::begin(kRunErrors), std::end(kRunErrors), number,
                       [](const RunErrorInfo& e, int n) { return static_cast<int>(e.code) < n; });
  // The search stops at the first code not below the number: 10 lands on 11 and fails the equality
  // test, 73 reaches the end.
  if (entry == std::end(kRunErrors) || static_cast<int>(entry->code) != number)
    return "Unprintable error";
  return entry->message;
}

}  // namespace vel

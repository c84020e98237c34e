/*
 * Both month lookups go through one range check that turns month 1-12 into index 0-11, before
 * either table is read.
 */
#include "loan/schedule_data.hpp"

#include "console/run_error.hpp"

namespace vel {

namespace {

std::size_t monthIndex(int month) {
  if (month < 1 || month > 12) raise(ErrorCode::SubscriptOutOfRange);
  return static_cast<std::size_t>(month - 1);
}

}  // namespace

std::string_view monthName(int month) { return kMonthNames[monthIndex(month)]; }

std::string_view monthAbbreviation(int month) { return kMonthAbbreviations[monthIndex(month)]; }

}  // namespace vel

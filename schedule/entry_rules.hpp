// The limits the schedule program holds each entered loan value to, in one
// place: the keyboard entry refuses what these refuse, the saved-file reader
// takes a stored value only when an accepted entry could have produced it, and
// the command-line schedule tool checks its input with them. Each predicate
// takes the value as typed (before any rounding to cents) and says whether the
// entry accepts it.
#pragma once

#include "console/numbers.hpp"

namespace vel::merivsch {

// The limits themselves, as the entry compares typed values with them.
struct EntryLimits {
  Double leastAmount;   // 0.100000001490116: a total loan amount must lie above
                        // it, a specified payment at least at it
  Double mostAmount;    // 9999999.99: the largest total loan amount
  Single mostRate;      // 100 percent (0 is the least)
  Single mostTerm;      // 1000 years (a term must lie above 0)
  Single leastBalloon;  // 0.1 years (and below the term)
  Single leastDay;      // 1
  Single mostDay;       // 31 (for every month)
  Single leastYear;     // 1000
  Single mostYear;      // 9999
};
const EntryLimits& entryLimits();

// Total loan amount: above 0.100000001490116, at most 9999999.99.
bool acceptsGrossAmount(Double amount);
// Annual interest rate in percent: 0 to 100, both included.
bool acceptsAnnualRate(Single percent);
// Term in years of a level or decreasing loan: above 0, at most 1000.
bool acceptsTermYears(Single years);
// Specified payment amount: at least 0.100000001490116.
bool acceptsSpecifiedPayment(Double payment);
// Downpayment: at least 0 and below the total loan amount.
bool acceptsDownpayment(Double downpayment, Double grossAmount);
// Month number 1-12 (what parseMonth gives an accepted month text).
bool acceptsMonth(int month);
// Day 1 to 31 whatever the month; fractions are not refused.
bool acceptsDay(Single day);
// Year 1000 to 9999; fractions are not refused.
bool acceptsYear(Single year);
// Years before a balloon payment, once the user has asked for one: at least
// 0.1 and below the term in years (the computed term for a specified payment).
// A loan without a balloon keeps 0.
bool acceptsBalloonYears(Single years, Single termYears);

}  // namespace vel::merivsch

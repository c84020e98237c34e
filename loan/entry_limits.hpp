// The limits of the loan data the schedule program takes: the keyboard entry
// refuses a value outside them, and a loan file or an export can be checked
// against the same rules. Each rule takes the value as typed, before any
// rounding to cents.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/numbers.hpp"
#include "loan/schedule_data.hpp"

namespace vel {

// The limits the rules below compare typed values with.
struct EntryLimits {
  Double leastAmount;   // 0.1 in single precision: a total loan amount lies
                        // above it, a specified payment at least at it
  Double mostAmount;    // 9999999.99, the largest total loan amount
  Single mostRate;      // 100 percent (0 is the least)
  Single mostTerm;      // 1000 years (a term lies above 0)
  Single leastDay;      // 1
  Single mostDay;       // 31, for every month
  Single leastYear;     // 1000
  Single mostYear;      // 9999
  Single leastBalloon;  // 0.1 years (and below the term)
};
const EntryLimits& entryLimits();

// The longest name, street, city or state, and the longest ZIP code.
inline constexpr std::size_t kPartyTextMax = 26;
inline constexpr std::size_t kZipCodeMax = 9;

// One rule each; true when the value is accepted.
bool partyTextAccepted(std::string_view text);  // at most 26 characters
bool zipCodeAccepted(std::string_view text);    // at most 9 characters
// Above 0.100000001490116 (0.1 in single precision), at most 9999999.99.
bool grossAmountAccepted(Double amount);
bool annualRateAccepted(Single rate);           // 0 to 100, both included
bool termYearsAccepted(Single years);           // above 0, at most 1000 (types L and D)
bool specifiedPaymentAccepted(Double payment);  // at least 0.100000001490116
bool downpaymentAccepted(Double downpayment, Double grossAmount);  // 0 up to below the gross
bool monthAccepted(int month);                                     // 1 to 12
bool dayAccepted(Single day);                                      // 1 to 31, fractions too
bool yearAccepted(Single year);                                    // 1000 to 9999
// 0.1 or more and below the term in years (0 means no balloon and is not
// asked for through this rule).
bool balloonYearsAccepted(Single years, Single termYears);

// Whether the first payment falls due at least one day after the loan date
// (the day count of dayCountToFirstDue).
bool firstDuePasses(const LoanRecord& record);

}  // namespace vel

// MERIVALC's limits: each rule at both sides of its bounds.
#include "calculator/entry_limits.hpp"

#include <gtest/gtest.h>

#include "support/numbers.hpp"

namespace vel::calculator {
namespace {

using testing::dbl;
using testing::sgl;

// Four rows per rule, one on each side of each bound. A rate may be 0, while a term or an interest
// cost rate must be above it; at the top, 99.99, 999.99 and 11999.99 pass and the next round
// number is refused.
TEST(CalculatorLimits, EachRuleAtBothSidesOfItsBounds) {
  struct Case {
    const char* rule;
    // A plain function pointer lets one loop run all four rules, which works because each takes a
    // Single.
    bool (*accepted)(Single);
    const char* value;
    bool expected;
  } cases[] = {
      {"rate", annualRateAccepted, "-0.01", false},
      {"rate", annualRateAccepted, "0", true},
      {"rate", annualRateAccepted, "99.99", true},
      {"rate", annualRateAccepted, "100", false},
      {"years", termYearsAccepted, "0", false},
      {"years", termYearsAccepted, "0.01", true},
      {"years", termYearsAccepted, "999.99", true},
      {"years", termYearsAccepted, "1000", false},
      {"months", termMonthsAccepted, "0", false},
      {"months", termMonthsAccepted, "1", true},
      {"months", termMonthsAccepted, "11999.99", true},
      {"months", termMonthsAccepted, "12000", false},
      {"interest cost rate", interestCostRateAccepted, "0", false},
      {"interest cost rate", interestCostRateAccepted, "0.01", true},
      {"interest cost rate", interestCostRateAccepted, "99.99", true},
      {"interest cost rate", interestCostRateAccepted, "100", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.accepted(sgl(c.value)), c.expected) << c.rule << " " << c.value;
}

// The bound is the single nearest to 0.1, and it is inclusive: that single widened passes, while
// the double 0.1 lies just under it and fails.
TEST(CalculatorLimits, ALoanAmountIsAtLeastATenthInSinglePrecision) {
  EXPECT_FALSE(loanAmountAccepted(dbl("0")));
  EXPECT_FALSE(loanAmountAccepted(dbl("0.1"))) << "below 0.100000001490116";
  EXPECT_TRUE(loanAmountAccepted(widenToDouble(sgl("0.1"))));
  EXPECT_TRUE(loanAmountAccepted(dbl("0.11")));
}

TEST(CalculatorLimits, ADownpaymentLeavesANetAmountAsTypedAndInCents) {
  struct Case {
    const char* downpayment;
    const char* gross;
    bool expected;
  } cases[] = {
      {"0", "100", true},       {"-0.01", "100", false},  {"99.99", "100", true},
      {"99.995", "100", false},  // 100.00 once rounded
      {"100", "100", false},    {"100.01", "100", false}, {"0", "0.004", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(downpaymentAccepted(dbl(c.downpayment), dbl(c.gross)), c.expected)
        << c.downpayment << " of " << c.gross;
}

}  // namespace
}  // namespace vel::calculator

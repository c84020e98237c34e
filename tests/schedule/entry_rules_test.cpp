// The limits of the loan entry, at and beside each bound.
#include "schedule/entry_rules.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "schedule/schedule_test_support.hpp"

namespace vel::merivsch {
namespace {

using vel::testing::dbl;
using vel::testing::sgl;

// Runs the entry rules over one table of values that lie on, just inside and just outside their
// limits. Each value is kept as text and converted by the rule's own wrapper, so it reaches the
// rule in the precision that rule takes. A new limit needs only a row in the table.
TEST(EntryRules, EachValueAtAndBesideItsLimits) {
  using Rule = std::function<bool(const char*)>;
  // The lower bound is exclusive and lies at 0.1 as a single, which is 0.100000001490116 to 15
  // digits: that value is refused and 0.1000000015 accepted.
  const Rule amount = [](const char* v) { return acceptsGrossAmount(dbl(v)); };
  const Rule rate = [](const char* v) { return acceptsAnnualRate(sgl(v)); };
  const Rule term = [](const char* v) { return acceptsTermYears(sgl(v)); };
  // Unlike the gross amount, this bound lies at 0.1 as a double, so 0.100000001490116 is already
  // accepted.
  const Rule payment = [](const char* v) { return acceptsSpecifiedPayment(dbl(v)); };
  // The downpayment must stay below the gross amount: of 5000, 4999.99 passes and 5000 does not.
  const Rule downOf5000 = [](const char* v) { return acceptsDownpayment(dbl(v), dbl("5000")); };
  // The month is a whole number, unlike the day, where 15.5 is accepted.
  const Rule month = [](const char* v) { return acceptsMonth(std::atoi(v)); };
  const Rule day = [](const char* v) { return acceptsDay(sgl(v)); };
  const Rule year = [](const char* v) { return acceptsYear(sgl(v)); };
  // The balloon must come before the end of the term: with 10 years, 9.99 passes and 10 does not.
  const Rule balloonOf10 = [](const char* v) { return acceptsBalloonYears(sgl(v), sgl("10")); };
  const struct {
    const char* rule;
    // Refers to the Rule objects above, which have to outlive the table.
    const Rule& accepts;
    const char* value;
    bool accepted;
  } cases[] = {
      {"amount", amount, "0.10", false},
      {"amount", amount, "0.100000001490116", false},
      {"amount", amount, "0.1000000015", true},
      {"amount", amount, "0.11", true},
      {"amount", amount, "9999999.99", true},
      {"amount", amount, "10000000", false},
      {"rate", rate, "0", true},
      {"rate", rate, "-0.01", false},
      {"rate", rate, "100", true},
      {"rate", rate, "100.01", false},
      {"term", term, "0", false},
      {"term", term, "0.01", true},
      {"term", term, "1000", true},
      {"term", term, "1000.1", false},
      {"payment", payment, "0.1", false},
      {"payment", payment, "0.100000001490116", true},
      {"payment", payment, "0.11", true},
      {"downpayment", downOf5000, "0", true},
      {"downpayment", downOf5000, "-0.01", false},
      {"downpayment", downOf5000, "4999.99", true},
      {"downpayment", downOf5000, "5000", false},
      {"month", month, "0", false},
      {"month", month, "1", true},
      {"month", month, "12", true},
      {"month", month, "13", false},
      {"day", day, "0.99", false},
      {"day", day, "1", true},
      {"day", day, "15.5", true},
      {"day", day, "31", true},
      {"day", day, "31.01", false},
      {"year", year, "999", false},
      {"year", year, "1000", true},
      {"year", year, "9999", true},
      {"year", year, "9999.5", false},
      {"balloon", balloonOf10, "0", false},
      {"balloon", balloonOf10, "0.09", false},
      {"balloon", balloonOf10, "0.1", true},
      {"balloon", balloonOf10, "9.99", true},
      {"balloon", balloonOf10, "10", false},
  };
  // The rule and value are printed because all rows fail at this same line.
  for (const auto& c : cases) EXPECT_EQ(c.accepts(c.value), c.accepted) << c.rule << " " << c.value;
}

}  // namespace
}  // namespace vel::merivsch

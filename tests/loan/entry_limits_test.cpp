// The limits of the loan entry, at and beside each bound.
#include "loan/entry_limits.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "support/loans.hpp"

namespace vel {
namespace {

using vel::testing::dbl;
using vel::testing::sgl;

TEST(EntryLimits, EachValueAtAndBesideItsLimits) {
  using Rule = std::function<bool(const char*)>;
  // The rules take text so that a value is converted to the type its check works in: double
  // precision for money, single for rate, term, day and year.
  const Rule amount = [](const char* v) { return grossAmountAccepted(dbl(v)); };
  const Rule rate = [](const char* v) { return annualRateAccepted(sgl(v)); };
  const Rule term = [](const char* v) { return termYearsAccepted(sgl(v)); };
  const Rule payment = [](const char* v) { return specifiedPaymentAccepted(dbl(v)); };
  // The upper limit of a downpayment or a balloon depends on another entry, so these two rules fix
  // it: 5000 for the amount, 10 years for the term.
  const Rule downOf5000 = [](const char* v) { return downpaymentAccepted(dbl(v), dbl("5000")); };
  const Rule month = [](const char* v) { return monthAccepted(std::atoi(v)); };
  const Rule day = [](const char* v) { return dayAccepted(sgl(v)); };
  const Rule year = [](const char* v) { return yearAccepted(sgl(v)); };
  const Rule balloonOf10 = [](const char* v) { return balloonYearsAccepted(sgl(v), sgl("10")); };
  // The lower bound of amount and payment is the single-precision 0.1 seen in double precision,
  // about 0.10000000149012. Hence a double 0.10 is refused and 0.1000000015 passes. A downpayment
  // runs from 0 up to but not including the amount, a balloon from 0.1 up to but not including the
  // term. A year is not rounded before the check, so 9999.5 fails.
  const struct {
    const char* rule;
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
      {"payment", payment, "0.1000000015", true},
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
  for (const auto& c : cases) EXPECT_EQ(c.accepts(c.value), c.accepted) << c.rule << " " << c.value;

  // The bound itself is accepted, which the decimal texts above only approach from either side.
  EXPECT_TRUE(specifiedPaymentAccepted(widenToDouble(sgl("0.1"))))
      << "at least 0.1 in single precision, 0.100000001490116...";
  // Texts are limited by length and may be empty: 26 characters for a party's text and 9 for a zip
  // code, the widths these fields have in the saved loan file.
  EXPECT_TRUE(partyTextAccepted(std::string(26, 'N')));
  EXPECT_FALSE(partyTextAccepted(std::string(27, 'N')));
  EXPECT_TRUE(partyTextAccepted(""));
  EXPECT_TRUE(zipCodeAccepted("123456789"));
  EXPECT_FALSE(zipCodeAccepted("1234567890"));
}

}  // namespace
}  // namespace vel

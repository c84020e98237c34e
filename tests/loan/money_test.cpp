// Rounding of money amounts to cents, half up on the stored double.
#include "loan/money.hpp"

#include <gtest/gtest.h>

#include "support/numbers.hpp"

namespace vel {
namespace {

using testing::dbl;

TEST(RoundToCents, HalfUpAtTheCent) {
  struct Case {
    const char* amount;
    const char* expected;
  } cases[] = {
      {"1.234", "1.23"},
      {"1.235", "1.24"},
      {"1.005", "1.01"},
      {"25000.004", "25000"},
      {"222.4445", "222.44"},
      {"0", "0"},
      {"0.004", "0"},
      {"0.005", "0.01"},
      {"-1.234", "-1.23"},
      {"-1.235", "-1.23"},
      {"-1.236", "-1.24"},
      {"99999999.995", "100000000"},
      {"1234567.891", "1234567.89"},
      {"2.675", "2.68"},
  };
  for (const auto& c : cases) EXPECT_EQ(roundToCents(dbl(c.amount)), dbl(c.expected)) << c.amount;
}

TEST(RoundToCents, DependsOnTheStoredValueNotTheText) {
  // Stored just below the half cent, and the product by 1000 keeps it below.
  Double stored = dbl("33849343.845");
  EXPECT_LT(decimalDigits(stored).digits, std::string("33849343845"));
  EXPECT_EQ(roundToCents(stored), dbl("33849343.84"));
  EXPECT_EQ(roundToCents(dbl("33849343.8450001")), dbl("33849343.85"));
}

}  // namespace
}  // namespace vel

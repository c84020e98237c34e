// Rounding of money amounts to cents, half up on the stored double.
#include "loan/money.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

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

// The positive double significand x 2^exponent2 (significand of 56 bits).
Double fromParts(std::uint64_t significand, int exponent2) {
  std::array<std::uint8_t, 8> bytes{};
  const std::uint64_t stored = significand & ~(std::uint64_t(1) << 55);
  for (int k = 0; k < 7; ++k) bytes[k] = static_cast<std::uint8_t>(stored >> (8 * k));
  bytes[7] = static_cast<std::uint8_t>(exponent2 + 128 + 56);
  return Double::fromBytes(bytes);
}

TEST(RoundToCents, TheShortcutGivesTheFiveSteps) {
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<std::uint64_t> significand(std::uint64_t(1) << 55,
                                                           (std::uint64_t(1) << 56) - 1);
  std::uniform_int_distribution<int> exponent(-120, 10);
  std::uniform_int_distribution<int> ulps(-40, 40);
  auto same = [](Double v) {
    ASSERT_EQ(roundToCents(v), roundToCentsByStep(v)) << plainNumberText(v);
    ASSERT_EQ(roundToCents(-v), roundToCentsByStep(-v)) << plainNumberText(-v);
  };
  for (int k = 0; k < 200000; ++k) same(fromParts(significand(random), exponent(random) - 56));
  // Every neighbourhood of a half cent, where the steps decide by the last bits:
  // 40 units of the last place either side of x.xx5 for cent values of each size.
  std::uniform_int_distribution<std::int64_t> cents(0, 99999999999);
  for (int k = 0; k < 5000; ++k) {
    std::int64_t c = k < 1000 ? k : cents(random) >> (k % 30);
    std::string half =
        std::to_string(c / 100) + "." + std::to_string(100 + c % 100).substr(1) + "5";
    Double::Parts p = dbl(half.c_str()).parts();
    for (int d = -40; d <= 40; ++d) same(fromParts(p.significand + d, p.exponent2));
    same(fromParts(p.significand + ulps(random), p.exponent2));
  }
  same(Double());
}

}  // namespace
}  // namespace vel

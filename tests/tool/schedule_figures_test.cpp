// The texts of an export: amounts with the digits and rounding of the screen's
// amount fields (checked against the template itself), the plain figures, the
// schedule's dates.
#include "tool/schedule_figures.hpp"

#include <gtest/gtest.h>

#include <random>

#include "console/run_error.hpp"
#include "console/templates.hpp"
#include "support/numbers.hpp"

namespace vel::tool {
namespace {

using testing::dbl;
using testing::sgl;

// What a grouping amount field wide enough for the value shows, without its
// padding and commas.
std::string screenDigits(Double v) {
  const std::vector<TemplateItem> items{v};
  std::string out;
  for (char c : formatUsing("#,###,###,###,###,###.##", items))
    if (c != ' ' && c != ',') out += c;
  return out;
}

TEST(ScheduleFigures, AmountsHaveTheDigitsOfTheScreensAmountFields) {
  const struct {
    const char* typed;
    const char* text;
  } cases[] = {
      {"0", "0.00"},
      {"0.5", "0.50"},
      {"1.005", "1.01"},
      {"0.125", "0.13"},
      {"-0.125", "-0.13"},
      {"-41.92", "-41.92"},
      {"-0.004", "-0.00"},
      {"9211.51", "9211.51"},
      {"9999999.99", "9999999.99"},
      {"12345678.9", "12345678.90"},
      {"123456789012.5", "123456789012.50"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(amountText(dbl(c.typed)), c.text) << c.typed;
    EXPECT_EQ(amountText(dbl(c.typed)), screenDigits(dbl(c.typed))) << c.typed;
  }
  // Sums and products as a schedule forms them, cents and arbitrary values.
  std::mt19937_64 rng(14);
  for (int k = 0; k < 20000; ++k) {
    const Double cents = Double::fromHundredths(static_cast<std::int64_t>(rng() % 100000000000));
    const Double product = cents * Double::fromNative(0.00999999977648258);
    for (Double v : {cents, product, -product}) ASSERT_EQ(amountText(v), screenDigits(v));
  }
  EXPECT_EQ(testing::errorOf([] { amountText(dbl("1E22")); }), 6);
}

TEST(ScheduleFigures, PlainFiguresAreWrittenOutPositionally) {
  const struct {
    const char* typed;
    const char* text;
  } cases[] = {
      {"12", "12"},       {"12.5", "12.5"},         {"7.1", "7.1"},
      {"0.5", "0.5"},     {"1.83", "1.83"},         {"1E-08", "0.00000001"},
      {"-0.25", "-0.25"}, {"12345678", "12345680"},  // the seven digits the screen
                                                     // prints, 1.234568E+07
  };
  for (const auto& c : cases) EXPECT_EQ(plainFigure(sgl(c.typed)), c.text) << c.typed;
}

TEST(ScheduleFigures, DatesKeepTheDayAsTheScheduleShowsIt) {
  EXPECT_EQ(scheduleDate(2, sgl("31"), sgl("1985")), "1985-02-31");
  EXPECT_EQ(scheduleDate(1, sgl("5"), sgl("1985")), "1985-01-05");
  EXPECT_EQ(scheduleDate(3, sgl("15.5"), sgl("1985")), "1985-03-16");
  EXPECT_EQ(scheduleDate(3, sgl("1.4"), sgl("1985.5")), "1986-03-01");
  EXPECT_EQ(scheduleDate(12, sgl("1"), sgl("10000")), "+10000-12-01");
  ScheduleDates rows(sgl("31"));
  std::string out;
  rows.append(out, 11, sgl("1999"));
  out += ' ';
  rows.append(out, 2, sgl("2000"));
  EXPECT_EQ(out, "1999-11-31 2000-02-31");
}

}  // namespace
}  // namespace vel::tool

// The texts of an export: amounts with the digits and rounding of the screen's
// amount fields (checked against the template itself), the plain figures, the
// schedule's dates.
#include "tool/schedule_figures.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "console/run_error.hpp"
#include "console/templates.hpp"
#include "loan/schedule_lines.hpp"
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

// A spreadsheet's due dates: the calendar date (a day past the month's end is
// its last day, a fraction of a day its whole day) and the text of the row's
// date columns on the screen.
TEST(ScheduleFigures, RowDatesInTheCalendarAndAsPrinted) {
  const struct {
    int month;
    const char* day;
    const char* year;
    const char* calendar;
    const char* printed;
  } cases[] = {
      {2, "31", "1985", "1985-02-28", "FEB 31, 1985"},
      {2, "31", "1984", "1984-02-29", "FEB 31, 1984"},
      {2, "29", "1900", "1900-02-28", "FEB 29, 1900"},
      {2, "30", "2000", "2000-02-29", "FEB 30, 2000"},
      {4, "31", "1985", "1985-04-30", "APR 31, 1985"},
      {12, "31", "1985", "1985-12-31", "DEC 31, 1985"},
      {3, "5", "1985", "1985-03-05", "MAR  5, 1985"},
      {3, "15.5", "1985", "1985-03-15", "MAR 16, 1985"},
      {6, "30.75", "1985", "1985-06-30", "JUN 31, 1985"},
      {1, "1.4", "1985.5", "1986-01-01", "JAN  1, 1986"},
      {2, "31", "10000", "+10000-02-29", "FEB 31, %10000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calendar);
    RowDates dates(sgl(c.day));
    std::string calendar, printed;
    dates.appendCalendar(calendar, c.month, sgl(c.year));
    dates.appendPrinted(printed, c.month, sgl(c.year));
    EXPECT_EQ(calendar, c.calendar);
    EXPECT_EQ(printed, c.printed);
    const CalendarDate single = calendarDate(c.month, sgl(c.day), sgl(c.year));
    EXPECT_EQ(single, dates.calendar(c.month, sgl(c.year)));
    // The screen row's date columns (6 to 17, further with a year's overflow).
    ScheduleRow row;
    row.paymentNumber = 1;
    row.dueDate = {c.month, sgl(c.day), sgl(c.year)};
    std::string line;
    formatScreenRow(line, row);
    EXPECT_EQ(line.substr(5, std::strlen(c.printed)), c.printed);
  }
  // One writer for every row: a new year is worked out again.
  RowDates rows(sgl("31"));
  std::string out;
  rows.appendCalendar(out, 2, sgl("1999"));
  rows.appendPrinted(out, 2, sgl("2000"));
  rows.appendCalendar(out, 2, sgl("2000"));
  EXPECT_EQ(out, "1999-02-28FEB 31, 20002000-02-29");
}

}  // namespace
}  // namespace vel::tool

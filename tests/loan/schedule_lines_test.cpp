// The screen line of a payment row, character by character.
#include "loan/schedule_lines.hpp"

#include <gtest/gtest.h>

#include "console/templates.hpp"
#include "support/loans.hpp"

namespace vel {
namespace {

using testing::dbl;
using testing::sgl;

// Day, year and amounts come as decimal text and go through sgl and dbl, while number and month
// are plain integers; the cents fields of the row are not set here.
ScheduleRow row(int number, int month, const char* day, const char* year, const char* principal,
                const char* interest, const char* payment, const char* balance) {
  return {number,      {month, sgl(day), sgl(year)}, dbl(principal), dbl(interest), dbl(payment),
          dbl(balance)};
}

TEST(ScheduleLines, ScreenRows) {
  const struct {
    ScheduleRow row;
    // An overflowing figure gets a % and widens the line: 32586 in a three-place field prints as
    // %32586 and moves the later columns three places right.
    const char* line;
  } cases[] = {
      {row(1, 2, "1", "1985", "788.49", "100", "888.49", "9211.51"),
       "     FEB  1, 1985    1       788.49       100.00       888.49      9,211.51"},
      {row(12, 1, "31", "1986", "879.67", "8.8", "888.47", "0"),
       "     JAN 31, 1986   12       879.67         8.80       888.47          0.00"},
      // A fractional day shows rounded; figures too wide for their fields overflow.
      {row(32586, 12, "2.5", "4700", "0.07", "-59.18", "9999999.99", "12345678.9"),
       "     DEC  3, 4700  %32586         0.07       -59.18 9,999,999.99  %12,345,678.90"},
  };
  for (const auto& c : cases) {
    // The mark put in first shows that formatScreenRow appends to the text it is given; replacing
    // that text would fail the comparison.
    std::string line = "|";
    formatScreenRow(line, c.row);
    EXPECT_EQ(line, std::string("|") + c.line);
  }
}

}  // namespace
}  // namespace vel

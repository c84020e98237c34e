// The date rules of the schedule program: leap years, the day count to the
// first due date and its classification, due-date stepping, the due day's
// suffix and the month texts the entry accepts.
#include "loan/calendar.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/run_error.hpp"
#include "support/loans.hpp"

namespace vel {
namespace {

using namespace testing;

// Of the years that 100 divides, only those divisible by 400 are leap years. Rounding sends halves
// up, so 1984.5 is tested as 1985 and fails.
TEST(Calendar, LeapYears) {
  const struct {
    const char* year;
    bool leap;
  } cases[] = {{"1900", false},  {"2000", true}, {"1984", true},   {"1985", false},
               {"2100", false},  {"1600", true}, {"1983.6", true}, {"1984.4", true},
               {"1984.5", false}};  // the year is rounded to a whole one first
  for (const auto& c : cases) EXPECT_EQ(isLeapYear(sgl(c.year)), c.leap) << c.year;
}

// The result is the days of the earlier months plus the day exactly as given. A fraction therefore
// survives, and a day past the month's end runs on: 31 February 1985 is 31 + 31 = 62, the same
// number as 3 March. The leap day enters from month 3 onward: 1 March is 31 + 29 + 1 = 61 in 1984.
TEST(Calendar, DayOfYearCountsTheLeapDayFromMarch) {
  EXPECT_EQ(dayOfYear(2, sgl("29"), sgl("1984")), sgl("60"));
  EXPECT_EQ(dayOfYear(3, sgl("1"), sgl("1984")), sgl("61"));
  EXPECT_EQ(dayOfYear(3, sgl("1"), sgl("1985")), sgl("60"));
  EXPECT_EQ(dayOfYear(12, sgl("31"), sgl("1984")), sgl("366"));
  EXPECT_EQ(dayOfYear(2, sgl("31"), sgl("1985")), sgl("62"));  // not fitted to the month
  EXPECT_EQ(dayOfYear(1, sgl("15.5"), sgl("1985")), sgl("15.5"));
  EXPECT_EQ(errorOf([] { dayOfYear(13, sgl("1"), sgl("1985")); }), 9);
}

TEST(Calendar, DayCountsAndTheirClassification) {
  // The count is the due date's day of the year less that of the loan date, plus 365 for each year
  // between them. From 15 December 1984 (day 350) to 15 January 1985 (day 15) this gives 15 - 350
  // + 365 = 30.
  const struct {
    EntryDate made, due;
    PaymentFrequency frequency;
    const char* count;
    // The normal counts are 30 to 31 days monthly, 90 to 91 quarterly, 180 to 182 semi-annually
    // and 364 to 366 annually. Outside them, days is the distance to the nearer limit and is
    // positive in both directions: for a monthly loan, 45 gives 45 - 31 = 14 extra and 12 gives 30
    // - 12 = 18 fewer.
    AdjustmentKind kind;
    const char* days;
  } cases[] = {
      {date(1, "15", "1985"), date(2, "15", "1985"), M, "31", AdjustmentKind::None, "0"},
      // One day less than the calendar difference: the leap day of 1984 is counted
      // through the day of the year of the loan date only.
      {date(12, "15", "1984"), date(1, "15", "1985"), M, "30", AdjustmentKind::None, "0"},
      {date(1, "15", "1984"), date(1, "15", "1985"), A, "365", AdjustmentKind::None, "0"},
      {date(3, "15", "1983"), date(3, "15", "1984"), A, "366", AdjustmentKind::None, "0"},
      {date(1, "1", "1985"), date(2, "15", "1985"), M, "45", AdjustmentKind::ExtraDays, "14"},
      {date(1, "20", "1985"), date(2, "1", "1985"), M, "12", AdjustmentKind::FewerDays, "18"},
      {date(12, "1", "1984"), date(1, "15", "1985"), M, "44", AdjustmentKind::ExtraDays, "13"},
      {date(6, "1", "1985"), date(6, "1", "1985"), M, "0", AdjustmentKind::FewerDays, "30"},
      {date(1, "10", "1985"), date(1, "15.5", "1985"), M, "5.5", AdjustmentKind::FewerDays, "24.5"},
      // Every limit is inclusive of the normal counts.
      {date(1, "1", "1985"), date(1, "30", "1985"), M, "29", AdjustmentKind::FewerDays, "1"},
      {date(1, "1", "1985"), date(2, "1", "1985"), M, "31", AdjustmentKind::None, "0"},
      {date(1, "1", "1985"), date(2, "2", "1985"), M, "32", AdjustmentKind::ExtraDays, "1"},
      {date(1, "1", "1985"), date(3, "31", "1985"), Q, "89", AdjustmentKind::FewerDays, "1"},
      {date(1, "1", "1985"), date(4, "1", "1985"), Q, "90", AdjustmentKind::None, "0"},
      {date(1, "1", "1985"), date(4, "3", "1985"), Q, "92", AdjustmentKind::ExtraDays, "1"},
      {date(1, "1", "1985"), date(6, "29", "1985"), S, "179", AdjustmentKind::FewerDays, "1"},
      {date(1, "1", "1985"), date(7, "2", "1985"), S, "182", AdjustmentKind::None, "0"},
      {date(1, "1", "1985"), date(7, "3", "1985"), S, "183", AdjustmentKind::ExtraDays, "1"},
      {date(1, "2", "1985"), date(1, "1", "1986"), A, "364", AdjustmentKind::None, "0"},
      {date(1, "3", "1985"), date(1, "1", "1986"), A, "363", AdjustmentKind::FewerDays, "1"},
      {date(1, "1", "1984"), date(1, "2", "1985"), A, "366", AdjustmentKind::None, "0"},
      {date(1, "1", "1984"), date(1, "3", "1985"), A, "367", AdjustmentKind::ExtraDays, "1"},
      // Several whole years count 365 each.
      {date(2, "1", "1983"), date(2, "1", "1986"), A, "1095", AdjustmentKind::ExtraDays, "729"},
  };
  for (const auto& c : cases) {
    std::string where = c.due.monthText + " " + plainNumberText(c.due.day) + "," +
                        plainNumberText(c.due.year) + " from " + c.made.monthText;
    std::optional<Single> count = dayCountToFirstDue(c.made, c.due);
    // An ASSERT, because the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(count.has_value()) << where;
    EXPECT_EQ(*count, sgl(c.count)) << where;
    FirstInterval interval = classifyFirstInterval(c.frequency, *count);
    EXPECT_EQ(interval.kind, c.kind) << where;
    EXPECT_EQ(interval.days, sgl(c.days)) << where;
  }
}

// The refusal depends on the years alone: for the first pair the day formula would give 366 - 1 -
// 365 = 0, yet the result is empty.
TEST(Calendar, FirstDueYearBeforeTheLoanYearIsRefusedWithoutACount) {
  EXPECT_EQ(dayCountToFirstDue(date(1, "1", "1985"), date(12, "31", "1984")), std::nullopt);
  // Refused even when month and day come later.
  EXPECT_EQ(dayCountToFirstDue(date(1, "1", "1985"), date(2, "1", "1984")), std::nullopt);
  // Within one year a count below 1 is left to the entry to refuse.
  EXPECT_EQ(dayCountToFirstDue(date(3, "1", "1985"), date(2, "1", "1985")), sgl("-28"));
}

TEST(Calendar, DueDatesStepByWholeMonthsWithTheFirstDay) {
  // Monthly from 31 JAN 1985: day 31 in every month.
  auto monthly = DueDateStepper::beforeFirst(date(1, "31", "1985"), M);
  // The stepper starts one interval back without wrapping, so January less one month leaves 0, not
  // 12. The first advance() then lands on the first due date itself and returns false.
  EXPECT_EQ(monthly.monthCounter, 0);
  const int months[] = {1, 2, 3, 4};
  for (int m : months) {
    EXPECT_FALSE(monthly.advance());
    EXPECT_EQ(monthly.monthCounter, m);
    EXPECT_EQ(monthly.year, sgl("1985"));
  }
  EXPECT_EQ(dueDateOfRow(date(1, "31", "1985"), M, 2).day, sgl("31"));
  // Quarterly from November: 11, 2, 5, 8, 11, 2; the year advances at month 2.
  auto quarterly = DueDateStepper::beforeFirst(date(11, "15", "1985"), Q);
  const struct {
    int month;
    const char* year;
    bool newYear;
  } steps[] = {{11, "1985", false}, {2, "1986", true},   {5, "1986", false},
               {8, "1986", false},  {11, "1986", false}, {2, "1987", true}};
  for (const auto& s : steps) {
    // The call comes first because the checks after it read the state it leaves. From month 11 a
    // step of 3 makes 14, which wraps to 2, carries one into the year and makes advance() return
    // true.
    EXPECT_EQ(quarterly.advance(), s.newYear);
    EXPECT_EQ(quarterly.monthCounter, s.month);
    EXPECT_EQ(quarterly.year, sgl(s.year));
  }
  // Annual rows keep the month and advance the year.
  auto annual = DueDateStepper::beforeFirst(date(6, "1", "1990"), A);
  EXPECT_FALSE(annual.advance());
  EXPECT_TRUE(annual.advance());
  EXPECT_EQ(annual.monthCounter, 6);
  EXPECT_EQ(annual.year, sgl("1991"));
}

TEST(Calendar, DueDateOfARowAgreesWithTheStepping) {
  for (PaymentFrequency f : {M, Q, S, A}) {
    for (int first = 1; first <= 12; ++first) {
      const EntryDate due = date(first, "15", "1985.5");
      auto stepper = DueDateStepper::beforeFirst(due, f);
      for (int row = 1; row <= 60; ++row) {
        // One step per row, taken before the comparison: the stepper begins one interval early, so
        // after n calls it stands at row n. dueDateOfRow takes the row number instead, and both
        // must reach the same date.
        stepper.advance();
        DueDate d = dueDateOfRow(due, f, row);
        ASSERT_EQ(d.month, stepper.monthCounter) << first << " row " << row;
        ASSERT_EQ(d.year, stepper.year) << first << " row " << row;
        ASSERT_EQ(d.day, sgl("15"));
      }
    }
  }
}

TEST(Calendar, RowZeroIsOneIntervalBeforeTheFirstDueDate) {
  // Going back one interval borrows a year when the month falls below 1: quarterly from month 3
  // gives 3 - 3 = 0, which becomes month 12 of 1984, while month 4 gives 1 and stays in 1985. Row
  // 0 thus has a real month, unlike the stepper's starting counter.
  const struct {
    int month;
    PaymentFrequency frequency;
    int wantMonth;
    const char* wantYear;
  } cases[] = {{1, M, 12, "1984"}, {7, M, 6, "1985"}, {2, Q, 11, "1984"},
               {3, Q, 12, "1984"}, {4, Q, 1, "1985"}, {6, S, 12, "1984"},
               {7, S, 1, "1985"},  {3, A, 3, "1984"}, {12, A, 12, "1984"}};
  for (const auto& c : cases) {
    DueDate d = dueDateOfRow(date(c.month, "15", "1985"), c.frequency, 0);
    EXPECT_EQ(d.month, c.wantMonth) << c.month;
    EXPECT_EQ(d.year, sgl(c.wantYear)) << c.month;
  }
  EXPECT_EQ(errorOf([] { dueDateOfRow(EntryDate{"", 0, sgl("1"), sgl("1985")}, M, 1); }), 9);
}

TEST(Calendar, OrdinalSuffixFollowsTheDayAsShown) {
  // 11 to 13 take "th" in spite of their last digit. The half days pin the direction of rounding:
  // 20.5 must count as 21 with "st", where rounding to the even 20 would give "th".
  const struct {
    const char* day;
    const char* suffix;
  } cases[] = {{"1", "st"},
               {"2", "nd"},
               {"3", "rd"},
               {"4", "th"},
               {"11", "th"},
               {"12", "th"},
               {"13", "th"},
               {"20", "th"},
               {"21", "st"},
               {"22", "nd"},
               {"23", "rd"},
               {"24", "th"},
               {"30", "th"},
               {"31", "st"},
               // A fractional day shows rounded, halves up: 2.5 shows as 3.
               {"2.5", "rd"},
               {"1.5", "nd"},
               {"0.5", "st"},
               {"15.5", "th"},
               {"20.5", "st"},
               {"21.5", "nd"},
               {"22.4", "nd"},
               {"22.5", "rd"},
               {"30.5", "st"}};
  for (const auto& c : cases) EXPECT_EQ(ordinalSuffix(sgl(c.day)), c.suffix) << c.day;
}

TEST(Calendar, ParseMonthAcceptsItsTableOnly) {
  for (int m = 1; m <= 12; ++m) {
    std::string upper = kMonthNames[m - 1];
    std::string cap = upper.substr(0, 1), low;
    for (std::size_t k = 1; k < upper.size(); ++k) cap += static_cast<char>(upper[k] + 32);
    low = static_cast<char>(upper[0] + 32) + cap.substr(1);
    std::vector<std::string> accepted{upper, cap, low, std::to_string(m)};
    // May is left out because its full name already has three letters, and no form of it with a
    // period is accepted. The other months take ten spellings, so June can be JUN or JUN. although
    // JUNE. is refused.
    if (m != 5) {
      for (const std::string& full : {upper, cap, low}) {
        accepted.push_back(full.substr(0, 3));
        accepted.push_back(full.substr(0, 3) + ".");
      }
    }
    for (const auto& text : accepted) EXPECT_EQ(parseMonth(text), m) << text;
  }
  // A result of 0 means no month. The match is exact: surrounding spaces, a sign, a leading zero,
  // irregular capitals or a four-letter abbreviation are refused rather than tidied up.
  for (const char* text : {"01", "SEPT", "Sept.", "sept", "jAN", "JANUARy", "MAY.", "May.", "13",
                           "0", "", " JAN", "JAN ", "JAN..", "JA", "JUNE.", "1.", "+1"}) {
    EXPECT_EQ(parseMonth(text), 0) << '"' << text << '"';
  }
}

TEST(Calendar, MonthTables) {
  EXPECT_EQ(monthName(1), "JANUARY");
  EXPECT_EQ(monthName(12), "DECEMBER");
  EXPECT_EQ(monthAbbreviation(9), "SEP");
  EXPECT_EQ(errorOf([] { monthAbbreviation(0); }), 9);
  EXPECT_EQ(errorOf([] { monthName(13); }), 9);
}

}  // namespace
}  // namespace vel

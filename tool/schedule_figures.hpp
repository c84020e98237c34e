// The texts of a schedule export: amounts as exact decimal text with two
// places (the digits the schedule's templates show, without grouping commas
// or padding), the rate, term and day counts as the screen prints them, the
// schedule's dates in the ISO 8601 form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/numbers.hpp"

namespace vel::tool {

// Appends `amount` rounded to cents as the schedule's amount fields round it
// (half away from zero on its decimal digits): "1234.56", "0.50", "-12.34";
// a negative amount that shows as 0.00 keeps its sign, as on the screen.
// Error 6 for an amount of more than 21 integer digits (never met by a
// schedule, whose amounts stay below 10^13).
void appendAmount(std::string& out, Double amount);
// appendAmount of Double::fromHundredths(cents), written from the cents.
void appendCents(std::string& out, std::int64_t cents);
std::string amountText(Double amount);

// A single-precision figure (rate, term, balloon years, day count) with the
// digits the screen prints for it plain, written positionally with a zero
// before a leading point: "12.5", "1.83", "0.5", "0.00000001".
std::string plainFigure(Single value);

// A whole number as a template field of `width` digits shows it (halves away
// from zero), without padding: the years and days of the schedule's dates.
std::string wholeFigure(Single value, int width);

// The schedule's date as ISO 8601 year-month-day text: the year as its
// four-digit field shows it ("+" and five digits past 9999), the month, and
// the day as the two-digit day field shows it. The day is the first due day
// in every row, never fitted to the month, so "1985-02-31" is written as it
// stands.
std::string scheduleDate(int month, Single day, Single year);

// Writes the due dates of a schedule's rows: the day and the latest year's
// text are worked out once.
class ScheduleDates {
 public:
  explicit ScheduleDates(Single day);
  void append(std::string& out, int month, Single year);

 private:
  std::string day_;
  Single year_;
  std::string yearText_;
};

// A due date as a calendar has it: the year as the schedule's year field
// shows it, the month, and the whole part of the day, where a day past the
// end of the month (the 31st of February) is the month's last day.
struct CalendarDate {
  int year = 0;
  int month = 1;
  int day = 1;
  bool operator==(const CalendarDate&) const = default;
};
CalendarDate calendarDate(int month, Single day, Single year);

// ISO 8601 year-month-day text of a calendar date: "1985-02-28", and past
// 9999 the year with a plus sign, "+10000-02-29".
void appendIsoDate(std::string& out, const CalendarDate& date);

// A date as the schedule prints it: the month's text, the day's field, a
// comma and the year's field ("FEB 31, 1985", "JANUARY  5, 1985").
std::string printedDate(std::string_view month, Single day, Single year);

// The two texts of the rows' due dates in a spreadsheet's table: the calendar
// date (ISO 8601) and the date as the schedule's rows print it, month
// abbreviation, the day's field, a comma and the year's field ("FEB 31, 1985",
// "MAR  5, 1985"). The day's texts and the latest year's are worked out once.
class RowDates {
 public:
  explicit RowDates(Single day);
  void appendCalendar(std::string& out, int month, Single year);
  void appendPrinted(std::string& out, int month, Single year);
  CalendarDate calendar(int month, Single year);

 private:
  void toYear(Single year);

  Single day_;
  int wholeDay_;
  std::string dayField_;
  Single year_;
  bool haveYear_ = false;
  int yearNumber_ = 0;
  std::string yearField_;
};

}  // namespace vel::tool

// The schedule program's date rules: a leap-year test, days of the year, the
// day count from the loan date to the first due date (365 days for every whole
// year between them), its comparison with the normal interval of the payment
// frequency, the stepping of due dates by whole months with a fixed day, the
// ordinal suffix of the due day, and the month texts the entry accepts.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "console/numbers.hpp"
#include "loan/loan_engine.hpp"
#include "loan/schedule_data.hpp"

namespace vel {

// Days of a common year before the first of each month (index 0 for January).
inline constexpr std::array<int, 12> kDaysBeforeMonth{0,   31,  59,  90,  120, 151,
                                                      181, 212, 243, 273, 304, 334};

// The normal interval of a frequency and the texts the interest-adjustment
// explanation and the date entry show for it.
struct IntervalInfo {
  PaymentFrequency frequency;
  int stepMonths;          // months from one due date to the next
  int extraAbove;          // a day count above this has extra days
  int fewerBelow;          // a day count below this has fewer days
  const char* rangeText;   // "30 OR 31"
  const char* periodText;  // "MONTH'S"
  const char* highText;    // "31"
  const char* lowText;     // "30"
  const char* entryText;   // "1 Month (30 Days)", the note under the loan date
};

inline constexpr std::array<IntervalInfo, 4> kIntervals{{
    {PaymentFrequency::Monthly, 1, 31, 30, "30 OR 31", "MONTH'S", "31", "30", "1 Month (30 Days)"},
    {PaymentFrequency::Quarterly, 3, 91, 90, "90 OR 91", "QUARTER'S", "91", "90",
     "3 Months (90 Days)"},
    {PaymentFrequency::SemiAnnual, 6, 182, 180, "180 TO 182", "6 MONTH'S", "182", "180",
     "6 Months (180 Days)"},
    {PaymentFrequency::Annual, 12, 366, 364, "364 TO 366", "YEAR'S", "366", "364",
     "1 Year (365 Days)"},
}};

const IntervalInfo& intervalInfo(PaymentFrequency frequency);

// The year rounded to a whole number (error 6 beyond 32767), then the
// Gregorian rule: every 400th year, and every 4th that is not a 100th.
bool isLeapYear(Single year);

// Days before the month plus the day, one more from March on in a leap year.
// Error 9 for a month outside 1-12.
Single dayOfYear(int month, Single day, Single year);

// Days from the loan date to the first due date, every whole year between
// them counting 365; nothing when the first due year is before the loan year.
// The count may be 0 or negative within one year (the entry refuses below 1).
std::optional<Single> dayCountToFirstDue(const EntryDate& loanDate, const EntryDate& firstDue);

// A first period of `dayCount` days against the frequency's normal interval:
// None (normal), or ExtraDays / FewerDays with the number of days beyond the limit.
struct FirstInterval {
  AdjustmentKind kind = AdjustmentKind::None;
  Single days;
};
FirstInterval classifyFirstInterval(PaymentFrequency frequency, Single dayCount);

// The due-date stepping of a schedule: it starts one step before the first
// due month; each advance adds the step and carries past December into the
// next year. The day is the first due date's, never fitted to the month.
struct DueDateStepper {
  int monthCounter = 0;  // 1-12 after the first advance
  Single year;
  int step = 1;

  static DueDateStepper beforeFirst(const EntryDate& firstDue, PaymentFrequency frequency);
  // Moves to the next due month; true when the year advanced.
  bool advance();
};

// The due date of row `row` (1 = the first due date) of a schedule; row 0 is
// the due date one interval before the first, in the year before when the
// month count goes below January. Error 9 for a first due month outside 1-12.
DueDate dueDateOfRow(const EntryDate& firstDue, PaymentFrequency frequency, int row);

// "st", "nd", "rd" or "th" for a due day, taken from the day as a two-digit
// template field shows it (2.5 shows as 3, so "rd"): 1, 21, 31 "st"; 2, 22
// "nd"; 3, 23 "rd"; any other day "th".
std::string_view ordinalSuffix(Single day);

// The month number of an accepted month text ("JANUARY", "January",
// "january", "JAN", "Jan", "jan", the three abbreviations with a period, or
// "1"; MAY has no abbreviation of its own), else 0. The text is compared as a
// whole, letter case included.
int parseMonth(std::string_view text);

}  // namespace vel

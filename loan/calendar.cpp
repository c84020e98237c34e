/*
 * Turns month texts, days and years into the dates and day counts of a loan schedule. The day
 * count from loan date to first due date comes from two day-of-year figures and is then compared
 * with the limits of the payment frequency. Due dates are reached either by repeated stepping or
 * directly from a row number, both taking their month step from the same interval table. Month
 * numbers are checked before they index a table.
 */
#include "loan/calendar.hpp"

#include <string>

#include "console/templates.hpp"

namespace vel {

namespace {

std::string capitalized(std::string_view upper) {
  std::string text(upper);
  // Assumes capitals A-Z after the first character; anything else would be shifted to a wrong
  // code.
  for (std::size_t k = 1; k < text.size(); ++k) text[k] = static_cast<char>(text[k] - 'A' + 'a');
  return text;
}

std::string lowered(std::string_view upper) {
  std::string text = capitalized(upper);
  if (!text.empty()) text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

bool inThreeCases(std::string_view text, std::string_view upper) {
  return text == upper || text == capitalized(upper) || text == lowered(upper);
}

}  // namespace

const IntervalInfo& intervalInfo(PaymentFrequency frequency) {
  return kIntervals[frequencyIndex(frequency)];
}

bool isLeapYear(Single year) {
  const int y = roundToInteger(year);
  if (y % 400 == 0) return true;
  if (y % 100 == 0) return false;
  return y % 4 == 0;
}

Single dayOfYear(int month, Single day, Single year) {
  // Must come before the table lookup, where month 0 would wrap to a huge index.
  monthAbbreviation(month);  // error 9 outside 1-12
  const int before = kDaysBeforeMonth[static_cast<std::size_t>(month - 1)];
  Single days = Single::fromInteger(before) + day;
  // Only January (0) and February (31) have 31 or fewer days before them, so the leap day counts
  // from March on.
  if (before > 31 && isLeapYear(year)) days = days + Single::fromInteger(1);
  return days;
}

std::optional<Single> dayCountToFirstDue(const EntryDate& loanDate, const EntryDate& firstDue) {
  Single years = firstDue.year - loanDate.year;
  if (years.isNegative()) return std::nullopt;
  if (!years.isZero()) years = years * Single::fromInteger(365);
  // December 15, 1983 to January 15, 1984 gives 365 + 15 - 349 = 31, a normal monthly interval.
  return years + dayOfYear(firstDue.month, firstDue.day, firstDue.year) -
         dayOfYear(loanDate.month, loanDate.day, loanDate.year);
}

FirstInterval classifyFirstInterval(PaymentFrequency frequency, Single dayCount) {
  const IntervalInfo& info = intervalInfo(frequency);
  const Single extraLimit = Single::fromInteger(info.extraAbove);
  const Single fewerLimit = Single::fromInteger(info.fewerBelow);
  if (dayCount > extraLimit) return {AdjustmentKind::ExtraDays, dayCount - extraLimit};
  if (dayCount < fewerLimit) return {AdjustmentKind::FewerDays, fewerLimit - dayCount};
  return {};
}

DueDateStepper DueDateStepper::beforeFirst(const EntryDate& firstDue, PaymentFrequency frequency) {
  const int step = intervalInfo(frequency).stepMonths;
  // The counter may start at zero or below: January with a 12-month step gives -11, and the first
  // advance returns it to 1 with the year unchanged.
  return {firstDue.month - step, firstDue.year, step};
}

bool DueDateStepper::advance() {
  monthCounter += step;
  if (monthCounter <= 12) return false;
  // One subtraction is enough, as no step exceeds 12: 11 + 3 = 14 becomes month 2 of the next
  // year.
  monthCounter -= 12;
  year = year + Single::fromInteger(1);
  return true;
}

DueDate dueDateOfRow(const EntryDate& firstDue, PaymentFrequency frequency, int row) {
  monthAbbreviation(firstDue.month);  // error 9 outside 1-12
  // Months from January of the first due year, counted down into earlier
  // years for row 0.
  const long months = long(firstDue.month - 1) + long(row - 1) * intervalInfo(frequency).stepMonths;
  long years = months / 12;
  long month = months % 12;
  // Division truncates toward zero, so a negative remainder borrows a year: row 0 of a quarterly
  // January loan has -3 months, giving October of the year before.
  if (month < 0) {
    month += 12;
    --years;
  }
  return {static_cast<int>(month) + 1, firstDue.day,
          firstDue.year + Single::fromInteger(static_cast<std::int32_t>(years))};
}

std::string_view ordinalSuffix(Single day) {
  const TemplateItem items[] = {day};
  const std::string shown = formatUsing("##", items);
  int number = 0;
  for (char c : shown) {
    if (c == '%') return "th";  // too large for two digits
    if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
  }
  switch (number) {
    case 1:
    case 21:
    case 31:
      return "st";
    case 2:
    case 22:
      return "nd";
    case 3:
    case 23:
      return "rd";
    default:
      return "th";
  }
}

int parseMonth(std::string_view text) {
  for (int month = 1; month <= 12; ++month) {
    const std::string_view name = kMonthNames[static_cast<std::size_t>(month - 1)];
    const std::string_view abbreviation = kMonthAbbreviations[static_cast<std::size_t>(month - 1)];
    // The number must match exactly, so "01" is refused.
    if (text == std::to_string(month) || inThreeCases(text, name)) return month;
    if (abbreviation == name) continue;  // MAY
    if (inThreeCases(text, abbreviation)) return month;
    if (!text.empty() && text.back() == '.' &&
        inThreeCases(text.substr(0, text.size() - 1), abbreviation)) {
      return month;
    }
  }
  return 0;
}

}  // namespace vel

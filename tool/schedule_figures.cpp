/*
 * Turns a loan's numbers into the text that exports carry. Amounts and whole numbers pass through
 * template fields and lose their padding, while rates and terms start from their plain screen text
 * and are expanded out of exponent form. Dates take two routes: ScheduleDates keeps the day as
 * given, and RowDates fits it to the month for a calendar and also gives the printed form. Both
 * hold the latest year's texts, so consecutive rows of one year format it once.
 */
#include "tool/schedule_figures.hpp"

#include <algorithm>

#include "console/run_error.hpp"
#include "console/templates.hpp"
#include "loan/schedule_data.hpp"

namespace vel::tool {

namespace {

// Wide enough for every amount, without grouping: the digits and rounding
// of the schedule's "#,###,###.##" fields.
const UsingTemplate& amountField() {
  static const UsingTemplate field("#####################.##");
  return field;
}

// The figure of a template field of `width` digits, as a print request
// writes `value` in it, at `at` (room for kMostNumericFieldChars); its end.
char* writeWholeField(char* at, Single value, int width) {
  const UsingTemplate field(std::string(static_cast<std::size_t>(width), '#'));
  return writeNumericField(at, field.field(0), value);
}

// The field's figure without its padding; error 6 when it overflows the field.
void appendFigure(std::string& out, const char* begin, const char* end) {
  while (begin < end && *begin == ' ') ++begin;
  // Blanks are skipped first, so the overflow marker '%' is seen even behind padding, and nothing
  // is appended before the error is raised.
  if (begin == end || *begin == '%') raise(ErrorCode::Overflow);
  out.append(begin, end);
}

// "1.234568E+07" and the like written out positionally.
std::string positional(std::string_view plain) {
  const std::size_t e = plain.find_first_of("ED");
  if (e == std::string_view::npos) return std::string(plain);
  std::string sign;
  std::string_view mantissa = plain.substr(0, e);
  if (!mantissa.empty() && mantissa[0] == '-') {
    sign = "-";
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  const int exponent = std::stoi(std::string(plain.substr(e + 1)));
  // Counts on one mantissa digit before the point: 1.234568E+07 gives seven digits and point 8, so
  // one zero is added below, making 12345680.
  const int point = 1 + exponent;  // digits before the point
  const int count = static_cast<int>(digits.size());
  // For 1E-08 the point is -7, which puts seven zeros between "0." and the digit: 0.00000001.
  if (point <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  if (point >= count)
    return sign + digits + std::string(static_cast<std::size_t>(point - count), '0');
  return sign + digits.substr(0, static_cast<std::size_t>(point)) + "." +
         digits.substr(static_cast<std::size_t>(point));
}

std::string zeroPadded(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// The five-digit field lets 10000 through as "+10000"; 985 is padded to "0985", and a year of six
// digits raises error 6.
std::string yearText(Single year) {
  std::string text = zeroPadded(wholeFigure(year, 5), 4);
  return text.size() > 4 ? "+" + text : text;
}

}  // namespace

void appendAmount(std::string& out, Double amount) {
  char figure[kMostNumericFieldChars];
  appendFigure(out, figure, writeNumericField(figure, amountField().field(0), amount));
}

void appendCents(std::string& out, std::int64_t cents) {
  char figure[kMostNumericFieldChars];
  appendFigure(out, figure, writeCentsField(figure, amountField().field(0), cents));
}

std::string amountText(Double amount) {
  std::string out;
  appendAmount(out, amount);
  return out;
}

std::string plainFigure(Single value) {
  std::string text = plainNumberText(value);
  // The leading blank has to go before positional runs, which would count it as a digit and
  // misplace the point.
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  text = positional(text);
  if (text.compare(0, 1, ".") == 0) text.insert(0, "0");
  if (text.compare(0, 2, "-.") == 0) text.insert(1, "0");
  return text;
}

std::string wholeFigure(Single value, int width) {
  char figure[kMostNumericFieldChars];
  std::string out;
  appendFigure(out, figure, writeWholeField(figure, value, width));
  return out;
}

std::string scheduleDate(int month, Single day, Single year) {
  std::string out;
  ScheduleDates(day).append(out, month, year);
  return out;
}

ScheduleDates::ScheduleDates(Single day) : day_(zeroPadded(wholeFigure(day, 2), 2)) {}

void ScheduleDates::append(std::string& out, int month, Single year) {
  // An empty text means that no year is stored yet, so year_ is not compared before it has been
  // set.
  if (yearText_.empty() || year != year_) {
    year_ = year;
    yearText_ = yearText(year);
  }
  out += yearText_;
  out += '-';
  out += static_cast<char>('0' + month / 10);
  out += static_cast<char>('0' + month % 10);
  out += '-';
  out += day_;
}

namespace {

// The month must be 1 to 12, as it indexes the table directly. 1900 is no leap year, 2000 is one.
int daysInMonth(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The whole number a template field shows ("1985", "%10000" past its width).
int shownWhole(Single value) { return std::stoi(wholeFigure(value, 6)); }

// A template field of `width` digits as the schedule prints it, padding and
// overflow marker included.
std::string printedField(Single value, int width) {
  char figure[kMostNumericFieldChars];
  return std::string(figure, writeWholeField(figure, value, width));
}

}  // namespace

CalendarDate calendarDate(int month, Single day, Single year) {
  return RowDates(day).calendar(month, year);
}

void appendIsoDate(std::string& out, const CalendarDate& date) {
  std::string year = zeroPadded(std::to_string(date.year), 4);
  if (year.size() > 4) out += '+';
  out += year;
  out += '-';
  out += static_cast<char>('0' + date.month / 10);
  out += static_cast<char>('0' + date.month % 10);
  out += '-';
  out += static_cast<char>('0' + date.day / 10);
  out += static_cast<char>('0' + date.day % 10);
}

std::string printedDate(std::string_view month, Single day, Single year) {
  std::string out(month);
  out += ' ';
  out += printedField(day, 2);
  out += ", ";
  out += printedField(year, 4);
  return out;
}

// The calendar day drops a fraction and is at least 1, while the printed field rounds: 14.5 is day
// 14 in the calendar but "15" in print.
RowDates::RowDates(Single day)
    : day_(day),
      wholeDay_(std::max(1, static_cast<int>(floorOf(day).toNative()))),
      dayField_(printedField(day, 2)) {}

// The year's number and its field change together, so calendar and printed forms can be asked for
// in either order. The flag covers the first call, when year_ holds no year yet.
void RowDates::toYear(Single year) {
  if (haveYear_ && year == year_) return;
  haveYear_ = true;
  year_ = year;
  yearNumber_ = shownWhole(year);
  yearField_ = printedField(year, 4);
}

CalendarDate RowDates::calendar(int month, Single year) {
  toYear(year);
  // The fit to the month leaves wholeDay_ as it is: day 31 gives February 28 in 1985, February 29
  // in 1984, and 31 again in March.
  return {yearNumber_, month, std::min(wholeDay_, daysInMonth(month, yearNumber_))};
}

void RowDates::appendCalendar(std::string& out, int month, Single year) {
  appendIsoDate(out, calendar(month, year));
}

void RowDates::appendPrinted(std::string& out, int month, Single year) {
  toYear(year);
  out += monthAbbreviation(month);
  out += ' ';
  out += dayField_;
  out += ", ";
  out += yearField_;
}

}  // namespace vel::tool

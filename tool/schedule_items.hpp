// What the exports show of a loan besides its rows: the loan's items with
// their texts and kinds, and the opening lines of the schedule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/numbers.hpp"
#include "tool/schedule_export.hpp"
#include "tool/schedule_figures.hpp"

namespace vel::tool {

// One item of the loan: its text (as the JSON has it) and what kind of value
// it is. Items of a group (borrower, lender, adjustment) are one object in
// JSON and "group_key" in a workbook.
struct LoanItem {
  enum class Kind : std::uint8_t {
    Text,
    Amount,   // exact decimal text with two places
    Figure,   // a rate, term or day count as the screen prints it
    Whole,    // a count or payment number
    Date,     // the date's text with the schedule's own day (1985-02-31)
    Missing,  // none: null in JSON, an empty cell
  };
  LoanItem(const char* group, const char* key, std::string value, Kind kind = Kind::Text)
      : group(group), key(key), value(std::move(value)), kind(kind) {}

  const char* group;  // nullptr for none
  const char* key;
  std::string value;
  Kind kind;
  CalendarDate date;    // of a Date: in the calendar
  std::string printed;  // of a Date: as the schedule prints it
};

// Which parties an export lists: those with a text, or both always.
enum class Parties : std::uint8_t { WithTexts, Both };

// The loan's items in their order: the borrower's and the lender's texts,
// frequency and type, dates, amounts, rate and term, counts, the balloon and
// the interest adjustment.
std::vector<LoanItem> loanItems(const ExportedSchedule& schedule, Parties parties);

// A line the screen shows between the loan amount and the first payment,
// with the amounts in their columns (none where the screen shows an X); the
// balance is the net amount.
struct OpeningLine {
  const char* name;  // "downpayment", "interest_payment", "interest_refund"
  std::optional<Double> principal;
  std::optional<Double> interest;
  Double payment;
};
std::vector<OpeningLine> openingLines(const ExportedSchedule& schedule);

}  // namespace vel::tool

// The schedule program's shared data: the loan record as entered or retrieved,
// the items of a schedule (rows and totals), the interest adjustment, the values
// each schedule pass starts from, and the month tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/numbers.hpp"
#include "loan/loan_engine.hpp"

namespace vel {

// Name, street, city and state of at most 26 characters each, a ZIP code of at
// most 9 (the entry screens enforce the limits; empty texts are allowed).
struct PartyAddress {
  std::string name;
  std::string street;
  std::string city;
  std::string state;
  std::string zip;
};

// A date as entered: the month text as typed (for the loan date replaced by
// the full month name once both dates are in), its number 1-12, and day and
// year as numbers that need not be whole.
struct EntryDate {
  std::string monthText;
  std::int16_t month = 0;
  Single day;
  Single year;
};

// All data of the loan being scheduled. `loan` holds the loan parameters as
// entered (frequency, type, gross amount, rate, term, payment, downpayment)
// and, once deriveLoanQuantities has run, the derived netAmount, periodRate,
// paymentCount and firstInterest.
struct LoanRecord {
  PartyAddress borrower;
  PartyAddress lender;
  LoanParameters loan;
  EntryDate loanDate;
  EntryDate firstDueDate;
  Single balloonYears;  // 0: no balloon payment
};

// "JANUARY" ... "DECEMBER" and "JAN" ... "DEC", index 0 for month 1.
inline constexpr std::array<const char*, 12> kMonthNames{
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
inline constexpr std::array<const char*, 12> kMonthAbbreviations{
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The full name and the abbreviation of month 1-12; error 9 (subscript out of
// range) for any other number.
std::string_view monthName(int month);
std::string_view monthAbbreviation(int month);

// A payment's due date: month 1-12, the first due date's day, the year.
struct DueDate {
  int month = 1;
  Single day;
  Single year;
};

// One payment of the schedule; payment = principal + interest, balance is the
// unpaid balance after it. Money in double precision, rounded to cents.
struct ScheduleRow {
  int paymentNumber = 0;  // from 1
  DueDate dueDate;
  Double principal;
  Double interest;
  Double payment;
  Double balance;
  // The four amounts as whole numbers of cents, when `inCents` (each double
  // above is then exactly Double::fromHundredths of its cents), so that their
  // figures can be written without a conversion to decimal.
  bool inCents = false;
  std::int64_t principalCents = 0;
  std::int64_t interestCents = 0;
  std::int64_t paymentCents = 0;
  std::int64_t balanceCents = 0;
};

// Sums of a calendar year's rows, or of the whole schedule.
struct ScheduleTotals {
  Double principal;
  Double interest;
  Double payment;
};

// How the first period compares with the normal interval of the frequency.
enum class AdjustmentKind : std::uint8_t { None, ExtraDays, FewerDays };

// The interest owed for an odd first period: positive when the borrower pays
// the lender (extra days), negative when the lender refunds the borrower
// (fewer days). Kept from one schedule pass to the next for the same loan.
struct InterestAdjustment {
  AdjustmentKind kind = AdjustmentKind::None;
  Single days;
  Double amount;
};

// What a schedule pass starts from, built by setupSchedule (the year and grand
// totals are set again by the interest adjustment when it is computed).
struct ScheduleSetup {
  Single balloonCount;            // payments up to the balloon; 0 when none
  Single finalPaymentNumber;      // balloonCount when above 0, else paymentCount
  DueDate finalDueDate;           // due date of row finalPaymentNumber
  std::string_view dueDaySuffix;  // "st", "nd", "rd" or "th" of the first due day
  Double dailyRate;               // set by the interest adjustment
  Double balance;                 // the opening balance, netAmount
  Single totalsYear;              // the first due year
  ScheduleTotals yearTotals;      // downpayment, adjustment, their sum
  ScheduleTotals grandTotals;
};

}  // namespace vel

// Shared by the schedule tests: dates from text (numbers, their printing and
// run errors come from support/numbers.hpp).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "loan/schedule_data.hpp"
#include "support/numbers.hpp"

namespace vel::testing {

// A date with the full month name as its text.
inline EntryDate date(int month, const char* day, const char* year) {
  return {std::string(monthName(month)), static_cast<std::int16_t>(month), sgl(day), sgl(year)};
}

// A loan as the keyboard entry leaves it; the program derives its quantities
// before it schedules and saves it.
struct Entered {
  PaymentFrequency frequency;
  PaymentType type;
  const char *gross, *rate, *termOrPayment, *down, *balloon;
  EntryDate made, due;
};

inline LoanRecord entered(const Entered& e) {
  LoanRecord r;
  r.borrower = {"MARY  ANN DOE", "4 OAK LANE", "SALEM", "OREGON", "97301"};
  r.lender = {"CREDIT UNION", "", "", "", ""};
  r.loan.frequencyCode = e.frequency;
  r.loan.frequencyName = frequencyInfo(e.frequency).name;
  r.loan.paymentType = e.type;
  r.loan.grossAmount = dbl(e.gross);
  r.loan.annualRate = sgl(e.rate);
  if (e.type == PaymentType::Specified)
    r.loan.payment = dbl(e.termOrPayment);
  else
    r.loan.termYears = sgl(e.termOrPayment);
  r.loan.downpayment = dbl(e.down);
  r.balloonYears = sgl(e.balloon);
  r.loanDate = e.made;
  r.firstDueDate = e.due;
  r.firstDueDate.monthText = "Mar.";
  return r;
}

// Loans at the edges of what the entry accepts, derived as the program does.
inline const Entered kSavedLoans[] = {
    {PaymentFrequency::Monthly, PaymentType::Level, "25000", "13.75", "7.5", "2500.00", "2.5",
     date(12, "15.5", "1984"), date(1, "15", "1985")},
    {PaymentFrequency::Quarterly, PaymentType::Specified, "5000", "10", "400", "0", "3",
     date(3, "31", "1999"), date(6, "30", "1999")},
    {PaymentFrequency::SemiAnnual, PaymentType::Decreasing, "9999999.99", "100", "1000",
     "9999999.98", "0", date(1, "1", "1000"), date(7, "1", "1000")},
    {PaymentFrequency::Annual, PaymentType::Level, "0.1000001", "0", "1", "0", "0.1",
     date(2, "31", "9998"), date(2, "1", "9999")},
    // The downpayment is below the amount as typed, equal to it once rounded.
    {PaymentFrequency::Monthly, PaymentType::Level, "1.00", "5", "1", "0.999", "0",
     date(5, "1", "2001"), date(6, "1", "2001")},
    {PaymentFrequency::Monthly, PaymentType::Specified, "0.11", "0", "0.1000001", "0", "0",
     date(5, "1", "2001"), date(6, "1", "2001")},
};

}  // namespace vel::testing

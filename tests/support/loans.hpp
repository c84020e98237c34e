// Loans for the tests of the schedule model, MERIVSCH and the tool: dates
// from text, and one builder of a loan from its description (numbers, their
// printing and run errors come from support/numbers.hpp).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "loan/loan_engine.hpp"
#include "loan/schedule_data.hpp"
#include "support/numbers.hpp"

namespace vel::testing {

// Short names for the frequencies and payment types of loan tables.
inline constexpr auto M = PaymentFrequency::Monthly;
inline constexpr auto Q = PaymentFrequency::Quarterly;
inline constexpr auto S = PaymentFrequency::SemiAnnual;
inline constexpr auto A = PaymentFrequency::Annual;
inline constexpr auto L = PaymentType::Level;
inline constexpr auto SP = PaymentType::Specified;
inline constexpr auto D = PaymentType::Decreasing;

// A date with the full month name as its text.
inline EntryDate date(int month, const char* day, const char* year) {
  return {std::string(monthName(month)), static_cast<std::int16_t>(month), sgl(day), sgl(year)};
}

// A loan as the keyboard entry leaves it: the answers as typed. The program
// derives its quantities before it schedules and saves it.
struct LoanSpec {
  PaymentFrequency frequency = PaymentFrequency::Monthly;
  PaymentType type = PaymentType::Level;
  std::string gross = "10000";
  std::string rate = "12";
  std::string termOrPayment = "1";  // the term in years, or the payment for type S
  EntryDate made = date(1, "15", "1985");
  EntryDate due = date(2, "15", "1985");
  std::string down = "0";
  std::string balloon = "0";
  PartyAddress borrower{"JOHN Q. BORROWER", "", "", "", ""};
  PartyAddress lender{"FIRST LENDING BANK", "", "", "", ""};
};

inline LoanRecord loanOf(const LoanSpec& s) {
  LoanRecord r;
  r.borrower = s.borrower;
  r.lender = s.lender;
  r.loan.frequencyCode = s.frequency;
  r.loan.frequencyName = frequencyInfo(s.frequency).name;
  r.loan.paymentType = s.type;
  r.loan.grossAmount = dbl(s.gross);
  r.loan.annualRate = sgl(s.rate);
  if (s.type == PaymentType::Specified)
    r.loan.payment = dbl(s.termOrPayment);
  else
    r.loan.termYears = sgl(s.termOrPayment);
  r.loan.downpayment = dbl(s.down);
  r.balloonYears = sgl(s.balloon);
  r.loanDate = s.made;
  r.firstDueDate = s.due;
  return r;
}

// Loans at the edges of what the entry accepts, for saving and reading back.
inline LoanSpec savedLoanSpec(PaymentFrequency frequency, PaymentType type, const char* gross,
                              const char* rate, const char* termOrPayment, const char* down,
                              const char* balloon, EntryDate made, EntryDate due) {
  EntryDate typedDue = due;
  typedDue.monthText = "Mar.";  // the first due month as typed, kept in the file
  return {frequency,
          type,
          gross,
          rate,
          termOrPayment,
          made,
          typedDue,
          down,
          balloon,
          {"MARY  ANN DOE", "4 OAK LANE", "SALEM", "OREGON", "97301"},
          {"CREDIT UNION", "", "", "", ""}};
}
inline const LoanSpec kSavedLoans[] = {
    savedLoanSpec(PaymentFrequency::Monthly, PaymentType::Level, "25000", "13.75", "7.5", "2500.00",
                  "2.5", date(12, "15.5", "1984"), date(1, "15", "1985")),
    savedLoanSpec(PaymentFrequency::Quarterly, PaymentType::Specified, "5000", "10", "400", "0",
                  "3", date(3, "31", "1999"), date(6, "30", "1999")),
    savedLoanSpec(PaymentFrequency::SemiAnnual, PaymentType::Decreasing, "9999999.99", "100",
                  "1000", "9999999.98", "0", date(1, "1", "1000"), date(7, "1", "1000")),
    savedLoanSpec(PaymentFrequency::Annual, PaymentType::Level, "0.1000001", "0", "1", "0", "0.1",
                  date(2, "31", "9998"), date(2, "1", "9999")),
    // The downpayment is below the amount as typed, equal to it once rounded.
    savedLoanSpec(PaymentFrequency::Monthly, PaymentType::Level, "1.00", "5", "1", "0.999", "0",
                  date(5, "1", "2001"), date(6, "1", "2001")),
    savedLoanSpec(PaymentFrequency::Monthly, PaymentType::Specified, "0.11", "0", "0.1000001", "0",
                  "0", date(5, "1", "2001"), date(6, "1", "2001")),
};

}  // namespace vel::testing

// What the schedule benchmarks share: a loan of many specified payments and
// the plain program they compare with.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "loan/schedule_computation.hpp"
#include "support/loans.hpp"

namespace vel::bench {

// A specified payment of 100.00 on 100.00 times `payments` at 0 %, monthly
// from February 1985 (the derived quantities still to be worked out).
inline LoanRecord loanOf(int payments) {
  return vel::testing::loanOf(
      {.type = PaymentType::Specified,
       .gross = std::to_string(100LL * payments),
       .rate = "0",
       .termOrPayment = "100",
       .due = {"FEB", 2, Single::fromInteger(15), Single::fromInteger(1985)},
       .borrower = {"JOHN Q. BORROWER", "12 ELM STREET", "SPRINGFIELD", "IL", "62704"},
       .lender = {"FIRST LENDING BANK", "1 BANK PLAZA", "CHICAGO", "IL", "60601"}});
}

// The plain program: the same rows on the machine's doubles (rounding to cents
// the same way), each formatted with snprintf("%13.2f") and handed to `line`.
inline double nativeCents(double v) { return std::floor((v * 1000 + 5) / 10) / 100; }

// Calls line(text, length) for each row line of `r`; returns the rows.
template <class Line>
long nativeSchedule(const LoanRecord& r, Line&& line) {
  static const char* const kAbbreviations[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const double rate = r.loan.periodRate[frequencyIndex(r.loan.frequencyCode)].toNative();
  const double payment = r.loan.payment.toNative();
  const int count = roundToInteger(r.loan.paymentCount);
  const int step = 12 / frequencyInfo(r.loan.frequencyCode).periodsPerYear;
  const int day = roundToInteger(r.firstDueDate.day);
  int year = roundToInteger(r.firstDueDate.year);
  int month = r.firstDueDate.month - step;
  double balance = nativeCents(r.loan.netAmount.toNative());
  double year3[3] = {0, 0, 0}, grand[3] = {0, 0, 0};
  char text[128];
  for (int n = 1; n <= count; ++n) {
    double interest = nativeCents(balance * rate);
    double principal = n == count ? balance : payment - interest;
    principal = nativeCents(principal);
    double paid = nativeCents(principal + interest);
    balance = nativeCents(balance - principal);
    const double parts[3] = {principal, interest, paid};
    for (int k = 0; k < 3; ++k) {
      year3[k] = nativeCents(year3[k] + parts[k]);
      grand[k] = nativeCents(grand[k] + parts[k]);
    }
    month += step;
    if (month > 12) {
      month -= 12;
      ++year;
      for (int k = 0; k < 3; ++k) year3[k] = parts[k];
    }
    const int length =
        std::snprintf(text, sizeof text, "     %s %2d, %4d  %3d%13.2f%13.2f%13.2f %13.2f",
                      kAbbreviations[month - 1], day, year, n, principal, interest, paid, balance);
    line(text, length);
  }
  benchmark::DoNotOptimize(grand);
  return count;
}

}  // namespace vel::bench

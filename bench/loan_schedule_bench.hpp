// What the schedule benchmarks share: a loan of many specified payments and
// the plain program they compare with.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "loan/schedule_computation.hpp"

namespace vel::bench {

// A specified payment of 100.00 on 100.00 times `payments` at 0 %, monthly
// from February 1985 (the derived quantities still to be worked out).
inline LoanRecord loanOf(int payments) {
  LoanRecord r;
  r.borrower = {"JOHN Q. BORROWER", "12 ELM STREET", "SPRINGFIELD", "IL", "62704"};
  r.lender = {"FIRST LENDING BANK", "1 BANK PLAZA", "CHICAGO", "IL", "60601"};
  r.loan.frequencyCode = PaymentFrequency::Monthly;
  r.loan.frequencyName = "MONTHLY";
  r.loan.paymentType = PaymentType::Specified;
  r.loan.grossAmount = Double::fromInteger(100LL * payments);
  r.loan.payment = Double::fromInteger(100);
  r.loanDate = {"JANUARY", 1, Single::fromInteger(15), Single::fromInteger(1985)};
  r.firstDueDate = {"FEB", 2, Single::fromInteger(15), Single::fromInteger(1985)};
  return r;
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

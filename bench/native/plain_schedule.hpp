// What the plain native programs share: a monthly schedule of a specified
// payment worked out in the machine's doubles, each stored amount rounded to
// cents as the loan programs round it (x 1000, + 5, / 10, floor, / 100).
#pragma once

#include <cmath>
#include <cstdlib>

namespace plain {

inline double cents(double v) { return std::floor((v * 1000 + 5) / 10) / 100; }

// NET RATE PAYMENT YEAR MONTH from the command line: the net amount and the
// payment in currency, the annual rate in percent, the first due month.
struct Loan {
  double net;
  float annual;
  double payment;
  int year;
  int month;
};
inline Loan loanFrom(char** argv) {
  return {cents(std::atof(argv[0])), static_cast<float>(std::atof(argv[1])),
          cents(std::atof(argv[2])), std::atoi(argv[3]), std::atoi(argv[4])};
}

struct Row {
  long number;
  long count;
  int month;
  int year;
  double principal, interest, paid, balance;
  double yearTotals[3];  // with kTotals: principal, interest, payment of the row's year so far
  double grand[3];       // and of the whole schedule
};

// Calls each(row) for every payment; the count follows from the payment as
// for a specified payment (type S). The totals are worked out only with
// kTotals, so that a program that does not write them does not pay for them.
template <bool kTotals, class Each>
void forEachRow(const Loan& loan, Each&& each) {
  const double rate = static_cast<double>(loan.annual / 1200.0f);
  const long count = std::lround(
      rate == 0 ? loan.net / loan.payment
                : std::log(loan.payment / (loan.payment - loan.net * rate)) / std::log(1 + rate));
  Row row{0, count, loan.month - 1, loan.year, 0, 0, 0, loan.net, {0, 0, 0}, {0, 0, 0}};
  for (row.number = 1; row.number <= count; ++row.number) {
    row.interest = rate == 0 ? 0 : cents(row.balance * rate);
    row.principal = cents(row.number == count ? row.balance : loan.payment - row.interest);
    row.paid = cents(row.principal + row.interest);
    row.balance = cents(row.balance - row.principal);
    const double parts[3] = {row.principal, row.interest, row.paid};
    if constexpr (kTotals) {
      for (int k = 0; k < 3; ++k) {
        row.yearTotals[k] = cents(row.yearTotals[k] + parts[k]);
        row.grand[k] = cents(row.grand[k] + parts[k]);
      }
    }
    if (++row.month > 12) {
      row.month -= 12;
      ++row.year;
      if constexpr (kTotals)
        for (int k = 0; k < 3; ++k) row.yearTotals[k] = parts[k];
    }
    each(static_cast<const Row&>(row));
  }
}

}  // namespace plain

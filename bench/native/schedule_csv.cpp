// The plain program that `vellantoro schedule` is measured against: the same
// monthly schedule rows worked out in the machine's doubles (rounding to cents
// the same way) and written as the same CSV records with fprintf("%.2f"): a
// loan without a downpayment, and with no interest adjustment (due a month
// after it was made, or at 0 %), so the table holds only its payments.
//
//   native_schedule_csv NET RATE PAYMENT YEAR MONTH DAY OUTPUT
//
// NET, PAYMENT in currency, RATE the annual rate in percent; a specified
// payment: the count follows from it as for type S. Exit status 0, or 1 when
// the arguments or the output fail.
#include <cstdio>
#include <cstdlib>

#include "plain_schedule.hpp"

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: %s NET RATE PAYMENT YEAR MONTH DAY OUTPUT\n", argv[0]);
    return 1;
  }
  const plain::Loan loan = plain::loanFrom(argv + 1);
  const int day = std::atoi(argv[6]);
  std::FILE* out = std::fopen(argv[7], "w");
  if (!out) return 1;
  std::fputs("line,payment_number,due_date,due_date_printed,principal,interest,payment,balance\r\n",
             out);
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  plain::forEachRow<false>(loan, [&](const plain::Row& r) {
    const bool leap = (r.year % 4 == 0 && r.year % 100 != 0) || r.year % 400 == 0;
    const int last = r.month == 2 && leap ? 29 : kDays[r.month - 1];
    std::fprintf(out, "payment,%ld,%04d-%02d-%02d,\"%s %2d, %04d\",%.2f,%.2f,%.2f,%.2f\r\n",
                 r.number, r.year, r.month, day < last ? day : last, kMonths[r.month - 1], day,
                 r.year, r.principal, r.interest, r.paid, r.balance);
  });
  return std::fclose(out) == 0 ? 0 : 1;
}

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
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

double cents(double v) { return std::floor((v * 1000 + 5) / 10) / 100; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: %s NET RATE PAYMENT YEAR MONTH DAY OUTPUT\n", argv[0]);
    return 1;
  }
  const double net = cents(std::atof(argv[1]));
  const float annual = static_cast<float>(std::atof(argv[2]));
  const double payment = cents(std::atof(argv[3]));
  int year = std::atoi(argv[4]);
  int month = std::atoi(argv[5]) - 1;
  const int day = std::atoi(argv[6]);
  const double rate = static_cast<double>(annual / 1200.0f);
  const long count = std::lround(
      rate == 0 ? net / payment : std::log(payment / (payment - net * rate)) / std::log(1 + rate));
  std::FILE* out = std::fopen(argv[7], "w");
  if (!out) return 1;
  std::fputs("line,payment_number,due_date,due_date_printed,principal,interest,payment,balance\r\n",
             out);
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  double balance = net;
  for (long n = 1; n <= count; ++n) {
    const double interest = rate == 0 ? 0 : cents(balance * rate);
    const double principal = cents(n == count ? balance : payment - interest);
    const double paid = cents(principal + interest);
    balance = cents(balance - principal);
    if (++month > 12) {
      month -= 12;
      ++year;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = month == 2 && leap ? 29 : kDays[month - 1];
    std::fprintf(out, "payment,%ld,%04d-%02d-%02d,\"%s %2d, %04d\",%.2f,%.2f,%.2f,%.2f\r\n", n,
                 year, month, day < last ? day : last, kMonths[month - 1], day, year, principal,
                 interest, paid, balance);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

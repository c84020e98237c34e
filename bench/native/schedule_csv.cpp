// The plain program that `vellantoro schedule` is measured against: the same
// monthly schedule rows worked out in the machine's doubles (rounding to cents
// the same way) and written as the same CSV records with fprintf("%.2f").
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
  std::fputs("kind,payment_number,due_date,principal,interest,payment,balance,year,item,value\r\n",
             out);
  double balance = net;
  double yearTotals[3] = {0, 0, 0}, grand[3] = {0, 0, 0};
  for (long n = 1; n <= count; ++n) {
    const double interest = rate == 0 ? 0 : cents(balance * rate);
    const double principal = cents(n == count ? balance : payment - interest);
    const double paid = cents(principal + interest);
    balance = cents(balance - principal);
    const double parts[3] = {principal, interest, paid};
    for (int k = 0; k < 3; ++k) {
      yearTotals[k] = cents(yearTotals[k] + parts[k]);
      grand[k] = cents(grand[k] + parts[k]);
    }
    if (++month > 12) {
      month -= 12;
      ++year;
      for (int k = 0; k < 3; ++k) yearTotals[k] = parts[k];
    }
    std::fprintf(out, "row,%ld,%04d-%02d-%02d,%.2f,%.2f,%.2f,%.2f,,,\r\n", n, year, month, day,
                 principal, interest, paid, balance);
    if (month == 12 || n == count)
      std::fprintf(out, "year_totals,,,%.2f,%.2f,%.2f,,%d,,\r\n", yearTotals[0], yearTotals[1],
                   yearTotals[2], year);
  }
  if (count > 0)
    std::fprintf(out, "grand_totals,,,%.2f,%.2f,%.2f,,,,\r\n", grand[0], grand[1], grand[2]);
  return std::fclose(out) == 0 ? 0 : 1;
}

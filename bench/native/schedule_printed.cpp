// The plain program that MERIVSCH printing a schedule is measured against as a
// whole process (bench/merivsch_printed_process.sh): the same monthly
// schedule worked out in the machine's doubles (rounding to cents the same
// way) and written through stdio as the same printout on continuous forms at
// a page offset of 9: a header, the rows, the year totals, the form changes
// with their column headings, the grand totals, the preparer lines and the
// last form filled to 66 lines, CR LF line ends. From the first row on the
// file is the one MERIVSCH prints for the same loan; the header holds the
// loan's figures in a plainer form.
//
// With --rows-only it writes only the row lines, each formatted by one
// snprintf("%13.2f" four times, no thousands commas), as the plain program of
// schedule_printed_bench does in process: the lighter baseline.
//
//   native_schedule_printed [--rows-only] NET RATE PAYMENT YEAR MONTH DAY OUTPUT
//
// NET, PAYMENT in currency, RATE the annual rate in percent; a specified
// payment, the count following from it as for type S; the first payment due
// on DAY of MONTH in YEAR. Exit status 0, or 1 when the arguments or the
// output fail.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plain_schedule.hpp"

namespace {

constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr const char* kPreparer[3] = {">>--> [YOUR NAME OR FIRM GOES HERE] <--<<",
                                      ">>--> [Description/Address No. 1] <--<<",
                                      ">>--> [Description/Address No. 2] <--<<"};
constexpr const char* kMargin = "         ";  // the page offset, and the column after it
constexpr int kFormLines = 66;

// v as "#,###,###.##": right-aligned in 12 characters, with thousands commas;
// a figure too wide for the field is written in full after a "%".
const char* amount(double v, char (&out)[32]) {
  char plain[32];
  const int length = std::snprintf(plain, sizeof plain, "%.2f", std::fabs(v));
  const int whole = length - 3;
  const int width = (v < 0 ? 1 : 0) + whole + (whole - 1) / 3 + 3;
  char* p = out;
  if (width > 12) *p++ = '%';
  for (int k = width; k < 12; ++k) *p++ = ' ';
  if (v < 0) *p++ = '-';
  for (int k = 0; k < whole; ++k) {
    if (k > 0 && (whole - k) % 3 == 0) *p++ = ',';
    *p++ = plain[k];
  }
  std::memcpy(p, plain + whole, 4);
  return out;
}

// The payment number in "###": a number of 4 digits or more after a "%".
const char* paymentNumber(long n, char (&out)[16]) {
  std::snprintf(out, sizeof out, n > 999 ? "%%%ld" : "%3ld", n);
  return out;
}

void line(std::FILE* out, const char* text) {
  std::fputs(text, out);
  std::fputs("\r\n", out);
}

void headings(std::FILE* out) {
  line(out, "        PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE");
  line(out, "        MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT");
  line(out, "        ========================================================================");
}

void blankLines(std::FILE* out, int count) {
  for (int i = 0; i < count; ++i) line(out, "");
}

void preparerLine(std::FILE* out, const char* text) {
  // Centred over the 72 columns of the schedule, after the page offset.
  const int column = 9 + 1 + (72 - static_cast<int>(std::strlen(text)) + 1) / 2;
  std::fprintf(out, "%*s%s\r\n", column - 1, "", text);
}

}  // namespace

int main(int argc, char** argv) {
  const bool rowsOnly = argc > 1 && std::strcmp(argv[1], "--rows-only") == 0;
  if (rowsOnly) {
    --argc;
    ++argv;
  }
  if (argc != 8) {
    std::fprintf(stderr, "usage: %s [--rows-only] NET RATE PAYMENT YEAR MONTH DAY OUTPUT\n",
                 argv[0]);
    return 1;
  }
  const plain::Loan loan = plain::loanFrom(argv + 1);
  const int day = std::atoi(argv[6]);
  std::FILE* out = std::fopen(argv[7], "ab");
  if (!out) return 1;
  if (rowsOnly) {
    plain::forEachRow<true>(loan, [&](const plain::Row& r) {
      char text[128];
      const int length = std::snprintf(
          text, sizeof text, "     %s %2d, %4d  %3ld%13.2f%13.2f%13.2f %13.2f\r\n",
          kMonths[r.month - 1], day, r.year, r.number, r.principal, r.interest, r.paid, r.balance);
      std::fwrite(text, 1, static_cast<std::size_t>(length), out);
    });
    return std::fclose(out) == 0 ? 0 : 1;
  }
  char a[32], b[32], c[32], d[32], no[16];

  // The header: 23 lines, counted as 26.
  line(out, "                              SCHEDULE OF MONTHLY PAYMENTS");
  line(out, "                              ============================");
  line(out, "");
  std::fprintf(out, "        PREPARED BY:     %s\r\n", kPreparer[0]);
  for (int k = 1; k < 3; ++k) preparerLine(out, kPreparer[k]);
  line(out, "");
  std::fprintf(out, "        BORROWER: %-28sDATE OF LOAN: %s\r\n", "JOHN Q. BORROWER", "");
  std::fprintf(out, "                  %-28sTOTAL LOAN AMOUNT:$%s\r\n", "12 ELM STREET",
               amount(loan.net, a));
  std::fprintf(out, "                  %-28sANNUAL INTEREST RATE: %g %%\r\n", "SPRINGFIELD",
               static_cast<double>(loan.annual));
  std::fprintf(out, "                  %-28sINTEREST COMPUTED ON: 365 DAY YEAR\r\n", "IL");
  std::fprintf(out, "                  %-28sAMORTIZATION TERM: YEARS\r\n", "62704");
  std::fprintf(out,
               "                                              MONTHLY PAYMENT AMOUNT: $%.2f\r\n",
               loan.payment);
  std::fprintf(out, "        LENDER:   %-28sMONTHLY DUE DATE: %2d\r\n", "FIRST LENDING BANK", day);
  std::fprintf(out, "                  %-28sFINAL PAYMENT DATE:\r\n", "1 BANK PLAZA");
  std::fprintf(out, "                  %-28sTERM BEFORE BALLOON PYMT: N/A\r\n", "CHICAGO");
  std::fprintf(out, "                  %-28sPYMT TYPE: SPECIFIED LEVEL PAYMENT\r\n", "IL");
  line(out, "                  60601");
  line(out, "");
  headings(out);
  std::fprintf(out, "%sLoan Amount     X         X            X            X    $%.2f\r\n", kMargin,
               loan.net);
  int lineCount = 26;

  plain::forEachRow<true>(loan, [&](const plain::Row& r) {
    std::fprintf(out, "%s%s %2d, %4d  %s %s %s %s  %s\r\n", kMargin, kMonths[r.month - 1], day,
                 r.year, paymentNumber(r.number, no), amount(r.principal, a), amount(r.interest, b),
                 amount(r.paid, c), amount(r.balance, d));
    ++lineCount;
    const bool final = r.number == r.count;
    if (r.month == 12 || final) {
      const char* dashes =
          "        ------------------------------------------------------------------------";
      line(out, dashes);
      std::fprintf(out, "%sTOTALS FOR %4d   %s %s %s  \r\n", kMargin, r.year,
                   amount(r.yearTotals[0], a), amount(r.yearTotals[1], b),
                   amount(r.yearTotals[2], c));
      line(out, dashes);
      lineCount += 3;
    }
    if (final) {
      const char* rule =
          "        ========================================================================";
      line(out, rule);
      std::fprintf(out, "%sGRAND TOTALS      %s %s %s \r\n", kMargin, amount(r.grand[0], a),
                   amount(r.grand[1], b), amount(r.grand[2], c));
      line(out, rule);
      line(out, "");
      lineCount += 4;
      for (const char* text : kPreparer) preparerLine(out, text);
      blankLines(out, kFormLines - lineCount);
    } else if (lineCount >= 59) {
      blankLines(out, kFormLines - lineCount);
      line(out, ":");
      blankLines(out, 4);
      headings(out);
      lineCount = 8;
    }
  });
  return std::fclose(out) == 0 ? 0 : 1;
}

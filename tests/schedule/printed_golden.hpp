// What LPT1 receives for the loan of TypedLoan{} (10,000.00 at 12 % over one
// year, monthly, level payments, made 15 January 1985, first due 15 February)
// printed on continuous forms at the default page offset of 9: one form of 66
// lines. Shared by the printed schedule tests and the real-terminal test.
#pragma once

#include <string>
#include <vector>

namespace vel::testing {

// The header lines of the copy, from the title to the "Loan Amount" line.
inline const std::vector<std::string>& oneCopyHeader() {
  static const std::vector<std::string> lines{
      "                              SCHEDULE OF MONTHLY PAYMENTS",
      "                              ============================",
      "",
      "        PREPARED BY:     >>--> [YOUR NAME OR FIRM GOES HERE] <--<<",
      "                          >>--> [Description/Address No. 1] <--<<",
      "                          >>--> [Description/Address No. 2] <--<<",
      "",
      "        BORROWER: JOHN Q. BORROWER            DATE OF LOAN: JANUARY 15, 1985",
      "                  12 ELM STREET               TOTAL LOAN AMOUNT:   $10,000.00",
      "                  SPRINGFIELD                 ANNUAL INTEREST RATE: 12 %",
      "                  IL                          INTEREST COMPUTED ON: 365 DAY YEAR",
      "                  62704                       AMORTIZATION TERM: 1 YEARS",
      "                                              MONTHLY PAYMENT AMOUNT:  $888.49",
      "        LENDER:   FIRST LENDING BANK          MONTHLY DUE DATE: 15th",
      "                  1 BANK PLAZA                FINAL PAYMENT DATE: JAN 15, 1986",
      "                  CHICAGO                     TERM BEFORE BALLOON PYMT: N/A",
      "                  IL                          PYMT TYPE: COMPUTED LEVEL PAYMENTS",
      "                  60601",
      "",
      "        PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE",
      "        MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT",
      "        ========================================================================",
      "         Loan Amount     X         X            X            X       $10,000.00",
  };
  return lines;
}

// The rows, year totals, grand totals and preparer lines after the header.
inline const std::vector<std::string>& oneCopyBody() {
  static const std::vector<std::string> lines{
      "         FEB 15, 1985    1       788.49       100.00       888.49      9,211.51",
      "         MAR 15, 1985    2       796.37        92.12       888.49      8,415.14",
      "         APR 15, 1985    3       804.34        84.15       888.49      7,610.80",
      "         MAY 15, 1985    4       812.38        76.11       888.49      6,798.42",
      "         JUN 15, 1985    5       820.51        67.98       888.49      5,977.91",
      "         JUL 15, 1985    6       828.71        59.78       888.49      5,149.20",
      "         AUG 15, 1985    7       837.00        51.49       888.49      4,312.20",
      "         SEP 15, 1985    8       845.37        43.12       888.49      3,466.83",
      "         OCT 15, 1985    9       853.82        34.67       888.49      2,613.01",
      "         NOV 15, 1985   10       862.36        26.13       888.49      1,750.65",
      "         DEC 15, 1985   11       870.98        17.51       888.49        879.67",
      "        ------------------------------------------------------------------------",
      "         TOTALS FOR 1985       9,120.33       653.06     9,773.39  ",
      "        ------------------------------------------------------------------------",
      "         JAN 15, 1986   12       879.67         8.80       888.47          0.00",
      "        ------------------------------------------------------------------------",
      "         TOTALS FOR 1986         879.67         8.80       888.47  ",
      "        ------------------------------------------------------------------------",
      "        ========================================================================",
      "         GRAND TOTALS         10,000.00       661.86    10,661.86 ",
      "        ========================================================================",
      "",
      "                         >>--> [YOUR NAME OR FIRM GOES HERE] <--<<",
      "                          >>--> [Description/Address No. 1] <--<<",
      "                          >>--> [Description/Address No. 2] <--<<",
  };
  return lines;
}

// `count` empty lines.
inline std::vector<std::string> blankLines(int count) {
  return std::vector<std::string>(static_cast<std::size_t>(count), "");
}

inline std::vector<std::string> operator+(std::vector<std::string> a,
                                          const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The whole copy: header, body, and the form filled to 66 lines (the header
// counts 26 lines, the rows 12, the year totals 6 and the grand totals 4).
inline std::vector<std::string> oneCopy() {
  return oneCopyHeader() + oneCopyBody() + blankLines(66 - 26 - 12 - 6 - 4);
}

// The bytes of printed lines: each line and CR LF.
inline std::string printedBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Printer bytes as lines: split at each CR LF; a piece after the last CR LF
// (a line left open) is kept as a line of its own marked "<open>".
inline std::vector<std::string> printedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(bytes.substr(from, at - from));
  if (from < bytes.size()) lines.push_back("<open>" + bytes.substr(from));
  return lines;
}

}  // namespace vel::testing

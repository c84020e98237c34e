// The saved loan file: one LoanRecord as record 1 of a random-access file with
// records of 457 bytes. Texts are blank-padded or cut to their fields, money
// and the rate, term and balloon years are stored in the Microsoft Binary
// Format, the date numbers as 16-bit integers (low byte first), and the last
// 152 bytes are zero:
//
//   offset  bytes  content                       offset  bytes  content
//        0     26  borrower name                    247      4  annual rate (single)
//       26     26  borrower street                  251      4  term in years (single)
//       52     26  borrower city                    255      8  payment (double)
//       78     26  borrower state                   263      8  downpayment (double)
//      104      9  borrower ZIP code                271      9  loan date month text
//      113      1  frequency code M Q S A           280      2  loan date month number
//      114     11  frequency name                   282      2  loan date day
//      125      1  payment type L S D               284      2  loan date year
//      126     26  lender name                      286      9  first due month text
//      152     26  lender street                    295      2  first due month number
//      178     26  lender city                      297      2  first due day
//      204     26  lender state                     299      2  first due year
//      230      9  lender ZIP code                  301      4  years before balloon (single)
//      239      8  total loan amount (double)       305    152  zero bytes
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "loan/schedule_data.hpp"

namespace vel {

inline constexpr int kLoanRecordLength = 457;

// The widths of the record's fields in the order of the table above.
inline constexpr std::array<int, 28> kLoanFieldWidths{
    26, 26, 26, 26, 9,  // borrower
    1,  11, 1,          // frequency code and name, payment type
    26, 26, 26, 26, 9,  // lender
    8,  4,  4,  8,  8,  // amount, rate, term, payment, downpayment
    9,  2,  2,  2,      // loan date
    9,  2,  2,  2,      // first due date
    4,                  // years before balloon
    152};               // unused

// Why a record is not a loan file: the first value that no accepted entry
// (entry_limits.hpp) could have produced, or a loan whose quantities cannot be
// derived.
enum class LoanFileFault : std::uint8_t {
  None,
  FrequencyCode,  // not M, Q, S or A
  FrequencyName,  // not the name of its frequency code
  PaymentType,    // not L, S or D
  GrossAmount,
  AnnualRate,
  TermYears,    // a level or decreasing loan's term
  Payment,      // a specified payment too small, or one that does not cover the interest
  Downpayment,  // negative, or above the total loan amount
  LoanDate,     // a month, day or year outside the entry limits
  FirstDueDate,
  BalloonYears,
  NoSchedule,  // the derived quantities or the schedule's start cannot be worked out
};

// A record as read. When it is a loan file, deriveLoanQuantities on the
// record gives LoanOutcome::Done without raising, and setupSchedule and the
// ScheduleProducer start on it.
struct LoanFileContents {
  LoanFileFault fault = LoanFileFault::None;
  // The stored values, also when it is not a loan file: texts with their
  // padding, money, rate, term and balloon as stored, the date numbers
  // widened to single precision; the derived quantities are not set.
  LoanRecord record;
  bool isLoanFile() const { return fault == LoanFileFault::None; }
};

// The 457 bytes of the record. Days and years are stored rounded to whole
// numbers: error 6 for one beyond -32768..32767.
std::string encodeLoanRecord(const LoanRecord& record);

// The record in the first 457 bytes (missing bytes read as zero bytes, bytes
// after the first 457 are not part of it), checked against what an entry
// could have produced. Never raises.
LoanFileContents decodeLoanRecord(std::string_view bytes);

// The text cut just before its first two spaces in a row, when they come
// after the first character; otherwise unchanged ("A  B" is "A", an all-space
// text and a single trailing space stay).
std::string trimAtDoubleSpace(std::string_view text);

// trimAtDoubleSpace on the four texts that a retrieved loan shows trimmed:
// frequencyName, the loan date's month text, the borrower's and the lender's
// name. The other texts keep their padding.
void trimRetrievedTexts(LoanRecord& record);

}  // namespace vel

/*
 * Builds a checked LoanRecord from command-line options or from record 1 of a saved file, and
 * throws Refusal with one line for the user at the first thing it cannot accept. On the options
 * path each value is looked up by name, read as typed, tested against the entry limits and stored
 * for the later tests. On the file path the name is parsed, the record read and decoded, and a
 * fault turned into text. Both paths have the derived quantities worked out and put the two dates
 * through the same first-due test.
 */
#include "tool/loan_options.hpp"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "console/answer_fields.hpp"
#include "console/files.hpp"
#include "console/run_error.hpp"
#include "loan/entry_limits.hpp"
#include "loan/loan_file.hpp"
#include "loan/schedule_computation.hpp"
#include "platform/pc_text.hpp"
#include "tool/schedule_figures.hpp"

namespace vel::tool {

namespace {

constexpr std::string_view kLoanOptionNames[] = {
    "--frequency",     "--type",           "--amount",        "--downpayment",
    "--rate",          "--years",          "--payment",       "--loan-date",
    "--first-due",     "--balloon-years",  "--borrower-name", "--borrower-street",
    "--borrower-city", "--borrower-state", "--borrower-zip",  "--lender-name",
    "--lender-street", "--lender-city",    "--lender-state",  "--lender-zip",
};

// The option and its value as the user gave them, for a message.
std::string given(std::string_view option, std::string_view value) {
  const bool quote = value.empty() || value.find_first_of(" \t") != std::string_view::npos;
  const std::string shown = shownText(value);
  return std::string(option) + " " + (quote ? "\"" + shown + "\"" : shown);
}

[[noreturn]] void refuse(std::string_view option, std::string_view value, std::string_view why) {
  throw Refusal(given(option, value) + ": " + std::string(why));
}

// A number read as the line input reads a typed answer of one number field:
// blanks around it, nothing else after it ("?Redo from start"), and
// "Overflow" beyond the range of its kind. An empty text reads as 0.
template <class Number>
Number typedNumber(std::string_view text, std::string_view option, std::string_view value,
                   std::string_view what) {
  // The text to read and the value to quote are separate because typedDate() passes only a part:
  // for the day 40x in 2024-01-40x the message still shows the whole date.
  constexpr bool single = std::is_same_v<Number, Single>;
  std::vector<FieldValue> fields;
  switch (splitFields(text, {single ? FieldKind::Single : FieldKind::Double}, fields)) {
    case FieldSplit::Overflow:
      refuse(option, value, std::string(what) + ": Overflow");
    case FieldSplit::Redo:
      refuse(option, value, std::string(what) + " is not a number");
    case FieldSplit::Ok:
      break;
  }
  if constexpr (single)
    return fields[0].single;
  else
    return fields[0].dbl;
}

const std::string* find(const LoanOptions& options, std::string_view name) {
  auto it = options.find(name);
  return it == options.end() ? nullptr : &it->second;
}

// The reference points into the map and lives as long as `options` keeps the entry. With the name
// --amount and the reason AMOUNT the refusal reads "a new loan needs --amount AMOUNT (or name a
// saved loan file)".
const std::string& required(const LoanOptions& options, std::string_view name,
                            std::string_view why) {
  if (const std::string* v = find(options, name)) return *v;
  throw Refusal("a new loan needs " + std::string(name) + " " + std::string(why) +
                " (or name a saved loan file)");
}

// An option left out gives an empty text without any check. A given one is converted to the PC
// character set first and its length tested on the result, so that é, two bytes in UTF-8, is not
// counted twice.
std::string partyText(const LoanOptions& options, const std::string& option, bool zip) {
  const std::string* value = find(options, option);
  if (!value) return {};
  // A control character is no character of a name or an address, as at the
  // keyboard.
  const bool control = std::any_of(value->begin(), value->end(), [](char c) {
    // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is signed and would
    // pass for a control character.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  const std::optional<std::string> pc = control ? std::nullopt : platform::utf8ToPcText(*value);
  if (!pc) refuse(option, *value, "holds a character the PC character set does not have");
  if (zip ? !zipCodeAccepted(*pc) : !partyTextAccepted(*pc))
    refuse(
        option, *value,
        zip ? "at most 9 characters ([9spaces] max.)" : "at most 26 characters (26 spaces max.)");
  return *pc;
}

PartyAddress party(const LoanOptions& options, const std::string& who) {
  // The braces evaluate from left to right, so with several bad fields the first in this order is
  // the one refused; the order must also match the members of PartyAddress.
  return {partyText(options, "--" + who + "-name", false),
          partyText(options, "--" + who + "-street", false),
          partyText(options, "--" + who + "-city", false),
          partyText(options, "--" + who + "-state", false),
          partyText(options, "--" + who + "-zip", true)};
}

// A one-letter choice, small letters taken as capitals as the menus take them.
char letter(const LoanOptions& options, std::string_view option, std::string_view letters,
            std::string_view why) {
  // The option must be present, since the result of find() is used without a test; callers look
  // for it first.
  const std::string& value = *find(options, option);
  // A value that is not one byte long becomes '\0' and is refused below, so "MQ" fails while "q"
  // becomes 'Q' and passes where that letter is allowed.
  char c = value.size() == 1 ? value[0] : '\0';
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c == '\0' || letters.find(c) == std::string_view::npos) refuse(option, value, why);
  return c;
}

// A date given as YYYY-MM-DD, its numbers checked as the date entry checks
// them: month 1-12, day 1-31 for every month (fractions too), year 1000-9999.
EntryDate typedDate(const LoanOptions& options, std::string_view option) {
  const std::string& value = required(options, option, "YYYY-MM-DD");
  const std::size_t first = value.find('-');
  // A missing first hyphen carries over as npos, so one test covers too few hyphens and too many.
  // For 2024-01-15 they are at 4 and 7, which puts the month at 5 with length 2 and the day at 8.
  const std::size_t second = first == std::string::npos ? first : value.find('-', first + 1);
  if (second == std::string::npos || value.find('-', second + 1) != std::string::npos)
    refuse(option, value, "a date is written YYYY-MM-DD");
  const std::string_view text(value);
  const std::string_view yearText = text.substr(0, first);
  const std::string_view monthText = text.substr(first + 1, second - first - 1);
  const std::string_view dayText = text.substr(second + 1);
  int month = 0;
  bool digits = !monthText.empty() && monthText.size() <= 2;
  for (char c : monthText) {
    digits = digits && c >= '0' && c <= '9';
    month = month * 10 + (c - '0');
  }
  if (!digits) refuse(option, value, "a date is written YYYY-MM-DD");
  if (!monthAccepted(month)) refuse(option, value, "the month must be 1 to 12");
  // The day is tested before the year although the year is written first, so 0999-01-40 is refused
  // for its day. Both go through the number reader and may hold fractions, unlike the month.
  const Single day = typedNumber<Single>(dayText, option, value, "the day");
  if (!dayAccepted(day)) refuse(option, value, "the day must be 1 to 31");
  const Single year = typedNumber<Single>(yearText, option, value, "the year");
  if (!yearAccepted(year)) refuse(option, value, "the year must be 1000 to 9999");
  return {std::string(monthName(month)), static_cast<std::int16_t>(month), day, year};
}

const char* firstDueRefusal() {
  return "the 1st payment due date cannot be a date before the date the loan was made (nor the "
         "same date)";
}

const char* faultText(LoanFileFault fault) {
  switch (fault) {
    case LoanFileFault::FrequencyCode:
      return "its frequency code is not M, Q, S or A";
    case LoanFileFault::FrequencyName:
      return "its frequency name is not that of its frequency code";
    case LoanFileFault::PaymentType:
      return "its payment type is not L, S or D";
    case LoanFileFault::GrossAmount:
      return "its total loan amount is not more than 0.10 and at most 9999999.99";
    case LoanFileFault::AnnualRate:
      return "its annual interest rate is not 0 to 100";
    case LoanFileFault::TermYears:
      return "its term is not above 0 and at most 1000 years";
    case LoanFileFault::Payment:
      return "its specified payment is too small or does not cover the first period's interest";
    case LoanFileFault::Downpayment:
      return "its downpayment is negative or above the total loan amount";
    case LoanFileFault::LoanDate:
      return "its loan date has a month, day or year no entry takes";
    case LoanFileFault::FirstDueDate:
      return "its first due date has a month, day or year no entry takes";
    case LoanFileFault::BalloonYears:
      return "its years before the balloon payment are not at least 0.1 and below the term";
    case LoanFileFault::NoSchedule:
      return "its payments cannot be worked out";
    case LoanFileFault::None:
      break;
  }
  return "";
}

}  // namespace

// Only overflow and division by zero get a cause added; other errors show their message alone. The
// overflow text quotes rate and term from `loan`, so these must be filled in before the
// computation that threw.
std::string unschedulable(const RunError& e, const LoanParameters& loan) {
  std::string why = std::string("the loan cannot be scheduled: ") + e.what();
  if (e.code() == ErrorCode::Overflow) {
    // Only a specified payment's count can pass 32767; the level payment
    // formula's power is what overflows for the other types.
    why += loan.paymentType == PaymentType::Specified
               ? " (more than 32767 payments)"
               : " (the payment figures overflow for a rate of " + plainFigure(loan.annualRate) +
                     " % over " + plainFigure(loan.termYears) + " years)";
  }
  if (e.code() == ErrorCode::DivisionByZero) why += " (the term holds no payments)";
  return why;
}

std::span<const std::string_view> loanOptionNames() { return kLoanOptionNames; }

// Later steps read what earlier ones stored: the payment type picks between term and payment, the
// total amount bounds the downpayment, the term bounds the balloon. Reordering also changes which
// mistake of several is reported.
LoanRecord loanFromOptions(const LoanOptions& options) {
  LoanRecord r;
  r.borrower = party(options, "borrower");
  r.lender = party(options, "lender");
  LoanParameters& loan = r.loan;

  // letter() lets only these four letters through, and the result of frequencyFromCode() is used
  // untested, so each letter listed must be one it knows. Without the option the record keeps its
  // default code.
  if (find(options, "--frequency"))
    loan.frequencyCode = *frequencyFromCode(letter(options, "--frequency", "MQSA",
                                                   "the frequency is M, Q, S or A (monthly, "
                                                   "quarterly, semi-annual or annual)"));
  loan.frequencyName = frequencyInfo(loan.frequencyCode).name;
  // Without --type, --payment alone means a specified payment and anything else a level one. With
  // both --payment and --years the loan is level and --payment is refused below; with neither, the
  // refusal asks for --years.
  const std::string* years = find(options, "--years");
  const std::string* payment = find(options, "--payment");
  if (find(options, "--type"))
    loan.paymentType = *paymentTypeFromCode(letter(
        options, "--type", "LSD", "the payment type is L, S or D (level, specified, decreasing)"));
  else
    loan.paymentType = payment && !years ? PaymentType::Specified : PaymentType::Level;
  const bool specified = loan.paymentType == PaymentType::Specified;

  const std::string& amount = required(options, "--amount", "AMOUNT");
  loan.grossAmount = typedNumber<Double>(amount, "--amount", amount, "the total loan amount");
  if (!grossAmountAccepted(loan.grossAmount))
    refuse("--amount", amount, "the total loan amount must be more than 0.10, at most 9999999.99");

  const std::string& rate = required(options, "--rate", "PERCENT");
  loan.annualRate = typedNumber<Single>(rate, "--rate", rate, "the annual interest rate");
  if (!annualRateAccepted(loan.annualRate))
    refuse("--rate", rate, "the annual interest rate must be 0 to 100");

  // The option that does not belong to the type is refused, not ignored. In this branch the term
  // is left unset, as deriveLoanQuantities() computes it from the payment.
  if (specified) {
    if (years)
      refuse("--years", *years,
             "a specified payment (type S) has its term computed; give --payment");
    const std::string& p = required(options, "--payment", "AMOUNT for a specified payment");
    loan.payment = typedNumber<Double>(p, "--payment", p, "the specified payment");
    if (!specifiedPaymentAccepted(loan.payment))
      refuse("--payment", p, "the specified payment must be more than 0.10");
  } else {
    if (payment)
      refuse("--payment", *payment,
             "a payment is given for a specified payment (type S) only; a level or decreasing loan "
             "takes --years");
    const std::string& y = required(options, "--years", "YEARS for a level or decreasing loan");
    loan.termYears = typedNumber<Single>(y, "--years", y, "the term in years");
    if (!termYearsAccepted(loan.termYears))
      refuse("--years", y, "the term in years must be above 0, at most 1000");
  }

  if (const std::string* down = find(options, "--downpayment")) {
    loan.downpayment = typedNumber<Double>(*down, "--downpayment", *down, "the downpayment");
    if (!downpaymentAccepted(loan.downpayment, loan.grossAmount))
      refuse("--downpayment", *down,
             "the downpayment must be at least 0 and below the total loan amount");
  }

  try {
    // `payment` is dereferenced untested: this outcome has to come from a specified loan, where
    // required() has already found the option. The Refusal thrown here is no RunError, so it
    // passes the catch below unchanged.
    if (deriveLoanQuantities(r) == LoanOutcome::PaymentTooSmall) {
      const std::string interest = amountText(loan.firstInterest);
      refuse("--payment", *payment,
             "the interest due on the first " + loan.frequencyName + " payment is " + interest +
                 ", so negative amortization would occur: the specified payment must be greater "
                 "than " +
                 interest);
    }
  } catch (const RunError& e) {
    throw Refusal(unschedulable(e, loan));
  }

  r.loanDate = typedDate(options, "--loan-date");
  r.firstDueDate = typedDate(options, "--first-due");
  if (!firstDuePasses(r)) refuse("--first-due", *find(options, "--first-due"), firstDueRefusal());

  // Has to stay after deriveLoanQuantities(), because for a specified payment loan.termYears is
  // known only from there and is the upper bound of the test.
  if (const std::string* balloon = find(options, "--balloon-years")) {
    r.balloonYears = typedNumber<Single>(*balloon, "--balloon-years", *balloon,
                                         "the years before the balloon payment");
    if (!balloonYearsAccepted(r.balloonYears, loan.termYears))
      refuse("--balloon-years", *balloon,
             "the years before the balloon payment must be at least 0.1 and below the term of " +
                 plainFigure(loan.termYears) + " years");
  }
  return r;
}

LoanRecord loanFromFile(std::string_view spec, platform::Drives& drives,
                        const std::function<std::string(char drive)>& folderOf) {
  const std::string name = shownText(spec);
  // A bare LOAN1 goes to drive B. In "a:LOAN1" the second character is a colon, so the drive
  // becomes 'A' and the file LOAN1; "B:" alone leaves an empty name, refused below.
  char drive = 'B';
  std::string_view file = spec;
  if (spec.size() >= 2 && spec[1] == ':') {
    drive = platform::dosUpper(spec.substr(0, 1))[0];
    file = spec.substr(2);
  }
  if (drive < 'A' || drive > 'D') throw Refusal(name + ": the drive is A, B, C or D");
  // The limit counts the whole name with any dot and extension: LOAN.DAT has 8 and goes on to the
  // parser, LOAN1.DAT has 9 and is refused.
  if (file.empty() || file.size() > 8)
    throw Refusal(name + ": the name of a loan file has 1 to 8 characters");
  DosFileName dos;
  try {
    dos = programFileName(std::string(1, drive) + ":" + std::string(file));
  } catch (const RunError& e) {
    throw Refusal(name + ": not a file name the programs take (" + e.what() + ")");
  }
  auto fail = [&](platform::DriveStatus status) {
    std::string why = name + ": " + errorMessage(static_cast<int>(driveError(status)));
    if (status == platform::DriveStatus::NotReady)
      why += " (drive " + std::string(1, drive) + ": has no disk: " + folderOf(drive) +
             " is not a folder)";
    throw Refusal(why);
  };
  std::unique_ptr<platform::DriveFile> opened;
  if (auto s = drives.open(dos.drive, dos.text(), platform::OpenMode::Existing, opened);
      s != platform::DriveStatus::Ok)
    fail(s);
  std::string bytes;
  // One record length from the start is asked for, so what follows in a longer file is left
  // unread. A shorter read is passed on to the decoder; only an empty one is answered here.
  if (auto s = opened->read(0, kLoanRecordLength, bytes); s != platform::DriveStatus::Ok) fail(s);
  if (bytes.empty()) throw Refusal(name + " is not a loan file: it is empty");
  LoanFileContents contents = decodeLoanRecord(bytes);
  if (!contents.isLoanFile())
    throw Refusal(name + " is not a loan file: " + faultText(contents.fault));
  LoanRecord r = std::move(contents.record);
  try {
    deriveLoanQuantities(r);
  } catch (const RunError& e) {
    throw Refusal(name + ": " + unschedulable(e, r.loan));
  }
  trimRetrievedTexts(r);
  if (!firstDuePasses(r))
    throw Refusal(
        name + ": " + firstDueRefusal() + " (loan date " +
        scheduleDate(r.loanDate.month, r.loanDate.day, r.loanDate.year) + ", first due date " +
        scheduleDate(r.firstDueDate.month, r.firstDueDate.day, r.firstDueDate.year) + ")");
  return r;
}

}  // namespace vel::tool

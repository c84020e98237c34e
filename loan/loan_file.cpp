/*
 * Converts a LoanRecord to and from its fixed-length byte record. Both directions follow the Field
 * order and take their positions from kLoanFieldWidths, so writing and reading cannot disagree
 * about the layout. Encoding turns each value into bytes and fits it to its width. Decoding fills
 * a record from the bytes and then has faultOf test it, first value by value against the entry
 * limits, then by deriving the loan and starting a schedule on a copy. Trimming the texts for
 * display is a separate step afterwards.
 */
#include "loan/loan_file.hpp"

#include <array>

#include "console/run_error.hpp"
#include "loan/entry_limits.hpp"
#include "loan/money.hpp"
#include "loan/schedule_computation.hpp"

namespace vel {

namespace {

// The fields of the record in their order; each follows the one before it.
enum Field : std::size_t {
  BorrowerName,
  BorrowerStreet,
  BorrowerCity,
  BorrowerState,
  BorrowerZip,
  FrequencyCode,
  FrequencyName,
  PaymentTypeCode,
  LenderName,
  LenderStreet,
  LenderCity,
  LenderState,
  LenderZip,
  GrossAmount,
  AnnualRate,
  TermYears,
  Payment,
  Downpayment,
  LoanMonthText,
  LoanMonth,
  LoanDay,
  LoanYear,
  DueMonthText,
  DueMonth,
  DueDay,
  DueYear,
  BalloonYears,
  Unused,
  kFieldCount
};

constexpr const auto& kWidths = kLoanFieldWidths;
static_assert(kWidths.size() == kFieldCount);

// Sums the widths of the fields before this one; for kFieldCount that is the whole record, which
// the last assertion below relies on. A change of any width or of the order stops the build here.
constexpr int offsetOf(Field field) {
  int offset = 0;
  for (std::size_t f = 0; f < field; ++f) offset += kWidths[f];
  return offset;
}

static_assert(offsetOf(FrequencyCode) == 113 && offsetOf(LenderName) == 126);
static_assert(offsetOf(GrossAmount) == 239 && offsetOf(LoanMonthText) == 271);
static_assert(offsetOf(DueMonthText) == 286 && offsetOf(BalloonYears) == 301);
static_assert(offsetOf(kFieldCount) == kLoanRecordLength);

// Days and years are held in single precision and may carry a fraction, but their fields have two
// bytes: a day of 30.7 is stored as 31.
std::string dayOrYearBytes(Single value) { return numberToBytes(roundToInteger(value)); }

// What each field receives, before it is padded or cut to its width.
std::array<std::string, kFieldCount> fieldValues(const LoanRecord& r) {
  const LoanParameters& loan = r.loan;
  // The values are matched to fields by position alone. Leaving one out still compiles: the later
  // ones move up a field and the last becomes an empty string, which padded fills with blanks.
  return {r.borrower.name,
          r.borrower.street,
          r.borrower.city,
          r.borrower.state,
          r.borrower.zip,
          std::string(1, static_cast<char>(loan.frequencyCode)),
          loan.frequencyName,
          std::string(1, static_cast<char>(loan.paymentType)),
          r.lender.name,
          r.lender.street,
          r.lender.city,
          r.lender.state,
          r.lender.zip,
          numberToBytes(loan.grossAmount),
          numberToBytes(loan.annualRate),
          numberToBytes(loan.termYears),
          numberToBytes(loan.payment),
          numberToBytes(loan.downpayment),
          r.loanDate.monthText,
          numberToBytes(r.loanDate.month),
          dayOrYearBytes(r.loanDate.day),
          dayOrYearBytes(r.loanDate.year),
          r.firstDueDate.monthText,
          numberToBytes(r.firstDueDate.month),
          dayOrYearBytes(r.firstDueDate.day),
          dayOrYearBytes(r.firstDueDate.year),
          numberToBytes(r.balloonYears),
          std::string(static_cast<std::size_t>(kWidths[Unused]), '\0')};
}

// Cutting matters only for long texts; a number's bytes already have their field's width, so they
// pass through unchanged.
std::string padded(std::string_view text, int width) {
  std::string s(text.substr(0, static_cast<std::size_t>(width)));
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

// A stored amount is the entered one rounded to cents; rounding keeps the
// order, so the entered limits rounded bound what can be stored.
bool storedAmountWithin(Double stored, Double least, Double most) {
  // The typed least amount, just above 0.1, rounds to 0.10, so a stored 0.10 passes here although
  // grossAmountAccepted would refuse that same value as typed.
  return stored >= roundToCents(least) && stored <= roundToCents(most);
}

// Tests the three numbers only; the month text plays no part in the result.
bool storedDateAccepted(const EntryDate& d) {
  return monthAccepted(d.month) && dayAccepted(d.day) && yearAccepted(d.year);
}

// The first value of the record that no entry could have produced, and then
// whether the loan can be scheduled.
LoanFileFault faultOf(const LoanRecord& r, char frequencyCode, char typeCode) {
  // The two codes come in as raw characters because decodeLoanRecord leaves the default enum value
  // in the record for an unknown letter; judged by the record alone, such a file would look
  // monthly or level.
  const LoanParameters& loan = r.loan;
  const EntryLimits& limits = entryLimits();
  const std::optional<PaymentFrequency> frequency = frequencyFromCode(frequencyCode);
  if (!frequency) return LoanFileFault::FrequencyCode;
  // The decoded name still has its blanks, so the table's name is padded to match: MONTHLY is
  // compared with four blanks after it.
  if (loan.frequencyName != padded(frequencyInfo(*frequency).name, kWidths[FrequencyName]))
    return LoanFileFault::FrequencyName;
  if (!paymentTypeFromCode(typeCode)) return LoanFileFault::PaymentType;
  if (!storedAmountWithin(loan.grossAmount, limits.leastAmount, limits.mostAmount))
    return LoanFileFault::GrossAmount;
  if (!annualRateAccepted(loan.annualRate)) return LoanFileFault::AnnualRate;
  const bool specified = loan.paymentType == PaymentType::Specified;
  // A specified payment's term is computed anew below, so the stored one is not judged; in the
  // same way, only a specified payment has its stored payment checked.
  if (!specified && !termYearsAccepted(loan.termYears)) return LoanFileFault::TermYears;
  if (specified && loan.payment < roundToCents(limits.leastAmount)) return LoanFileFault::Payment;
  // Below the typed amount, so at most the amount once both are rounded.
  if (loan.downpayment < Double() || loan.downpayment > loan.grossAmount)
    return LoanFileFault::Downpayment;
  if (!storedDateAccepted(r.loanDate)) return LoanFileFault::LoanDate;
  if (!storedDateAccepted(r.firstDueDate)) return LoanFileFault::FirstDueDate;

  // Deriving overwrites amounts, count and term, while the caller's record has to keep the values
  // as stored.
  LoanRecord derived = r;
  try {
    // An outcome other than Done means the specified payment does not exceed the first period's
    // interest, so the payment is the value to blame; arithmetic errors are reported as NoSchedule
    // instead.
    if (deriveLoanQuantities(derived) != LoanOutcome::Done) return LoanFileFault::Payment;
  } catch (const RunError&) {
    return LoanFileFault::NoSchedule;
  }
  // Against the term as derived: for a specified payment the computed one.
  if (!r.balloonYears.isZero() && !balloonYearsAccepted(r.balloonYears, derived.loan.termYears))
    return LoanFileFault::BalloonYears;
  // A trial start: setup and producer are built only to find out whether they raise, then dropped.
  // This comes last because it needs the derived quantities and a balloon already checked against
  // the term.
  try {
    const ScheduleSetup setup = setupSchedule(derived, InterestAdjustment{});
    ScheduleProducer producer(derived, setup);
  } catch (const RunError&) {
    return LoanFileFault::NoSchedule;
  }
  return LoanFileFault::None;
}

}  // namespace

std::string encodeLoanRecord(const LoanRecord& record) {
  const std::array<std::string, kFieldCount> values = fieldValues(record);
  std::string bytes;
  bytes.reserve(kLoanRecordLength);
  // Each field is brought to exactly its width, so the next one starts at its offset and the
  // result has the full record length whatever the texts contain.
  for (std::size_t f = 0; f < kFieldCount; ++f) bytes += padded(values[f], kWidths[f]);
  return bytes;
}

LoanFileContents decodeLoanRecord(std::string_view bytes) {
  // Input of any length is brought to the record length first, so no field access below can run
  // past the end. Empty input becomes all zero bytes and is reported as a FrequencyCode fault.
  std::string stored(bytes.substr(0, kLoanRecordLength));
  stored.resize(kLoanRecordLength, '\0');
  // The views returned point into stored, which has to outlive them; text makes copies, so nothing
  // in the returned record refers back to it.
  auto field = [&](Field f) {
    return std::string_view(stored).substr(static_cast<std::size_t>(offsetOf(f)),
                                           static_cast<std::size_t>(kWidths[f]));
  };
  auto text = [&](Field f) { return std::string(field(f)); };
  auto whole = [&](Field f) { return Single::fromInteger(bytesToNumber<std::int16_t>(field(f))); };

  LoanFileContents out;
  LoanRecord& r = out.record;
  r.borrower = {text(BorrowerName), text(BorrowerStreet), text(BorrowerCity), text(BorrowerState),
                text(BorrowerZip)};
  r.lender = {text(LenderName), text(LenderStreet), text(LenderCity), text(LenderState),
              text(LenderZip)};
  const char frequencyCode = field(FrequencyCode)[0];
  const char typeCode = field(PaymentTypeCode)[0];
  LoanParameters& loan = r.loan;
  // An unknown letter leaves the default in place; the fault is reported by faultOf from the
  // character itself.
  if (auto frequency = frequencyFromCode(frequencyCode)) loan.frequencyCode = *frequency;
  loan.frequencyName = text(FrequencyName);
  if (auto type = paymentTypeFromCode(typeCode)) loan.paymentType = *type;
  loan.grossAmount = bytesToNumber<Double>(field(GrossAmount));
  loan.annualRate = bytesToNumber<Single>(field(AnnualRate));
  loan.termYears = bytesToNumber<Single>(field(TermYears));
  loan.payment = bytesToNumber<Double>(field(Payment));
  loan.downpayment = bytesToNumber<Double>(field(Downpayment));
  r.loanDate = {text(LoanMonthText), bytesToNumber<std::int16_t>(field(LoanMonth)), whole(LoanDay),
                whole(LoanYear)};
  r.firstDueDate = {text(DueMonthText), bytesToNumber<std::int16_t>(field(DueMonth)), whole(DueDay),
                    whole(DueYear)};
  r.balloonYears = bytesToNumber<Single>(field(BalloonYears));
  // Checked only after every field is filled, so the caller gets the stored values even when a
  // fault is found.
  out.fault = faultOf(r, frequencyCode, typeCode);
  return out;
}

std::string trimAtDoubleSpace(std::string_view text) {
  const std::size_t pair = text.find("  ");
  // A text that starts with two blanks would be cut to nothing, so it is returned whole.
  if (pair == std::string_view::npos || pair == 0) return std::string(text);
  return std::string(text.substr(0, pair));
}

// Meant for a record already decoded, since the frequency name check needs the padding. Encoding a
// trimmed record pads these texts again.
void trimRetrievedTexts(LoanRecord& record) {
  for (std::string* t : {&record.loan.frequencyName, &record.loanDate.monthText,
                         &record.borrower.name, &record.lender.name})
    *t = trimAtDoubleSpace(*t);
}

}  // namespace vel

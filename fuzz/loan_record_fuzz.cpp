// Fuzz target for the saved loan file. Three readings of each input:
//  - the bytes themselves as a record;
//  - a loan file the program saved, with the input's (offset, byte) pairs
//    written over it, so that most records are nearly loan files;
//  - a loan built from the input within the entry limits, derived and saved
//    as the program does, which must read back as a loan file.
// Every record that is a loan file derives without an error, reads back once
// saved again, and has its schedule produced (a bounded number of steps) into
// a sink that formats nothing. A run error met on the way must be one of the
// numbered errors.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/run_error.hpp"
#include "fuzz/fuzz_check.hpp"
#include "loan/calendar.hpp"
#include "loan/entry_limits.hpp"
#include "loan/loan_file.hpp"
#include "loan/schedule_computation.hpp"

namespace {

using namespace vel;

constexpr int kMaxSteps = 2000;  // output steps of one schedule: some hundreds of rows

void checkNumbered(const RunError& e) {
  check(std::string_view(errorMessage(e.number())) != "Unprintable error");
}

// Takes the rows and totals and keeps only what the checks need.
class CountingSink : public ScheduleSink {
 public:
  void row(const ScheduleRow& r) override {
    check(r.paymentNumber == rows_ + 1);
    ++rows_;
  }
  void yearTotals(Single, const ScheduleTotals&) override {}
  void grandTotals(const ScheduleTotals&) override {
    check(!grand_);
    grand_ = true;
  }
  void afterRow(const ScheduleRow& r, bool) override { check(r.paymentNumber == rows_); }

 private:
  int rows_ = 0;
  bool grand_ = false;
};

// What the program does with a retrieved loan file: derive, trim, schedule.
void useLoanFile(const LoanRecord& stored) {
  LoanRecord r = stored;
  try {
    check(deriveLoanQuantities(r) == LoanOutcome::Done);
  } catch (const RunError&) {
    check(false);  // a loan file always derives
  }
  trimRetrievedTexts(r);
  // Saved again (the derived and trimmed record), it reads back.
  const std::string again = encodeLoanRecord(r);
  const LoanFileContents reread = decodeLoanRecord(again);
  check(reread.isLoanFile());
  check(encodeLoanRecord(reread.record) == again);
  try {
    InterestAdjustment adjustment;
    // Dates that fail the first-due test (error 51 from the adjustment) still
    // have their schedule produced, as far as it goes.
    const ScheduleSetup setup =
        firstDuePasses(r) ? setupFirstPass(r, adjustment) : setupSchedule(r, adjustment);
    ScheduleProducer producer(r, setup);
    CountingSink sink;
    for (int step = 0; step < kMaxSteps && producer.step(sink); ++step) {
    }
  } catch (const RunError& e) {
    checkNumbered(e);
  }
}

void decodeAndUse(std::string_view bytes) {
  const LoanFileContents read = decodeLoanRecord(bytes);
  if (read.isLoanFile()) useLoanFile(read.record);
}

// A reader of the input's bytes that gives zeros once they are used up.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned next() { return at_ < size_ ? data_[at_++] : 0; }
  unsigned next16() { return next() | (next() << 8); }
  std::uint32_t next32() { return next16() | (std::uint32_t(next16()) << 16); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

Double ratio(std::int64_t numerator, std::int64_t denominator) {
  return Double::fromInteger(numerator) / Double::fromInteger(denominator);
}
Single singleRatio(std::int32_t numerator, std::int32_t denominator) {
  return narrowToSingle(ratio(numerator, denominator));
}

EntryDate entryDate(Bytes& in) {
  EntryDate d;
  d.month = static_cast<std::int16_t>(in.next() % 12 + 1);
  d.monthText = std::string(monthAbbreviation(d.month));
  d.day = singleRatio(static_cast<std::int32_t>(in.next16() % 3001 + 100), 100);
  d.year = Single::fromInteger(static_cast<std::int32_t>(1000 + in.next16() % 9000));
  return d;
}

// A loan the keyboard entry accepts, derived and saved as the program does;
// nothing when the program would not get as far as saving it.
std::optional<std::string> enteredAndSaved(Bytes& in) {
  LoanRecord r;
  r.borrower.name = "FUZZ  BORROWER";
  const auto& f = kFrequencies[in.next() % kFrequencies.size()];
  r.loan.frequencyCode = f.frequency;
  r.loan.frequencyName = f.name;
  r.loan.paymentType = kPaymentTypes[in.next() % kPaymentTypes.size()].type;
  const std::int64_t grossThousandths = in.next32() % 9999999990LL + 1;
  r.loan.grossAmount = ratio(grossThousandths, 1000);
  r.loan.annualRate = singleRatio(static_cast<std::int32_t>(in.next16() % 10001), 100);
  if (r.loan.paymentType == PaymentType::Specified)
    r.loan.payment = ratio(in.next32() % 999999999 + 1, 1000);
  else
    r.loan.termYears = singleRatio(static_cast<std::int32_t>(in.next32() % 100000 + 1), 100);
  r.loan.downpayment = ratio(static_cast<std::int64_t>(in.next32()) % grossThousandths, 1000);
  const LoanParameters& loan = r.loan;
  if (!grossAmountAccepted(loan.grossAmount) || !annualRateAccepted(loan.annualRate) ||
      !downpaymentAccepted(loan.downpayment, loan.grossAmount) ||
      (loan.paymentType == PaymentType::Specified ? !specifiedPaymentAccepted(loan.payment)
                                                  : !termYearsAccepted(loan.termYears)))
    return std::nullopt;
  try {
    if (deriveLoanQuantities(r) != LoanOutcome::Done) return std::nullopt;
  } catch (const RunError& e) {
    checkNumbered(e);  // the entry's recovery takes it; nothing is saved
    return std::nullopt;
  }
  r.loanDate = entryDate(in);
  r.loanDate.monthText = std::string(monthName(r.loanDate.month));
  r.firstDueDate = entryDate(in);
  const Single balloon = singleRatio(static_cast<std::int32_t>(in.next16()), 100);
  if (balloonYearsAccepted(balloon, r.loan.termYears)) r.balloonYears = balloon;
  return encodeLoanRecord(r);
}

// Loan files as the program saves them: a level, a specified-payment and a
// decreasing-payment loan.
const std::array<std::string, 3>& savedLoans() {
  static const std::array<std::string, 3> saved = [] {
    struct Base {
      PaymentFrequency frequency;
      PaymentType type;
      int gross, rate, termOrPayment, down, balloon;
    };
    const Base bases[] = {
        {PaymentFrequency::Monthly, PaymentType::Level, 10000, 12, 5, 1000, 2},
        {PaymentFrequency::Quarterly, PaymentType::Specified, 50000, 9, 2500, 0, 3},
        {PaymentFrequency::SemiAnnual, PaymentType::Decreasing, 250000, 7, 20, 5000, 0}};
    std::array<std::string, 3> out;
    for (std::size_t k = 0; k < out.size(); ++k) {
      const Base& b = bases[k];
      LoanRecord r;
      r.borrower = {"JOHN  Q. BORROWER", "1 MAIN ST", "TOWN", "STATE", "12345"};
      r.lender = {"BANK", "2 HIGH ST", "CITY", "STATE", "54321"};
      r.loan.frequencyCode = b.frequency;
      r.loan.frequencyName = frequencyInfo(b.frequency).name;
      r.loan.paymentType = b.type;
      r.loan.grossAmount = Double::fromInteger(b.gross);
      r.loan.annualRate = Single::fromInteger(b.rate);
      if (b.type == PaymentType::Specified)
        r.loan.payment = Double::fromInteger(b.termOrPayment);
      else
        r.loan.termYears = Single::fromInteger(b.termOrPayment);
      r.loan.downpayment = Double::fromInteger(b.down);
      r.balloonYears = Single::fromInteger(b.balloon);
      r.loanDate = {"MARCH", 3, Single::fromInteger(15), Single::fromInteger(1984)};
      r.firstDueDate = {"May", 5, Single::fromInteger(1), Single::fromInteger(1984)};
      check(deriveLoanQuantities(r) == LoanOutcome::Done);
      out[k] = encodeLoanRecord(r);
      check(decodeLoanRecord(out[k]).isLoanFile());
    }
    return out;
  }();
  return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  decodeAndUse(std::string_view(reinterpret_cast<const char*>(data), size));

  if (size > 0) {
    std::string patched = savedLoans()[data[0] % savedLoans().size()];
    for (std::size_t i = 1; i + 2 < size; i += 3)
      patched[(data[i] | (data[i + 1] << 8)) % patched.size()] = static_cast<char>(data[i + 2]);
    decodeAndUse(patched);
  }

  Bytes in(data, size);
  if (const std::optional<std::string> saved = enteredAndSaved(in)) {
    const LoanFileContents read = decodeLoanRecord(*saved);
    check(read.isLoanFile());  // a file the program saved always reads back
    useLoanFile(read.record);
  }
  return 0;
}

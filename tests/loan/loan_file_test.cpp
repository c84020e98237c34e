// The saved loan file's record: a record written out byte by byte decodes to
// its loan and schedule; saved loans read back; records that are no loan
// files are told apart; the four trimmed texts.
#include "loan/loan_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "loan/schedule_computation.hpp"
#include "support/loan_file_fixture.hpp"
#include "support/loans.hpp"

namespace vel {
namespace {

using namespace vel::testing;

const std::string& fixture() { return loanFileFixture(); }

// A sink that copies the rows, so they can be examined after produceSchedule() has returned, and
// counts the calls for grand totals. Year totals and the after-row call are ignored.
struct Recorder : ScheduleSink {
  std::vector<ScheduleRow> rows;
  int grand = 0;
  void row(const ScheduleRow& r) override { rows.push_back(r); }
  void yearTotals(Single, const ScheduleTotals&) override {}
  void grandTotals(const ScheduleTotals&) override { ++grand; }
  void afterRow(const ScheduleRow&, bool) override {}
};

TEST(LoanFile, AHandWrittenRecordDecodesToItsLoanAndSchedule) {
  ASSERT_EQ(fixture().size(), 457u);
  LoanFileContents read = decodeLoanRecord(fixture());
  ASSERT_TRUE(read.isLoanFile()) << static_cast<int>(read.fault);
  LoanRecord& r = read.record;
  // Straight after decoding, texts still carry the padding of their fixed widths: 26 for names and
  // streets, 9 for zip codes and month texts.
  EXPECT_EQ(r.borrower.name, pad("JOHN Q. PUBLIC", 26));
  EXPECT_EQ(r.borrower.zip, "62701    ");
  EXPECT_EQ(r.lender.street, pad("1 BANK PLAZA", 26));
  EXPECT_EQ(r.lender.zip, "606031234");
  EXPECT_EQ(r.loan.frequencyCode, PaymentFrequency::Monthly);
  EXPECT_EQ(r.loan.frequencyName, "MONTHLY    ");
  EXPECT_EQ(r.loan.paymentType, PaymentType::Level);
  EXPECT_EQ(r.loan.grossAmount, dbl("10000"));
  EXPECT_EQ(r.loan.annualRate, sgl("12"));
  EXPECT_EQ(r.loan.termYears, sgl("1"));
  EXPECT_EQ(r.loan.payment, dbl("888.49"));
  EXPECT_EQ(r.loan.downpayment, Double());
  EXPECT_EQ(r.loanDate.monthText, "JANUARY  ");
  EXPECT_EQ(r.loanDate.month, 1);
  EXPECT_EQ(r.loanDate.day, sgl("1"));
  EXPECT_EQ(r.loanDate.year, sgl("1985"));
  EXPECT_EQ(r.firstDueDate.monthText, "FEB      ");
  EXPECT_EQ(r.firstDueDate.month, 2);
  EXPECT_EQ(r.balloonYears, sgl("0.5"));

  // Works in place on the two names, the frequency name and the loan date's month text; the other
  // texts keep their padding.
  trimRetrievedTexts(r);
  EXPECT_EQ(r.borrower.name, "JOHN Q. PUBLIC");
  EXPECT_EQ(r.lender.name, "FIRST") << "typed with two spaces: cut to its first word";
  EXPECT_EQ(r.loan.frequencyName, "MONTHLY");
  EXPECT_EQ(r.loanDate.monthText, "JANUARY");
  EXPECT_EQ(r.firstDueDate.monthText, "FEB      ") << "not one of the four";
  EXPECT_EQ(r.borrower.street, pad("12 ELM STREET", 26));

  ASSERT_EQ(deriveLoanQuantities(r), LoanOutcome::Done);
  Recorder out;
  produceSchedule(r, setupSchedule(r, InterestAdjustment{}), out);
  ASSERT_EQ(out.rows.size(), 6u) << "the balloon falls due with the sixth payment";
  // Interest is 1 percent of the previous balance, rounded to the cent, and the rest of the
  // payment is principal: 9211.51 gives 92.12, then 888.49 - 92.12 = 796.37. The last row pays off
  // the whole balance instead: 5977.91 + 59.78 = 6037.69.
  const struct {
    std::size_t index;
    const char *principal, *interest, *payment, *balance;
  } want[] = {{0, "788.49", "100.00", "888.49", "9211.51"},
              {1, "796.37", "92.12", "888.49", "8415.14"},
              {4, "820.51", "67.98", "888.49", "5977.91"},
              {5, "5977.91", "59.78", "6037.69", "0"}};
  for (const auto& w : want) {
    const ScheduleRow& row = out.rows[w.index];
    EXPECT_EQ(row.principal, dbl(w.principal)) << w.index;
    EXPECT_EQ(row.interest, dbl(w.interest)) << w.index;
    EXPECT_EQ(row.payment, dbl(w.payment)) << w.index;
    EXPECT_EQ(row.balance, dbl(w.balance)) << w.index;
  }
  EXPECT_EQ(out.rows[5].dueDate.month, 7);
  EXPECT_EQ(out.grand, 1);
}

TEST(LoanFile, EncodingGivesTheBytesOfTheFormat) {
  LoanFileContents read = decodeLoanRecord(fixture());
  // Comparing the whole record also covers the padding, not just the decoded values.
  EXPECT_EQ(encodeLoanRecord(read.record), fixture());
  LoanRecord r = read.record;
  // A text too long for its field is cut to 26 characters without an error. Day and year are
  // rounded to whole numbers, as the record stores them in two bytes, low byte first: 1985.4
  // becomes 1985, which is 0x07C1.
  r.borrower.name = "A NAME LONGER THAN TWENTY-SIX";
  r.loanDate.day = sgl("15.5");
  r.firstDueDate.year = sgl("1985.4");
  const std::string bytes = encodeLoanRecord(r);
  EXPECT_EQ(bytes.substr(0, 26), "A NAME LONGER THAN TWENTY-");
  EXPECT_EQ(bytes.substr(282, 2), raw({16, 0})) << "15.5 rounds to 16";
  EXPECT_EQ(bytes.substr(299, 2), raw({0xC1, 0x07}));
  r.loanDate.year = sgl("40000");
  // 40000 exceeds 32767, the most a signed two-byte integer holds, so encoding ends in error 6
  // rather than wrapping round.
  EXPECT_EQ(errorOf([&] { encodeLoanRecord(r); }), 6);
}

TEST(LoanFile, ASavedLoanReadsBackToTheCent) {
  for (const LoanSpec& e : kSavedLoans) {
    LoanRecord saved = loanOf(e);
    // Calculated before encoding, so that the payment written and compared below is the derived
    // one.
    ASSERT_EQ(deriveLoanQuantities(saved), LoanOutcome::Done) << e.gross;
    LoanFileContents read = decodeLoanRecord(encodeLoanRecord(saved));
    ASSERT_TRUE(read.isLoanFile()) << e.gross << " fault " << static_cast<int>(read.fault);
    LoanRecord& r = read.record;
    EXPECT_EQ(r.loan.grossAmount, saved.loan.grossAmount) << e.gross;
    EXPECT_EQ(r.loan.downpayment, saved.loan.downpayment) << e.gross;
    EXPECT_EQ(r.loan.payment, saved.loan.payment) << e.gross;
    EXPECT_EQ(r.loan.annualRate, saved.loan.annualRate) << e.gross;
    EXPECT_EQ(r.loan.termYears, saved.loan.termYears) << e.gross;
    EXPECT_EQ(r.balloonYears, saved.balloonYears) << e.gross;
    // Dates do not come back quite as they were: the day is rounded and the month text padded to 9
    // characters, while month number and year must match exactly.
    for (auto [got, want] :
         {std::pair{r.loanDate, saved.loanDate}, std::pair{r.firstDueDate, saved.firstDueDate}}) {
      EXPECT_EQ(got.month, want.month) << e.gross;
      EXPECT_EQ(got.day, Single::fromInteger(roundToInteger(want.day))) << e.gross;
      EXPECT_EQ(got.year, want.year) << e.gross;
      EXPECT_EQ(got.monthText, pad(want.monthText, 9)) << e.gross;
    }
    trimRetrievedTexts(r);
    EXPECT_EQ(r.borrower.name, "MARY") << "typed with two spaces";
    EXPECT_EQ(r.lender.street, std::string(26, ' ')) << "an empty text keeps its padding";
    EXPECT_EQ(r.loan.frequencyName, saved.loan.frequencyName);

    // Retrieved, derived and trimmed, then saved again: it still reads back.
    ASSERT_EQ(deriveLoanQuantities(r), LoanOutcome::Done);
    EXPECT_TRUE(decodeLoanRecord(encodeLoanRecord(r)).isLoanFile()) << e.gross;
  }
  EXPECT_EQ(decodeLoanRecord(encodeLoanRecord(loanOf(kSavedLoans[0]))).record.loanDate.day,
            sgl("16"))
      << "the fractional day 15.5 comes back whole";
}

TEST(LoanFile, TrimAtDoubleSpace) {
  // The text is cut before the first pair of spaces; later pairs do not matter. A pair at the very
  // start would leave nothing, so such a text is returned whole. A single trailing space is no
  // pair and stays.
  const struct {
    const char *text, *trimmed;
  } cases[] = {
      {"JOHN SMITH                ", "JOHN SMITH"},
      {"JOHN  SMITH               ", "JOHN"},
      {"                          ", "                          "},
      {"  LEADING PAIR", "  LEADING PAIR"},
      {" A  B", " A"},
      {"A B  C  ", "A B"},
      {"ONE ", "ONE "},
      {"NOPAIRS", "NOPAIRS"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trimAtDoubleSpace(c.text), c.trimmed) << c.text;
}

// The fixture with `bytes` written at `offset`.
std::string patched(std::size_t offset, const std::string& bytes) {
  std::string s = fixture();
  // Overwrites as many bytes as it is given instead of inserting them, so the later fields keep
  // their offsets.
  s.replace(offset, bytes.size(), bytes);
  return s;
}

TEST(LoanFile, WhatNoEntryCouldHaveProducedIsNoLoanFile) {
  const std::string negative10000 = raw({0, 0, 0, 0, 0, 0x40, 0x9C, 0x8E});
  const std::string huge = raw({0, 0, 0, 0, 0, 0, 0x7F, 0xFF});
  // The offsets are those of the record: 113 frequency code, 114 its name, 125 payment type, 239
  // amount, 247 rate, 251 term, 255 payment, 263 downpayment, 280 to 285 the loan date's month,
  // day and year, 295 to 300 the same for the first due date, 301 balloon. Money takes 8 bytes,
  // rate, term and balloon 4, and a date's integers 2.
  const struct {
    const char* what;
    std::string bytes;
    // Outside the patch the record is the valid fixture, so the patched values determine the
    // fault. Some limits come from other fields: the downpayment is held against the amount of
    // 10000, the balloon against the term of 1 year, and a specified payment against the first
    // interest, 10000 * 0.01 = 100.
    LoanFileFault fault;
  } cases[] = {
      {"frequency X", patched(113, "X"), LoanFileFault::FrequencyCode},
      {"frequency m", patched(113, "m"), LoanFileFault::FrequencyCode},
      {"name of another frequency", patched(114, "QUARTERLY  "), LoanFileFault::FrequencyName},
      {"name lower case", patched(114, "monthly"), LoanFileFault::FrequencyName},
      {"payment type Z", patched(125, "Z"), LoanFileFault::PaymentType},
      {"amount 0", patched(239, std::string(8, '\0')), LoanFileFault::GrossAmount},
      {"amount negative", patched(239, negative10000), LoanFileFault::GrossAmount},
      {"amount 1.7E38", patched(239, huge), LoanFileFault::GrossAmount},
      {"amount 10000000", patched(239, numberToBytes(dbl("10000000"))), LoanFileFault::GrossAmount},
      {"amount 0.05", patched(239, numberToBytes(dbl("0.05"))), LoanFileFault::GrossAmount},
      {"rate 100.5", patched(247, numberToBytes(sgl("100.5"))), LoanFileFault::AnnualRate},
      {"rate -1", patched(247, raw({0, 0, 0x80, 0x81})), LoanFileFault::AnnualRate},
      {"term 0", patched(251, raw({0, 0, 0, 0})), LoanFileFault::TermYears},
      {"term 1001", patched(251, numberToBytes(sgl("1001"))), LoanFileFault::TermYears},
      {"downpayment negative", patched(263, numberToBytes(dbl("-1"))), LoanFileFault::Downpayment},
      {"downpayment above the amount", patched(263, numberToBytes(dbl("10000.01"))),
       LoanFileFault::Downpayment},
      {"loan month 13", patched(280, raw({13, 0})), LoanFileFault::LoanDate},
      {"loan month 0", patched(280, raw({0, 0})), LoanFileFault::LoanDate},
      {"loan day 32", patched(282, raw({32, 0})), LoanFileFault::LoanDate},
      {"loan day -1", patched(282, raw({0xFF, 0xFF})), LoanFileFault::LoanDate},
      {"loan year 999", patched(284, raw({0xE7, 0x03})), LoanFileFault::LoanDate},
      {"due year 10000", patched(299, raw({0x10, 0x27})), LoanFileFault::FirstDueDate},
      {"due day 0", patched(297, raw({0, 0})), LoanFileFault::FirstDueDate},
      {"balloon at the term", patched(301, raw({0, 0, 0, 0x81})), LoanFileFault::BalloonYears},
      {"balloon 0.05", patched(301, numberToBytes(sgl("0.05"))), LoanFileFault::BalloonYears},
      {"balloon negative", patched(301, raw({0, 0, 0x80, 0x80})), LoanFileFault::BalloonYears},
      {"a term of no payments", patched(251, numberToBytes(sgl("0.01"))),
       LoanFileFault::NoSchedule},
      {"specified payment 0.05", patched(125, "S").replace(255, 8, numberToBytes(dbl("0.05"))),
       LoanFileFault::Payment},
      {"specified payment below the interest",
       patched(125, "S").replace(255, 8, numberToBytes(dbl("99.99"))), LoanFileFault::Payment},
  };
  // A term of 0.01 years lies within its own limits but makes 0.01 * 12 = 0.12, rounded to 0
  // payments, so it is caught as NoSchedule. The payment cases also switch the type to S, because
  // a level loan's stored payment does not count.
  for (const auto& c : cases) EXPECT_EQ(decodeLoanRecord(c.bytes).fault, c.fault) << c.what;
  EXPECT_TRUE(decodeLoanRecord(patched(255, std::string(8, '\0'))).isLoanFile())
      << "a level loan's payment is computed again";
  EXPECT_TRUE(decodeLoanRecord(patched(284, raw({0xC0, 0x07}))).isLoanFile())
      << "a first due date in the year after the loan";
  EXPECT_TRUE(decodeLoanRecord(patched(299, raw({0xC0, 0x07}))).isLoanFile())
      << "a first due date before the loan date is asked again, not refused";
  EXPECT_TRUE(decodeLoanRecord(fixture() + "anything after the record").isLoanFile());
}

TEST(LoanFile, AShortFileReadsItsMissingBytesAsZero) {
  // The fault names the first check that the zeros fail. At 120 the frequency name is cut after
  // six of its 11 characters. At 126 the type is there but the amount reads 0. At 260 the payment
  // is cut short too, which does not matter for a level loan, so the loan date is the first to
  // fail.
  const struct {
    std::size_t length;
    LoanFileFault fault;
  } cases[] = {
      {0, LoanFileFault::FrequencyCode},  // an empty file: texts of NULs, numbers 0
      {113, LoanFileFault::FrequencyCode},
      {120, LoanFileFault::FrequencyName},
      {126, LoanFileFault::GrossAmount},
      {260, LoanFileFault::LoanDate},  // the numbers are there, the dates are not
      {295, LoanFileFault::FirstDueDate},
      {301, LoanFileFault::None},  // only the balloon is missing: none
      {305, LoanFileFault::None},
  };
  for (const auto& c : cases) {
    LoanFileContents read = decodeLoanRecord(fixture().substr(0, c.length));
    EXPECT_EQ(read.fault, c.fault) << c.length;
    // Missing text bytes become NULs, not the spaces a saved text is padded with, so the name has
    // its full width but is not blank.
    if (c.length == 0) {
      EXPECT_EQ(read.record.borrower.name, std::string(26, '\0'));
      EXPECT_EQ(read.record.loan.grossAmount, Double());
    }
  }
  // In the record 0 stands for no balloon, though the entry rule for balloon years refuses 0.
  EXPECT_EQ(decodeLoanRecord(fixture().substr(0, 301)).record.balloonYears, Single());
}

}  // namespace
}  // namespace vel

// The loan calculation on the figures the calculator shows.
#include "loan/loan_engine.hpp"

#include <gtest/gtest.h>

#include "console/run_error.hpp"
#include "support/numbers.hpp"

namespace vel {

namespace {

using testing::dbl;
using testing::sgl;

// Builds a loan ready for computeLoan. One text serves as either the payment or the term,
// depending on the type; the other member keeps its initial value, because computeLoan works it
// out.
LoanParameters loan(PaymentFrequency frequency, PaymentType type, const char* gross,
                    const char* rate, const char* termOrPayment, const char* down = "0") {
  LoanParameters p;
  p.frequencyCode = frequency;
  p.frequencyName = frequencyInfo(frequency).name;
  p.paymentType = type;
  p.grossAmount = dbl(gross);
  p.downpayment = dbl(down);
  p.annualRate = sgl(rate);
  if (type == PaymentType::Specified) {
    p.payment = dbl(termOrPayment);
  } else {
    p.termYears = sgl(termOrPayment);
  }
  return p;
}

constexpr auto M = PaymentFrequency::Monthly;
constexpr auto Q = PaymentFrequency::Quarterly;
constexpr auto S = PaymentFrequency::SemiAnnual;
constexpr auto A = PaymentFrequency::Annual;

TEST(LoanEngine, FrequencyAndTypeTables) {
  EXPECT_EQ(frequencyFromCode('S'), S);
  EXPECT_EQ(frequencyFromCode('m'), std::nullopt);
  EXPECT_STREQ(frequencyInfo(S).name, "SEMI-ANNUAL");
  EXPECT_EQ(frequencyInfo(Q).periodsPerYear, 4);
  EXPECT_EQ(frequencyInfo(A).rateDivisor, 100);
  EXPECT_EQ(paymentTypeFromCode('D'), PaymentType::Decreasing);
  EXPECT_STREQ(paymentTypeInfo(PaymentType::Specified).name, "SPECIFIED");
}

TEST(LoanEngine, LevelPayment) {
  auto p = loan(M, PaymentType::Level, "10000", "12", "5");
  EXPECT_EQ(computeLoan(p), LoanOutcome::Done);
  EXPECT_EQ(p.paymentCount, sgl("60"));
  // 10000 * 0.01 / (1 - 1.01^-60) = 222.444, rounded to the cent.
  EXPECT_EQ(p.payment, dbl("222.44"));
  EXPECT_EQ(p.netAmount, dbl("10000"));
}

TEST(LoanEngine, PeriodRatesAreSingleQuotientsWidened) {
  auto p = loan(M, PaymentType::Level, "10000", "12", "5");
  computeLoan(p);
  // The four rates are set whatever the loan's frequency: 12 percent divided by 1200, 400, 200 and
  // 100. The division is in single precision, so 0.01 lands slightly low, and widening keeps that
  // shortfall instead of repairing it.
  EXPECT_EQ(p.periodRate[0], widenToDouble(sgl("0.01")));
  EXPECT_LT(p.periodRate[0], dbl("0.01"));
  EXPECT_EQ(plainNumberText(p.periodRate[0]), " 9.999999776482582D-03");
  EXPECT_EQ(p.periodRate[1], widenToDouble(sgl("0.03")));
  EXPECT_EQ(p.periodRate[2], widenToDouble(sgl("0.06")));
  EXPECT_EQ(p.periodRate[3], widenToDouble(sgl("0.12")));
  // A zero rate leaves the previous period rates alone.
  p.annualRate = Single();
  computeLoan(p);
  EXPECT_EQ(p.periodRate[3], widenToDouble(sgl("0.12")));
}

TEST(LoanEngine, CountFromTerm) {
  struct Case {
    PaymentFrequency frequency;
    const char* years;
    int count;
  } cases[] = {{M, "7.5", 90}, {Q, "2.3", 9}, {S, "2.75", 6}, {A, "2.5", 3}, {M, "30", 360}};
  // The count is years times periods per year, rounded with halves up: 2.3 * 4 = 9.2 gives 9, and
  // 2.5 * 1 gives 3. The term keeps the value entered, even when the rounded count no longer
  // matches it.
  for (const auto& c : cases) {
    auto p = loan(c.frequency, PaymentType::Level, "1000", "10", c.years);
    computeLoan(p);
    EXPECT_EQ(p.paymentCount, Single::fromInteger(c.count)) << c.years;
    EXPECT_EQ(p.termYears, sgl(c.years));
  }
}

// Without interest the amount is simply divided: 1000 / 4 = 250 and 1200 / 12 = 100. With a
// specified payment the count comes from the division, 1000 / 300 = 3.33 rounded to 3, and the
// term from the count, 3 / 12 = 0.25.
TEST(LoanEngine, ZeroRate) {
  auto level = loan(Q, PaymentType::Level, "1000", "0", "1");
  computeLoan(level);
  EXPECT_EQ(level.payment, dbl("250"));
  auto decreasing = loan(M, PaymentType::Decreasing, "1200", "0", "1");
  computeLoan(decreasing);
  EXPECT_EQ(decreasing.decreaseAmount, Double());
  EXPECT_EQ(decreasing.payment, dbl("100"));
  EXPECT_EQ(decreasing.finalPayment, decreasing.payment);
  auto specified = loan(M, PaymentType::Specified, "1000", "0", "300");
  EXPECT_EQ(computeLoan(specified), LoanOutcome::Done);
  EXPECT_EQ(specified.paymentCount, sgl("3"));
  EXPECT_EQ(specified.termYears, sgl("0.25"));
}

TEST(LoanEngine, SpecifiedPaymentCountAndTerm) {
  auto p = loan(M, PaymentType::Specified, "10000", "12", "100");
  EXPECT_EQ(computeLoan(p), LoanOutcome::Done);
  // The single-precision rate makes the first interest about 99.9999978, just under the payment,
  // so the loan is not refused. Only the tiny remainder repays principal, hence the huge count:
  // ln(100 / 0.00000224) / ln(1.01) = 1770.4, rounded to 1770.
  EXPECT_LT(p.firstInterest, dbl("100"));
  EXPECT_GT(p.firstInterest, dbl("99.9999977"));
  EXPECT_EQ(p.paymentCount, sgl("1770"));
  EXPECT_EQ(p.termYears, sgl("147.5"));
  EXPECT_EQ(p.payment, dbl("100"));
  // 88 monthly payments: 7.3333335 years kept to the cent.
  auto short88 = loan(M, PaymentType::Specified, "8800", "0", "100");
  computeLoan(short88);
  EXPECT_EQ(short88.paymentCount, sgl("88"));
  EXPECT_EQ(short88.termYears, sgl("7.33"));
}

TEST(LoanEngine, PaymentNotAboveFirstInterestIsRefusedUntilResumed) {
  auto p = loan(A, PaymentType::Specified, "1000", "12.5", "125");
  p.paymentCount = sgl("42");
  EXPECT_EQ(computeLoan(p), LoanOutcome::PaymentTooSmall);
  EXPECT_EQ(p.firstInterest, dbl("125"));
  EXPECT_EQ(p.paymentCount, sgl("42"));  // nothing after the check changes
  p.payment = dbl("125.01");
  // Resuming continues with the loan as the refused call left it; only the payment is replaced in
  // between.
  EXPECT_EQ(resumeAtSpecifiedPayment(p), LoanOutcome::Done);
  EXPECT_EQ(p.payment, dbl("125.01"));
  EXPECT_EQ(p.termYears, p.paymentCount);
  EXPECT_EQ(p.paymentCount, sgl("80"));  // ln(125.01 / 0.01) / ln(1.125) = 80.09
}

TEST(LoanEngine, DecreasingPayments) {
  auto p = loan(M, PaymentType::Decreasing, "12000", "12", "1");
  EXPECT_EQ(computeLoan(p), LoanOutcome::Done);
  EXPECT_EQ(p.paymentCount, sgl("12"));
  // Principal is 12000 / 12 = 1000 per payment. The interest falls by 1000 * 0.01 = 10 each time,
  // so the first payment is 1000 + 120 and the last 1120 - 11 * 10 = 1010.
  EXPECT_EQ(p.decreaseAmount, dbl("10"));
  EXPECT_EQ(p.payment, dbl("1120"));
  EXPECT_EQ(p.finalPayment, dbl("1010"));
}

TEST(LoanEngine, InputsRoundedToCents) {
  auto p = loan(M, PaymentType::Level, "25000.004", "10", "3", "1000");
  computeLoan(p);
  EXPECT_EQ(p.grossAmount, dbl("25000"));
  EXPECT_EQ(p.netAmount, dbl("24000"));
  EXPECT_EQ(p.downpayment, dbl("1000"));
}

TEST(LoanEngine, CountRoundingToZeroDividesByZero) {
  // 0.04 years * 12 = 0.48 rounds to a count of 0, which then ends up as a divisor. The term
  // itself is above 0, so the error shows only in the calculation.
  auto level = loan(M, PaymentType::Level, "1000", "10", "0.04");
  EXPECT_THROW(computeLoan(level), RunError);
  try {
    auto decreasing = loan(M, PaymentType::Decreasing, "1000", "0", "0.04");
    computeLoan(decreasing);
    FAIL();
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), ErrorCode::DivisionByZero);
  }
  // At a zero rate a payment of 0 is not reported as PaymentTooSmall; the count, 1000 / 0, raises
  // the error instead.
  auto specified = loan(M, PaymentType::Specified, "1000", "0", "0");
  try {
    computeLoan(specified);
    FAIL();
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), ErrorCode::DivisionByZero);
  }
}

}  // namespace
}  // namespace vel

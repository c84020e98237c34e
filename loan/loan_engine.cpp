// The loan formulas, with the precision of every quantity as the calculator
// and the schedule program keep them: rates divided in single precision and
// widened, counts kept in single, money in double rounded to cents.
#include "loan/loan_engine.hpp"

#include "console/run_error.hpp"
#include "loan/money.hpp"

namespace vel {

namespace {

Double one() { return Double::fromInteger(1); }

// The detour through an integer limits the count to 32767; the longest accepted term, 1000 years
// paid monthly, gives 12000 and fits.
Single wholeCount(Single count) { return Single::fromInteger(roundToInteger(count)); }

// Steps shared by every type once the count is known: the payment of a
// level or decreasing loan, and the rounding of the payment to cents.
LoanOutcome finishLoan(LoanParameters& loan) {
  loan.paymentCount = wholeCount(loan.paymentCount);
  // With an annual rate of 0 the period rates are never set, so i may hold anything left in the
  // record; the zeroRate branches below must keep it out of the results.
  const Double i = loan.periodRate[frequencyIndex(loan.frequencyCode)];
  const bool zeroRate = loan.annualRate.isZero();
  const Double count = widenToDouble(loan.paymentCount);
  if (loan.paymentType == PaymentType::Level) {
    if (zeroRate) {
      loan.payment = loan.netAmount / count;
    } else {
      // Present value formula for equal payments. For a net amount of 1000 at 1 percent over 12
      // payments, discount is about 0.11255 and the payment rounds to 88.85. At rate 0 discount
      // would be 0, hence the separate branch.
      Double discount = one() - power(one() + i, -count);
      loan.payment = (loan.netAmount / discount) * i;
    }
  } else if (loan.paymentType == PaymentType::Decreasing) {
    // Each payment repays the same principal, so the interest falls by principalPart * i each
    // time. For 1200 over 12 payments at 1 percent: principal 100, first payment 112, decrease 1,
    // final payment 101.
    Double principalPart = loan.netAmount / count;
    loan.decreaseAmount = zeroRate ? Double() : roundToCents(principalPart * i);
    loan.payment = zeroRate ? principalPart : principalPart + loan.netAmount * i;
    loan.finalPayment = roundToCents(principalPart + loan.decreaseAmount);
  }
  loan.payment = roundToCents(loan.payment);
  return LoanOutcome::Done;
}

}  // namespace

const FrequencyInfo& frequencyInfo(PaymentFrequency frequency) {
  return kFrequencies[frequencyIndex(frequency)];
}

// The position found here also selects the entry in periodRate, so the order of kFrequencies and
// the order of that array must stay the same.
std::size_t frequencyIndex(PaymentFrequency frequency) {
  for (std::size_t k = 0; k < kFrequencies.size(); ++k) {
    if (kFrequencies[k].frequency == frequency) return k;
  }
  raise(ErrorCode::InternalError);
}

const PaymentTypeInfo& paymentTypeInfo(PaymentType type) {
  for (const auto& info : kPaymentTypes) {
    if (info.type == type) return info;
  }
  raise(ErrorCode::InternalError);
}

std::optional<PaymentFrequency> frequencyFromCode(char code) {
  for (const auto& info : kFrequencies) {
    if (info.code == code) return info.frequency;
  }
  return std::nullopt;
}

std::optional<PaymentType> paymentTypeFromCode(char code) {
  for (const auto& info : kPaymentTypes) {
    if (info.code == code) return info.type;
  }
  return std::nullopt;
}

void roundAmountsAndSetRates(LoanParameters& loan) {
  loan.grossAmount = roundToCents(loan.grossAmount);
  loan.downpayment = roundToCents(loan.downpayment);
  // Subtracting the rounded amounts, not the typed ones, keeps net equal to gross less downpayment
  // in whole cents; the outer rounding removes any binary residue.
  loan.netAmount = roundToCents(loan.grossAmount - loan.downpayment);
  if (!loan.annualRate.isZero()) {
    for (std::size_t k = 0; k < kFrequencies.size(); ++k) {
      // The division must stay in single precision: dividing in double would change the low digits
      // of the rate and could shift payments by a cent.
      Single rate = loan.annualRate / Single::fromInteger(kFrequencies[k].rateDivisor);
      loan.periodRate[k] = widenToDouble(rate);
    }
  }
}

void countFromTerm(LoanParameters& loan) {
  const Single perYear = Single::fromInteger(frequencyInfo(loan.frequencyCode).periodsPerYear);
  // A term need not give whole periods: 2.3 years paid quarterly is 9.2, which becomes 9 payments.
  loan.paymentCount = wholeCount(loan.termYears * perYear);
}

LoanOutcome computeLoan(LoanParameters& loan) {
  roundAmountsAndSetRates(loan);
  if (loan.paymentType == PaymentType::Specified) return resumeAtSpecifiedPayment(loan);
  countFromTerm(loan);
  return finishLoan(loan);
}

// Relies on netAmount and periodRate as roundAmountsAndSetRates leaves them, so computeLoan has to
// run first. After a refusal only the payment needs replacing.
LoanOutcome resumeAtSpecifiedPayment(LoanParameters& loan) {
  loan.payment = roundToCents(loan.payment);
  if (loan.annualRate.isZero()) {
    loan.paymentCount = narrowToSingle(loan.netAmount / loan.payment);
  } else {
    const Double i = loan.periodRate[frequencyIndex(loan.frequencyCode)];
    loan.firstInterest = loan.netAmount * i;
    // Equality is refused too: such a payment never reduces the balance, and the next line would
    // divide by zero. The count and term are still untouched at this point.
    if (loan.payment <= loan.firstInterest) return LoanOutcome::PaymentTooSmall;
    Double ratio = loan.payment / (loan.payment - loan.netAmount * i);
    // Solves the level payment formula for the count. With 1000 at 1 percent and a payment of
    // 88.85, ratio is 88.85 / 78.85 and the quotient about 11.9998, which rounds to 12.
    loan.paymentCount = narrowToSingle(naturalLog(ratio) / naturalLog(one() + i));
  }
  loan.paymentCount = wholeCount(loan.paymentCount);
  // Dividing by 4, 2 or 1 is exact scaling, as multiplying by 0.25 or 0.5 is.
  const Single perYear = Single::fromInteger(frequencyInfo(loan.frequencyCode).periodsPerYear);
  const Single years = loan.paymentCount / perYear;
  // The entered term is replaced by the computed one, kept to two decimals: 40 monthly payments
  // give 3.33 years.
  loan.termYears = narrowToSingle(roundToCents(widenToDouble(years)));
  return finishLoan(loan);
}

}  // namespace vel

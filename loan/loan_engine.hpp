// The loan calculation: from the entered loan parameters to the net amount,
// the number of payments and the level, specified or decreasing payments.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/numbers.hpp"

namespace vel {

// How often payments fall due; the letter is the code typed at the menu.
enum class PaymentFrequency : char {
  Monthly = 'M',
  Quarterly = 'Q',
  SemiAnnual = 'S',
  Annual = 'A'
};

// L: level payment over a known term; S: specified payment, term computed;
// D: decreasing payments over a known term.
enum class PaymentType : char { Level = 'L', Specified = 'S', Decreasing = 'D' };

struct FrequencyInfo {
  PaymentFrequency frequency;
  char code;
  const char* name;    // "MONTHLY" ...
  int periodsPerYear;  // 12, 4, 2, 1
  int rateDivisor;     // annual rate in percent / divisor = rate per period
};

// In the order of LoanParameters::periodRate: monthly, quarterly, semi-annual, annual.
inline constexpr std::array<FrequencyInfo, 4> kFrequencies{{
    {PaymentFrequency::Monthly, 'M', "MONTHLY", 12, 1200},
    {PaymentFrequency::Quarterly, 'Q', "QUARTERLY", 4, 400},
    {PaymentFrequency::SemiAnnual, 'S', "SEMI-ANNUAL", 2, 200},
    {PaymentFrequency::Annual, 'A', "ANNUAL", 1, 100},
}};

struct PaymentTypeInfo {
  PaymentType type;
  char code;
  const char* name;  // as the parameter screen shows it
};

inline constexpr std::array<PaymentTypeInfo, 3> kPaymentTypes{{
    {PaymentType::Level, 'L', "LEVEL"},
    {PaymentType::Specified, 'S', "SPECIFIED"},
    {PaymentType::Decreasing, 'D', "DECREASING"},
}};

// Table row of a frequency, and its index in periodRate.
const FrequencyInfo& frequencyInfo(PaymentFrequency frequency);
std::size_t frequencyIndex(PaymentFrequency frequency);
const PaymentTypeInfo& paymentTypeInfo(PaymentType type);
// The frequency or type of an upper-case code letter; nothing for another letter.
std::optional<PaymentFrequency> frequencyFromCode(char code);
std::optional<PaymentType> paymentTypeFromCode(char code);

// The loan parameter set as the calculator keeps it; money and the period
// rates in double precision, rate, terms and count in single precision.
struct LoanParameters {
  PaymentFrequency frequencyCode = PaymentFrequency::Monthly;
  std::string frequencyName = "MONTHLY";
  PaymentType paymentType = PaymentType::Level;
  Double grossAmount;
  Double downpayment;
  Double netAmount;
  Single annualRate;  // percent
  Single termYears;
  Single termMonths;
  Double payment;
  Single paymentCount;
  std::array<Double, 4> periodRate{};  // monthly, quarterly, semi-annual, annual
  Double firstInterest;
  Double decreaseAmount;
  Double finalPayment;
};

enum class LoanOutcome : std::uint8_t { Done, PaymentTooSmall };

// Computes the loan figures in place. PaymentTooSmall (specified payments
// only): the payment does not exceed firstInterest; get a new payment and
// call resumeAtSpecifiedPayment. Raises errors 6 and 11 like the arithmetic.
LoanOutcome computeLoan(LoanParameters& loan);

// Continues a specified-payment calculation with a new `payment`.
LoanOutcome resumeAtSpecifiedPayment(LoanParameters& loan);

// The first steps of computeLoan, for a program that goes on in its own way:
// gross amount, downpayment and net amount rounded to cents, and the four
// period rates set unless the annual rate is 0. May raise error 6.
void roundAmountsAndSetRates(LoanParameters& loan);

// The whole number of payments of a level or decreasing loan: termYears
// times the payments per year in single precision, rounded. Error 6 when the
// count is beyond 32767.
void countFromTerm(LoanParameters& loan);

}  // namespace vel

// The loan calculator's first entry dialogue: frequency, payment type, amounts
// and terms, and the re-entry screen for a specified payment below the first
// period's interest.
#include <string>

#include "calculator/entry_limits.hpp"
#include "calculator/loan_calculator.hpp"
#include "console/dialogue.hpp"
#include "loan/frequency_menu.hpp"
#include "loan/money.hpp"
#include "loan/payment_refusal.hpp"

namespace vel::calculator {

namespace {

// Row, column, prompt, and the blanks a refused answer gets on the prompt's row.
constexpr Prompt kFrequencyQuestion{14, 24, "ENTER YOUR SELECTION (M,Q,S or A): ", 59, 20};
constexpr Prompt kTypeQuestion{17, 24, "ENTER YOUR SELECTION (L,S or D): ", 57, 22};
constexpr Prompt kGrossQuestion{1, 1, "ENTER TOTAL LOAN AMOUNT (Example: 3000 or 25000.00): $ ", 56,
                                23};
constexpr Prompt kRateQuestion{3, 1,
                               "ENTER ANNUAL INTEREST RATE (Example: 12, 12.5 or 13.75): ", 58, 15};
constexpr Prompt kTermQuestion{
    5, 1, "ENTER LOAN AMORTIZATION TERM IN YEARS (Example: 5, 7.5 or 12.75): ", 66, 13};
constexpr Prompt kPaymentQuestion{
    5, 1, "ENTER SPECIFIED PAYMENT AMOUNT (Example: 500 or 350.00): $ ", 59, 19};
constexpr Prompt kDownpaymentQuestion{8, 1, "IF THERE IS NO DOWNPAYMENT JUST HIT RETURN: $ ", 47,
                                      24};

}  // namespace

void chooseFrequency(Merivalc& p) {
  Console& con = p.con;
  con.clearScreen();
  con.writeAt(kFrequencyMenu);
  char code = askLetter(con, kFrequencyQuestion, "MQSA");
  p.loan.frequencyCode = *frequencyFromCode(code);
  con.clearScreen();
}

void choosePaymentType(Merivalc& p) {
  Console& con = p.con;
  con.clearScreen();
  p.loan.frequencyName = frequencyInfo(p.loan.frequencyCode).name;
  const std::string& n = p.loan.frequencyName;
  con.writeAt(4, 17, "WHICH TYPE OF " + n + " PAYMENT DO YOU WANT COMPUTED?");
  con.writeAt(7, 24, "L = LEVEL " + n + " PAYMENT AMOUNT OVER");
  con.writeAt(8, 28, "A KNOWN TERM OF YEARS");
  con.writeAt(10, 24, "S = SPECIFIED AMOUNT " + n + " PAYMENT OVER");
  con.writeAt(11, 28, "THE TERM NECESSARY TO PAY OFF LOAN");
  con.writeAt(13, 24, "D = DECREASING " + n + " PAYMENT AMOUNT");
  con.writeAt(14, 28, "OVER A KNOWN TERM OF YEARS");
  char code = askLetter(con, kTypeQuestion, "LSD");
  p.loan.paymentType = *paymentTypeFromCode(code);
  con.clearScreen();
}

void enterAmountsAndTerms(Merivalc& p) {
  Console& con = p.con;
  LoanParameters& loan = p.loan;
  con.clearScreen();
  // An amount that the calculation rounds to no cents is refused like 0: a
  // gross amount of 0.00 leaves no downpayment that the parameter screen takes.
  loan.grossAmount = askNumber<Double>(con, kGrossQuestion, [](Double v) {
    return v <= Double() || (v < Double::fromInteger(1) && roundToCents(v).isZero());
  });
  loan.annualRate =
      askNumber<Single>(con, kRateQuestion, [](Single v) { return !annualRateAccepted(v); });
  if (loan.annualRate.isZero()) con.writeAt(3, 58, "0.000 <ZERO>");
  if (loan.paymentType == PaymentType::Specified) {
    loan.payment = askNumber<Double>(con, kPaymentQuestion, [](Double v) { return v <= Double(); });
  } else {
    loan.termYears =
        askNumber<Single>(con, kTermQuestion, [](Single v) { return !termYearsAccepted(v); });
  }
  con.writeAt(7, 1, "ENTER DOWNPAYMENT AMOUNT, IF ANY (Example: 1000 or 2500.00)");
  // A downpayment that leaves no net amount makes no loan, so it is refused
  // like a negative one.
  loan.downpayment = askNumber<Double>(con, kDownpaymentQuestion, [&](Double v) {
    return !downpaymentAccepted(v, loan.grossAmount);
  });
}

void enterPaymentAboveInterest(Merivalc& p) {
  Console& con = p.con;
  p.loan.payment = askPaymentAboveInterest(con, p.loan, kAskOnLine);
  con.clearScreen();
  drawParameterFrame(con);
}

void recomputeLoan(Merivalc& p) {
  Console& con = p.con;
  LoanOutcome outcome = LoanOutcome::Done;
  con.statement([&] { outcome = computeLoan(p.loan); });
  while (outcome == LoanOutcome::PaymentTooSmall) {
    enterPaymentAboveInterest(p);
    outcome = LoanOutcome::Done;
    con.statement([&] { outcome = resumeAtSpecifiedPayment(p.loan); });
  }
}

void runLoanCalculator(Merivalc& p) {
  Console& con = p.con;
  chooseFrequency(p);
  choosePaymentType(p);
  enterAmountsAndTerms(p);
  recomputeLoan(p);
  con.clearScreen();
  con.setKeyLine(false);
  drawParameterFrame(con);
  parameterScreenLoop(p);
}

}  // namespace vel::calculator

// The printed parameter sheet: the summary screen's figures and note on LPT1,
// printed at a line width of 135 so that its 80-character lines get no extra
// line end.
#include "calculator/loan_calculator.hpp"
#include "console/dialogue.hpp"

namespace vel::calculator {

namespace {

// Printed twice, to close the figures and again to close the note.
constexpr const char* kRule =
    "  ================================================================================";

}  // namespace

// Prints the loan as it stands, without recomputing the payment figures. It relies on the options
// having recomputed after their last change, so it matches the screen it was chosen from.
void printParameterSheet(Merivalc& p) {
  Console& con = p.con;
  LoanParameters& loan = p.loan;
  const std::string& n = loan.frequencyName;
  const std::string typeName = paymentTypeInfo(loan.paymentType).name;
  // Each sheet is a print job of its own, from the top of a form.
  con.markPrinterForm(platform::FormEvent::PaperLinedUp);
  // The width stays in force for later printing until it is set again, so the last statement
  // returns it to 80. setPrinterWidth accepts only the device name "LPT1:" and widths from 1 to
  // 255, and raises an error for anything else.
  con.setPrinterWidth("LPT1:", 135);
  printerLine(con,
              "  ================ YOU HAVE ENTERED THE FOLLOWING LOAN PARAMETERS ================");
  printerLine(con,
              "  |                                                                              |");
  printerLine(con,
              "        GROSS LOAN AMOUNT: $$,###,###.##    TYPE OF LOAN PAYMENT : &              ",
              {loan.grossAmount, typeName});
  printerLine(con,
              "         Less DOWNPAYMENT: -#,###,###.##    FREQUENCY OF PAYMENTS: &              ",
              {loan.downpayment, n});
  printerLine(con,
              "  |       NET LOAN AMOUNT: $$,###,###.##                                         |",
              {loan.netAmount});
  printerLine(con,
              "  |                                         AMOUNT OF THE PERIODIC PAYMENTS      |");
  // The templates differ only in caption and spacing. Both take the rate first and the payment
  // second, in the order of their fields.
  if (loan.paymentType == PaymentType::Decreasing)
    printerLine(
        con, "        ANNUAL INTEREST RATE:  ##.### %           INITIAL PAYMENT:$$,###,###.##   ",
        {loan.annualRate, loan.payment});
  else
    printerLine(
        con, "        ANNUAL INTEREST RATE:  ##.### %             ALL PAYMENTS =$$,###,###.##   ",
        {loan.annualRate, loan.payment});
  printerLine(con,
              "        LOAN TERM IN YEARS  : ###.##        TOTAL PAYMENTS NECESSARY              ",
              {loan.termYears});
  // Derived from the years just as on the screen. It has to precede the next line and the note for
  // a specified payment, which both print the months.
  loan.termMonths = loan.termYears * Single::fromInteger(12);
  printerLine(con,
              "  |     LOAN TERM IN MONTHS : ####          TO FULLY AMORTIZE LOAN : ###         |",
              {loan.termMonths, loan.paymentCount});
  printerLine(con, kRule);
  // The same notes as showNote on the parameter screen, with other indents and, for a level
  // payment, the heading on its own line. A change of wording or figures belongs in both places.
  switch (loan.paymentType) {
    case PaymentType::Level:
      printerLine(con, "  EXPLANATORY NOTE:");
      printerLine(con, "    THESE PARAMETERS PRODUCE A COMPUTED LEVEL & PAYMENT OF$$,###,###.##",
                  {n, loan.payment});
      printerLine(con, "    AND#### & PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.",
                  {loan.paymentCount, n});
      break;
    case PaymentType::Decreasing:
      printerLine(con, "  EXPLANATORY NOTE:PARAMETERS EQUAL AN INITIAL & PAYMENT OF$$,###,###.##",
                  {n, loan.payment});
      printerLine(
          con, "    EACH PAYMENT WILL DECREASE$$#,###.## FROM THE AMOUNT OF THE PREVIOUS PAYMENT",
          {loan.decreaseAmount});
      printerLine(con,
                  "    THROUGHOUT THE LOAN TERM. THE FINAL PAYMENT AMOUNT WILL BE$$,###,###.##.",
                  {loan.finalPayment});
      break;
    case PaymentType::Specified:
      printerLine(con, "  EXPLANATORY NOTE: THESE PARAMETERS PRODUCE A SPECIFIED LEVEL & PAYMENT",
                  {n});
      printerLine(
          con, "    OF$$,###,###.## PAYABLE OVER A LOAN TERM OF ##.## YEARS WHICH IS #### MONTHS;",
          {loan.payment, loan.termYears, loan.termMonths});
      printerLine(con, "    AND#### & PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.",
                  {loan.paymentCount, n});
      break;
  }
  printerLine(con, kRule);
  // Three empty lines separate the closing rule from whatever is printed next.
  for (int i = 0; i < 3; ++i) printerLine(con, "");
  con.setPrinterWidth("LPT1:", 80);
}

}  // namespace vel::calculator

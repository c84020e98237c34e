// The printed parameter sheet: the summary screen's figures and note on LPT1,
// printed at a line width of 135 so that its 80-character lines get no extra
// line end.
#include "calculator/loan_calculator.hpp"

namespace vel::merivalc {

namespace {

constexpr const char* kRule =
    "  ================================================================================";

// One printed line per call, so that a printer error retries the whole line.
void line(Console& con, const char* text) {
  con.printItems(Target::Printer, {PrintItem(text, Separator::End)});
}

void line(Console& con, const char* templ, const std::vector<PrintItem>& items) {
  con.printUsing(Target::Printer, templ, items, true);
}

}  // namespace

void printParameterSheet(Merivalc& p) {
  Console& con = p.con;
  LoanParameters& loan = p.loan;
  const std::string& n = loan.frequencyName;
  const std::string typeName = paymentTypeInfo(loan.paymentType).name;
  con.setPrinterWidth("LPT1:", 135);
  line(con, "  ================ YOU HAVE ENTERED THE FOLLOWING LOAN PARAMETERS ================");
  line(con, "  |                                                                              |");
  line(con, "        GROSS LOAN AMOUNT: $$,###,###.##    TYPE OF LOAN PAYMENT : &              ",
       {loan.grossAmount, typeName});
  line(con, "         Less DOWNPAYMENT: -#,###,###.##    FREQUENCY OF PAYMENTS: &              ",
       {loan.downpayment, n});
  line(con, "  |       NET LOAN AMOUNT: $$,###,###.##                                         |",
       {loan.netAmount});
  line(con, "  |                                         AMOUNT OF THE PERIODIC PAYMENTS      |");
  if (loan.paymentType == PaymentType::Decreasing)
    line(con, "        ANNUAL INTEREST RATE:  ##.### %           INITIAL PAYMENT:$$,###,###.##   ",
         {loan.annualRate, loan.payment});
  else
    line(con, "        ANNUAL INTEREST RATE:  ##.### %             ALL PAYMENTS =$$,###,###.##   ",
         {loan.annualRate, loan.payment});
  line(con, "        LOAN TERM IN YEARS  : ###.##        TOTAL PAYMENTS NECESSARY              ",
       {loan.termYears});
  loan.termMonths = loan.termYears * Single::fromInteger(12);
  line(con, "  |     LOAN TERM IN MONTHS : ####          TO FULLY AMORTIZE LOAN : ###         |",
       {loan.termMonths, loan.paymentCount});
  line(con, kRule);
  switch (loan.paymentType) {
    case PaymentType::Level:
      line(con, "  EXPLANATORY NOTE:");
      line(con, "    THESE PARAMETERS PRODUCE A COMPUTED LEVEL & PAYMENT OF$$,###,###.##",
           {n, loan.payment});
      line(con, "    AND#### & PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.",
           {loan.paymentCount, n});
      break;
    case PaymentType::Decreasing:
      line(con, "  EXPLANATORY NOTE:PARAMETERS EQUAL AN INITIAL & PAYMENT OF$$,###,###.##",
           {n, loan.payment});
      line(con, "    EACH PAYMENT WILL DECREASE$$#,###.## FROM THE AMOUNT OF THE PREVIOUS PAYMENT",
           {loan.decreaseAmount});
      line(con, "    THROUGHOUT THE LOAN TERM. THE FINAL PAYMENT AMOUNT WILL BE$$,###,###.##.",
           {loan.finalPayment});
      break;
    case PaymentType::Specified:
      line(con, "  EXPLANATORY NOTE: THESE PARAMETERS PRODUCE A SPECIFIED LEVEL & PAYMENT", {n});
      line(con, "    OF$$,###,###.## PAYABLE OVER A LOAN TERM OF ##.## YEARS WHICH IS #### MONTHS;",
           {loan.payment, loan.termYears, loan.termMonths});
      line(con, "    AND#### & PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.",
           {loan.paymentCount, n});
      break;
  }
  line(con, kRule);
  for (int i = 0; i < 3; ++i) line(con, "");
  con.setPrinterWidth("LPT1:", 80);
}

}  // namespace vel::merivalc

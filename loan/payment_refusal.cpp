/*
 * Tells the user that a specified payment does not cover the first interest and reads a
 * replacement.
 */
#include "loan/payment_refusal.hpp"

#include <string>

namespace vel {

// Expects firstInterest as resumeAtSpecifiedPayment sets it before returning PaymentTooSmall. The
// number typed is returned unchecked and loan stays unchanged; the caller stores it as the payment
// and resumes, which may refuse it again.
Double askPaymentAboveInterest(Console& con, const LoanParameters& loan, unsigned options) {
  const std::string& n = loan.frequencyName;
  con.beep();
  con.beep();
  con.clearScreen();
  con.print("");
  con.print("");
  con.printUsing(Target::Screen,
                 "YOU HAVE ENTERED A SPECIFIED TOTAL & PAYMENT AMOUNT OF $$,###.##.",
                 {n, loan.payment}, true);
  con.print("");
  con.printUsing(Target::Screen, "THE INTEREST AMOUNT DUE ON THE FIRST & PAYMENT IS $$,###.##.",
                 {n, loan.firstInterest}, true);
  con.print("");
  // One text that wraps at the row ends; two blanks after BALANCE.
  con.print(
      "SINCE THE INTEREST AMOUNT DUE IS GREATER THAN THE TOTAL PAYMENT AMOUNT YOU HAVE "
      "SPECIFIED, NEGATIVE AMORTIZATION WOULD OCCUR; AND THE OUTSTANDING LOAN BALANCE  "
      "WOULD INCREASE INSTEAD OF DECREASE WITH EACH PAYMENT.");
  con.print("");
  con.print("");
  con.printUsing(Target::Screen,
                 "YOU MUST ENTER A NEW SPECIFIED & PAYMENT AMOUNT GREATER THAN $$,###.##.",
                 {n, loan.firstInterest}, true);
  con.print("");
  con.print("");
  // An explicit position keeps the prompt in place however many rows the wrapped text above has
  // taken.
  con.locate(16, 20);
  return con.inputDouble("ENTER NEW PAYMENT AMOUNT HERE $ ", options);
}

}  // namespace vel

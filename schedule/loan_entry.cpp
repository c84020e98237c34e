/*
 * Asks for a loan at the keyboard and stores the answers in the shared record of Merivsch. Answers
 * are checked as they are given, and a refused one is asked again in place or on a fresh screen.
 * Later questions build on earlier ones: the frequency name appears in the payment type and date
 * screens, the total amount limits the downpayment, and the term limits the balloon years.
 * enterLoanParameters therefore has to run before enterDates and askBalloon.
 */
#include "schedule/loan_entry.hpp"

#include <string>

#include "console/dialogue.hpp"
#include "loan/calendar.hpp"
#include "loan/entry_limits.hpp"
#include "loan/frequency_menu.hpp"
#include "loan/payment_refusal.hpp"

namespace vel::schedule {

namespace {

constexpr unsigned kNextLine = kNoQuestionMark;

// The rows are tied to enterNamesAndAddresses, which starts the parties at rows 7 and 14, and to
// the field order in enterParty. Each label is 32 characters wide, so the answers begin at column
// 33.
constexpr PlacedText kNameScreen[] = {
    {1, 31, "SCHEDULE OF PAYMENTS"},
    {2, 32, "DATA INPUT SECTION"},
    {7, 1, "ENTER BORROWER'S NAME..........:"},
    {8, 1, "ENTER BORROWER'S ADDRESS-STREET:"},
    {9, 1, "ENTER BORROWER'S ADDRESS-CITY..:"},
    {10, 1, "ENTER BORROWER'S ADDRESS-STATE.:"},
    {11, 1, "ENTER BORROWER'S ZIP CODE......:"},
    {14, 1, "ENTER LENDER'S NAME............:"},
    {15, 1, "ENTER LENDER'S ADDRESS-STREET..:"},
    {16, 1, "ENTER LENDER'S ADDRESS-CITY....:"},
    {17, 1, "ENTER LENDER'S ADDRESS-STATE...:"},
    {18, 1, "ENTER LENDER'S ZIP CODE........:"},
    {21, 19, "DO NOT USE COMMAS (,) WHEN ENTERING DATA."},
};

// What an over-length answer shows over its entry, then what stays there.
struct LengthRefusal {
  bool (*accepted)(std::string_view);
  const char* message;
  const char* erased;
};
constexpr LengthRefusal kTextRefusal{partyTextAccepted,
                                     " [26 spaces max.-try again]                    ",
                                     " [                        ]                    "};
constexpr LengthRefusal kZipRefusal{zipCodeAccepted,
                                    " [9spaces] max.-try again                      ",
                                    " [       ]                                     "};

constexpr Prompt kFrequencyPrompt{14, 23, "ENTER YOUR SELECTION (M,Q,S or A): ", 58, 22};
constexpr Prompt kTypePrompt{17, 24, "ENTER YOUR SELECTION (L,S or D): ", 57, 23};
// The last two numbers are the column where the answer starts and how many columns a refusal
// erases. This text is 55 characters from column 1, so the answer starts at 56, and 24 columns
// reach to 79. A changed text needs a new column.
constexpr Prompt kGrossPrompt{1, 1, "ENTER TOTAL LOAN AMOUNT (Example: 3000 or 25000.00): $ ", 56,
                              24};
constexpr Prompt kRatePrompt{3, 1, "ENTER ANNUAL INTEREST RATE (Example: 12, 12.5 or 13.75): ", 58,
                             21};
constexpr Prompt kTermPrompt{
    5, 1, "ENTER LOAN AMORTIZATION TERM IN YEARS (Example: 5, 7.5 or 12.75): ", 66, 13};
// Shares row 5 with kTermPrompt; only one of the two is asked for a loan.
constexpr Prompt kPaymentPrompt{5, 1, "ENTER SPECIFIED PAYMENT AMOUNT (Example: 500 or 350.00): $ ",
                                60, 20};
constexpr Prompt kDownpaymentPrompt{8, 1, "IF THERE IS NO DOWNPAYMENT JUST HIT RETURN: $ ", 47, 24};

// The three entries of a date: month, day and year at column 16 of three rows.
struct DateRows {
  int heading;
  const char* title;
  const char* monthExample;
};
// The heading row fixes the rest: the loan date takes rows 10 to 13 and the first due date 19 to
// 22, which leaves 15 to 17 free for the note between them.
constexpr DateRows kLoanDateRows{
    10, "ENTER DATE WHEN LOAN WAS MADE:", "MONTH:              --> (Example: JANUARY or JAN or 1)"};
constexpr DateRows kFirstDueRows{19, "ENTER DATE WHEN 1ST PAYMENT IS DUE:",
                                 "MONTH:              --> (Example: FEBRUARY or FEB or 2)"};

// The one-blank text puts the answer at column 17, right where erasing starts. With a count of 13
// a refusal clears columns 17 to 29 and leaves the arrow and example standing.
Prompt dateEntry(int row, int eraseCount) {
  return Prompt{.row = row,
                .column = 16,
                .text = " ",
                .eraseColumn = 17,
                .eraseCount = eraseCount,
                .options = kNextLine};
}

// Loops until the text fits. The refusal stays up for 1500 before the empty brackets replace it
// and the cursor returns to the same entry.
std::string enterPartyText(Console& con, int row, const LengthRefusal& rule) {
  for (;;) {
    con.locate(row, 33);
    std::string text = con.inputText(" ", kNextLine);
    if (rule.accepted(text)) return text;
    con.beep();
    con.writeAt(row, 33, rule.message);
    con.pause(1500);
    con.writeAt(row, 33, rule.erased);
  }
}

void enterParty(Console& con, int firstRow, PartyAddress& party) {
  party.name = enterPartyText(con, firstRow, kTextRefusal);
  party.street = enterPartyText(con, firstRow + 1, kTextRefusal);
  party.city = enterPartyText(con, firstRow + 2, kTextRefusal);
  party.state = enterPartyText(con, firstRow + 3, kTextRefusal);
  party.zip = enterPartyText(con, firstRow + 4, kZipRefusal);
}

void chooseFrequency(Merivsch& p) {
  Console& con = p.con;
  LoanParameters& loan = p.record.loan;
  con.writeAt(kFrequencyMenu);
  // The optional is dereferenced unchecked, so every letter offered here must be one that
  // frequencyFromCode knows. The same holds for the payment type letters below.
  loan.frequencyCode = *frequencyFromCode(askLetter(con, kFrequencyPrompt, "MQSA"));
  con.clearScreen();
  loan.frequencyName = frequencyInfo(loan.frequencyCode).name;
}

void choosePaymentType(Merivsch& p) {
  Console& con = p.con;
  LoanParameters& loan = p.record.loan;
  const std::string& n = loan.frequencyName;
  con.writeAt(4, 15, "WHICH TYPE OF " + n + " PAYMENT DO YOU WANT COMPUTED?");
  con.writeAt(7, 22, "L = LEVEL " + n + " PAYMENT AMOUNT OVER");
  con.writeAt(8, 28, "A KNOWN TERM OF YEARS");
  con.writeAt(10, 22, "S = SPECIFIED " + n + " PAYMENT AMOUNT OVER");
  con.writeAt(11, 28, "THE TERM NECESSARY TO PAY OFF LOAN");
  con.writeAt(13, 22, "D = DECREASING " + n + " PAYMENT AMOUNT");
  con.writeAt(14, 28, "OVER A KNOWN TERM OF YEARS");
  loan.paymentType = *paymentTypeFromCode(askLetter(con, kTypePrompt, "LSD"));
  con.clearScreen();
}

void enterAmounts(Merivsch& p) {
  Console& con = p.con;
  LoanParameters& loan = p.record.loan;
  loan.grossAmount =
      askNumber<Double>(con, kGrossPrompt, [](Double v) { return !grossAmountAccepted(v); });
  loan.annualRate =
      askNumber<Single>(con, kRatePrompt, [](Single v) { return !annualRateAccepted(v); });
  // Writes over the answer column of the rate prompt, so that a bare RETURN or a typed 0 is
  // visibly taken as zero.
  if (loan.annualRate.isZero()) con.writeAt(3, 58, "0.000 <ZERO>");
  // A specified payment leaves the term to be derived; the other types ask for the term and leave
  // the payment to be derived.
  if (loan.paymentType == PaymentType::Specified) {
    loan.payment = askNumber<Double>(con, kPaymentPrompt,
                                     [](Double v) { return !specifiedPaymentAccepted(v); });
  } else {
    loan.termYears =
        askNumber<Single>(con, kTermPrompt, [](Single v) { return !termYearsAccepted(v); });
  }
  con.writeAt(7, 1, "ENTER DOWNPAYMENT AMOUNT, IF ANY (Example: 1000 or 2500.00)");
  // The total amount is captured by reference and must already be stored, as it is the upper
  // bound.
  loan.downpayment = askNumber<Double>(
      con, kDownpaymentPrompt, [&](Double v) { return !downpaymentAccepted(v, loan.grossAmount); });
}

void deriveQuantities(Merivsch& p) {
  Console& con = p.con;
  // Starts as Done so that the loop is not entered on an unset value if an error handler goes on
  // past the statement.
  LoanOutcome outcome = LoanOutcome::Done;
  con.statement([&] { outcome = deriveLoanQuantities(p.record); });
  // Only a payment that is too small is asked again; each new one is derived from scratch. If a
  // handler skips the derivation inside the loop, the old outcome stands and the question returns.
  while (outcome == LoanOutcome::PaymentTooSmall) {
    p.record.loan.payment = askPaymentAboveInterest(con, p.record.loan, kNextLine);
    con.print("");
    con.print("");
    con.clearScreen();
    con.statement([&] { outcome = deriveLoanQuantities(p.record); });
  }
}

void enterDate(Console& con, const DateRows& rows, EntryDate& date) {
  const int r = rows.heading;
  con.writeAt(r, 1, rows.title);
  con.writeAt(r + 1, 10, rows.monthExample);
  con.writeAt(r + 2, 10, "  DAY:              --> (Example: 1, 15, or 20)");
  con.writeAt(r + 3, 10, " YEAR:              --> (Example: 1984)");
  const Prompt month = dateEntry(r + 1, 13);
  for (;;) {
    date.monthText = askText(con, month);
    // The typed text and its number are both kept: JAN is stored as text and as month 1. A text
    // that gives a number outside 1 to 12 is refused before day and year are asked.
    date.month = static_cast<std::int16_t>(parseMonth(date.monthText));
    if (monthAccepted(date.month)) break;
    refuseAnswer(con, month);
  }
  date.day = askNumber<Single>(con, dateEntry(r + 2, 13), [](Single v) { return !dayAccepted(v); });
  date.year =
      askNumber<Single>(con, dateEntry(r + 3, 8), [](Single v) { return !yearAccepted(v); });
}

}  // namespace

void enterNamesAndAddresses(Merivsch& p) {
  Console& con = p.con;
  con.writeAt(kNameScreen);
  con.locate(22, 1);
  con.printItems(Target::Screen, {"IF YOU MAKE AN ERROR BEFORE ENTERING: USE THE BACKSPACE OR ",
                                  character(27), " KEYS TO CORRECT"});
  con.writeAt(23, 1,
              "IF YOU MADE AN ERROR AND ENTERED IT: HIT F1 KEY + <RETURN/ENTER> KEY TO RESTART");
  enterParty(con, 7, p.record.borrower);
  enterParty(con, 14, p.record.lender);
}

void enterLoanParameters(Merivsch& p) {
  Console& con = p.con;
  con.clearScreen();
  chooseFrequency(p);
  choosePaymentType(p);
  enterAmounts(p);
  deriveQuantities(p);
}

void enterDates(Merivsch& p) {
  Console& con = p.con;
  LoanRecord& record = p.record;
  for (;;) {
    enterDate(con, kLoanDateRows, record.loanDate);
    con.writeAt(15, 1,
                "NOTE: The Program will take any Date you enter but since you have specified");
    printUsingAt(con, 16, 1, "& Payments the Date when the 1st Payment is Due would typically be",
                 {record.loan.frequencyName});
    printUsingAt(con, 17, 1, "& after the Date the Loan was made.",
                 {intervalInfo(record.loan.frequencyCode).entryText});
    enterDate(con, kFirstDueRows, record.firstDueDate);
    con.print("");
    // Replaces what was typed, such as JAN or 1, by the full name. Only the loan date is treated
    // so; the first due date keeps its text as typed.
    record.loanDate.monthText = std::string(monthName(record.loanDate.month));
    // The order of the dates can be judged only once both are in, so a failure clears the screen
    // and asks for both again.
    if (firstDuePasses(record)) return;
    // The sentence has 76 characters; with 40 blanks, TRY AGAIN! starts at column 37 of the next
    // row on an 80-column screen.
    con.print("THE 1ST PAYMENT DUE DATE CANNOT BE A DATE BEFORE THE DATE THE LOAN WAS MADE." +
              blanks(40) + "TRY AGAIN!");
    con.print("");
    con.print("                            PRESS ANY KEY TO CONTINUE");
    con.beep();
    con.waitKey();
    con.clearScreen();
  }
}

void askBalloon(Merivsch& p) {
  Console& con = p.con;
  LoanRecord& record = p.record;
  con.print("");
  for (;;) {
    const std::string answer =
        con.inputText("IS THIS LOAN TO BE PAID OFF WITH A BALLOON PAYMENT? (Y/N): ", kNextLine);
    con.print("");
    // Leaves balloonYears untouched, so the record keeps the value it had before the question.
    if (answer == "N" || answer == "n") return;
    // The whole answer is compared: YES or an empty line only beeps and brings the question back.
    if (answer == "Y" || answer == "y") break;
    con.beep();
  }
  for (;;) {
    con.print("ENTER NUMBER OF YEARS BEFORE BALLOON PAYMENT");
    const Single years = con.inputSingle("IS DUE (Example 4, 5.5 or 7.75): ", kNextLine);
    // With a term of 5 years, 4.5 is accepted and 5 is refused. The record is changed only by an
    // accepted answer.
    if (balloonYearsAccepted(years, record.loan.termYears)) {
      record.balloonYears = years;
      return;
    }
    con.beep();
  }
}

}  // namespace vel::schedule

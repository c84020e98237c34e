// The parameter summary and change screen: the frame, the figures with their
// explanatory note, and the 15 options that change a parameter and recompute.
#include <array>
#include <string>

#include "calculator/entry_limits.hpp"
#include "calculator/loan_calculator.hpp"
#include "console/dialogue.hpp"

namespace vel::calculator {

namespace {

// Entries are drawn in array order, so the blank runs on rows 15 and 16 have to stay ahead of the
// headings that follow them. The value columns in showParameterScreen depend on these positions:
// "GROSS LOAN AMOUNT: " is 19 characters from column 5, so its figure starts at column 24.
constexpr PlacedText kLabels[] = {
    {3, 5, "GROSS LOAN AMOUNT: "},
    {3, 41, "TYPE OF LOAN PAYMENT :"},
    {4, 5, " Less DOWNPAYMENT: "},
    {4, 41, "FREQUENCY OF PAYMENTS:"},
    {5, 5, "  NET LOAN AMOUNT: "},
    {6, 41, "AMOUNT OF THE PERIODIC PAYMENTS:"},
    {7, 5, "ANNUAL INTEREST RATE: "},
    {8, 5, "LOAN TERM IN YEARS  : "},
    {8, 41, "TOTAL PAYMENTS NECESSARY"},
    {9, 5, "LOAN TERM IN MONTHS : "},
    {9, 41, "TO FULLY AMORTIZE LOAN : "},
    {15, 1, "                            "},
    {15, 28, "SELECT A NUMBER TO CHANGE"},
    {16, 1, "                         "},
    {16, 25, "ANY OF THESE VARIABLE PARAMETERS"},
    {17, 4, "FREQUENCY OF PAYMENTS:"},
    {17, 29, "5. GROSS LOAN AMOUNT"},
    {17, 55, "10. PAYMENT AMOUNT"},
    {18, 4, "1. MONTHLY"},
    {18, 29, "6. DOWNPAYMENT AMOUNT"},
    {18, 55, "TYPE OF PAYMENT:"},
    {19, 4, "2. QUARTERLY"},
    {19, 29, "7. INTEREST RATE"},
    {19, 55, "11. LEVEL PAYMENT"},
    {20, 4, "3. SEMI-ANNUAL"},
    {20, 29, "8. LOAN TERM IN YEARS"},
    {20, 55, "12. SPECIFIED PAYMENT"},
    {21, 4, "4. ANNUAL"},
    {21, 29, "9. LOAN TERM IN MONTHS"},
    {21, 55, "13. DECREASING PAYMENT"},
    {22, 7, "14=PRINT PARAMETERS"},
    {22, 52, "15=RETURN TO BEGINNING MENU"},
};

// Blanks after the value fields, so that a shorter figure leaves no digits behind.
struct Blank {
  // Rows and columns count from 1, as Console::locate requires.
  int row;
  int column;
  int count;
};

// A run starts where its value's template ends and stops at column 40, before the right-hand
// labels, or at column 79, before the frame. The amount template $$,###,###.## fills columns 24 to
// 36, so its run covers 37 to 40. The rate entry on row 7 is the exception, since it starts inside
// its field.
constexpr Blank kFieldEnds[] = {
    {3, 37, 4}, {4, 37, 4}, {5, 37, 4},  {7, 34, 7},
    {8, 33, 8}, {8, 76, 4}, {9, 31, 10}, {9, 69, 11},
};

// Nothing is calculated here: the figures are those held in the loan since it was last recomputed.
// Items fill the template fields from left to right, so their order follows the wording, with the
// name first on one line and the count first on another.
void showNote(Console& con, const LoanParameters& loan) {
  const std::string& n = loan.frequencyName;
  switch (loan.paymentType) {
    case PaymentType::Level:
      // The heading takes 17 columns, and the 63 blanks after it overwrite the longer row 11 text
      // that the other payment types leave.
      con.writeAt(11, 1, "EXPLANATORY NOTE:" + blanks(80 - 17));
      printUsingAt(con, 12, 1,
                   "  THESE PARAMETERS PRODUCE A COMPUTED LEVEL & PAYMENT OF$$,###,###.##",
                   {n, loan.payment});
      printUsingAt(con, 13, 1, "  AND#### & PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.",
                   {loan.paymentCount, n});
      break;
    case PaymentType::Decreasing:
      printUsingAt(con, 11, 1,
                   "EXPLANATORY NOTE:PARAMETERS EQUAL AN INITIAL & PAYMENT OF$$,###,###.##",
                   {n, loan.payment});
      printUsingAt(con, 12, 1,
                   "  EACH PAYMENT WILL DECREASE$$#,###.## FROM THE AMOUNT OF THE PREVIOUS PAYMENT",
                   {loan.decreaseAmount});
      printUsingAt(con, 13, 1,
                   "  THROUGHOUT THE LOAN TERM. THE FINAL PAYMENT AMOUNT WILL BE$$,###,###.##.",
                   {loan.finalPayment});
      break;
    case PaymentType::Specified:
      printUsingAt(con, 11, 1,
                   "EXPLANATORY NOTE: THESE PARAMETERS PRODUCE A SPECIFIED LEVEL & PAYMENT", {n});
      printUsingAt(
          con, 12, 1,
          "  OF$$,###,###.## PAYABLE OVER A LOAN TERM OF ##.## YEARS WHICH IS #### MONTHS;",
          {loan.payment, loan.termYears, loan.termMonths});
      printUsingAt(con, 13, 1, "  AND#### & PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.",
                   {loan.paymentCount, n});
      break;
  }
}

// --- Change dialogues -----------------------------------------------------------

// A prompt on row 12, with the message on row 11 that refuses an entry.
constexpr Prompt changeDialogue(int column, const char* prompt, int messageColumn,
                                const char* message, int eraseColumn, int eraseCount) {
  // In the dialogues below the erase column is the first column after the prompt, where the answer
  // is typed. The gross amount prompt is 31 characters from column 27, giving 58. A reworded
  // prompt needs its erase column moved by the same amount.
  return Prompt{.row = 12,
                .column = column,
                .text = prompt,
                .eraseColumn = eraseColumn,
                .eraseCount = eraseCount,
                .message = {11, messageColumn, message}};
}

constexpr Prompt kGrossTooSmall = changeDialogue(
    27, "ENTER NEW GROSS LOAN AMOUNT: $ ", 22, "GROSS LOAN AMOUNT MUST BE GREATER THAN 0", 58, 18);
// The same question as kGrossTooSmall with another refusal, because the gross amount can fail two
// different tests.
constexpr Prompt kGrossBelowDownpayment =
    changeDialogue(27, "ENTER NEW GROSS LOAN AMOUNT: $ ", 12,
                   "GROSS LOAN AMOUNT CANNOT BE LESS THAN THE DOWNPAYMENT AMOUNT.", 58, 16);
constexpr Prompt kDownpaymentNegative = changeDialogue(
    27, "ENTER NEW DOWNPAYMENT AMOUNT: $ ", 23, "DOWNPAYMENT AMOUNT CANNOT BE LESS THAN 0", 59, 16);
constexpr Prompt kDownpaymentTooLarge =
    changeDialogue(27, "ENTER NEW DOWNPAYMENT AMOUNT: $ ", 15,
                   "DOWNPAYMENT AMOUNT CANNOT EXCEED THE GROSS LOAN AMOUNT.", 59, 16);
constexpr Prompt kRateDialogue =
    changeDialogue(28, "ENTER NEW INTEREST RATE: ", 12,
                   "INTEREST RATE CANNOT BE LESS THAN 0 OR GREATER THAN 99.99", 53, 16);
constexpr Prompt kYearsDialogue =
    changeDialogue(27, "ENTER NEW LOAN TERM IN YEARS: ", 11,
                   "LOAN TERM CANNOT BE LESS THAN 0 OR GREATER THAN 999.99 YEARS", 57, 15);
constexpr Prompt kMonthsDialogue =
    changeDialogue(27, "ENTER NEW LOAN TERM IN MONTHS: ", 9,
                   "LOAN TERM CANNOT BE LESS THAN 0 OR GREATER THAN 11,999.99 MONTHS", 58, 15);

constexpr Prompt kOptionPrompt{
    .row = 23, .column = 29, .text = "ENTER YOUR SELECTION: ", .eraseColumn = 51, .eraseCount = 27};

// Asks once and tests nothing. The two amount dialogues loop around it themselves, since each has
// two refusal messages and askNumber is given a single prompt.
Double askDouble(Console& con, const Prompt& d) {
  con.locate(d.row, d.column);
  return con.inputDouble(d.text, d.options);
}

// An entry must pass the loan amount test and then the test against the downpayment. After either
// refusal the new entry goes through both again. The loan keeps its old gross amount until the
// loop ends, so a refused figure never reaches it.
void changeGrossAmount(Merivalc& p) {
  Console& con = p.con;
  LoanParameters& loan = p.loan;
  Double gross = askDouble(con, kGrossTooSmall);
  for (;;) {
    if (!loanAmountAccepted(gross)) {
      refuseAnswer(con, kGrossTooSmall);
      gross = askDouble(con, kGrossTooSmall);
      continue;
    }
    // Wipes the old payment figure from columns 47 to 79 of row 7 and redraws the frame character
    // in column 80. Color 15 is the one the frame was drawn in, and 7 is the normal text color.
    con.setColor(15, 0);
    con.writeAt(7, 47, blanks(33) + character(186));
    con.setColor(7, 0);
    // The downpayment held (never negative) must leave a net amount of the
    // new gross amount, as typed and in cents.
    if (!downpaymentAccepted(loan.downpayment, gross)) {
      refuseAnswer(con, kGrossBelowDownpayment);
      gross = askDouble(con, kGrossBelowDownpayment);
      clearMessageRows(con);
      continue;
    }
    break;
  }
  loan.grossAmount = gross;
}

// The sign is tested before the comparison with the gross amount, so a negative entry gets its own
// message. The prompt that refuses an entry is also the one that asks again, and the message rows
// are cleared once the new answer is in. Only an accepted figure is stored.
void changeDownpayment(Merivalc& p) {
  Console& con = p.con;
  LoanParameters& loan = p.loan;
  Double down = askDouble(con, kDownpaymentNegative);
  for (;;) {
    const Prompt* refusal = nullptr;
    if (down < Double())
      refusal = &kDownpaymentNegative;
    else if (!downpaymentAccepted(down, loan.grossAmount))
      refusal = &kDownpaymentTooLarge;
    if (!refusal) break;
    refuseAnswer(con, *refusal);
    down = askDouble(con, *refusal);
    clearMessageRows(con);
  }
  loan.downpayment = down;
}

void changeRate(Merivalc& p) {
  // The predicate tells askNumber which values to refuse, hence the negated test; the term
  // dialogues below do the same.
  p.loan.annualRate =
      askNumber<Single>(p.con, kRateDialogue, [](Single v) { return !annualRateAccepted(v); });
  // Column 53 is where the answer was typed, so a zero or empty entry is replaced there by an
  // explicit zero.
  if (p.loan.annualRate.isZero()) p.con.writeAt(12, 53, "0.000 <ZERO>");
}

void changeYears(Merivalc& p) {
  p.loan.termYears =
      askNumber<Single>(p.con, kYearsDialogue, [](Single v) { return !termYearsAccepted(v); });
}

void changeMonths(Merivalc& p) {
  p.loan.termMonths =
      askNumber<Single>(p.con, kMonthsDialogue, [](Single v) { return !termMonthsAccepted(v); });
  // The years must follow the months, because showParameterScreen derives the months from the
  // years at every redraw and would otherwise bring back the old term. An entry of 30 months is
  // stored as 2.5 years and shown as 30 again.
  p.loan.termYears = p.loan.termMonths / Single::fromInteger(12);
}

// --- Messages with the continue prompt --------------------------------------------

using MessageLines = std::array<const char*, 3>;

constexpr MessageLines kTermMessage{
    " YOU CAN NOT CHANGE THE TERM OF THE LOAN WHILE YOU ARE IN THE SPECIFIED AMOUNT",
    " PAYMENT MODE. THE LOAN TERM WILL CHANGE ONLY IF YOU ENTER A NEW SPECIFIED",
    " PAYMENT AMOUNT OR CHANGE TO EITHER LEVEL PAYMENTS OR DECREASING PAYMENTS.",
};
constexpr MessageLines kLevelConversionMessage{
    "A COMPUTED LEVEL PAYMENT AMOUNT CANNOT BE CHANGED WITHOUT THE LOAN TERM BEING",
    "CHANGED. THE PROGRAM WILL NOW CONVERT TO THE SPECIFIED PAYMENT TYPE WHICH WILL",
    "ALLOW YOU TO CHANGE THE PAYMENT AMOUNT BUT WILL ALSO MODIFY THE LOAN TERM.",
};
constexpr MessageLines kDecreasingMessage{
    "A DECREASING PAYMENT AMOUNT CANNOT BE CHANGED WITHOUT FIRST CHANGING AT LEAST",
    "ONE OF THE OTHER THREE LOAN PARAMETERS. THEREFORE YOU MUST CHANGE ONE OF THESE:",
    "    (1) LOAN OR DOWNPAYMENT AMOUNTS    (2) LOAN TERM     OR (3) INTEREST RATE",
};

// Shows three lines on rows 11 to 13 and holds the program until a key is pressed. Afterwards only
// the prompt on row 23 is blanked; the message itself stays, so callers clear those rows or go on
// to a function that does.
void showContinueMessage(Console& con, const MessageLines& lines) {
  clearMessageRows(con);
  con.beep();
  con.setColor(15, 0);
  for (int i = 0; i < 3; ++i) con.writeAt(11 + i, 1, lines[static_cast<std::size_t>(i)]);
  // Foreground 31 is color 15 plus 16, which setColor turns into the blink bit, so the prompt
  // flashes. The text is exactly 40 characters, the same as the blanks around it.
  con.setColor(31, 0);
  con.writeAt(23, 21, blanks(40));
  con.writeAt(23, 21, ">>----> PUSH ANY KEY TO CONTINUE <----<<");
  con.setColor(7, 0);
  con.waitKey();
  con.writeAt(23, 21, blanks(40));
}

// --- Options -------------------------------------------------------------------------

void setFrequency(Merivalc& p, PaymentFrequency frequency) {
  clearMessageRows(p.con);
  // The redraw writes the new name at its own length, so a longer old name would leave its tail.
  // An unchanged frequency needs no blanking.
  if (p.loan.frequencyCode != frequency) p.con.writeAt(4, 64, blanks(13));
  p.loan.frequencyCode = frequency;
  // Code and name are stored together, since the note and the printed sheet take the name straight
  // from the loan.
  p.loan.frequencyName = frequencyInfo(frequency).name;
  recomputeLoan(p);
}

// Serves option 12 and also the payment change of option 10. The previous type is remembered first
// because the type is overwritten before the recomputation, and it decides which parts of the
// screen need blanking.
void toSpecified(Merivalc& p) {
  Console& con = p.con;
  LoanParameters& loan = p.loan;
  clearMessageRows(con);
  const bool wasSpecified = loan.paymentType == PaymentType::Specified;
  if (!wasSpecified) con.writeAt(3, 64, "SPECIFIED    ");
  con.locate(12, 24);
  loan.payment = con.inputDouble("ENTER NEW SPECIFIED PAYMENT AMOUNT: $ ", kAskOnLine);
  // The caption for this type starts at column 49, but a decreasing loan's "INITIAL PAYMENT:"
  // starts at 47 and would leave two letters standing. The 33 blanks end at column 79, short of
  // the frame.
  if (!wasSpecified) con.writeAt(7, 47, blanks(33));
  loan.paymentType = PaymentType::Specified;
  recomputeLoan(p);
}

void toLevel(Merivalc& p) {
  Console& con = p.con;
  clearMessageRows(con);
  con.setColor(15, 0);
  // Switching type removes the old type name and payment caption. The row 7 text includes the
  // frame character at column 80, so it is written in the frame's color.
  if (p.loan.paymentType != PaymentType::Level) {
    con.writeAt(3, 64, blanks(13));
    con.writeAt(7, 47, blanks(33) + character(186));
  }
  con.setColor(7, 0);
  p.loan.paymentType = PaymentType::Level;
  recomputeLoan(p);
}

void toDecreasing(Merivalc& p) {
  clearMessageRows(p.con);
  // Row 7 needs no blanking here: "INITIAL PAYMENT:" and its amount cover columns 47 to 75, which
  // includes the 49 to 75 of the other caption.
  if (p.loan.paymentType != PaymentType::Decreasing) p.con.writeAt(3, 64, blanks(13));
  p.loan.paymentType = PaymentType::Decreasing;
  recomputeLoan(p);
}

// What happens depends on the payment type. A specified payment is simply asked for again, a level
// one is converted to specified after a message, and a decreasing one is refused with nothing
// changed or recomputed.
void changePayment(Merivalc& p) {
  switch (p.loan.paymentType) {
    case PaymentType::Specified:
      toSpecified(p);
      break;
    case PaymentType::Level:
      clearMessageRows(p.con);
      showContinueMessage(p.con, kLevelConversionMessage);
      toSpecified(p);
      break;
    case PaymentType::Decreasing:
      clearMessageRows(p.con);
      showContinueMessage(p.con, kDecreasingMessage);
      clearMessageRows(p.con);
      break;
  }
}

// The dialogue is a template argument, so each instantiation is a plain function that fits the
// option table. Recomputing after the dialogue brings the derived figures into line with the new
// parameter before the next redraw.
template <void (*Change)(Merivalc&)>
void changeAndRecompute(Merivalc& p) {
  clearMessageRows(p.con);
  Change(p);
  recomputeLoan(p);
}

// Options 8 and 9: the term of a specified payment follows from the payment.
template <void (*Change)(Merivalc&)>
void changeTerm(Merivalc& p) {
  if (p.loan.paymentType == PaymentType::Specified) {
    showContinueMessage(p.con, kTermMessage);
    clearMessageRows(p.con);
    return;
  }
  changeAndRecompute<Change>(p);
}

// Binds the frequency at compile time, for the same option table.
template <PaymentFrequency F>
void frequencyOption(Merivalc& p) {
  setFrequency(p, F);
}

using OptionAction = void (*)(Merivalc&);

// Options 1 to 14; option 15 leaves the loop.
constexpr std::array<OptionAction, 14> kOptions{
    frequencyOption<PaymentFrequency::Monthly>,
    frequencyOption<PaymentFrequency::Quarterly>,
    frequencyOption<PaymentFrequency::SemiAnnual>,
    frequencyOption<PaymentFrequency::Annual>,
    changeAndRecompute<changeGrossAmount>,
    changeAndRecompute<changeDownpayment>,
    changeAndRecompute<changeRate>,
    changeTerm<changeYears>,
    changeTerm<changeMonths>,
    changePayment,
    toLevel,
    toSpecified,
    toDecreasing,
    printParameterSheet,
};

// Also the upper bound given to askOption, so it must stay one above the size of kOptions. A new
// option means changing both.
constexpr int kReturnToMainMenu = 15;

}  // namespace

// Two strokes, from column 40 left to 1 and from 41 right to 80.
void doubleLineFromMiddle(Console& con, int row) { drawSteppedLine(con, {row}, {40, 1, 41, 80}); }

void drawParameterFrame(Console& con) {
  con.setColor(15, 0);
  // The title grows from its middle: the left half read backwards, the right
  // half forwards, both starting with the O at column 40.
  constexpr std::string_view leftHalf = " YOU HAVE ENTERED THE FO";
  constexpr std::string_view rightHalf = "OLLOWING LOAN PARAMETERS";
  int left = 40, right = 40;
  // Both halves must have the same length, as one index serves both. After 24 steps the title
  // fills columns 17 to 63, left is 16 and right is 64, so the line runs from 16 down to 2 and
  // from 65 up to 79.
  for (std::size_t step = 0; step < rightHalf.size(); ++step) {
    con.writeAt(1, left, std::string(1, leftHalf[leftHalf.size() - 1 - step]));
    --left;
    con.writeAt(1, right, std::string(1, rightHalf[step]));
    ++right;
  }
  // The line on both sides of the title, leaving column 64 blank.
  drawSteppedLine(con, {1}, {left, 2, right + 1, 79});
  con.writeAt(1, 1, character(201));
  con.writeAt(1, 80, character(187));
  for (int row = 2; row <= 9; ++row) {
    con.writeAt(row, 1, character(186));
    con.writeAt(row, 80, character(186));
  }
  con.writeAt(10, 1, character(200));
  con.writeAt(10, 80, character(188));
  // Row 10 from both ends toward the middle; columns 40 and 41 written by both.
  drawSteppedLine(con, {10}, {2, 41, 79, 40});
  doubleLineFromMiddle(con, 14);
  con.setColor(7, 0);
}

// Redraws everything inside the frame from the loan, then asks for an option. The frame is not
// redrawn, which is why options that write over column 80 restore it themselves.
Single showParameterScreen(Merivalc& p) {
  Console& con = p.con;
  LoanParameters& loan = p.loan;
  con.setColor(7, 0);
  con.writeAt(kLabels);
  // Has to come before the values: the rate field covers columns 28 to 35 while its blank run
  // starts at 34, and would wipe out the percent sign.
  for (const Blank& blank : kFieldEnds) con.writeAt(blank.row, blank.column, blanks(blank.count));
  loan.termMonths = loan.termYears * Single::fromInteger(12);
  printUsingAt(con, 3, 24, "$$,###,###.##", {loan.grossAmount});
  printUsingAt(con, 3, 64, "&", {paymentTypeInfo(loan.paymentType).name});
  printUsingAt(con, 4, 24, "-#,###,###.##", {loan.downpayment});
  printUsingAt(con, 4, 64, "&", {loan.frequencyName});
  printUsingAt(con, 5, 24, "$$,###,###.##", {loan.netAmount});
  printUsingAt(con, 7, 28, "##.### %", {loan.annualRate});
  if (loan.paymentType == PaymentType::Decreasing)
    printUsingAt(con, 7, 47, "INITIAL PAYMENT:$$,###,###.##", {loan.payment});
  else
    printUsingAt(con, 7, 49, "ALL PAYMENTS =$$,###,###.##", {loan.payment});
  printUsingAt(con, 8, 27, "###.##", {loan.termYears});
  printUsingAt(con, 9, 27, "####", {loan.termMonths});
  printUsingAt(con, 9, 66, "###", {loan.paymentCount});
  showNote(con, loan);
  return askOption(con, kOptionPrompt, 1, kReturnToMainMenu);
}

// Each pass redraws the screen, so an option only has to change the loan and tidy what the redraw
// does not cover.
void parameterScreenLoop(Merivalc& p) {
  for (;;) {
    // Flooring first makes a fractional answer count as its whole part: 5.7 is option 5, where
    // rounding alone would give 6. The table index relies on askOption keeping to 1 through 15,
    // and 15 returns before the lookup.
    int option = roundToInteger(floorOf(showParameterScreen(p)));
    if (option == kReturnToMainMenu) return;
    kOptions[static_cast<std::size_t>(option - 1)](p);
  }
}

}  // namespace vel::calculator

// The interest cost calculator: simple interest on an amount per day, week,
// month, quarter, half year and year, on the screen and on LPT1.
#include <string>

#include "calculator/entry_limits.hpp"
#include "calculator/loan_calculator.hpp"
#include "console/dialogue.hpp"
#include "loan/money.hpp"

namespace vel::calculator {

namespace {

constexpr const char* kTitle = ">>----> COST OF INTEREST <----<<";
constexpr const char* kMoney = "$$,###,###.##";

constexpr PlacedText kPreview[] = {
    {2, 8, "A LOAN AMOUNT OF: --,---,---.-- "},
    {2, 41, "WHICH IS BORROWED FROM A LENDER"},
    {3, 8, "AT THE INTEREST RATE OF: ---.--- %"},
    {3, 44, "WILL RESULT IN THE FOLLOWING"},
    {4, 8, "INTEREST COSTS FOR EACH OF THE TIME PERIODS SHOWN BELOW:"},
    {6, 6, "PER DAY.......: --,---,---.-- "},
    {7, 6, "PER WEEK......: --,---,---.-- "},
    {8, 6, "PER MONTH.....: --,---,---.-- "},
    {6, 47, "PER QUARTER...: --,---,---.-- "},
    {7, 47, "PER 1/2 YEAR..: --,---,---.-- "},
    {8, 47, "PER YEAR......: --,---,---.-- "},
};

constexpr PlacedText kLabels[] = {
    {2, 8, "A LOAN AMOUNT OF: "},
    {2, 41, "WHICH IS BORROWED FROM A LENDER"},
    {3, 8, "AT THE INTEREST RATE OF: "},
    {3, 41, "%  WILL RESULT IN THE FOLLOWING"},
    {4, 8, "INTEREST COSTS FOR EACH OF THE TIME PERIODS SHOWN BELOW:"},
    {6, 6, "PER DAY.......: "},
    {7, 6, "PER WEEK......: "},
    {8, 6, "PER MONTH.....: "},
    {6, 47, "PER QUARTER...: "},
    {7, 47, "PER 1/2 YEAR..: "},
    {8, 47, "PER YEAR......: "},
};

// The blank entries overwrite row 15 up to column 20, all of row 16 and row 17 up to column 5, so
// nothing left there shows beside the menu.
constexpr PlacedText kOptionsMenu[] = {
    {15, 1, "                    "},
    {15, 21, "SELECT A NUMBER TO EXECUTE THESE OPTIONS"},
    {16, 1, "                                                                                "},
    {17, 1, "     "},
    {17, 6, "1. CHANGE LOAN AMOUNT"},
    {17, 47, "3. PRINT INTEREST COSTS"},
    {18, 6, "2. CHANGE INTEREST RATE"},
    {18, 47, "4. RETURN TO BEGINING MENU"},
};

void showTitle(Console& con) {
  con.setColor(15, 0);
  con.writeAt(1, 25, kTitle);
  con.setColor(7, 0);
}

// The six figures, from the yearly interest rounded to cents.
struct InterestCosts {
  Double day, week, month, quarter, halfYear, year;
};

// Changes loan as well as returning the figures: the gross amount is left rounded to cents and the
// annual period rate is set from the annual rate. For 10000 at 12 percent the yearly interest is
// 1200.00, giving 100 a month, 300 a quarter, 600 a half year and about 3.29 a day.
InterestCosts computeInterestCosts(LoanParameters& loan) {
  const std::size_t annual = frequencyIndex(PaymentFrequency::Annual);
  loan.grossAmount = roundToCents(loan.grossAmount);
  loan.periodRate[annual] = widenToDouble(loan.annualRate / Single::fromInteger(100));
  // Rounded before it is divided, so the shorter periods are shares of the yearly figure shown;
  // the shares themselves are returned unrounded.
  const Double yearly = roundToCents(loan.grossAmount * loan.periodRate[annual]);
  return {yearly / Double::fromInteger(365), yearly / Double::fromInteger(52),
          yearly / Double::fromInteger(12),  yearly * Double::fromNative(0.25),
          yearly * Double::fromNative(0.5),  yearly};
}

constexpr Prompt kOptionPrompt{
    .row = 21, .column = 29, .text = "ENTER YOUR SELECTION: ", .eraseColumn = 51, .eraseCount = 27};

}  // namespace

// Stores each amount in p.loan before testing it, so a refused one stays there until the next
// answer; the loop ends only on an accepted amount.
void enterInterestLoanAmount(Merivalc& p) {
  Console& con = p.con;
  for (;;) {
    con.locate(12, 30);
    Double amount = con.inputDouble("ENTER LOAN AMOUNT: $ ", kAskOnLine);
    p.loan.grossAmount = amount;
    if (amount <= Double()) {
      con.beep();
      con.writeAt(11, 25, "LOAN AMOUNT MUST BE GREATER THAN 0");
      con.setColor(7, 0);
      blankAt(con, 12, 51, 18);
      continue;
    }
    // Catches amounts above 0 but under the 0.1 limit, such as 0.05: these are asked again without
    // a beep or a message.
    if (!loanAmountAccepted(amount)) continue;
    con.setColor(7, 0);
    return;
  }
}

// Works like enterInterestLoanAmount, but a single test covers both ends of the range, so each
// refusal beeps and explains itself. The message on row 11 stays until the caller runs
// clearMessageRows.
void enterInterestCostRate(Merivalc& p) {
  Console& con = p.con;
  for (;;) {
    con.locate(12, 30);
    Single rate = con.inputSingle("ENTER INTEREST RATE: ", kAskOnLine);
    p.loan.annualRate = rate;
    if (!interestCostRateAccepted(rate)) {
      con.beep();
      con.writeAt(11, 6, "INTEREST RATE CANNOT BE LESS THAN OR EQUAL TO 0 OR GREATER THAN 99.99");
      con.setColor(7, 0);
      blankAt(con, 12, 51, 16);
      continue;
    }
    con.setColor(7, 0);
    return;
  }
}

Single showInterestCosts(Merivalc& p) {
  Console& con = p.con;
  showTitle(con);
  con.writeAt(kLabels);
  InterestCosts costs{};
  // Must precede the printing, because it rounds the gross amount that the next line shows.
  // Running it inside statement lets an error in the arithmetic reach the program's error
  // recovery.
  con.statement([&] { costs = computeInterestCosts(p.loan); });
  printUsingAt(con, 2, 26, kMoney, {p.loan.grossAmount});
  // The mask is nine columns wide, so its % falls on column 41, exactly over the % that begins the
  // label there.
  printUsingAt(con, 3, 33, "###.### %", {p.loan.annualRate});
  printUsingAt(con, 6, 22, kMoney, {costs.day});
  printUsingAt(con, 7, 22, kMoney, {costs.week});
  printUsingAt(con, 8, 22, kMoney, {costs.month});
  printUsingAt(con, 6, 63, kMoney, {costs.quarter});
  printUsingAt(con, 7, 63, kMoney, {costs.halfYear});
  printUsingAt(con, 8, 63, kMoney, {costs.year});
  // The lines on rows 10 and 14 enclose rows 11 to 13, the ones clearMessageRows blanks, so
  // clearing a message leaves both lines whole.
  doubleLineFromMiddle(con, 10);
  doubleLineFromMiddle(con, 14);
  con.setColor(7, 0);
  con.writeAt(kOptionsMenu);
  return askOption(con, kOptionPrompt, 1, 4);
}

void printInterestCosts(Merivalc& p) {
  Console& con = p.con;
  LoanParameters& loan = p.loan;
  // Each sheet is a print job of its own, from the top of a form.
  con.markPrinterForm(platform::FormEvent::PaperLinedUp);
  // The wider setting is meant for this sheet alone; the last statement puts 80 back for whatever
  // prints next.
  con.setPrinterWidth("LPT1:", 135);
  printerLine(con, "                        >>----> COST OF INTEREST <----<<");
  printerLine(con, "       A LOAN AMOUNT OF: $$,###,###.##  WHICH IS BORROWED FROM A LENDER",
              {loan.grossAmount});
  printerLine(con, "       AT THE INTEREST RATE OF: ###.### %  WILL RESULT IN THE FOLLOWING",
              {loan.annualRate});
  printerLine(con, "       INTEREST COSTS FOR EACH OF THE TIME PERIODS SHOWN BELOW:");
  InterestCosts costs{};
  // Repeats the calculation made for the screen from the same loan values; rounding an amount
  // already in cents changes nothing, so sheet and screen agree.
  con.statement([&] { costs = computeInterestCosts(loan); });
  printerLine(con, "     PER DAY.......: $$,###,###.##            PER QUARTER ...: $$,###,###.##",
              {costs.day, costs.quarter});
  printerLine(con, "     PER WEEK......: $$,###,###.##            PER 1/2 YEAR...: $$,###,###.##",
              {costs.week, costs.halfYear});
  printerLine(con, "     PER MONTH.....: $$,###,###.##            PER YEAR.......: $$,###,###.##",
              {costs.month, costs.year});
  printerLine(con,
              "   ===========================================================================");
  for (int i = 0; i < 3; ++i) printerLine(con, "");
  con.setPrinterWidth("LPT1:", 80);
}

void runInterestCostCalculator(Merivalc& p) {
  Console& con = p.con;
  con.clearScreen();
  showTitle(con);
  con.writeAt(kPreview);
  doubleLineFromMiddle(con, 10);
  doubleLineFromMiddle(con, 14);
  enterInterestLoanAmount(p);
  clearMessageRows(con);
  enterInterestCostRate(p);
  clearMessageRows(con);
  for (;;) {
    // Each pass recomputes and redraws, so a changed amount or rate shows at once. floorOf drops
    // any fraction in the answer: 2.7 would act as option 2.
    switch (roundToInteger(floorOf(showInterestCosts(p)))) {
      case 1:
        enterInterestLoanAmount(p);
        clearMessageRows(con);
        break;
      case 2:
        enterInterestCostRate(p);
        clearMessageRows(con);
        break;
      case 3:
        printInterestCosts(p);
        break;
      // Option 4 has no case of its own and leaves through here, back to the main menu.
      default:
        return;
    }
  }
}

}  // namespace vel::calculator

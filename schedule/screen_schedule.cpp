#include "schedule/screen_schedule.hpp"

#include <array>
#include <vector>

#include "console/dialogue.hpp"
#include "console/text.hpp"

namespace vel::merivsch {

namespace {

struct FrequencyTexts {
  PaymentFrequency frequency;
  ScheduleTitle title;
  const char* levelLabel;
  const char* decreasingLabel;
};

constexpr std::array<FrequencyTexts, 4> kFrequencyTexts{{
    {PaymentFrequency::Monthly,
     {"SCHEDULE OF MONTHLY PAYMENTS", 27},
     "MONTHLY PAYMENT AMOUNT:$$###,.##",
     "INITIAL MONTHLY PAYMENT:$$###,.##"},
    {PaymentFrequency::Quarterly,
     {"SCHEDULE OF QUARTERLY PAYMENTS", 26},
     "QUARTERLY PAYMENT AMOUNT:$$####,.##",
     "INITIAL QUARTERLY PAYMENT:$$####,.##"},
    {PaymentFrequency::SemiAnnual,
     {"SCHEDULE OF SEMI-ANNUAL PAYMENTS", 25},
     "SEMI-ANNUAL PAYMENT AMT:$$####,.##",
     "1st SEMI-ANNUAL PAYMENT:$$####,.##"},
    {PaymentFrequency::Annual,
     {"SCHEDULE OF ANNUAL PAYMENTS", 27},
     "ANNUAL PAYMENT AMOUNT:$$#####,.##",
     "INITIAL ANNUAL PAYMENT:$$#####,.##"},
}};

const FrequencyTexts& textsOf(PaymentFrequency frequency) {
  for (const FrequencyTexts& t : kFrequencyTexts)
    if (t.frequency == frequency) return t;
  return kFrequencyTexts[0];
}

constexpr const char* kBorrowerStreetLine =
    "              \\                        \\  TOTAL LOAN AMOUNT:$$,###,###.##";
constexpr const char* kLoanAmountLine =
    "     Loan Amount     X         X            X            X    $$,###,###.##";
constexpr const char* kDownpaymentLine =
    "     Downpayment     X #,###,###.##         X    #,###,###.##  #,###,###.##";
constexpr const char* kInterestPaymentLine =
    "     Interest Payment ### Extra Days   ##,###.##    ##,###.##  #,###,###.##";
constexpr const char* kInterestRefundLine =
    "     Interest Refund ### Fewer Days   <##,###.##>  <##,###.##> #,###,###.##";
constexpr const char* kRowLine =
    "     \\ \\ ##& ####  ### #,###,###.## #,###,###.## #,###,###.##  #,###,###.##";
constexpr const char* kYearTotalsLine =
    "    TOTALS FOR ####    #,###,###.## #,###,###.## #,###,###.##  #,###,###.##";
constexpr const char* kGrandTotalsLine =
    "    GRAND TOTALS       #,###,###.## #,###,###.## #,###,###.##  #,###,###.##";
const std::string kDashLine = "    " + std::string(72, '-');
const std::string kRuleLine = "    " + std::string(72, '=');

// A print request that ends its line.
void line(Console& con, std::vector<PrintItem> items) {
  items.back().separator = Separator::End;
  con.printItems(Target::Screen, items);
}

void templateLine(Console& con, std::string_view templ, const std::vector<PrintItem>& items) {
  con.printUsing(Target::Screen, templ, items, true);
}

void printHeaderBlock(Merivsch& p) {
  Console& con = p.con;
  const LoanRecord& r = p.loan;
  const LoanParameters& loan = r.loan;
  const PartyAddress& b = r.borrower;
  const PartyAddress& l = r.lender;
  const ScheduleTitle& title = scheduleTitle(loan.frequencyCode);
  const std::string_view titleText = title.title;
  line(con, {TabTo{title.column}, std::string(titleText)});
  line(con, {TabTo{title.column}, std::string(titleText.size(), '=')});
  con.print("");
  con.printItems(Target::Screen, {TabTo{5}, "BORROWER:", TabTo{15}, b.name, TabTo{43},
                                  "DATE OF LOAN: ", r.loanDate.monthText});
  con.printUsing(Target::Screen, " ##", {r.loanDate.day}, false);
  con.printUsing(Target::Screen, ", ####", {r.loanDate.year}, true);
  templateLine(con, kBorrowerStreetLine, {b.street, loan.grossAmount});
  line(con, {TabTo{15}, b.city, TabTo{43}, "ANNUAL INTEREST RATE:", loan.annualRate, "%"});
  line(con, {TabTo{15}, b.state, TabTo{43}, "INTEREST COMPUTED ON: 365 DAY YEAR"});
  line(con, {TabTo{15}, b.zip, TabTo{43}, "AMORTIZATION TERM:", loan.termYears, "YEARS"});
  templateLine(con, blanks(42) + paymentLineLabel(loan.frequencyCode, loan.paymentType),
               {headerPayment(r)});
  con.printItems(Target::Screen,
                 {TabTo{5}, "LENDER:", TabTo{15}, l.name, TabTo{43}, "MONTHLY DUE DATE:"});
  con.printUsing(Target::Screen, " ##", {r.firstDueDate.day}, false);
  line(con, {TabTo{63}, std::string(p.setup.dueDaySuffix)});
  con.printItems(Target::Screen, {TabTo{15}, l.street, TabTo{43}, "FINAL PAYMENT DATE: ",
                                  std::string(monthAbbreviation(p.setup.finalDueDate.month))});
  con.printUsing(Target::Screen, " ##", {r.firstDueDate.day}, false);
  con.printUsing(Target::Screen, ", ####", {p.setup.finalDueDate.year}, true);
  if (r.balloonYears.isZero())
    line(con, {TabTo{15}, l.city, TabTo{43}, "TERM BEFORE BALLOON PYMT: N/A"});
  else
    line(con, {TabTo{15}, l.city, TabTo{43}, "BALLOON PAYMENT DUE IN", r.balloonYears, "YEARS"});
  line(con, {TabTo{15}, l.state, TabTo{43}, paymentTypeText(loan.paymentType)});
  line(con, {TabTo{15}, l.zip});
  con.print("");
  showColumnHeadings(con);
  templateLine(con, kLoanAmountLine, {loan.grossAmount});
}

}  // namespace

const ScheduleTitle& scheduleTitle(PaymentFrequency frequency) { return textsOf(frequency).title; }

const char* paymentLineLabel(PaymentFrequency frequency, PaymentType type) {
  const FrequencyTexts& t = textsOf(frequency);
  return type == PaymentType::Decreasing ? t.decreasingLabel : t.levelLabel;
}

const char* paymentTypeText(PaymentType type) {
  switch (type) {
    case PaymentType::Level:
      return "PYMT TYPE: COMPUTED LEVEL PAYMENTS";
    case PaymentType::Decreasing:
      return "PYMT TYPE: DECREASING PAYMENTS";
    case PaymentType::Specified:
      break;
  }
  return "PYMT TYPE: SPECIFIED LEVEL PAYMENT";
}

Double headerPayment(const LoanRecord& loan) {
  if (loan.loan.paymentType == PaymentType::Decreasing) return decreasingInitialPayment(loan);
  return loan.loan.payment;
}

void showColumnHeadings(Console& con) {
  line(con, {TabTo{5}, "PYMT.DUE DATE", TabTo{20}, "PYMT.", TabTo{55}, "TOTAL", TabTo{63},
             "UNPAID BALANCE"});
  line(con, {TabTo{5}, "MONTH/DAY/YEAR", TabTo{21}, "No.", TabTo{28}, "PRINCIPAL", TabTo{41},
             "INTEREST", TabTo{54}, "PAYMENT", TabTo{64}, "AFTER PAYMENT"});
  con.print(kRuleLine);
}

void showScheduleHeader(Merivsch& p) {
  Console& con = p.con;
  const LoanRecord& r = p.loan;
  p.output.lineCount = 0;
  con.clearScreen();
  con.setColor(0, 7);
  con.writeAt(25, 5, "F1=TO RESTART SCHEDULE");
  con.writeAt(25, 31, "F3=SAVE LOAN SCHEDULE");
  con.writeAt(25, 56, "F5=RETURN TO MAIN MENU");
  con.setColor(7, 0);
  // From row 25 every new line scrolls, so this leaves rows 1-24 empty and
  // the cursor on row 24, where every later line starts.
  for (int i = 0; i < 25; ++i) con.print("");
  bindScheduleKeys(p, Destination::Screen);
  printHeaderBlock(p);
  p.output.lineCount += 19;
  if (!r.loan.downpayment.isZero()) {
    templateLine(con, kDownpaymentLine, {r.loan.downpayment, r.loan.downpayment, r.loan.netAmount});
    p.output.lineCount += 1;
  }
  if (!p.adjustment.days.isZero()) {
    const Double amount = p.adjustment.amount;
    templateLine(
        con,
        p.adjustment.kind == AdjustmentKind::FewerDays ? kInterestRefundLine : kInterestPaymentLine,
        {p.adjustment.days, amount, amount, r.loan.netAmount});
    p.output.lineCount += 1;
  }
  pauseScheduleScreen(p);
  // Over the blank line before the prompt: the listing goes on right below.
  con.locate(22, 1);
}

void pauseScheduleScreen(Merivsch& p) {
  Console& con = p.con;
  con.print("");
  con.setColor(31, 0);
  line(con, {TabTo{22}, ">>----> PUSH ANY KEY TO CONTINUE <----<<"});
  con.setColor(7, 0);
  p.output.lineCount = 0;
  p.output.screenPauseCount += 1;
  con.waitKey();
  // The prompt has scrolled to row 23.
  con.locate(23, 1);
  con.print(blanks(64));
}

void ScreenSchedule::row(const ScheduleRow& row) {
  const DueDate& due = row.dueDate;
  templateLine(p_.con, kRowLine,
               {std::string(monthAbbreviation(due.month)), due.day, ",", due.year,
                Single::fromInteger(row.paymentNumber), row.principal, row.interest, row.payment,
                row.balance});
  p_.output.lineCount += 1;
}

void ScreenSchedule::yearTotals(Single year, const ScheduleTotals& totals) {
  Console& con = p_.con;
  con.print(kDashLine);
  templateLine(con, kYearTotalsLine, {year, totals.principal, totals.interest, totals.payment});
  con.print(kDashLine);
  p_.output.lineCount += 3;
}

void ScreenSchedule::grandTotals(const ScheduleTotals& totals) {
  Console& con = p_.con;
  con.print(kRuleLine);
  templateLine(con, kGrandTotalsLine, {totals.principal, totals.interest, totals.payment});
  con.print(kRuleLine);
  p_.output.lineCount += 3;
}

void ScreenSchedule::afterRow(const ScheduleRow& row, bool finalRow) {
  if (finalRow) {
    pauseScheduleScreen(p_);
    return;
  }
  const int month = row.dueDate.month;
  const PaymentFrequency frequency = p_.loan.loan.frequencyCode;
  bool pause = false;
  switch (frequency) {
    case PaymentFrequency::Monthly:
      pause = month == 12;
      break;
    case PaymentFrequency::Quarterly:
      pause = month >= 10;
      break;
    case PaymentFrequency::SemiAnnual:
      pause = month >= 7;
      break;
    case PaymentFrequency::Annual:
      pause = p_.output.lineCount > 14;
      break;
  }
  if (!pause) return;
  pauseScheduleScreen(p_);
  if (p_.output.screenPauseCount == 2) {
    showColumnHeadings(p_.con);
    // Monthly and annual listings repeat the headings after every pause,
    // quarterly and semi-annual ones after every second.
    const bool everyPause =
        frequency == PaymentFrequency::Monthly || frequency == PaymentFrequency::Annual;
    p_.output.screenPauseCount = everyPause ? 1 : 0;
  }
}

std::string showClosingMenu(Console& con) {
  con.clearScreen();
  con.writeAt(5, 20, "DO YOU NOW WANT TO DO ANY OF THE FOLLOWING ?");
  con.writeAt(8, 20, "Y  = DISPLAY OR PRINT CURRENT LOAN SCHEDULE");
  con.writeAt(10, 20, "F1 = RETURN TO KEYBOARD ENTRY OR READ FILE MENU");
  con.writeAt(12, 20, "N  = RETURN TO BEGINNING MAIN MENU");
  con.locate(15, 35);
  std::string answer = con.inputText("(Y/F1/N)? ", kNoQuestionMark);
  con.clearScreen();
  return answer;
}

}  // namespace vel::merivsch

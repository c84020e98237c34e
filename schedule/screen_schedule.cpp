/*
 * Writes the schedule's title, loan data and column headings through a ScheduleLayout, so the same
 * code serves different targets and left edges, and runs the listing on the screen.
 * showScheduleHeader comes first: it clears the screen, binds the keys, prints the header and
 * pauses. Rows and totals then pass through ScreenSchedule, whose afterRow decides where the
 * listing stops. They share p.output: lineCount holds the lines since the last pause and
 * screenPauseCount steers when the headings return; pauseScheduleScreen updates both.
 */
#include "schedule/screen_schedule.hpp"

#include <vector>

#include "console/dialogue.hpp"
#include "console/templates.hpp"
#include "console/text.hpp"
#include "loan/schedule_header.hpp"
#include "loan/schedule_lines.hpp"

namespace vel::schedule {

namespace {

// Template lines in their layout's margin (the "&" field).
constexpr const char* kBorrowerStreetLine =
    "&         \\                        \\  TOTAL LOAN AMOUNT:$$,###,###.##";
// Holds only the margin field; the payment label appended to it has to bring the number field.
constexpr const char* kPaymentLineBlanks = "&                                     ";
constexpr const char* kLoanAmountLine =
    "&Loan Amount     X         X            X            X    $$,###,###.##";
constexpr const char* kDownpaymentLine =
    "&Downpayment     X #,###,###.##         X    #,###,###.##  #,###,###.##";
constexpr const char* kInterestPaymentLine =
    "&Interest Payment ### Extra Days   ##,###.##    ##,###.##  #,###,###.##";
// The angle brackets are literal text that marks the amount as a refund.
constexpr const char* kInterestRefundLine =
    "&Interest Refund ### Fewer Days   <##,###.##>  <##,###.##> #,###,###.##";
constexpr const char* kYearTotalsLine =
    "    TOTALS FOR ####    #,###,###.## #,###,###.## #,###,###.##  #,###,###.##";
constexpr const char* kGrandTotalsLine =
    "    GRAND TOTALS       #,###,###.## #,###,###.## #,###,###.##  #,###,###.##";
// Four blanks and 72 characters fill columns 5 to 76, the same span as the rule under the screen's
// column headings.
const std::string kDashLine = "    " + std::string(72, '-');
const std::string kRuleLine = "    " + std::string(72, '=');

// A print request that ends its line.
void line(Console& con, Target target, std::vector<PrintItem> items) {
  // Needs at least one item, so a blank line is requested with a single empty string.
  items.back().separator = Separator::End;
  con.printItems(target, items);
}

// For templates that carry their own four-blank indent and therefore take no margin item.
void templateLine(Console& con, std::string_view templ, const std::vector<PrintItem>& items) {
  con.printUsing(Target::Screen, templ, items, true);
}

// A template line of `layout`: its margin first, then the items.
void marginLine(Console& con, const ScheduleLayout& layout, std::string_view templ,
                std::vector<PrintItem> items) {
  // The margin fills the leading "&"; a template without that field would shift every value by one
  // field.
  items.insert(items.begin(), PrintItem(layout.margin));
  con.printUsing(layout.target, templ, items, true);
}

// A number through a template, as text that joins a print request.
std::string formatted(std::string_view templ, TemplateItem value) {
  // The span points at the parameter, so it is valid only until this call returns.
  return formatUsing(templ, std::span<const TemplateItem>(&value, 1));
}

}  // namespace

// Rounds after adding, so a fractional origin moves a whole line by one consistent rule. On the
// screen, k = 38 gives 5 + 38 = column 43.
int ScheduleLayout::column(int k) const { return roundToInteger(origin + Single::fromInteger(k)); }

ScheduleLayout screenLayout() {
  return {Target::Screen, Single::fromInteger(5), std::string(kScreenMargin)};
}

// title.column is a screen column, so the screen's origin of 5 is taken off before the layout adds
// its own. A title at 27 becomes offset 22: column 27 on the screen, column 32 with an origin of
// 10.
void printTitleLines(Merivsch& p, const ScheduleLayout& layout) {
  Console& con = p.con;
  const ScheduleTitle& title = scheduleTitle(p.record.loan.frequencyCode);
  const std::string_view titleText = title.title;
  // The screen columns of the titles are 22 to 20 right of the labels.
  const int at = layout.column(title.column - 5);
  line(con, layout.target, {TabTo{at}, std::string(titleText)});
  line(con, layout.target, {TabTo{at}, std::string(titleText.size(), '=')});
  line(con, layout.target, {""});
}

// Prints 16 lines whatever the loan holds: 12 down to the blank line, 3 of headings and the loan
// amount. showScheduleHeader's fixed count depends on this, so a branch must print exactly one
// line.
void printHeaderBlock(Merivsch& p, const ScheduleLayout& layout) {
  Console& con = p.con;
  const Target to = layout.target;
  const LoanRecord& r = p.record;
  const LoanParameters& loan = r.loan;
  const PartyAddress& b = r.borrower;
  const PartyAddress& l = r.lender;
  const auto at = [&layout](int k) { return TabTo{layout.column(k)}; };
  // Used for both the monthly due date and the final payment date, which takes only its month and
  // year from finalDueDate. Day 5 becomes a blank followed by a two-wide 5.
  const std::string dueDay = formatted(" ##", r.firstDueDate.day);
  line(con, to,
       {at(0), "BORROWER:", at(10), b.name, at(38), "DATE OF LOAN: ", r.loanDate.monthText,
        formatted(" ##", r.loanDate.day), formatted(", ####", r.loanDate.year)});
  marginLine(con, layout, kBorrowerStreetLine, {b.street, loan.grossAmount});
  line(con, to, {at(10), b.city, at(38), "ANNUAL INTEREST RATE:", loan.annualRate, "%"});
  line(con, to, {at(10), b.state, at(38), "INTEREST COMPUTED ON: 365 DAY YEAR"});
  line(con, to, {at(10), b.zip, at(38), "AMORTIZATION TERM:", loan.termYears, "YEARS"});
  marginLine(
      con, layout,
      std::string(kPaymentLineBlanks) + paymentLineLabel(loan.frequencyCode, loan.paymentType),
      {headerPayment(r)});
  line(con, to,
       {at(0), "LENDER:", at(10), l.name, at(38), "MONTHLY DUE DATE:", dueDay, at(58),
        std::string(p.setup.dueDaySuffix)});
  line(con, to,
       {at(10), l.street, at(38),
        "FINAL PAYMENT DATE: ", std::string(monthAbbreviation(p.setup.finalDueDate.month)), dueDay,
        formatted(", ####", p.setup.finalDueDate.year)});
  if (r.balloonYears.isZero())
    line(con, to, {at(10), l.city, at(38), "TERM BEFORE BALLOON PYMT: N/A"});
  else
    line(con, to, {at(10), l.city, at(38), "BALLOON PAYMENT DUE IN", r.balloonYears, "YEARS"});
  line(con, to, {at(10), l.state, at(38), paymentTypeText(loan.paymentType)});
  line(con, to, {at(10), l.zip});
  line(con, to, {""});
  printColumnHeadings(con, layout);
  marginLine(con, layout, kLoanAmountLine, {loan.grossAmount});
}

// The caller adds the result, 0 to 2, to its line count, since these lines are the only ones in
// the header that depend on the loan.
int printOpeningLines(Merivsch& p, const ScheduleLayout& layout) {
  Console& con = p.con;
  const LoanParameters& loan = p.record.loan;
  int printed = 0;
  if (!loan.downpayment.isZero()) {
    // The downpayment stands under both principal and payment because no interest is part of it;
    // the balance column shows what remains.
    marginLine(con, layout, kDownpaymentLine, {loan.downpayment, loan.downpayment, loan.netAmount});
    ++printed;
  }
  if (!p.adjustment.days.isZero()) {
    const Double amount = p.adjustment.amount;
    // The amount is all interest, so it fills the interest and payment columns and leaves the
    // balance at netAmount. Every kind other than FewerDays takes the extra-days wording.
    marginLine(
        con, layout,
        p.adjustment.kind == AdjustmentKind::FewerDays ? kInterestRefundLine : kInterestPaymentLine,
        {p.adjustment.days, amount, amount, loan.netAmount});
    ++printed;
  }
  return printed;
}

void printColumnHeadings(Console& con, const ScheduleLayout& layout) {
  const Target to = layout.target;
  const auto at = [&layout](int k) { return TabTo{layout.column(k)}; };
  line(con, to,
       {at(0), "PYMT.DUE DATE", at(15), "PYMT.", at(50), "TOTAL", at(58), "UNPAID BALANCE"});
  line(con, to,
       {at(0), "MONTH/DAY/YEAR", at(16), "No.", at(23), "PRINCIPAL", at(36), "INTEREST", at(49),
        "PAYMENT", at(59), "AFTER PAYMENT"});
  line(con, to, {at(0), std::string(72, '=')});
}

void startScheduleScreen(Merivsch& p, Destination destination) {
  Console& con = p.con;
  con.clearScreen();
  con.setColor(0, 7);
  con.writeAt(25, 5, "F1=TO RESTART SCHEDULE");
  con.writeAt(25, 31, "F3=SAVE LOAN SCHEDULE");
  con.writeAt(25, 56, "F5=RETURN TO MAIN MENU");
  // Back to the normal colour before the scrolling below, so that only the legend is in reverse.
  con.setColor(7, 0);
  // From row 25 every new line scrolls, so this leaves rows 1-24 empty and
  // the cursor on row 24, where every later line starts.
  for (int i = 0; i < 25; ++i) con.print("");
  bindScheduleKeys(p, destination);
}

void showColumnHeadings(Console& con) { printColumnHeadings(con, screenLayout()); }

void showScheduleHeader(Merivsch& p) {
  Console& con = p.con;
  p.output.lineCount = 0;
  startScheduleScreen(p, Destination::Screen);
  const ScheduleLayout layout = screenLayout();
  printTitleLines(p, layout);
  printHeaderBlock(p, layout);
  // 3 title lines and the 16 of the header block. The pause below sets the count back to 0, so the
  // rows that follow are counted without the header.
  p.output.lineCount += 19;
  p.output.lineCount += printOpeningLines(p, layout);
  pauseScheduleScreen(p);
  // Over the blank line before the prompt: the listing goes on right below.
  con.locate(22, 1);
}

void pauseScheduleScreen(Merivsch& p) {
  Console& con = p.con;
  con.print("");
  con.setColor(31, 0);
  line(con, Target::Screen, {TabTo{22}, ">>----> PUSH ANY KEY TO CONTINUE <----<<"});
  // Reset before the wait, so that only the prompt blinks and not the lines printed after it.
  con.setColor(7, 0);
  p.output.lineCount = 0;
  p.output.screenPauseCount += 1;
  con.waitKey();
  // The prompt has scrolled to row 23.
  con.locate(23, 1);
  // The prompt covers columns 22 to 61, so 64 blanks from column 1 erase it.
  con.print(blanks(64));
}

void ScreenSchedule::row(const ScheduleRow& row) {
  std::string& line = p_.output.line;
  // formatScreenRow appends, so without this the previous row would stay in front of the new one
  // in the shared buffer.
  line.clear();
  formatScreenRow(line, row);
  p_.con.printFormattedLine(Target::Screen, line);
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

// Pauses at the last payment of a calendar year, or by line count for annual loans. The final row
// pauses too, but returns before the headings could be repeated under a finished listing.
void ScreenSchedule::afterRow(const ScheduleRow& row, bool finalRow) {
  if (finalRow) {
    pauseScheduleScreen(p_);
    return;
  }
  const int month = row.dueDate.month;
  const PaymentFrequency frequency = p_.record.loan.frequencyCode;
  bool pause = false;
  switch (frequency) {
    case PaymentFrequency::Monthly:
      pause = month == 12;
      break;
    case PaymentFrequency::Quarterly:
      // Payments three months apart put exactly one in October to December, whatever month the
      // loan starts in: February, May, August, November stops at November. The semi-annual test
      // for July or later works the same way.
      pause = month >= 10;
      break;
    case PaymentFrequency::SemiAnnual:
      pause = month >= 7;
      break;
    case PaymentFrequency::Annual:
      // A row adds 1 line and a totals block 3; a count of 14 goes on, 15 pauses.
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
    // Starting from 1, the next pause reaches 2 and repeats the headings; starting from 0, it
    // takes two pauses.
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
  // Takes the menu away before the caller acts on the answer, so whatever follows starts on an
  // empty screen.
  con.clearScreen();
  return answer;
}

}  // namespace vel::schedule

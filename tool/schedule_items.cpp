/*
 * Flattens a prepared loan into two ordered lists that an export can walk without knowing the
 * loan's structures. loanItems formats each value through the figure functions and tags it with a
 * kind, which tells the writer whether to treat the text as a number, a date or plain text.
 * openingLines leaves its amounts unformatted, so that a writer can both show and sum them.
 * Nothing is kept between calls.
 */
#include "tool/schedule_items.hpp"

#include "loan/schedule_data.hpp"
#include "loan/schedule_header.hpp"
#include "platform/pc_text.hpp"

namespace vel::tool {

namespace {

// A stored text without the blanks that pad it to its field, in UTF-8.
std::string exportedText(std::string_view text) {
  // For a text that is empty or all blanks the search finds nothing and the length becomes 0;
  // otherwise "AB  " gives end 1 and length 2. Leading blanks stay.
  const std::size_t end = text.find_last_not_of(' ');
  return platform::pcTextToUtf8(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

void addParty(std::vector<LoanItem>& items, const char* group, const PartyAddress& party,
              Parties parties) {
  const std::string texts[] = {exportedText(party.name), exportedText(party.street),
                               exportedText(party.city), exportedText(party.state),
                               exportedText(party.zip)};
  // With WithTexts a single non-empty text brings in all five items, the empty ones included; a
  // party with no text at all adds nothing.
  bool any = parties == Parties::Both;
  for (const std::string& t : texts) any = any || !t.empty();
  if (!any) return;
  const char* const keys[] = {"name", "street", "city", "state", "zip"};
  for (int k = 0; k < 5; ++k) items.push_back({group, keys[k], texts[k]});
}

// A count above 99999 overflows the five-digit field and raises error 6 instead of being cut.
std::string wholeText(Single value) { return wholeFigure(value, 5); }

const char* adjustmentKindText(AdjustmentKind kind) {
  switch (kind) {
    case AdjustmentKind::ExtraDays:
      return "extra_days";
    case AdjustmentKind::FewerDays:
      return "fewer_days";
    case AdjustmentKind::None:
      break;
  }
  return "none";
}

// A date item: the schedule's day in its text, the calendar date, and the
// date as the schedule prints it with `monthText`.
LoanItem dateItem(const char* key, int month, Single day, Single year, std::string_view monthText) {
  // Day 31 of February 1985 gives the value "1985-02-31", the calendar date 1985-02-28 and a
  // printed text that still says 31. The month must be 1 to 12, as the calendar step looks up its
  // length.
  LoanItem item{nullptr, key, scheduleDate(month, day, year), LoanItem::Kind::Date};
  item.date = calendarDate(month, day, year);
  item.printed = printedDate(monthText, day, year);
  return item;
}

}  // namespace

std::vector<LoanItem> loanItems(const ExportedSchedule& s, Parties parties) {
  using Kind = LoanItem::Kind;
  const LoanRecord& r = s.record;
  const LoanParameters& loan = r.loan;
  std::vector<LoanItem> items;
  addParty(items, "borrower", r.borrower, parties);
  addParty(items, "lender", r.lender, parties);
  const FrequencyInfo& frequency = frequencyInfo(loan.frequencyCode);
  const PaymentTypeInfo& type = paymentTypeInfo(loan.paymentType);
  items.push_back({nullptr, "frequency", std::string(1, frequency.code)});
  items.push_back({nullptr, "frequency_name", frequency.name});
  items.push_back({nullptr, "payment_type", std::string(1, type.code)});
  items.push_back({nullptr, "payment_type_name", type.name});
  // The loan date as the header prints it, with its month text; the due
  // dates with the abbreviation, as the rows and the final payment date.
  items.push_back(dateItem("loan_date", r.loanDate.month, r.loanDate.day, r.loanDate.year,
                           exportedText(r.loanDate.monthText)));
  items.push_back(dateItem("first_due_date", r.firstDueDate.month, r.firstDueDate.day,
                           r.firstDueDate.year, monthAbbreviation(r.firstDueDate.month)));
  // The setup supplies only the month and year of the last payment; the day is the first due day,
  // as in every row.
  items.push_back(dateItem("final_payment_date", s.setup.finalDueDate.month, r.firstDueDate.day,
                           s.setup.finalDueDate.year,
                           monthAbbreviation(s.setup.finalDueDate.month)));
  items.push_back({nullptr, "total_loan_amount", amountText(loan.grossAmount), Kind::Amount});
  items.push_back({nullptr, "downpayment", amountText(loan.downpayment), Kind::Amount});
  items.push_back({nullptr, "net_amount", amountText(loan.netAmount), Kind::Amount});
  items.push_back({nullptr, "annual_rate", plainFigure(loan.annualRate), Kind::Figure});
  items.push_back({nullptr, "term_years", plainFigure(loan.termYears), Kind::Figure});
  items.push_back({nullptr, "payment_count", wholeText(loan.paymentCount), Kind::Whole});
  items.push_back({nullptr, "payment", amountText(s.headerPayment), Kind::Amount});
  items.push_back(
      {nullptr, "final_payment_number", wholeText(s.setup.finalPaymentNumber), Kind::Whole});
  // Zero years stand for no balloon. The item is still listed, with its own kind, so that a writer
  // can tell it from a figure of 0.
  if (r.balloonYears.isZero())
    items.push_back({nullptr, "balloon_years", "", Kind::Missing});
  else
    items.push_back({nullptr, "balloon_years", plainFigure(r.balloonYears), Kind::Figure});
  // These three items are listed even without an adjustment, with the kind "none".
  items.push_back({"adjustment", "kind", adjustmentKindText(s.adjustment.kind)});
  items.push_back({"adjustment", "days", plainFigure(s.adjustment.days), Kind::Figure});
  items.push_back({"adjustment", "amount", amountText(s.adjustment.amount), Kind::Amount});
  return items;
}

std::vector<OpeningLine> openingLines(const ExportedSchedule& s) {
  std::vector<OpeningLine> lines;
  const Double downpayment = s.record.loan.downpayment;
  // A downpayment of 500 counts as 500 of principal and 500 of payment; the interest stays unset,
  // so its column shows no amount.
  if (!downpayment.isZero()) lines.push_back({"downpayment", downpayment, {}, downpayment});
  const InterestAdjustment& a = s.adjustment;
  // Needs both a day count other than 0 and a kind other than None. The kind picks only the name:
  // the amount goes into interest and payment with the sign it has, so a negative refund lowers
  // both column sums.
  if (!a.days.isZero() && a.kind != AdjustmentKind::None)
    lines.push_back({a.kind == AdjustmentKind::ExtraDays ? "interest_payment" : "interest_refund",
                     {},
                     a.amount,
                     a.amount});
  return lines;
}

}  // namespace vel::tool

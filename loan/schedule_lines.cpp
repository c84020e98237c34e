#include "loan/schedule_lines.hpp"

#include <cstring>

#include "console/templates.hpp"

namespace vel {

namespace {

// The row template's fields in order: the margin, the month, the day, the
// comma, the year, the payment number and the four amounts.
enum RowField : std::size_t {
  kMargin,
  kMonth,
  kDay,
  kComma,
  kYear,
  kNumber,
  kPrincipal,
  kInterest,
  kPayment,
  kBalance,
  kRowFields
};

const UsingTemplate& rowLine() {
  static const UsingTemplate line(kRowTemplate);
  return line;
}

char* put(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

}  // namespace

// In one pass into one buffer, with the layout of the template: its literal
// text and fields are taken from the scanned template, each item written into
// its field straight at the end of the line, the amounts from their cents
// when the producer worked them out in cents.
void formatRow(std::string& out, std::string_view margin, const ScheduleRow& row) {
  const UsingTemplate& t = rowLine();
  // Room for every field at its widest and the literal text.
  static const std::size_t kRoom = [&t] {
    std::size_t room = t.leadingText().size();
    for (std::size_t i = 0; i < kRowFields; ++i)
      room += kMostNumericFieldChars + t.textAfter(i).size();
    return room;
  }();
  const std::size_t start = out.size();
  out.resize(start + margin.size() + kRoom);
  char* const begin = out.data() + start;
  char* p = put(begin, t.leadingText());
  const auto after = [&p, &t](std::size_t i) { p = put(p, t.textAfter(i)); };
  p = writeTextField(p, t.field(kMargin), margin);
  after(kMargin);
  p = writeTextField(p, t.field(kMonth), monthAbbreviation(row.dueDate.month));
  after(kMonth);
  p = writeNumericField(p, t.field(kDay), row.dueDate.day);
  after(kDay);
  p = writeTextField(p, t.field(kComma), ",");
  after(kComma);
  p = writeNumericField(p, t.field(kYear), row.dueDate.year);
  after(kYear);
  p = writeNumericField(p, t.field(kNumber),
                        Single::fromInteger(static_cast<std::int16_t>(row.paymentNumber)));
  after(kNumber);
  const Double amounts[] = {row.principal, row.interest, row.payment, row.balance};
  const std::int64_t cents[] = {row.principalCents, row.interestCents, row.paymentCents,
                                row.balanceCents};
  for (std::size_t k = 0; k < 4; ++k) {
    const TemplateField& field = t.field(kPrincipal + k);
    p = row.inCents ? writeCentsField(p, field, cents[k]) : writeNumericField(p, field, amounts[k]);
    after(kPrincipal + k);
  }
  out.resize(start + static_cast<std::size_t>(p - begin));
}

}  // namespace vel

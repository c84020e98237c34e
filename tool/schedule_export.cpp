#include "tool/schedule_export.hpp"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "loan/schedule_computation.hpp"
#include "loan/schedule_header.hpp"
#include "platform/pc_text.hpp"
#include "tool/schedule_figures.hpp"

namespace vel::tool {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// One item of the loan: a text, a decimal figure or a whole number, or
// nothing (an empty CSV value, null in JSON). Items of a group (borrower,
// lender, adjustment) are one object in JSON and "group_key" in CSV.
struct LoanItem {
  const char* group;  // nullptr for none
  const char* key;
  std::string value;
  enum class Kind : std::uint8_t { Text, Whole, Missing } kind = Kind::Text;
};

// A stored text without the blanks that pad it to its field, in UTF-8.
std::string exportedText(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return platform::pcTextToUtf8(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

void addParty(std::vector<LoanItem>& items, const char* group, const PartyAddress& party) {
  const std::string texts[] = {exportedText(party.name), exportedText(party.street),
                               exportedText(party.city), exportedText(party.state),
                               exportedText(party.zip)};
  bool any = false;
  for (const std::string& t : texts) any = any || !t.empty();
  if (!any) return;
  const char* const keys[] = {"name", "street", "city", "state", "zip"};
  for (int k = 0; k < 5; ++k) items.push_back({group, keys[k], texts[k]});
}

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

std::vector<LoanItem> loanItems(const ExportedSchedule& s) {
  using Kind = LoanItem::Kind;
  const LoanRecord& r = s.record;
  const LoanParameters& loan = r.loan;
  std::vector<LoanItem> items;
  addParty(items, "borrower", r.borrower);
  addParty(items, "lender", r.lender);
  const FrequencyInfo& frequency = frequencyInfo(loan.frequencyCode);
  const PaymentTypeInfo& type = paymentTypeInfo(loan.paymentType);
  items.push_back({nullptr, "frequency", std::string(1, frequency.code)});
  items.push_back({nullptr, "frequency_name", frequency.name});
  items.push_back({nullptr, "payment_type", std::string(1, type.code)});
  items.push_back({nullptr, "payment_type_name", type.name});
  items.push_back(
      {nullptr, "loan_date", scheduleDate(r.loanDate.month, r.loanDate.day, r.loanDate.year)});
  items.push_back({nullptr, "first_due_date",
                   scheduleDate(r.firstDueDate.month, r.firstDueDate.day, r.firstDueDate.year)});
  items.push_back(
      {nullptr, "final_payment_date",
       scheduleDate(s.setup.finalDueDate.month, r.firstDueDate.day, s.setup.finalDueDate.year)});
  items.push_back({nullptr, "total_loan_amount", amountText(loan.grossAmount)});
  items.push_back({nullptr, "downpayment", amountText(loan.downpayment)});
  items.push_back({nullptr, "net_amount", amountText(loan.netAmount)});
  items.push_back({nullptr, "annual_rate", plainFigure(loan.annualRate)});
  items.push_back({nullptr, "term_years", plainFigure(loan.termYears)});
  items.push_back({nullptr, "payment_count", wholeText(loan.paymentCount), Kind::Whole});
  items.push_back({nullptr, "payment", amountText(headerPayment(r))});
  items.push_back(
      {nullptr, "final_payment_number", wholeText(s.setup.finalPaymentNumber), Kind::Whole});
  if (r.balloonYears.isZero())
    items.push_back({nullptr, "balloon_years", "", Kind::Missing});
  else
    items.push_back({nullptr, "balloon_years", plainFigure(r.balloonYears)});
  items.push_back({"adjustment", "kind", adjustmentKindText(s.adjustment.kind)});
  items.push_back({"adjustment", "days", plainFigure(s.adjustment.days)});
  items.push_back({"adjustment", "amount", amountText(s.adjustment.amount)});
  return items;
}

// The lines the screen shows between the loan amount and the first payment,
// with the amounts in their columns (none where the screen shows an X).
struct OpeningLine {
  const char* name;
  std::optional<Double> principal;
  std::optional<Double> interest;
  Double payment;
};

std::vector<OpeningLine> openingLines(const ExportedSchedule& s) {
  std::vector<OpeningLine> lines;
  const Double downpayment = s.record.loan.downpayment;
  if (!downpayment.isZero()) lines.push_back({"downpayment", downpayment, {}, downpayment});
  const InterestAdjustment& a = s.adjustment;
  if (!a.days.isZero() && a.kind != AdjustmentKind::None)
    lines.push_back({a.kind == AdjustmentKind::ExtraDays ? "interest_payment" : "interest_refund",
                     {},
                     a.amount,
                     a.amount});
  return lines;
}

void appendWhole(std::string& out, int value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The part of the writers that does not depend on the format: the buffer
// that goes to the output a chunk at a time, and the rows' dates.
class Writer : public ScheduleSink {
 public:
  Writer(ExportOutput& output, Single dueDay) : output_(output), dates_(dueDay) {
    out_.reserve(kChunk + 1024);
  }
  void afterRow(const ScheduleRow&, bool) override {}
  virtual void begin(const std::vector<LoanItem>& items) = 0;
  virtual void end() = 0;
  void flush() {
    if (out_.empty()) return;
    output_.write(out_);
    out_.clear();
  }

 protected:
  void spill() {
    if (out_.size() >= kChunk) flush();
  }
  void amounts(char separator, const ScheduleTotals& t) {
    appendAmount(out_, t.principal);
    out_ += separator;
    appendAmount(out_, t.interest);
    out_ += separator;
    appendAmount(out_, t.payment);
  }

  ExportOutput& output_;
  ScheduleDates dates_;
  std::string out_;
};

// One table that a spreadsheet sums: the schedule's opening lines (the
// downpayment, the interest payment or refund) and its payments; the year and
// grand totals are the sums of its columns, so they are left to the reader.
class CsvWriter : public Writer {
 public:
  CsvWriter(ExportOutput& output, Single dueDay) : Writer(output, dueDay), rowDates_(dueDay) {}

  void begin(const ExportedSchedule& s) {
    out_ += "line,payment_number,due_date,due_date_printed,principal,interest,payment,balance\r\n";
    const Double net = s.record.loan.netAmount;
    for (const OpeningLine& line : openingLines(s)) {
      out_ += line.name;
      out_ += ",,,,";
      if (line.principal) appendAmount(out_, *line.principal);
      out_ += ',';
      if (line.interest) appendAmount(out_, *line.interest);
      out_ += ',';
      appendAmount(out_, line.payment);
      out_ += ',';
      appendAmount(out_, net);
      out_ += "\r\n";
    }
  }
  void begin(const std::vector<LoanItem>&) override {}
  void row(const ScheduleRow& row) override {
    out_ += "payment,";
    appendWhole(out_, row.paymentNumber);
    out_ += ',';
    rowDates_.appendCalendar(out_, row.dueDate.month, row.dueDate.year);
    // The printed date holds a comma, so it is always quoted.
    out_ += ",\"";
    rowDates_.appendPrinted(out_, row.dueDate.month, row.dueDate.year);
    out_ += "\",";
    amounts(',', {row.principal, row.interest, row.payment});
    out_ += ',';
    appendAmount(out_, row.balance);
    out_ += "\r\n";
    spill();
  }
  void yearTotals(Single, const ScheduleTotals&) override {}
  void grandTotals(const ScheduleTotals&) override {}
  void end() override {}

 private:
  RowDates rowDates_;
};

class JsonWriter : public Writer {
 public:
  using Writer::Writer;

  void begin(const std::vector<LoanItem>& items) override {
    out_ += "{\n\"loan\": {";
    const char* open = nullptr;  // the group whose object is being written
    bool firstItem = true;
    bool firstInGroup = true;
    for (const LoanItem& item : items) {
      if (open && (!item.group || std::string_view(open) != item.group)) {
        out_ += '}';
        open = nullptr;
      }
      if (item.group && !open) {
        if (!firstItem) out_ += ", ";
        firstItem = false;
        string(item.group);
        out_ += ": {";
        open = item.group;
        firstInGroup = true;
      }
      bool& first = open ? firstInGroup : firstItem;
      if (!first) out_ += ", ";
      first = false;
      string(item.key);
      out_ += ": ";
      switch (item.kind) {
        case LoanItem::Kind::Text:
          string(item.value);
          break;
        case LoanItem::Kind::Whole:
          out_ += item.value;
          break;
        case LoanItem::Kind::Missing:
          out_ += "null";
          break;
      }
    }
    if (open) out_ += '}';
    out_ += "},\n\"schedule\": [";
  }
  void row(const ScheduleRow& row) override {
    record("{\"kind\": \"row\", \"payment_number\": ");
    appendWhole(out_, row.paymentNumber);
    out_ += ", \"due_date\": \"";
    dates_.append(out_, row.dueDate.month, row.dueDate.year);
    out_ += '"';
    amountFields({row.principal, row.interest, row.payment});
    out_ += ", \"balance\": \"";
    appendAmount(out_, row.balance);
    out_ += "\"}";
    spill();
  }
  void yearTotals(Single year, const ScheduleTotals& totals) override {
    record("{\"kind\": \"year_totals\", \"year\": ");
    out_ += wholeText(year);
    totalsFields(totals);
    spill();
  }
  void grandTotals(const ScheduleTotals& totals) override {
    record("{\"kind\": \"grand_totals\"");
    totalsFields(totals);
    spill();
  }
  void end() override { out_ += records_ ? "\n]\n}\n" : "]\n}\n"; }

 private:
  void record(const char* opening) {
    out_ += records_ ? ",\n" : "\n";
    ++records_;
    out_ += opening;
  }
  // ", "principal": "P", "interest": "I", "payment": "A"" of a row or totals.
  void amountFields(const ScheduleTotals& t) {
    out_ += ", \"principal\": \"";
    appendAmount(out_, t.principal);
    out_ += "\", \"interest\": \"";
    appendAmount(out_, t.interest);
    out_ += "\", \"payment\": \"";
    appendAmount(out_, t.payment);
    out_ += '"';
  }
  void totalsFields(const ScheduleTotals& totals) {
    amountFields(totals);
    out_ += '}';
  }
  void string(std::string_view text) {
    out_ += '"';
    for (char c : text) {
      const auto ch = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += c;
      } else if (ch < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        out_ += "\\u00";
        out_ += kHex[ch >> 4];
        out_ += kHex[ch & 0xF];
      } else {
        out_ += c;
      }
    }
    out_ += '"';
  }

  long records_ = 0;
};

}  // namespace

ExportedSchedule prepareExport(const LoanRecord& derived) {
  ExportedSchedule s{derived, {}, {}};
  s.setup = setupFirstPass(s.record, s.adjustment);
  return s;
}

void writeScheduleExport(const ExportedSchedule& schedule, ExportFormat format,
                         ExportOutput& output) {
  ScheduleProducer producer(schedule.record, schedule.setup);
  const Single dueDay = schedule.record.firstDueDate.day;
  if (format == ExportFormat::Csv) {
    CsvWriter csv(output, dueDay);
    csv.begin(schedule);
    producer.run(csv);
    csv.flush();
  } else {
    JsonWriter json(output, dueDay);
    json.begin(loanItems(schedule));
    producer.run(json);
    json.end();
    json.flush();
  }
}

}  // namespace vel::tool

/*
 * Turns a prepared loan into CSV or JSON text. prepareExport does the work that precedes the rows,
 * and writeScheduleExport then runs a ScheduleProducer, which calls back into a CsvWriter or
 * JsonWriter. Both append to one shared buffer that is passed to the output whenever a finished
 * record brings it to the chunk size. The order is fixed: begin before the producer runs, end
 * after it for JSON, and flush last, since no destructor sends what is left.
 */
#include "tool/schedule_export.hpp"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "loan/schedule_computation.hpp"
#include "loan/schedule_header.hpp"
#include "tool/schedule_figures.hpp"
#include "tool/schedule_items.hpp"

namespace vel::tool {

namespace {

// The size is tested only after a whole record, so a chunk may run over by part of one; the extra
// 1024 bytes reserved in Writer leave room for that.
constexpr std::size_t kChunk = 64 * 1024;

// The longest 32-bit value, -2147483648, takes 11 characters, so 16 suffice and the error code of
// to_chars is not looked at.
void appendWhole(std::string& out, int value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The part of the writers that does not depend on the format: the buffer
// that goes to the output a chunk at a time.
class Writer : public ScheduleSink {
 public:
  explicit Writer(ExportOutput& output) : output_(output) { out_.reserve(kChunk + 1024); }
  void afterRow(const ScheduleRow&, bool) override {}
  void flush() {
    if (out_.empty()) return;
    output_.write(out_);
    out_.clear();
  }

 protected:
  void spill() {
    if (out_.size() >= kChunk) flush();
  }
  // The amounts of a row, from their cents when the producer worked them out so.
  void rowAmount(const ScheduleRow& row, Double amount, std::int64_t cents) {
    if (row.inCents)
      appendCents(out_, cents);
    else
      appendAmount(out_, amount);
  }

  ExportOutput& output_;
  std::string out_;
};

// One table that a spreadsheet sums: the schedule's opening lines (the
// downpayment, the interest payment or refund) and its payments; the year and
// grand totals are the sums of its columns, so they are left to the reader.
class CsvWriter : public Writer {
 public:
  CsvWriter(ExportOutput& output, Single dueDay) : Writer(output), rowDates_(dueDay) {}

  // Nothing is spilled here: the header and opening lines stay in the buffer until a row fills it
  // or the final flush.
  void begin(const ExportedSchedule& s) {
    out_ += "line,payment_number,due_date,due_date_printed,principal,interest,payment,balance\r\n";
    const Double net = s.record.loan.netAmount;
    for (const OpeningLine& line : openingLines(s)) {
      out_ += line.name;
      // Four commas pass over payment_number, due_date and due_date_printed and end at principal.
      // A downpayment of 1000.00 that leaves a net of 9000.00 gives
      // "downpayment,,,,1000.00,,1000.00,9000.00".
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
  void row(const ScheduleRow& row) override {
    out_ += "payment,";
    appendWhole(out_, row.paymentNumber);
    out_ += ',';
    rowDates_.appendCalendar(out_, row.dueDate.month, row.dueDate.year);
    // The printed date holds a comma, so it is always quoted.
    out_ += ",\"";
    rowDates_.appendPrinted(out_, row.dueDate.month, row.dueDate.year);
    out_ += "\",";
    rowAmount(row, row.principal, row.principalCents);
    out_ += ',';
    rowAmount(row, row.interest, row.interestCents);
    out_ += ',';
    rowAmount(row, row.payment, row.paymentCents);
    out_ += ',';
    rowAmount(row, row.balance, row.balanceCents);
    out_ += "\r\n";
    spill();
  }
  void yearTotals(Single, const ScheduleTotals&) override {}
  void grandTotals(const ScheduleTotals&) override {}

 private:
  RowDates rowDates_;
};

// Calls must come as begin, the producer's records, end, flush. The commas depend on it, as each
// record writes the separator in front of itself.
class JsonWriter : public Writer {
 public:
  JsonWriter(ExportOutput& output, Single dueDay) : Writer(output), dates_(dueDay) {}

  void begin(const std::vector<LoanItem>& items) {
    out_ += "{\n\"loan\": {";
    const char* open = nullptr;  // the group whose object is being written
    bool firstItem = true;
    bool firstInGroup = true;
    for (const LoanItem& item : items) {
      // A group's object closes as soon as an item has another group or none, so the items of a
      // group must be adjacent, or its key would appear twice. The names are compared by content,
      // not by pointer.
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
      // Commas are counted separately inside and outside a group. With name and city in borrower,
      // then frequency, this gives "borrower": {"name": ..., "city": ...}, "frequency": ....
      bool& first = open ? firstInGroup : firstItem;
      if (!first) out_ += ", ";
      first = false;
      string(item.key);
      out_ += ": ";
      switch (item.kind) {
        case LoanItem::Kind::Text:
        case LoanItem::Kind::Amount:
        case LoanItem::Kind::Figure:
        case LoanItem::Kind::Date:
          string(item.value);
          break;
        case LoanItem::Kind::Whole:
          // Written without quotes or escaping, so the value must already be the text of a JSON
          // number.
          out_ += item.value;
          break;
        case LoanItem::Kind::Missing:
          out_ += "null";
          break;
      }
    }
    // A group that ends the list has no following item to close it.
    if (open) out_ += '}';
    out_ += "},\n\"schedule\": [";
  }
  void row(const ScheduleRow& row) override {
    record("{\"kind\": \"row\", \"payment_number\": ");
    appendWhole(out_, row.paymentNumber);
    out_ += ", \"due_date\": \"";
    dates_.append(out_, row.dueDate.month, row.dueDate.year);
    out_ += '"';
    out_ += ", \"principal\": \"";
    rowAmount(row, row.principal, row.principalCents);
    out_ += "\", \"interest\": \"";
    rowAmount(row, row.interest, row.interestCents);
    out_ += "\", \"payment\": \"";
    rowAmount(row, row.payment, row.paymentCents);
    out_ += "\", \"balance\": \"";
    rowAmount(row, row.balance, row.balanceCents);
    out_ += "\"}";
    spill();
  }
  void yearTotals(Single year, const ScheduleTotals& totals) override {
    record("{\"kind\": \"year_totals\", \"year\": ");
    out_ += wholeFigure(year, 5);
    totalsFields(totals);
    spill();
  }
  void grandTotals(const ScheduleTotals& totals) override {
    record("{\"kind\": \"grand_totals\"");
    totalsFields(totals);
    spill();
  }
  // Without records the array closes on its own line as "[]".
  void end() { out_ += records_ ? "\n]\n}\n" : "]\n}\n"; }

 private:
  void record(const char* opening) {
    out_ += records_ ? ",\n" : "\n";
    ++records_;
    out_ += opening;
  }
  // ", "principal": "P", "interest": "I", "payment": "A"}" of year or grand totals.
  void totalsFields(const ScheduleTotals& t) {
    out_ += ", \"principal\": \"";
    appendAmount(out_, t.principal);
    out_ += "\", \"interest\": \"";
    appendAmount(out_, t.interest);
    out_ += "\", \"payment\": \"";
    appendAmount(out_, t.payment);
    out_ += "\"}";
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

  ScheduleDates dates_;
  long records_ = 0;
};

}  // namespace

// Both calls get s.record, the copy, so the producer later runs on the same record the setup was
// made from.
ExportedSchedule prepareExport(const LoanRecord& derived) {
  ExportedSchedule s{derived, {}, {}, {}};
  s.setup = setupFirstPass(s.record, s.adjustment);
  s.headerPayment = headerPayment(s.record);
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
    // Sends the last, partly filled chunk; a short schedule goes out entirely here.
    csv.flush();
  } else {
    JsonWriter json(output, dueDay);
    json.begin(loanItems(schedule, Parties::WithTexts));
    producer.run(json);
    json.end();
    json.flush();
  }
}

}  // namespace vel::tool

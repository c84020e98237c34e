// The workbook of a schedule (schedule_export.hpp): the sheets "Schedule",
// "Year totals" and "Loan" written through a WorkbookWriter.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "loan/schedule_computation.hpp"
#include "platform/version.hpp"
#include "tool/modules.hpp"
#include "tool/schedule_export.hpp"
#include "tool/schedule_figures.hpp"
#include "tool/schedule_items.hpp"
#include "tool/workbook.hpp"

namespace vel::tool {

namespace {

enum Sheet { kSchedule, kYearTotals, kLoan };

// An amount as the CSV gives it and the number of that decimal text.
struct AmountCell {
  double value = 0;
  std::int64_t cents = 0;
};
AmountCell amountCell(Double amount) {
  const std::string text = amountText(amount);
  AmountCell cell;
  std::from_chars(text.data(), text.data() + text.size(), cell.value);
  std::string digits = text;
  digits.erase(digits.find('.'), 1);
  cell.cents = std::stoll(digits);
  return cell;
}

// A number of the screen's figures (rate, term, days) from its text.
double figureValue(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Spreadsheets count dates from 1900 on, and the two big ones differ over its
// first two months; dates outside the years both show are written as text.
bool isDateCell(const CalendarDate& d) {
  return (d.year > 1900 || (d.year == 1900 && d.month >= 3)) && d.year <= 9999;
}

void dateCell(WorkbookWriter& book, int sheet, int row, int column, const CalendarDate& date) {
  if (isDateCell(date)) {
    book.date(sheet, row, column, date.year, date.month, date.day);
    return;
  }
  std::string iso;
  appendIsoDate(iso, date);
  book.text(sheet, row, column, iso, CellStyle::Text);
}

void headings(WorkbookWriter& book, int sheet, std::initializer_list<const char*> names,
              std::initializer_list<double> widths) {
  int column = 0;
  for (const char* name : names) book.text(sheet, 0, column++, name, CellStyle::Heading);
  column = 0;
  for (double width : widths) book.columnWidth(sheet, column++, width);
  book.freezeFirstRow(sheet);
}

void writeLoanSheet(WorkbookWriter& book, const ExportedSchedule& s) {
  using Kind = LoanItem::Kind;
  headings(book, kLoan, {"item", "value", "printed"}, {22, 28, 20});
  int row = 1;
  for (const LoanItem& item : loanItems(s, Parties::Both)) {
    const std::string name = item.group ? std::string(item.group) + "_" + item.key : item.key;
    book.text(kLoan, row, 0, name, CellStyle::Text);
    switch (item.kind) {
      case Kind::Text:
        book.text(kLoan, row, 1, item.value, CellStyle::Text);
        break;
      case Kind::Amount:
      case Kind::Figure:
      case Kind::Whole:
        book.number(kLoan, row, 1, figureValue(item.value),
                    item.kind == Kind::Amount  ? CellStyle::Amount
                    : item.kind == Kind::Whole ? CellStyle::Whole
                                               : CellStyle::Figure);
        break;
      case Kind::Date:
        dateCell(book, kLoan, row, 1, item.date);
        book.text(kLoan, row, 2, item.printed, CellStyle::Text);
        break;
      case Kind::Missing:
        break;
    }
    ++row;
  }
}

// The table of the CSV on the sheet "Schedule", a totals row below it; the
// year and grand totals on "Year totals".
class WorkbookSink : public ScheduleSink {
 public:
  WorkbookSink(WorkbookWriter& book, const ExportedSchedule& s)
      : book_(book), net_(amountCell(s.record.loan.netAmount)), dates_(s.record.firstDueDate.day) {
    headings(book_, kSchedule,
             {"line", "payment_number", "due_date", "due_date_printed", "principal", "interest",
              "payment", "balance"},
             {17, 15, 11, 17, 14, 14, 14, 14});
    headings(book_, kYearTotals, {"year", "principal", "interest", "payment"}, {13, 14, 14, 14});
    for (const OpeningLine& line : openingLines(s)) {
      book_.text(kSchedule, row_, 0, line.name, CellStyle::Text);
      if (line.principal) amount(kSchedule, row_, 4, *line.principal);
      if (line.interest) amount(kSchedule, row_, 5, *line.interest);
      amount(kSchedule, row_, 6, line.payment);
      book_.number(kSchedule, row_, 7, net_.value, CellStyle::Amount);
      ++row_;
    }
  }

  void row(const ScheduleRow& r) override {
    book_.text(kSchedule, row_, 0, "payment", CellStyle::Text);
    book_.number(kSchedule, row_, 1, r.paymentNumber, CellStyle::Whole);
    dateCell(book_, kSchedule, row_, 2, dates_.calendar(r.dueDate.month, r.dueDate.year));
    printed_.clear();
    dates_.appendPrinted(printed_, r.dueDate.month, r.dueDate.year);
    book_.text(kSchedule, row_, 3, printed_, CellStyle::Text);
    amount(kSchedule, row_, 4, r.principal);
    amount(kSchedule, row_, 5, r.interest);
    amount(kSchedule, row_, 6, r.payment);
    book_.number(kSchedule, row_, 7, amountCell(r.balance).value, CellStyle::Amount);
    ++row_;
  }
  void yearTotals(Single year, const ScheduleTotals& totals) override {
    book_.number(kYearTotals, yearRow_, 0, figureValue(wholeFigure(year, 5)), CellStyle::Whole);
    totalsCells(yearRow_++, totals);
  }
  void grandTotals(const ScheduleTotals& totals) override {
    book_.text(kYearTotals, yearRow_, 0, "grand_totals", CellStyle::Text);
    totalsCells(yearRow_++, totals);
  }
  void afterRow(const ScheduleRow&, bool) override {}

  // The totals row: each amount column's sum, as a formula of the rows above.
  void end() {
    book_.text(kSchedule, row_, 0, "grand_totals", CellStyle::Text);
    for (int k = 0; k < 3; ++k) {
      const double value = static_cast<double>(sums_[k]) / 100;
      if (row_ == 1) {
        book_.number(kSchedule, row_, 4 + k, value, CellStyle::Amount);
        continue;
      }
      const char column = static_cast<char>('E' + k);
      const std::string formula =
          std::string("=SUM(") + column + "2:" + column + std::to_string(row_) + ")";
      book_.formula(kSchedule, row_, 4 + k, formula, value, CellStyle::Amount);
    }
  }

 private:
  void amount(int sheet, int row, int column, Double value) {
    const AmountCell cell = amountCell(value);
    book_.number(sheet, row, column, cell.value, CellStyle::Amount);
    if (sheet == kSchedule) sums_[column - 4] += cell.cents;
  }
  void totalsCells(int row, const ScheduleTotals& totals) {
    book_.number(kYearTotals, row, 1, amountCell(totals.principal).value, CellStyle::Amount);
    book_.number(kYearTotals, row, 2, amountCell(totals.interest).value, CellStyle::Amount);
    book_.number(kYearTotals, row, 3, amountCell(totals.payment).value, CellStyle::Amount);
  }

  WorkbookWriter& book_;
  AmountCell net_;
  RowDates dates_;
  std::string printed_;
  int row_ = 1;
  int yearRow_ = 1;
  std::int64_t sums_[3] = {0, 0, 0};
};

// A file of no name in the temporary folder, gone with its descriptor at
// whatever end the process comes to, and a path by which the workbook module
// opens it.
class ScratchFile {
 public:
  ScratchFile() {
    const char* tmp = std::getenv("TMPDIR");
    folder_ = tmp && *tmp ? tmp : "/tmp";
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
      // A file system without unnamed files: a named one, removed at once.
      std::string name = folder_ + "/.vellantoro-workbook-XXXXXX";
      fd_ = ::mkostemp(name.data(), O_CLOEXEC);
      if (fd_ >= 0) ::unlink(name.c_str());
    }
    if (fd_ < 0) fail(errno);
  }
  ~ScratchFile() { ::close(fd_); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  // Everything the file holds, a chunk at a time.
  void copyTo(ExportOutput& output) const {
    std::vector<char> chunk(64 * 1024);
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd_, chunk.data(), chunk.size(), at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(errno);
      if (n == 0) return;
      output.write(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
      at += n;
    }
  }

 private:
  [[noreturn]] void fail(int error) const {
    throw std::runtime_error("cannot write the workbook in the temporary folder " + folder_ + ": " +
                             std::strerror(error));
  }

  std::string folder_;
  int fd_ = -1;
};

}  // namespace

void writeScheduleWorkbook(const ExportedSchedule& schedule, WorkbookWriter& book) {
  ScheduleProducer producer(schedule.record, schedule.setup);
  if (book.addSheet("Schedule") != kSchedule || book.addSheet("Year totals") != kYearTotals ||
      book.addSheet("Loan") != kLoan)
    return;  // the writer's failure, told by finish()
  writeLoanSheet(book, schedule);
  WorkbookSink sink(book, schedule);
  producer.run(sink);
  sink.end();
}

void writeWorkbookExport(const ExportedSchedule& schedule, ExportOutput& output) {
  // Loaded once and kept for the life of the process.
  static const auto entry = reinterpret_cast<WorkbookModuleEntry>(
      moduleEntry(VELLANTORO_XLSX_MODULE, kWorkbookModuleEntry, "workbook writer"));
  ScratchFile scratch;
  std::string why;
  std::unique_ptr<WorkbookWriter> book(
      entry(platform::kPackageVersion, scratch.path().c_str(), why));
  if (!book && why.empty()) throw moduleOfAnotherVersion(VELLANTORO_XLSX_MODULE, "workbook writer");
  if (!book) throw std::runtime_error("cannot write the workbook: " + why);
  writeScheduleWorkbook(schedule, *book);
  if (!book->finish(why)) throw std::runtime_error("cannot write the workbook: " + why);
  scratch.copyTo(output);
}

}  // namespace vel::tool

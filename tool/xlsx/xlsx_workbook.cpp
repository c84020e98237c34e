// The workbook writer module, vellantoro-xlsx.so: the WorkbookWriter of
// tool/workbook.hpp over libxlsxwriter, writing an Excel workbook (.xlsx) in
// its constant-memory mode, so that memory does not grow with the rows.
#include <xlsxwriter.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/version.hpp"
#include "tool/workbook.hpp"

namespace {

using vel::tool::CellStyle;

// Turns each call into one libxlsxwriter call and keeps the first error in failure_. Once that is
// set, at() gives no sheet, so the cell calls fall through without touching the library, and
// finish() hands the reason over. The object owns the workbook until finish() closes it.
class XlsxWorkbook final : public vel::tool::WorkbookWriter {
 public:
  explicit XlsxWorkbook(lxw_workbook* book) : book_(book) {
    // A null format leaves the cell in the workbook's default format, so Text and Figure need no
    // format of their own.
    formats_[static_cast<int>(CellStyle::Text)] = nullptr;
    lxw_format* heading = workbook_add_format(book_);
    format_set_bold(heading);
    formats_[static_cast<int>(CellStyle::Heading)] = heading;
    formats_[static_cast<int>(CellStyle::Amount)] = numberFormat("#,##0.00");
    formats_[static_cast<int>(CellStyle::Whole)] = numberFormat("0");
    formats_[static_cast<int>(CellStyle::Figure)] = nullptr;
    formats_[static_cast<int>(CellStyle::Date)] = numberFormat("yyyy-mm-dd");
  }
  // A workbook given up without finish() is freed without writing it.
  ~XlsxWorkbook() override {
    if (book_) lxw_workbook_free(book_);
  }
  XlsxWorkbook(const XlsxWorkbook&) = delete;
  XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

  int addSheet(std::string_view name) noexcept override {
    // The library wants a terminated C string, which a string_view does not promise; hence the
    // copy here and in text() and formula().
    const std::string n(name);
    lxw_worksheet* sheet = book_ ? workbook_add_worksheet(book_, n.c_str()) : nullptr;
    if (!sheet) fail("cannot add the sheet " + n);
    // A failed sheet is stored as well, so that numbers stay equal to positions; at() never hands
    // out the null, because fail() has already set failure_.
    sheets_.push_back(sheet);
    return static_cast<int>(sheets_.size()) - 1;
  }
  void columnWidth(int sheet, int column, double characters) noexcept override {
    if (lxw_worksheet* s = at(sheet))
      check(worksheet_set_column(s, col(column), col(column), characters, nullptr));
  }
  void freezeFirstRow(int sheet) noexcept override {
    if (lxw_worksheet* s = at(sheet)) worksheet_freeze_panes(s, 1, 0);
  }
  void text(int sheet, int row, int column, std::string_view utf8,
            CellStyle style) noexcept override {
    if (lxw_worksheet* s = at(sheet)) {
      const std::string t(utf8);
      check(worksheet_write_string(s, rowOf(row), col(column), t.c_str(), format(style)));
    }
  }
  void number(int sheet, int row, int column, double value, CellStyle style) noexcept override {
    if (lxw_worksheet* s = at(sheet))
      check(worksheet_write_number(s, rowOf(row), col(column), value, format(style)));
  }
  void date(int sheet, int row, int column, int year, int month, int day) noexcept override {
    if (lxw_worksheet* s = at(sheet)) {
      lxw_datetime when{year, month, day, 0, 0, 0};
      check(worksheet_write_datetime(s, rowOf(row), col(column), &when, format(CellStyle::Date)));
    }
  }
  void formula(int sheet, int row, int column, std::string_view formula, double value,
               CellStyle style) noexcept override {
    if (lxw_worksheet* s = at(sheet)) {
      const std::string f(formula);
      check(
          worksheet_write_formula_num(s, rowOf(row), col(column), f.c_str(), format(style), value));
    }
  }

  bool finish(std::string& why) noexcept override {
    if (book_) {
      // workbook_close frees the workbook, whatever it returns.
      const lxw_error closed = workbook_close(book_);
      // Cleared so that the destructor does not free the workbook a second time, and a repeated
      // finish() only reports the same result again.
      book_ = nullptr;
      check(closed);
    }
    why = failure_;
    return failure_.empty();
  }

 private:
  lxw_format* numberFormat(const char* pattern) {
    lxw_format* f = workbook_add_format(book_);
    format_set_num_format(f, pattern);
    return f;
  }
  lxw_format* format(CellStyle style) const { return formats_[static_cast<int>(style)]; }
  lxw_worksheet* at(int sheet) const {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (!failure_.empty() || sheet < 0 || static_cast<std::size_t>(sheet) >= sheets_.size())
      return nullptr;
    return sheets_[static_cast<std::size_t>(sheet)];
  }
  static lxw_row_t rowOf(int row) { return static_cast<lxw_row_t>(row); }
  static lxw_col_t col(int column) { return static_cast<lxw_col_t>(column); }
  void check(lxw_error error) {
    if (error != LXW_NO_ERROR) fail(lxw_strerror(error));
  }
  void fail(const std::string& why) {
    // Later errors are often consequences of the first, so only the first is kept.
    if (failure_.empty()) failure_ = why;
  }

  lxw_workbook* book_;
  // Indexed by the CellStyle value, so a new style needs a larger array and an entry in the
  // constructor. The formats belong to the workbook and are freed with it.
  lxw_format* formats_[6] = {};
  std::vector<lxw_worksheet*> sheets_;
  std::string failure_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) vel::tool::WorkbookWriter*
vellantoro_xlsx_workbook(const char* version, const char* path, std::string& why) {
  why.clear();
  // Compared before anything is created; the empty `why` is what sets a version mismatch apart
  // from the failures below.
  if (std::strcmp(version, vel::platform::kPackageVersion) != 0) return nullptr;
  lxw_workbook_options options{};
  // In this mode a row is flushed once a later one begins and cannot be written afterwards, hence
  // the increasing row order the interface asks for.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path, &options);
  if (!book) {
    why = "cannot start a workbook";
    return nullptr;
  }
  try {
    return new XlsxWorkbook(book);
  } catch (...) {
    // No XlsxWorkbook exists to own the book at this point, so it is freed by hand.
    lxw_workbook_free(book);
    why = "cannot start a workbook: out of memory";
    return nullptr;
  }
}

// C linkage leaves the parameter types out of the symbol's name, so a signature that drifted from
// the header would go unnoticed when loading; this stops the build instead.
static_assert(std::is_same_v<decltype(&vellantoro_xlsx_workbook), vel::tool::WorkbookModuleEntry>);

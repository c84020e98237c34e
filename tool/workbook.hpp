// A spreadsheet workbook being written, for the tool's commands that make
// one. The writer is a module of its own (tool/xlsx/), loaded only when a
// workbook is asked for (modules.hpp), so that the library behind it is no
// start-up cost of the other commands; this interface is all the two share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vel::tool {

// How a cell shows its value.
enum class CellStyle : std::uint8_t {
  Text,     // a text as it stands
  Heading,  // a column's heading, in bold
  Amount,   // a number with two places and grouped thousands: #,##0.00
  Whole,    // a whole number: 0
  Figure,   // a number as it stands: General
  Date,     // a date: yyyy-mm-dd
};

// The cells of a workbook, a sheet at a time or interleaved: the cells of a
// row in any order, the rows of each sheet in increasing order (rows and
// columns count from 0). Nothing is written before finish(); the first
// failure is kept, later calls do nothing, and finish() reports it.
// No call throws: the writer lives in a module on the system's C++ runtime,
// the tool on its own copy, and an exception must not cross between them.
class WorkbookWriter {
 public:
  virtual ~WorkbookWriter() = default;

  // Adds a sheet; its number (0 for the first) names it in the calls below.
  virtual int addSheet(std::string_view name) noexcept = 0;
  // The width of a column, in characters.
  virtual void columnWidth(int sheet, int column, double characters) noexcept = 0;
  // Keeps the first row (the headings) in view when the sheet scrolls.
  virtual void freezeFirstRow(int sheet) noexcept = 0;

  virtual void text(int sheet, int row, int column, std::string_view utf8,
                    CellStyle style) noexcept = 0;
  virtual void number(int sheet, int row, int column, double value, CellStyle style) noexcept = 0;
  // A calendar date, shown as yyyy-mm-dd.
  virtual void date(int sheet, int row, int column, int year, int month, int day) noexcept = 0;
  // A formula ("=SUM(E2:E14)") and the value it gives, shown until a
  // spreadsheet works it out again.
  virtual void formula(int sheet, int row, int column, std::string_view formula, double value,
                       CellStyle style) noexcept = 0;

  // Writes the workbook file; false with the reason in `why`.
  virtual bool finish(std::string& why) noexcept = 0;
};

// The module's one entry, with C linkage: a writer of a new workbook at
// `path`; nullptr with the reason in `why` when it cannot start one, and with
// `why` empty when `version` is not the package version the module was built
// with (the writer crosses as a C++ object: only a module of the same build
// may make it).
inline constexpr const char* kWorkbookModuleEntry = "vellantoro_xlsx_workbook";
using WorkbookModuleEntry = WorkbookWriter* (*)(const char* version, const char* path,
                                                std::string& why);

}  // namespace vel::tool

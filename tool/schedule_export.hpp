// A loan's payment schedule as a file for other tools, with the figures as
// exact decimal text (schedule_figures.hpp).
//
// CSV (RFC 4180, UTF-8, CR LF line ends): one table that a spreadsheet sums,
// a header line, the opening lines the screen shows above the first payment,
// and a record per payment, so that each amount column sums to the grand
// totals:
//
//   line,payment_number,due_date,due_date_printed,principal,interest,payment,balance
//   downpayment,,,,<downpayment>,,<downpayment>,<net amount>
//   interest_payment,,,,,<adjustment>,<adjustment>,<net amount>
//   interest_refund,,,,,<adjustment>,<adjustment>,<net amount>   (negative)
//   payment,<n>,<calendar date>,"<printed date>",<principal>,<interest>,<payment>,<balance>
//
// JSON, one object: {"loan": {the loan items}, "schedule": [every row, year
// total and grand total as the schedule producer hands it over, each
// {"kind": ...} with its fields]}. The borrower's and the lender's texts are
// the objects "borrower" and "lender" there, the adjustment the object
// "adjustment"; dates have the schedule's own day (1985-02-31).
#pragma once

#include <cstdint>
#include <string_view>

#include "loan/schedule_computation.hpp"
#include "loan/schedule_data.hpp"
#include "tool/workbook.hpp"

namespace vel::tool {

enum class ExportFormat : std::uint8_t { Csv, Json, Xlsx };

// A loan ready for its schedule, as MERIVSCH starts its first schedule pass.
struct ExportedSchedule {
  LoanRecord record;  // with its derived quantities
  ScheduleSetup setup;
  InterestAdjustment adjustment;
  Double headerPayment;  // the payment line's amount
};

// setupSchedule and, unless the rate is 0, the interest adjustment assessed
// and settled as a schedule pass does it (without its explanation screen),
// and the payment of the schedule's header. Raises the run errors of these
// (error 9 for a first due month outside 1-12, 51 for dates that fail the
// first-due test, 11 for a decreasing loan of no payments).
ExportedSchedule prepareExport(const LoanRecord& derived);

// Where the bytes of an export go, a chunk at a time. Throws
// std::runtime_error when a write fails.
class ExportOutput {
 public:
  virtual ~ExportOutput() = default;
  virtual void write(std::string_view bytes) = 0;
};

// Writes the whole CSV or JSON export to `output` in chunks of about 64 KiB:
// the steps of one ScheduleProducer pass as it produces them, so that memory
// does not grow with the number of rows. Raises the run errors of the
// producer; what was written before stays written.
void writeScheduleExport(const ExportedSchedule& schedule, ExportFormat format,
                         ExportOutput& output);

// The workbook (schedule_workbook.cpp): the sheet "Schedule" with the CSV's
// table (dates as date cells, amounts as numbers shown #,##0.00, payment
// numbers as whole numbers) and a row of its column sums; "Year totals" with
// the JSON's year and grand totals; "Loan" with its items, both parties
// always, texts as text cells, dates also as printed. The same decimal values
// as the CSV and the JSON.
void writeScheduleWorkbook(const ExportedSchedule& schedule, WorkbookWriter& book);

// The workbook written by the workbook module into a file of no name in the
// temporary folder ($TMPDIR, else /tmp), then to `output`. Throws
// std::runtime_error when the module cannot be loaded or a write fails;
// raises the producer's run errors.
void writeWorkbookExport(const ExportedSchedule& schedule, ExportOutput& output);

}  // namespace vel::tool

// The printed schedule: the paper, page offset, copies and ready screens of
// the printer branch of the output choice; each copy's header with the
// preparer lines, its rows and totals shifted right by the page offset, and
// its page changes on continuous forms or single sheets; and the place where
// the printer recovery continues an interrupted copy.
//
// Every printed line is one print request, which reaches the printer whole or
// not at all. A printer error (24 or 27) leaves the output step in progress
// (a row, a totals block, a page change) pending in the producer; after the
// ready lines and the header again, that step is handed over again and goes
// on with its first line that is not on paper yet, so each line of the
// schedule is printed once. A page change or end of copy is decided afresh:
// the header printed again has begun a new page.
#pragma once

#include "loan/schedule_computation.hpp"
#include "schedule/merivsch.hpp"

namespace vel::schedule {

// The rows, totals and paging of a printed copy (the print job of p.print).
class PrintedSchedule : public ScheduleSink {
 public:
  explicit PrintedSchedule(Merivsch& p) : p_(p) {}
  void row(const ScheduleRow& row) override;
  void yearTotals(Single year, const ScheduleTotals& totals) override;
  void grandTotals(const ScheduleTotals& totals) override;
  // After the final row the end of the copy, after another row a page change
  // once 59 lines or more are on the page.
  void afterRow(const ScheduleRow& row, bool finalRow) override;

 private:
  Merivsch& p_;
};

// Starts a printed copy: for the first copy (P on the destination screen)
// the paper, page offset, copies and ready screens, which set the print job
// and copiesRemaining to at least 1; then the copy's header. Its rows go to a
// PrintedSchedule. Errors 24, 25, 27 from the printer.
void startPrintedCopy(Merivsch& p, bool firstCopy);

// After the printer recovery of an interrupted copy: the ready lines drawn
// again over the recovery's message, a key, the header again; the producer in
// p.producer then goes on with the pending step (made here when the copy's
// header was what failed). Errors 24, 25, 27 from the printer.
void resumeAfterPrinterError(Merivsch& p);

// The screen notice of the copy, the printer width of 135, the header lines
// and the opening lines; lineCount counts them from 0.
void printScheduleHeader(Merivsch& p);
// The printed column headings, at the page offset.
void printColumnHeadings(Merivsch& p);
// The printed counterparts of the screen's row and totals; each line counts
// towards lineCount as it reaches the printer.
void printScheduleRow(Merivsch& p, const ScheduleRow& row);
void printYearTotals(Merivsch& p, Single year, const ScheduleTotals& totals);
// The grand totals, then a blank line and the preparer lines; the printer
// width back to 80.
void printGrandTotals(Merivsch& p, const ScheduleTotals& totals);
// Page changes: the form filled to 66 lines, ":" and the headings; or 50 blank
// lines, the new-sheet screen and its key, 3 blank lines and the headings.
void changeForm(Merivsch& p);
void changeSheet(Merivsch& p);
// The end of a copy: the form filled to 66 lines and, after the last copy, the
// completion notice and its key; or 50 blank lines, the notice and its key.
void finishFormCopy(Merivsch& p);
void finishSheetCopy(Merivsch& p);

}  // namespace vel::schedule

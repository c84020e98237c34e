// The schedule on the screen: a header block repeating the loan data under a
// function-key legend on row 25, then the rows and totals as one listing that
// scrolls up from the bottom row, with pauses by year (or by lines for annual
// schedules) and the column headings repeated after them; and the closing
// menu after a schedule.
#pragma once

#include <string>

#include "console/console.hpp"
#include "loan/schedule_computation.hpp"
#include "schedule/merivsch.hpp"

namespace vel::schedule {

// Where a schedule's lines go and where their columns stand: the screen, with
// the labels at column 5, or the printer at the page offset. Column k is the
// origin + k rounded to a whole column; template lines begin with `margin` in
// their opening "&" field, so that their text starts one column after the
// origin.
struct ScheduleLayout {
  Target target = Target::Screen;
  Single origin;
  std::string margin;
  int column(int k) const;
};
ScheduleLayout screenLayout();

// The title by frequency and its underline, then a blank line.
void printTitleLines(Merivsch& p, const ScheduleLayout& layout);
// The header block from the borrower's line to the column headings and the
// "Loan Amount" line, each line one print request.
void printHeaderBlock(Merivsch& p, const ScheduleLayout& layout);
// The downpayment line when there is a downpayment and the adjustment line
// when the first period has extra or fewer days; returns how many were printed.
int printOpeningLines(Merivsch& p, const ScheduleLayout& layout);
// The two column heading lines and the rule under them.
void printColumnHeadings(Console& con, const ScheduleLayout& layout);

// What both schedules begin with: the screen cleared, the function-key legend
// on row 25, 25 blank lines (the cursor left on row 24) and the schedule keys
// bound for `destination`.
void startScheduleScreen(Merivsch& p, Destination destination);

// Clears the screen, draws the legend, arms F1, F3 and F5, prints the header
// block and the opening lines, pauses, and leaves the cursor at row 22.
void showScheduleHeader(Merivsch& p);
// The two column heading lines and the rule under them.
void showColumnHeadings(Console& con);
// A blank line and the blinking continue prompt; waits for any key (F1, F3
// and F5 stay trapped) and erases the prompt.
void pauseScheduleScreen(Merivsch& p);

// The rows and totals of a screen pass, with the pauses and repeated headings.
class ScreenSchedule : public ScheduleSink {
 public:
  explicit ScreenSchedule(Merivsch& p) : p_(p) {}
  void row(const ScheduleRow& row) override;
  void yearTotals(Single year, const ScheduleTotals& totals) override;
  void grandTotals(const ScheduleTotals& totals) override;
  void afterRow(const ScheduleRow& row, bool finalRow) override;

 private:
  Merivsch& p_;
};

// The closing menu; returns the answer as typed (F1 stays trapped meanwhile).
std::string showClosingMenu(Console& con);

}  // namespace vel::schedule

#include "schedule/printed_schedule.hpp"

#include <optional>
#include <string>

#include "console/dialogue.hpp"
#include "console/templates.hpp"
#include "console/text.hpp"
#include "loan/schedule_lines.hpp"
#include "schedule/screen_schedule.hpp"

namespace vel::schedule {

namespace {

constexpr int kFormLines = 66;
constexpr int kPageChangeAt = 59;
constexpr int kSheetEndLines = 50;

constexpr PlacedText kPaperScreen[] = {
    {13, 20, "ENTER THE KIND OF PAPER FORM STOCK YOU ARE"},
    {14, 25, "CURRENTLY USING ON YOUR PRINTER?"},
    {17, 31, "C = CONTINUOUS PAPER"},
    {19, 31, "S = SINGLE SHEET PAPER"},
    {21, 28, "[Default = Continuous Paper]"},
};
constexpr Prompt kPaperPrompt{.row = 23,
                              .column = 25,
                              .text = "ENTER YOUR SELECTION (C or S): ",
                              .eraseColumn = 56,
                              .eraseCount = 24,
                              .options = kNoQuestionMark};

// The page offset screen from row 3 on, down to the line before its prompt.
constexpr const char* kPageOffsetLines[] = {
    "",
    "",
    "     The Printer will generally begin printing with the left side margin at the",
    "9th column on the Printer. This is done to match WORDSTAR'S default setting.",
    "You may change the beginning left margin print point so that the Loan Payment",
    "Schedule will be shifted left or right on the Printer paper by the number of",
    "the column you select, ANYWHERE WITHIN THE FIRST 30 SPACES.",
    "",
    "     This will permit you to print the Schedule wherever you want on the",
    "paper without having to physically move the paper in the Printer.",
    "",
    "",
    "|----|----|----|----|----|----|-----------------------------------------------|",
    "|1 ->5   ^10   15   20   25 <-30",
    "",
    "",
    "Hitting the RETURN/ENTER key with no number specified will result in a page",
    "offset of 9 and the Schedule will begin printing in the 9th column.",
    "",
};

// The copies screen from row 5 on, down to the line before its prompt.
constexpr const char* kCopiesLines[] = {
    "",
    "",
    "     If you desire multiple copies of the Payment Schedule to be printed then",
    "indicate the number of copies you want. Hitting the RETURN/ENTER key with no",
    "number specified will print 1 copy.",
    "",
    "",
};

// Two lines of a notice, each from a place of its own.
using Notice = PlacedText[2];

constexpr Notice kReadyLines = {
    {11, 15, "   MAKE SURE PRINTER IS READY AND PAPER IS INSERTED           "},
    {13, 16, "   >>----> PUSH ANY KEY TO START PRINTING <----<<"},
};
constexpr Notice kNewSheetNotice = {
    {12, 13, ">>----> INSERT NEW SHEET OF PAPER IN PRINTER <----<<"},
    {14, 15, ">>----> PUSH ANY KEY TO CONTINUE PRINTING <----<<"},
};
constexpr Notice kFormsCompletedNotice = {
    {12, 13, "THE PRINTING OF THE PAYMENT SCHEDULE(S) IS COMPLETED"},
    {14, 15, ">>----> PUSH ANY KEY TO CONTINUE PROGRAM <----<<"},
};
constexpr Notice kSheetCompletedNotice = {
    {12, 14, "THE PRINTING OF THE PAYMENT SCHEDULE IS COMPLETED"},
    {14, 15, ">>----> PUSH ANY KEY TO CONTINUE PROGRAM <----<<"},
};
constexpr PlacedText kPrintingNotice = {11, 15,
                                        "THE SCHEDULE OF PAYMENTS IS BEING PRINTED ON THE PRINTER"};

constexpr const char* kYearTotalsLine =
    "&TOTALS FOR ####   #,###,###.## #,###,###.## #,###,###.##  #,###,###.##";
constexpr const char* kGrandTotalsLine =
    "&GRAND TOTALS      #,###,###.## #,###,###.## #,###,###.## #,###,###.##";

// The notice's lines, six blank lines below them, and a key (discarded).
void noticeAndKey(Console& con, const Notice& notice) {
  for (const PlacedText& t : notice) {
    con.locate(t.row, t.column);
    con.print(t.text);
  }
  for (int i = 0; i < 6; ++i) con.print("");
  con.waitKey();
}

void printLines(Console& con, std::span<const char* const> lines) {
  for (const char* text : lines) con.print(text);
}

void blankPrinterLines(Console& con, int count) {
  for (int i = 0; i < count; ++i) printerLine(con, "");
}

ScheduleLayout printerLayout(const Merivsch& p) {
  return {Target::Printer, p.print.pageOffset, p.print.offsetPadding};
}

// The printer column at which a preparer line is centred over the 72 columns
// of the schedule.
int centredColumn(const Merivsch& p, const std::string& text) {
  const Single half = Single::fromNative(0.5);
  const Single free = Single::fromInteger(72 - static_cast<int>(text.size()));
  return roundToInteger(p.print.pageOffset + Single::fromInteger(1) + free * half);
}

// The three preparer lines centred, the first after "PREPARED BY:" in the
// header (a tab left of the cursor goes on to the next line).
void printPreparerLines(Merivsch& p, bool preparedBy) {
  Console& con = p.con;
  for (const std::string& text : p.preparer.lines) {
    std::vector<PrintItem> items;
    if (preparedBy && &text == &p.preparer.lines.front())
      items = {TabTo{printerLayout(p).column(0)}, "PREPARED BY:"};
    items.emplace_back(TabTo{centredColumn(p, text)});
    items.emplace_back(text, Separator::End);
    con.printItems(Target::Printer, items);
  }
}

// --- The output steps a printer error may interrupt --------------------------

// A step begins: a step that a printer error interrupted keeps its count of
// lines on paper, unless it is a page change or the end of a copy, which the
// header printed again has made a new page for.
void beginStep(PrintJob& job, bool resumable) {
  if (!job.resumingStep || !resumable) job.linesOnPaper = 0;
  job.resumingStep = false;
  job.stepLines = 0;
}

// One line of the step in progress, `print` sending it; skipped when it
// reached the printer before the error that interrupted the step. It counts
// `counted` towards lineCount once it is on paper.
template <class Print>
void stepLine(Merivsch& p, int counted, Print print) {
  PrintJob& job = p.print;
  if (job.stepLines++ < job.linesOnPaper) return;
  print();
  job.linesOnPaper = job.stepLines;
  p.output.lineCount += counted;
}

void stepRuleLine(Merivsch& p, char sign) {
  stepLine(p, 1, [&] {
    p.con.printItems(Target::Printer, {TabTo{printerLayout(p).column(0)},
                                       PrintItem(std::string(72, sign), Separator::End)});
  });
}

// A totals line of the step through `line`: the page offset, the year when
// the line has a field for it, then the principal, interest and payment.
void stepTotalsLine(Merivsch& p, const UsingTemplate& line, std::optional<Single> year,
                    const ScheduleTotals& totals) {
  stepLine(p, 1, [&] {
    PrintJob& job = p.print;
    job.line.clear();
    UsingTemplate::Request request(line, job.line);
    request.text(job.offsetPadding);
    if (year) request.number(*year);
    request.number(totals.principal).number(totals.interest).number(totals.payment);
    p.con.printFormattedLine(Target::Printer, job.line);
  });
}

// --- The printer screens of the output choice ---------------------------------

char askPaperStock(Console& con) {
  con.writeAt(kPaperScreen);
  return askChoice(con, kPaperPrompt, [](const std::string& answer) -> std::optional<char> {
    if (answer.empty() || answer == "C" || answer == "c") return 'C';
    if (answer == "S" || answer == "s") return 'S';
    return std::nullopt;
  });
}

Single askPageOffset(Console& con) {
  con.clearScreen();
  con.print("");
  con.printItems(Target::Screen,
                 {TabTo{26}, PrintItem("PAGE OFFSET COMMAND FOR PRINTER", Separator::End)});
  printLines(con, kPageOffsetLines);
  for (;;) {
    // A refused offset is asked again on the next line.
    const Single offset =
        con.inputSingle("                         ENTER PAGE OFFSET NUMBER: ", kNoQuestionMark);
    if (offset < Single() || offset > Single::fromInteger(30)) {
      con.beep();
      continue;
    }
    return offset.isZero() ? Single::fromInteger(9) : offset;
  }
}

Single askCopies(Console& con) {
  con.clearScreen();
  for (int i = 0; i < 3; ++i) con.print("");
  con.printItems(Target::Screen, {TabTo{34}, PrintItem("MULTIPLE COPIES", Separator::End)});
  printLines(con, kCopiesLines);
  const Single copies =
      con.inputSingle("                              ENTER NUMBER OF COPIES: ", kNoQuestionMark);
  return copies > Single() ? copies : Single::fromInteger(1);
}

void copyNotice(Merivsch& p) {
  Console& con = p.con;
  const Single one = Single::fromInteger(1);
  if (p.copiesPrinted == one) {
    con.writeAt(11, 17, "1 PAYMENT SCHEDULE HAS BEEN PRINTED BY THE PRINTER.");
    con.writeAt(12, 16, "THE PRINTER IS NOW PRINTING THE 2nd PAYMENT SCHEDULE.");
  } else if (p.copiesPrinted > one) {
    con.locate(11, 15);
    con.printItems(Target::Screen,
                   {p.copiesPrinted, "PAYMENT SCHEDULES HAVE BEEN PRINTED BY THE PRINTER."});
    con.locate(12, 16);
    con.printItems(Target::Screen,
                   {"THE PRINTER IS NOW PRINTING PAYMENT SCHEDULE No.", p.copiesPrinted + one});
  } else {
    con.writeAt(kPrintingNotice.row, kPrintingNotice.column, kPrintingNotice.text);
  }
}

// Whether another copy follows the one being finished (copiesRemaining still
// counts it).
bool anotherCopyFollows(const Merivsch& p) {
  return p.copiesRemaining - Single::fromInteger(1) > Single();
}

}  // namespace

// --- The flow's calls ------------------------------------------------------------

void startPrintedCopy(Merivsch& p, bool firstCopy) {
  Console& con = p.con;
  PrintJob& job = p.print;
  if (firstCopy) {
    job.paperStock = askPaperStock(con);
    job.pageOffset = askPageOffset(con);
    job.offsetPadding = blanks(roundToInteger(job.pageOffset));
    p.copiesRemaining = askCopies(con);
    p.copiesPrinted = Single();
    con.clearScreen();
    noticeAndKey(con, kReadyLines);
    // The user has lined the paper up: the job begins at the top of a form.
    con.markPrinterForm(platform::FormEvent::PaperLinedUp);
  }
  // The copy's producer is made once its header is printed; until then a
  // printer error has no step of this copy to go on with.
  p.producer.reset();
  job.linesOnPaper = 0;
  job.resumingStep = false;
  printScheduleHeader(p);
}

void resumeAfterPrinterError(Merivsch& p) {
  Console& con = p.con;
  noticeAndKey(con, kReadyLines);
  con.markPrinterForm(platform::FormEvent::PaperLinedUp);
  p.print.resumingStep = true;
  printScheduleHeader(p);
  if (!p.producer) {
    con.statement([&] {
      p.producer.emplace(p.record, p.setup, ScheduleProducer::EmptyPass::AsAfterAFinalRow);
    });
  }
}

// --- The header and the headings ------------------------------------------------

void printScheduleHeader(Merivsch& p) {
  Console& con = p.con;
  p.output.lineCount = 0;
  startScheduleScreen(p, Destination::Printer);
  copyNotice(p);
  con.setPrinterWidth("LPT1:", 135);
  const ScheduleLayout layout = printerLayout(p);
  printTitleLines(p, layout);
  printPreparerLines(p, true);
  printerLine(con, "");
  printHeaderBlock(p, layout);
  p.output.lineCount += 26;
  p.output.lineCount += printOpeningLines(p, layout);
}

void printColumnHeadings(Merivsch& p) { printColumnHeadings(p.con, printerLayout(p)); }

// --- Rows and totals ---------------------------------------------------------------

void printScheduleRow(Merivsch& p, const ScheduleRow& row) {
  stepLine(p, 1, [&] {
    PrintJob& job = p.print;
    job.line.clear();
    formatRow(job.line, job.offsetPadding, row);
    printerLine(p.con, job.line);
  });
}

void printYearTotals(Merivsch& p, Single year, const ScheduleTotals& totals) {
  static const UsingTemplate line(kYearTotalsLine);
  stepRuleLine(p, '-');
  stepTotalsLine(p, line, year, totals);
  stepRuleLine(p, '-');
}

void printGrandTotals(Merivsch& p, const ScheduleTotals& totals) {
  static const UsingTemplate line(kGrandTotalsLine);
  stepRuleLine(p, '=');
  stepTotalsLine(p, line, std::nullopt, totals);
  stepRuleLine(p, '=');
  stepLine(p, 1, [&] { printerLine(p.con, ""); });
  // The preparer lines are not counted, which evens out the 26 lines the
  // header counts for its 23.
  for (std::size_t i = 0; i < p.preparer.lines.size(); ++i) {
    stepLine(p, 0, [&] {
      const std::string& text = p.preparer.lines[i];
      p.con.printItems(Target::Printer,
                       {TabTo{centredColumn(p, text)}, PrintItem(text, Separator::End)});
    });
  }
  p.con.setPrinterWidth("LPT1:", 80);
}

// --- Page changes and the end of a copy -----------------------------------------------

void changeForm(Merivsch& p) {
  Console& con = p.con;
  blankPrinterLines(con, kFormLines - p.output.lineCount);
  p.output.lineCount = 0;
  printerLine(con, ":");
  blankPrinterLines(con, 4);
  printColumnHeadings(p);
  p.output.lineCount += 8;
}

void changeSheet(Merivsch& p) {
  Console& con = p.con;
  blankPrinterLines(con, kSheetEndLines);
  con.clearScreen();
  noticeAndKey(con, kNewSheetNotice);
  con.markPrinterForm(platform::FormEvent::NewSheet);
  p.output.lineCount = 0;
  con.clearScreen();
  con.writeAt(12, kPrintingNotice.column, kPrintingNotice.text);
  p.output.lineCount = 0;
  blankPrinterLines(con, 3);
  printColumnHeadings(p);
  p.output.lineCount += 8;
}

void finishFormCopy(Merivsch& p) {
  Console& con = p.con;
  blankPrinterLines(con, kFormLines - p.output.lineCount);
  con.clearScreen();
  if (!anotherCopyFollows(p)) noticeAndKey(con, kFormsCompletedNotice);
  p.output.lineCount = 0;
}

void finishSheetCopy(Merivsch& p) {
  Console& con = p.con;
  blankPrinterLines(con, kSheetEndLines);
  con.clearScreen();
  noticeAndKey(con, kSheetCompletedNotice);
  // The next copy, if one follows, begins on the sheet put in meanwhile.
  if (anotherCopyFollows(p)) con.markPrinterForm(platform::FormEvent::NewSheet);
  p.output.lineCount = 0;
}

// --- The sink --------------------------------------------------------------------------

void PrintedSchedule::row(const ScheduleRow& row) {
  beginStep(p_.print, true);
  printScheduleRow(p_, row);
}

void PrintedSchedule::yearTotals(Single year, const ScheduleTotals& totals) {
  beginStep(p_.print, true);
  printYearTotals(p_, year, totals);
}

void PrintedSchedule::grandTotals(const ScheduleTotals& totals) {
  beginStep(p_.print, true);
  printGrandTotals(p_, totals);
}

void PrintedSchedule::afterRow(const ScheduleRow&, bool finalRow) {
  beginStep(p_.print, false);
  const bool forms = p_.print.paperStock == 'C';
  if (finalRow) {
    forms ? finishFormCopy(p_) : finishSheetCopy(p_);
  } else if (p_.output.lineCount >= kPageChangeAt) {
    forms ? changeForm(p_) : changeSheet(p_);
  }
}

}  // namespace vel::schedule

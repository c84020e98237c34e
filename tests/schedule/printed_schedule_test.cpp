// The printed schedule driven with scripted keys and compared byte for byte
// with what reaches LPT1: one copy on continuous forms, page changes on forms
// and single sheets, copies, page offsets, the preparer lines, the end of a
// full form, the printer recovery, and the function keys while printing.
#include "schedule/printed_schedule.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console/dialogue.hpp"
#include "platform/printer.hpp"
#include "schedule/merivsch_fixture.hpp"
#include "schedule/printed_golden.hpp"
#include "support/entry_rows.hpp"
#include "support/files.hpp"
#include "support/small_filesystem.hpp"

namespace vel {
namespace {

using vel::testing::readFile;

using platform::PrinterStatus;
using testing::blankLines;
using testing::keyboardEntry;
using testing::oneCopy;
using testing::operator+;
using testing::oneCopyBody;
using testing::oneCopyHeader;
using testing::printedBytes;
using testing::printedLines;
using testing::screenRow;
using testing::screenTextIs;
using testing::Step;
using testing::TypedLoan;

using testing::kDestinationPrompt;
const char* const kPaperPrompt = "ENTER YOUR SELECTION (C or S):";
const char* const kOffsetPrompt = "ENTER PAGE OFFSET NUMBER:";
const char* const kCopiesPrompt = "ENTER NUMBER OF COPIES:";
const char* const kStartPrinting = ">>----> PUSH ANY KEY TO START PRINTING <----<<";
const char* const kFormsCompleted = "THE PRINTING OF THE PAYMENT SCHEDULE(S) IS COMPLETED";
const char* const kSheetCompleted = "THE PRINTING OF THE PAYMENT SCHEDULE IS COMPLETED";
const char* const kNewSheet = ">>----> INSERT NEW SHEET OF PAPER IN PRINTER <----<<";
using testing::kSavePrompt;
const char* const kPrinterMessage =
    "THE PRINTER IS EITHER NOT TURNED ON OR IS OUT OF PAPER-CHECK PRINTER-TRY AGAIN!";

// P on the destination screen and the answers of the printer screens, up to
// the key that starts printing.
std::vector<Step> toPrinter(const std::string& paper, const std::string& offset,
                            const std::string& copies) {
  return {{kDestinationPrompt, "p<ret>"},
          {kPaperPrompt, paper + "<ret>"},
          {kOffsetPrompt, offset + "<ret>"},
          {kCopiesPrompt, copies + "<ret>"},
          {kStartPrinting, "x"}};
}

// No save, and N at the closing menu.
const std::vector<Step> kToMainMenu{{kSavePrompt, "n<ret>"}, {"(Y/F1/N)?", "n<ret>"}};

// A loan of `payments` monthly payments of 100.00 at 0 %, from February 1985.
TypedLoan specifiedPayments(int payments) {
  TypedLoan loan;
  loan.type = "S";
  loan.gross = std::to_string(payments * 100);
  loan.rate = "0";
  loan.termOrPayment = "100";
  return loan;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class PrintedTest : public testing::MerivschTest {
 protected:
  std::vector<std::string> printed() const { return printedLines(m.printer.bytes); }
  // Takes a copy of the screen as it is when the printer gets request `n` (from 1).
  void snapshotAtRequest(std::vector<int> requests) {
    m.printer.onPrint = [this, requests, n = 0](PrinterStatus) mutable {
      ++n;
      for (int r : requests)
        if (r == n) snapshots.push_back(con.screen());
    };
  }
  std::vector<platform::Screen> snapshots;
};

TEST_F(PrintedTest, OneCopyOnContinuousFormsFillsTheFormAndShowsTheCompletion) {
  snapshotAtRequest({1});
  script(keyboardEntry(TypedLoan{}) + toPrinter("", "", "") +
         std::vector<Step>{{kFormsCompleted, "x"}} + kToMainMenu);
  EXPECT_EQ(start().handedOffTo, "MERIVALC");
  EXPECT_EQ(m.printer.bytes, printedBytes(oneCopy()));
  EXPECT_EQ(m.printer.writes.size(), 66u) << "one write per line";

  // The paper screen below the destination screen, each printer screen, and
  // the notice with the legend while the copy prints.
  EXPECT_TRUE(screenTextIs(shotOf(kPaperPrompt),
                           "                   WHERE DO YOU WANT THE SCHEDULE OF PAYMENTS\n"
                           "                     INFORMATION TO BE DISPLAYED OR PRINTED?\n"
                           "\n\n"
                           "                              S = SCREEN DISPLAY\n"
                           "\n"
                           "                              P = PRINTER OUTPUT\n"
                           "\n\n"
                           "                        ENTER YOUR SELECTION (S or P): p\n"
                           "\n\n"
                           "                   ENTER THE KIND OF PAPER FORM STOCK YOU ARE\n"
                           "                        CURRENTLY USING ON YOUR PRINTER?\n"
                           "\n\n"
                           "                              C = CONTINUOUS PAPER\n"
                           "\n"
                           "                              S = SINGLE SHEET PAPER\n"
                           "\n"
                           "                           [Default = Continuous Paper]\n"
                           "\n"
                           "                        ENTER YOUR SELECTION (C or S):\n"));
  EXPECT_TRUE(screenTextIs(
      shotOf(kOffsetPrompt),
      "\n"
      "                         PAGE OFFSET COMMAND FOR PRINTER\n"
      "\n\n"
      "     The Printer will generally begin printing with the left side margin at the\n"
      "9th column on the Printer. This is done to match WORDSTAR'S default setting.\n"
      "You may change the beginning left margin print point so that the Loan Payment\n"
      "Schedule will be shifted left or right on the Printer paper by the number of\n"
      "the column you select, ANYWHERE WITHIN THE FIRST 30 SPACES.\n"
      "\n"
      "     This will permit you to print the Schedule wherever you want on the\n"
      "paper without having to physically move the paper in the Printer.\n"
      "\n\n"
      "|----|----|----|----|----|----|-----------------------------------------------|\n"
      "|1 ->5   ^10   15   20   25 <-30\n"
      "\n\n"
      "Hitting the RETURN/ENTER key with no number specified will result in a page\n"
      "offset of 9 and the Schedule will begin printing in the 9th column.\n"
      "\n"
      "                         ENTER PAGE OFFSET NUMBER:\n"));
  EXPECT_TRUE(
      screenTextIs(shotOf(kCopiesPrompt),
                   "\n\n\n"
                   "                                 MULTIPLE COPIES\n"
                   "\n\n"
                   "     If you desire multiple copies of the Payment Schedule to be printed then\n"
                   "indicate the number of copies you want. Hitting the RETURN/ENTER key with no\n"
                   "number specified will print 1 copy.\n"
                   "\n\n"
                   "                              ENTER NUMBER OF COPIES:\n"));
  EXPECT_TRUE(screenTextIs(shotOf(kStartPrinting),
                           "\n\n\n\n\n\n\n\n\n\n"
                           "                 MAKE SURE PRINTER IS READY AND PAPER IS INSERTED\n"
                           "\n"
                           "                  >>----> PUSH ANY KEY TO START PRINTING <----<<\n"));
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_TRUE(screenTextIs(
      snapshots[0],
      "\n\n\n\n\n\n\n\n\n\n"
      "              THE SCHEDULE OF PAYMENTS IS BEING PRINTED ON THE PRINTER\n"
      "\n\n\n\n\n\n\n\n\n\n\n\n\n"
      "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n"));
  EXPECT_TRUE(screenTextIs(shotOf(kFormsCompleted),
                           "\n\n\n\n\n\n\n\n\n\n\n"
                           "            THE PRINTING OF THE PAYMENT SCHEDULE(S) IS COMPLETED\n"
                           "\n"
                           "              >>----> PUSH ANY KEY TO CONTINUE PROGRAM <----<<\n"));
}

// 60 monthly payments from February 1985: 59 lines are counted after the
// April 1987 row (26 for the header, 29 rows, 2 year totals).
TEST_F(PrintedTest, ContinuousFormsChangeTheFormAfterFiftyNineLines) {
  TypedLoan loan = specifiedPayments(60);
  script(keyboardEntry(loan) + toPrinter("c", "", "1") + std::vector<Step>{{kFormsCompleted, "x"}} +
         kToMainMenu);
  start();
  const std::vector<std::string> lines = printed();
  ASSERT_EQ(lines.size(), 132u) << "two forms: the pages fill 66 lines each\n" << joined(lines);
  EXPECT_EQ(lines[55].substr(0, 30), "         APR 15, 1987   27    ");
  // 66 - 59 blank lines fill the form, then ":" and 4 blank lines.
  const std::vector<std::string> pageChange(lines.begin() + 56, lines.begin() + 72);
  EXPECT_EQ(joined(pageChange),
            joined(blankLines(7) + std::vector<std::string>{":"} + blankLines(4) +
                   std::vector<std::string>{
                       "        PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID "
                       "BALANCE",
                       "        MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER "
                       "PAYMENT",
                       "        " + std::string(72, '='),
                       "         MAY 15, 1987   28       100.00         0.00       100.00      "
                       "3,200.00"}));
  // The second page: 8 lines counted, 33 rows, 4 year totals and the grand
  // totals make 57, and 9 blank lines fill the form.
  EXPECT_EQ(lines[122], "                          >>--> [Description/Address No. 2] <--<<");
  EXPECT_EQ(joined({lines.begin() + 123, lines.end()}), joined(blankLines(9)));
}

TEST_F(PrintedTest, SingleSheetsEndEachSheetWithFiftyBlankLinesAndWaitForTheNext) {
  TypedLoan loan = specifiedPayments(60);
  // The screen when the first line on the new sheet is printed (request 56
  // is the April 1987 row, 50 blank lines and 3 more follow).
  snapshotAtRequest({56 + 50 + 3 + 1});
  script(keyboardEntry(loan) + toPrinter("s", "", "") +
         std::vector<Step>{{kNewSheet, "x"}, {kSheetCompleted, "x"}} + kToMainMenu);
  start();
  const std::vector<std::string> lines = printed();
  ASSERT_GE(lines.size(), 112u) << joined(lines);
  EXPECT_EQ(lines[55].substr(0, 30), "         APR 15, 1987   27    ");
  EXPECT_EQ(joined({lines.begin() + 56, lines.begin() + 109}), joined(blankLines(53)));
  EXPECT_EQ(lines[109],
            "        PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE");
  EXPECT_EQ(lines[112].substr(0, 30), "         MAY 15, 1987   28    ");
  // The copy ends with its preparer lines and 50 blank lines.
  ASSERT_EQ(lines.size(), 112u + 33 + 12 + 7 + 50);
  EXPECT_EQ(lines[lines.size() - 51],
            "                          >>--> [Description/Address No. 2] <--<<");
  EXPECT_EQ(joined({lines.end() - 50, lines.end()}), joined(blankLines(50)));

  EXPECT_TRUE(screenTextIs(shotOf(kNewSheet),
                           "\n\n\n\n\n\n\n\n\n\n\n"
                           "            >>----> INSERT NEW SHEET OF PAPER IN PRINTER <----<<\n"
                           "\n"
                           "              >>----> PUSH ANY KEY TO CONTINUE PRINTING <----<<\n"));
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_TRUE(
      screenTextIs(snapshots[0],
                   "\n\n\n\n\n\n\n\n\n\n\n"
                   "              THE SCHEDULE OF PAYMENTS IS BEING PRINTED ON THE PRINTER\n"));
  EXPECT_TRUE(screenTextIs(shotOf(kSheetCompleted),
                           "\n\n\n\n\n\n\n\n\n\n\n"
                           "             THE PRINTING OF THE PAYMENT SCHEDULE IS COMPLETED\n"
                           "\n"
                           "              >>----> PUSH ANY KEY TO CONTINUE PROGRAM <----<<\n"));
}

// Each copy starts with its header on a new form; the completion notice
// comes once, after the last; a fraction of a copy prints a whole one.
TEST_F(PrintedTest, CopiesPrintOneAfterAnotherWithTheirNotices) {
  const struct {
    const char* answer;
    int copies;
  } cases[] = {{"", 1}, {"0", 1}, {"-2", 1}, {"3", 3}, {"2.5", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    m.printer.bytes.clear();
    snapshots.clear();
    // The first request of the second and the third copy.
    snapshotAtRequest({67, 133});
    script(keyboardEntry(TypedLoan{}) + toPrinter("", "", c.answer) +
           std::vector<Step>{{kFormsCompleted, "x"}} + kToMainMenu);
    start();
    std::vector<std::string> copies;
    for (int i = 0; i < c.copies; ++i) copies = copies + oneCopy();
    EXPECT_EQ(joined(printed()), joined(copies));
    if (c.copies < 3) continue;
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(screenRow(snapshots[0], 11),
              "                1 PAYMENT SCHEDULE HAS BEEN PRINTED BY THE PRINTER.");
    EXPECT_EQ(screenRow(snapshots[0], 12),
              "               THE PRINTER IS NOW PRINTING THE 2nd PAYMENT SCHEDULE.");
    EXPECT_EQ(screenRow(snapshots[1], 11),
              "               2 PAYMENT SCHEDULES HAVE BEEN PRINTED BY THE PRINTER.");
    EXPECT_EQ(screenRow(snapshots[1], 12),
              "               THE PRINTER IS NOW PRINTING PAYMENT SCHEDULE No. 3");
    EXPECT_EQ(screenRow(snapshots[1], 25),
              "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU");
  }
}

// The labels stand at the page offset, the text of template lines one column
// further; offsets outside 0-30 are refused with a beep and asked again on
// the next line.
TEST_F(PrintedTest, PageOffsetMovesEveryLine) {
  const struct {
    std::vector<std::string> answers;
    int offset;
  } cases[] = {{{""}, 9}, {{"0"}, 9}, {{"30"}, 30}, {{"12.5"}, 13}, {{"-1", "31", "4.4"}, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers.back());
    m.printer.bytes.clear();
    std::vector<Step> steps = keyboardEntry(TypedLoan{}) + toPrinter("", c.answers[0], "");
    for (std::size_t i = 1; i < c.answers.size(); ++i)
      steps.insert(steps.end() - 2, {kOffsetPrompt, c.answers[i] + "<ret>"});
    const int bellsBefore = m.terminal.bells;
    script(steps + std::vector<Step>{{kFormsCompleted, "x"}} + kToMainMenu);
    start();
    const std::string po(static_cast<std::size_t>(c.offset - 1), ' ');
    const std::vector<std::string> lines = printed();
    ASSERT_EQ(lines.size(), 66u);
    EXPECT_EQ(lines[0], po + std::string(22, ' ') + "SCHEDULE OF MONTHLY PAYMENTS");
    EXPECT_EQ(lines[7].substr(0, c.offset + 27),
              po + "BORROWER: JOHN Q. BORROWER" + std::string(2, ' '));
    EXPECT_EQ(lines[8].substr(0, c.offset + 22), po + std::string(10, ' ') + "12 ELM STREET");
    EXPECT_EQ(lines[21], po + std::string(72, '='));
    EXPECT_EQ(lines[23], po + " FEB 15, 1985    1       788.49       100.00       888.49      "
                              "9,211.51");
    EXPECT_EQ(lines[34], po + std::string(72, '-'));
    EXPECT_EQ(lines[35], po + " TOTALS FOR 1985       9,120.33       653.06     9,773.39  ");
    if (c.answers.size() > 1) {
      EXPECT_EQ(m.terminal.bells - bellsBefore, 2);
      const platform::Screen& asked = shotOf(kOffsetPrompt);
      for (int row : {22, 23, 24})
        EXPECT_EQ(screenRow(asked, row).substr(0, 50),
                  "                         ENTER PAGE OFFSET NUMBER:");
    }
  }
}

// A copy whose last lines bring the count to 65 gets one blank line; one that
// reaches 66 (27 rows and 3 year totals after the header) gets none.
TEST_F(PrintedTest, AFullFormGetsNoFillerLines) {
  const struct {
    int payments;
    std::size_t lines;
    bool blankLast;
  } cases[] = {{26, 66, true}, {27, 66, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payments);
    m.printer.bytes.clear();
    script(keyboardEntry(specifiedPayments(c.payments)) + toPrinter("", "", "2") +
           std::vector<Step>{{kFormsCompleted, "x"}} + kToMainMenu);
    start();
    const std::vector<std::string> lines = printed();
    ASSERT_EQ(lines.size(), 2 * c.lines);
    EXPECT_EQ(lines[c.lines - 1].empty(), c.blankLast);
    EXPECT_EQ(lines[c.lines], "                              SCHEDULE OF MONTHLY PAYMENTS")
        << "the second copy starts on the next form";
  }
}

// A specified payment above about twice the amount leaves no payments: the
// copy still ends as after a last row, with the grand totals of what the
// header shows (here a downpayment in the loan year before the first due
// year), the form filled or the sheet ended, and the completion notice.
TEST_F(PrintedTest, ACopyWithoutPaymentsIsFinishedAsAfterALastRow) {
  TypedLoan loan;
  loan.type = "S";
  loan.gross = "1000";
  loan.termOrPayment = "2500";
  loan.downpayment = "100";
  loan.loanDate = {"12", "15", "1984"};
  loan.firstDue = {"1", "15", "1985"};
  const std::vector<std::string> afterHeader{
      "         Downpayment     X       100.00         X          100.00        900.00",
      "        ------------------------------------------------------------------------",
      "         TOTALS FOR 1984         100.00         0.00       100.00  ",
      "        ------------------------------------------------------------------------",
      "        ========================================================================",
      "         GRAND TOTALS            100.00         0.00       100.00 ",
      "        ========================================================================",
      "",
      "                         >>--> [YOUR NAME OR FIRM GOES HERE] <--<<",
      "                          >>--> [Description/Address No. 1] <--<<",
      "                          >>--> [Description/Address No. 2] <--<<",
  };
  const struct {
    const char* paper;
    const char* completed;
    std::size_t blanks;  // after the preparer lines
    bool outOfPaper;     // at the first header line, then printed again whole
  } cases[] = {{"c", kFormsCompleted, 66 - 23 - 11, false},
               {"s", kSheetCompleted, 50, false},
               {"c", kFormsCompleted, 66 - 23 - 11, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + (c.outOfPaper ? ", out of paper first" : ""));
    m.printer.bytes.clear();
    std::vector<Step> steps = keyboardEntry(loan) + toPrinter(c.paper, "", "");
    if (c.outOfPaper) {
      m.printer.state = PrinterStatus::OutOfPaper;
      m.printer.failuresLeft = 1;
      steps.push_back({kStartPrinting, "x"});
    }
    script(steps + std::vector<Step>{{c.completed, "x"}} + kToMainMenu);
    EXPECT_EQ(start().handedOffTo, "MERIVALC");
    std::vector<std::string> lines = printed();
    ASSERT_EQ(lines.size(), 23 + afterHeader.size() + c.blanks);
    EXPECT_EQ(lines[22],
              "         Loan Amount     X         X            X            X        $1,000.00");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 23, lines.begin() + 34), afterHeader);
    EXPECT_EQ(joined(std::vector<std::string>(lines.begin() + 34, lines.end())),
              joined(blankLines(c.blanks)));
    EXPECT_EQ(con.printerWidth(), 80);
  }
}

// The header and the grand totals of a schedule whose preparer lines differ
// from the defaults: a first line longer than 50 characters is centred left
// of the end of "PREPARED BY:" and moves to the next printer line.
TEST_F(PrintedTest, PreparerLinesAreCentredAndALongFirstOneMovesDown) {
  const struct {
    std::size_t length;
    std::vector<std::string> header;
  } cases[] = {
      // Centred at 9 + 1 + 11 = 21, right after "PREPARED BY:".
      {50, {"        PREPARED BY:" + std::string(50, 'A')}},
      // Centred at 9 + 1 + 10.5, rounded to 21.
      {51, {"        PREPARED BY:" + std::string(51, 'A')}},
      {52, {"        PREPARED BY:", std::string(19, ' ') + std::string(52, 'A')}},
      {72, {"        PREPARED BY:", std::string(9, ' ') + std::string(72, 'A')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    schedule::Merivsch p(con);
    p.record.loan.frequencyCode = PaymentFrequency::Monthly;
    p.preparer.lines = {std::string(c.length, 'A'), "B", "CC"};
    p.print.pageOffset = Single::fromInteger(9);
    p.print.offsetPadding = std::string(9, ' ');
    m.printer.bytes.clear();
    schedule::printScheduleHeader(p);
    const std::vector<std::string> lines = printed();
    ASSERT_GT(lines.size(), 8u);
    for (std::size_t i = 0; i < c.header.size(); ++i) EXPECT_EQ(lines[3 + i], c.header[i]);
    // "B" at 9 + 1 + 35.5 and "CC" at 9 + 1 + 35.
    EXPECT_EQ(lines[3 + c.header.size()], std::string(45, ' ') + "B");
    EXPECT_EQ(lines[4 + c.header.size()], std::string(44, ' ') + "CC");
    EXPECT_EQ(lines[5 + c.header.size()], "");
    EXPECT_EQ(con.printerWidth(), 135);

    m.printer.bytes.clear();
    schedule::printGrandTotals(p, {});
    EXPECT_EQ(joined(printed()),
              joined({"        " + std::string(72, '='),
                      "         GRAND TOTALS              0.00         0.00         0.00 ",
                      "        " + std::string(72, '='), "",
                      std::string(c.length >= 52 ? 9 + (72 - c.length) / 2 : 20, ' ') +
                          std::string(c.length, 'A'),
                      std::string(45, ' ') + "B", std::string(44, ' ') + "CC"}));
    EXPECT_EQ(con.printerWidth(), 80);
  }
}

// The printer fails at one request: the recovery's message on row 18, the
// ready lines drawn again over the screen, and after a key the header again;
// then every line that had not reached the printer, once, and the form filled
// from the header printed again. An interrupted totals block goes on with its
// line that failed; a time-out or a device fault is handled as running out of
// paper.
TEST_F(PrintedTest, PrinterErrorResumesAfterTheHeaderWithNoLineLostOrTwice) {
  const std::vector<std::string> header = oneCopyHeader();
  const std::vector<std::string> body = oneCopyBody();
  const auto bodyFrom = [&](std::size_t line) {
    return std::vector<std::string>(body.begin() + static_cast<long>(line), body.end());
  };
  const auto printedBefore = [&](std::size_t lines) {
    const std::vector<std::string> copy = oneCopy();
    return std::vector<std::string>(copy.begin(), copy.begin() + static_cast<long>(lines));
  };
  const struct {
    const char* name;
    int failingRequest;  // from 1
    PrinterStatus status;
    int failures;  // requests that fail in a row
    const char* copies;
    std::vector<std::string> expected;
  } cases[] = {
      {"the first header line", 1, PrinterStatus::OutOfPaper, 1, "", oneCopy()},
      {"the first header line twice", 1, PrinterStatus::OutOfPaper, 2, "", oneCopy()},
      {"a header line", 9, PrinterStatus::OutOfPaper, 1, "", printedBefore(8) + oneCopy()},
      // 26 + 7 rows + 6 + 4 counted after the header again.
      {"the sixth row", 29, PrinterStatus::OutOfPaper, 1, "",
       printedBefore(28) + header + bodyFrom(5) + blankLines(23)},
      {"the sixth row, timed out", 29, PrinterStatus::Timeout, 1, "",
       printedBefore(28) + header + bodyFrom(5) + blankLines(23)},
      {"the sixth row, a device fault", 29, PrinterStatus::Fault, 1, "",
       printedBefore(28) + header + bodyFrom(5) + blankLines(23)},
      // The totals line and its dash line count 2, then 1 + 3 + 4.
      {"the middle of a year totals block", 36, PrinterStatus::OutOfPaper, 1, "",
       printedBefore(35) + header + bodyFrom(12) + blankLines(30)},
      {"a preparer line after the grand totals", 47, PrinterStatus::OutOfPaper, 1, "",
       printedBefore(46) + header + bodyFrom(23) + blankLines(40)},
      {"the lines that fill the form", 51, PrinterStatus::OutOfPaper, 1, "",
       printedBefore(50) + header + blankLines(40)},
      {"the first line of the second copy", 67, PrinterStatus::OutOfPaper, 1, "2",
       oneCopy() + oneCopy()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m.printer.bytes.clear();
    int requests = 0;
    m.printer.onPrint = [&](PrinterStatus) {
      if (++requests != c.failingRequest - 1) return;
      m.printer.state = c.status;
      m.printer.failuresLeft = c.failures;
    };
    if (c.failingRequest == 1) {
      m.printer.state = c.status;
      m.printer.failuresLeft = c.failures;
    }
    std::vector<Step> steps = keyboardEntry(TypedLoan{}) + toPrinter("", "", c.copies);
    for (int i = 0; i < c.failures; ++i) steps.push_back({kStartPrinting, "x"});
    script(steps + std::vector<Step>{{kFormsCompleted, "x"}} + kToMainMenu);
    EXPECT_EQ(start().handedOffTo, "MERIVALC");
    EXPECT_EQ(joined(printed()), joined(c.expected));
    if (c.copies[0] != '\0') continue;
    EXPECT_TRUE(screenTextIs(
        shotOf(kStartPrinting),
        "\n\n\n\n\n\n\n\n\n\n"
        "                 MAKE SURE PRINTER IS READY AND PAPER IS INSERTED\n"
        "\n"
        "                  >>----> PUSH ANY KEY TO START PRINTING <----<<\n"
        "\n\n\n\n" +
            std::string(kPrinterMessage) +
            "\n\n\n\n\n\n\n"
            "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n"));
  }
}

// The form events MERIVSCH notes for a printer file's forms log, each by the
// line of the printout it stands before: the job where the paper was lined up
// (the ready screen, also after a printer error), and each new sheet (the
// page change, and the next copy after a completed one).
TEST_F(PrintedTest, TheJobAndEachNewSheetAreMarkedWhereTheyBegin) {
  using platform::FormEvent;
  using Marks = std::vector<std::pair<std::size_t, FormEvent>>;
  const std::size_t sheetCopy = 112 + 33 + 12 + 7 + 50;
  const struct {
    const char* name;
    TypedLoan loan;
    std::vector<Step> printing;
    int failingRequest;  // 0: none
    Marks expected;      // lines printed before each mark, and its event
  } cases[] = {
      {"three copies on continuous forms",
       TypedLoan{},
       toPrinter("", "", "3") + std::vector<Step>{{kFormsCompleted, "x"}},
       0,
       {{0, FormEvent::PaperLinedUp}}},
      {"two copies on single sheets",
       specifiedPayments(60),
       toPrinter("s", "", "2") +
           std::vector<Step>{
               {kNewSheet, "x"}, {kSheetCompleted, "x"}, {kNewSheet, "x"}, {kSheetCompleted, "x"}},
       0,
       {{0, FormEvent::PaperLinedUp},
        {106, FormEvent::NewSheet},
        {sheetCopy, FormEvent::NewSheet},
        {sheetCopy + 106, FormEvent::NewSheet}}},
      {"the paper lined up again after a printer error",
       TypedLoan{},
       toPrinter("", "", "") + std::vector<Step>{{kStartPrinting, "x"}, {kFormsCompleted, "x"}},
       29,
       {{0, FormEvent::PaperLinedUp}, {28, FormEvent::PaperLinedUp}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m.printer.bytes.clear();
    m.printer.marks.clear();
    int requests = 0;
    m.printer.onPrint = [&](PrinterStatus) {
      if (++requests != c.failingRequest - 1) return;
      m.printer.state = PrinterStatus::OutOfPaper;
      m.printer.failuresLeft = 1;
    };
    script(keyboardEntry(c.loan) + c.printing + kToMainMenu);
    EXPECT_EQ(start().handedOffTo, "MERIVALC");
    Marks marks;
    for (const auto& mark : m.printer.marks)
      marks.emplace_back(printedLines(m.printer.bytes.substr(0, mark.at)).size(), mark.event);
    EXPECT_EQ(marks, c.expected);
  }
}

// F1 while printing drops the copies still to come and asks for the
// destination again; F3 goes to the save question and F5 to the main menu.
// Each acts before the next line is printed.
TEST_F(PrintedTest, FunctionKeysWhilePrinting) {
  const struct {
    const char* key;
    std::vector<Step> then;
    const char* handedOffTo;
  } cases[] = {
      {"<f1>",
       {{kDestinationPrompt, "s<ret>"}, {">>----> PUSH ANY KEY TO CONTINUE <----<<", "<f5>"}},
       "MERIVALC"},
      {"<f3>", kToMainMenu, "MERIVALC"},
      {"<f5>", {}, "MERIVALC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    m.printer.bytes.clear();
    int requests = 0;
    m.printer.onPrint = [&](PrinterStatus) {
      if (++requests == 30) m.terminal.type(c.key);
    };
    script(keyboardEntry(TypedLoan{}) + toPrinter("", "", "3") + c.then);
    EXPECT_EQ(start().handedOffTo, c.handedOffTo);
    const std::vector<std::string> copy = oneCopy();
    EXPECT_EQ(joined(printed()), joined({copy.begin(), copy.begin() + 30}));
  }
}

// LPT1 a printer file with write-behind, as the program has it, on a disk
// that fills up part-way through the eighth row. With disk space reserved
// ahead, that row is refused at once: the bytes are those of a printer taking
// each line as it comes (the header again before the eighth row). On a file
// system that cannot reserve, the failure is found only when the held copy is
// written, at the end of its grand totals: every line before that was taken,
// so the lines not through are written first after the recovery's key, then
// the header again, and the form is filled after it. Each line once either way.
TEST_F(PrintedTest, APrinterFileOnADiskThatFillsUpGetsEachLineOnce) {
  const std::vector<std::string> copy = oneCopy();
  const std::vector<std::string> first30(copy.begin(), copy.begin() + 30);
  const std::vector<std::string> body = oneCopyBody();
  const std::vector<std::string> headerAndBody = oneCopyHeader() + body;
  const struct {
    bool reserveSpace;
    std::vector<std::string> expected;  // after the 30 lines that fit
  } cases[] = {
      {true,
       oneCopyHeader() + std::vector<std::string>(body.begin() + 7, body.end()) + blankLines(25)},
      // The header again counts 26 lines: 40 fill the form.
      {false, std::vector<std::string>(headerAndBody.begin() + 30, headerAndBody.end()) +
                  oneCopyHeader() + blankLines(40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reserveSpace ? "space reserved ahead" : "no space reserved");
    testing::SmallFilesystem disk(8192);
    if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small file system";
    // One page for the filler, one for LPT1: what it holds, 30 lines, and 10
    // bytes of the next.
    ASSERT_TRUE(disk.fill("filler", 4096));
    const std::string before(4096 - printedBytes(first30).size() - 10, 'o');
    const std::string lpt1 = disk.path() + "/LPT1";
    { std::ofstream(lpt1, std::ios::binary) << before; }
    platform::FilePrinter printer(lpt1, platform::WriteBehind{.reserveSpace = c.reserveSpace});
    Console onFile(platform::Devices{m.terminal, printer, m.clock, m.launcher, m.drives});
    script(keyboardEntry(TypedLoan{}) + toPrinter("", "", "") +
           std::vector<Step>{{kStartPrinting, "x"}, {kFormsCompleted, "x"}} + kToMainMenu);
    // Room is made while the recovery waits at the ready lines.
    m.terminal.onEmpty = [&, step = m.terminal.onEmpty](platform::FakeTerminal& t) {
      if (t.shown.text().find(kPrinterMessage) != std::string::npos)
        std::filesystem::remove(disk.path() + "/filler");
      step(t);
    };
    EXPECT_EQ(start([&] { return schedule::run(onFile); }).handedOffTo, "MERIVALC");
    EXPECT_EQ(joined(printedLines(readFile(lpt1).substr(before.size()))),
              joined(first30 + c.expected));
  }
}

}  // namespace
}  // namespace vel

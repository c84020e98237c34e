// The printed parameter sheet: its exact bytes for each payment type, the
// printer width of 135 while it prints, and a printer that is not ready.
#include <gtest/gtest.h>

#include "calculator/merivalc_fixture.hpp"

namespace vel {
namespace {

// The lines as printed, each ended with CR LF.
std::string printed(std::initializer_list<const char*> lines) {
  std::string out;
  // An empty string still gets its CR LF, so the three empty entries that end each sheet stand for
  // three blank lines.
  for (const char* line : lines) out += std::string(line) + "\r\n";
  return out;
}

// 2 spaces, 16 equal signs, a space, 46 characters of heading, a space and 16 equal signs make 82
// characters, 84 with the CR LF.
const char* const kTop =
    "  ================ YOU HAVE ENTERED THE FOLLOWING LOAN PARAMETERS ================";
const char* const kSides =
    "  |                                                                              |";
const char* const kPaymentsHeading =
    "  |                                         AMOUNT OF THE PERIODIC PAYMENTS      |";
const char* const kRule =
    "  ================================================================================";

// The amounts follow from 12 % a year taken as 1 % a month: 10,000 * 0.01 / (1 - 1.01^-60) =
// 222.44. All three tests compare with this sheet or count its lines, so a changed line here
// affects each of them.
const std::string kLevelSheet = printed(
    {kTop, kSides,
     "        GROSS LOAN AMOUNT:    $10,000.00    TYPE OF LOAN PAYMENT : LEVEL              ",
     "         Less DOWNPAYMENT: -        0.00    FREQUENCY OF PAYMENTS: MONTHLY              ",
     "  |       NET LOAN AMOUNT:    $10,000.00                                         |",
     kPaymentsHeading,
     "        ANNUAL INTEREST RATE:  12.000 %             ALL PAYMENTS =      $222.44   ",
     "        LOAN TERM IN YEARS  :   5.00        TOTAL PAYMENTS NECESSARY              ",
     "  |     LOAN TERM IN MONTHS :   60          TO FULLY AMORTIZE LOAN :  60         |", kRule,
     "  EXPLANATORY NOTE:",
     "    THESE PARAMETERS PRODUCE A COMPUTED LEVEL MONTHLY PAYMENT OF      $222.44",
     "    AND  60 MONTHLY PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.", kRule, "", "",
     ""});

// One run: a label for failure messages, the keys that enter the loan, and everything the printer
// must have received by the end.
struct SheetCase {
  const char* name;
  std::vector<std::string> entry;  // frequency, type, amounts
  std::string bytes;
};

class ParameterSheetTest : public testing::MerivalcTest {
 protected:
  // Runs the program from start to exit with the loan's keys set between fixed menu answers. The
  // option prompt comes up twice, answered by 14 and then 15, so a test can compare the screen
  // before and after the printing. A prompt too many or too few shows up as a wrong exit code or
  // as keys left over.
  void printSheet(std::vector<std::string> entry) {
    std::vector<std::string> keys{"a<ret>", "a<ret>"};
    keys.insert(keys.end(), entry.begin(), entry.end());
    keys.insert(keys.end(), {"14<ret>", "15<ret>", "x<ret>"});
    answer(keys);
    auto r = start();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(usedTheWholeScript());
  }
};

TEST_F(ParameterSheetTest, ExactBytesForEachPaymentType) {
  // Decreasing: 12,000 over 12 months repays 1,000 a month; the first interest is 1 % of 12,000,
  // giving 1,120, and each later payment is 10 less, down to 1,010. Specified: the payment of 300
  // is entered where the others give the years, 1,500 less 500 down leaves 1,000, and 3 months
  // print as 0.25 years.
  const SheetCase cases[] = {
      {"level", {"m<ret>", "l<ret>", "10000<ret>", "12<ret>", "5<ret>", "<ret>"}, kLevelSheet},
      {"decreasing",
       {"m<ret>", "d<ret>", "12000<ret>", "12<ret>", "1<ret>", "<ret>"},
       printed(
           {kTop, kSides,
            "        GROSS LOAN AMOUNT:    $12,000.00    TYPE OF LOAN PAYMENT : DECREASING         "
            "     ",
            "         Less DOWNPAYMENT: -        0.00    FREQUENCY OF PAYMENTS: MONTHLY            "
            "  ",
            "  |       NET LOAN AMOUNT:    $12,000.00                                         |",
            kPaymentsHeading,
            "        ANNUAL INTEREST RATE:  12.000 %           INITIAL PAYMENT:    $1,120.00   ",
            "        LOAN TERM IN YEARS  :   1.00        TOTAL PAYMENTS NECESSARY              ",
            "  |     LOAN TERM IN MONTHS :   12          TO FULLY AMORTIZE LOAN :  12         |",
            kRule, "  EXPLANATORY NOTE:PARAMETERS EQUAL AN INITIAL MONTHLY PAYMENT OF    $1,120.00",
            "    EACH PAYMENT WILL DECREASE    $10.00 FROM THE AMOUNT OF THE PREVIOUS PAYMENT",
            "    THROUGHOUT THE LOAN TERM. THE FINAL PAYMENT AMOUNT WILL BE    $1,010.00.", kRule,
            "", "", ""})},
      {"specified",
       {"m<ret>", "s<ret>", "1500<ret>", "0<ret>", "300<ret>", "500<ret>"},
       printed(
           {kTop, kSides,
            "        GROSS LOAN AMOUNT:     $1,500.00    TYPE OF LOAN PAYMENT : SPECIFIED          "
            "    ",
            "         Less DOWNPAYMENT: -      500.00    FREQUENCY OF PAYMENTS: MONTHLY            "
            "  ",
            "  |       NET LOAN AMOUNT:     $1,000.00                                         |",
            kPaymentsHeading,
            "        ANNUAL INTEREST RATE:   0.000 %             ALL PAYMENTS =      $300.00   ",
            "        LOAN TERM IN YEARS  :   0.25        TOTAL PAYMENTS NECESSARY              ",
            "  |     LOAN TERM IN MONTHS :    3          TO FULLY AMORTIZE LOAN :   3         |",
            kRule, "  EXPLANATORY NOTE: THESE PARAMETERS PRODUCE A SPECIFIED LEVEL MONTHLY PAYMENT",
            "    OF      $300.00 PAYABLE OVER A LOAN TERM OF  0.25 YEARS WHICH IS    3 MONTHS;",
            "    AND   3 MONTHLY PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.", kRule, "",
            "", ""})},
  };
  for (const SheetCase& c : cases) {
    // The cases share one fixture, so its records are emptied to let the comparisons below see
    // this run alone.
    m.printer.bytes.clear();
    m.printer.marks.clear();
    waits.clear();
    printSheet(c.entry);
    EXPECT_EQ(m.printer.bytes, c.bytes) << c.name;
    // The wide setting must not outlast the sheet: the width is back at 80 once the program has
    // ended.
    EXPECT_EQ(con.printerWidth(), 80) << c.name;
    // The sheet is a print job of its own, from the top of a form.
    EXPECT_EQ(m.printer.marks,
              (std::vector<platform::FakePrinter::Mark>{{0, platform::FormEvent::PaperLinedUp}}))
        << c.name;
  }
}

TEST_F(ParameterSheetTest, EightyCharacterLinesGetNoExtraLineEndAndTheScreenStays) {
  printSheet({"m<ret>", "l<ret>", "10000<ret>", "12<ret>", "5<ret>", "<ret>"});
  // The 82-character rules would be broken after 80 characters at the normal width.
  EXPECT_EQ(m.printer.bytes.substr(0, 84), std::string(kTop) + "\r\n");
  std::size_t lineEnds = 0;
  // Stepping by 2 moves past the CR LF just found. The loop's own position variable hides the
  // fixture's at() only until the loop ends, so the calls below reach the fixture again.
  for (std::size_t at = 0; (at = m.printer.bytes.find("\r\n", at)) != std::string::npos; at += 2)
    ++lineEnds;
  // Ten lines through the first full rule, three of note, the closing rule and three blank lines
  // make 17. Breaking the long lines at 80 would raise the count.
  EXPECT_EQ(lineEnds, 17u) << "one line end per printed line, none added";
  EXPECT_TRUE(at(testing::prompt::kOption, 1) == at(testing::prompt::kOption, 0))
      << "shown again without a change";
}

TEST_F(ParameterSheetTest, PrinterOutOfPaperRetriesTheLineUntilItIsPrinted) {
  m.printer.state = platform::PrinterStatus::OutOfPaper;
  // Two tries fail and the third succeeds, which is what lets the retrying end.
  m.printer.failuresLeft = 2;
  std::vector<std::string> during;
  // Set before the run, because printSheet returns only after the program has exited. Taking off
  // the current wait gives the steps waited before it, so the test holds at 0 and 3500: the
  // message is read once as each pause begins, even if a pause is made of several shorter waits.
  m.clock.onWait = [&](long steps) {
    if ((m.clock.waitedSteps - steps) % 3500 == 0)
      during.push_back(testing::rowText(con.screen(), 12));
  };
  printSheet({"m<ret>", "l<ret>", "10000<ret>", "12<ret>", "5<ret>", "<ret>"});
  EXPECT_EQ(m.printer.bytes, kLevelSheet) << "the failed line printed once, whole";
  const std::string message =
      "THE PRINTER IS EITHER NOT TURNED ON OR IS OUT OF PAPER-CHECK PRINTER-TRY AGAIN!";
  EXPECT_EQ(during, (std::vector<std::string>{message, message}));
  // One pause of 3500 steps for each failed try and no other waiting in the whole run; the modulo
  // above relies on this.
  EXPECT_EQ(m.clock.waitedSteps, 2 * 3500);
  EXPECT_EQ(m.terminal.bells, 2);
  // Row 12 is where the message stood, so finding the note's text there shows that the row was
  // restored and not just blanked.
  EXPECT_EQ(testing::rowText(at(testing::prompt::kOption, 1), 12).substr(0, 30),
            "  THESE PARAMETERS PRODUCE A C")
      << "the note is shown again after the message was cleared";
}

}  // namespace
}  // namespace vel

// MERIVSCH on a real terminal, in tmux: reached from MERIVALC's choice B, a
// monthly loan typed in, its schedule read to the end, and back to MERIVALC;
// printing to a printer that fails; a loan printed in two copies, saved on
// drive B, and after F1 retrieved and shown with the rows that were printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <vector>

#include "loan/loan_file.hpp"
#include "platform/fake.hpp"
#include "schedule/merivsch_terminal.hpp"
#include "schedule/printed_golden.hpp"
#include "support/files.hpp"
#include "support/held_hand_off.hpp"
#include "support/screen_golden.hpp"
#include "support/small_filesystem.hpp"
#include "support/tmux.hpp"
#include "support/wait.hpp"

namespace vel {
namespace {

namespace fs = std::filesystem;
using testing::TmuxSession;
using vel::testing::readFile;

// The payment rows among `lines` (a due date at column `indent` + 1), each
// once, in order, trailing blanks dropped.
std::vector<std::string> paymentRows(const std::vector<std::string>& lines, int indent) {
  const std::regex row(" {" + std::to_string(indent) + "}[A-Z]{3} [ 0-9]{2}, [0-9]{4} .*");
  std::vector<std::string> rows;
  for (std::string line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (std::regex_match(line, row) && std::find(rows.begin(), rows.end(), line) == rows.end())
      rows.push_back(line);
  }
  return rows;
}

using MerivschTerminal = testing::RealTerminalTest;

TEST_F(MerivschTerminal, FromMerivalcThroughAMonthlyScheduleAndBack) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC", "MERIVSCH");
  // MERIVALC runs from a folder of its own whose MERIVSCH waits for a line on
  // a FIFO before it starts the real one, so that the loading notice can be read.
  const testing::HeldHandOff handOff(fs::path(data.path()) / "programs", "MERIVALC", "MERIVSCH",
                                     testing::HeldHandOff::Then::StartsTheProgram);
  TmuxSession t(handOff.start(), env());
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (A,B,C,D or X):")) << t.capture();
  t.sendKeys("b Enter");
  ASSERT_TRUE(t.waitFor(" LOADING PROGRAM - PLEASE STAND BY")) << t.capture();
  EXPECT_NE(t.capture().find("\n                       LOADING PROGRAM - PLEASE STAND BY"),
            std::string::npos);
  handOff.go();

  ASSERT_NO_FATAL_FAILURE(typeMonthlyLoan(t));
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (S or P):")) << t.capture();
  t.sendKeys("s Enter");

  ASSERT_TRUE(t.waitFor("MONTHLY PAYMENT AMOUNT:  $888.49")) << t.capture();
  ASSERT_TRUE(t.waitFor(">>----> PUSH ANY KEY TO CONTINUE <----<<")) << t.capture();
  const std::string header = t.capture();
  EXPECT_NE(header.find("    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO "
                        "MAIN MENU"),
            std::string::npos)
      << header;
  t.sendKeys("x");
  ASSERT_TRUE(t.waitFor("    TOTALS FOR 1985        9,120.33       653.06     9,773.39"))
      << t.capture();
  ASSERT_TRUE(t.waitFor(">>----> PUSH ANY KEY TO CONTINUE <----<<")) << t.capture();
  t.sendKeys("Space");
  ASSERT_TRUE(t.waitFor("    GRAND TOTALS          10,000.00       661.86    10,661.86"))
      << t.capture();
  ASSERT_TRUE(t.waitFor(">>----> PUSH ANY KEY TO CONTINUE <----<<")) << t.capture();
  EXPECT_NE(t.capture().find("     JAN 15, 1986   12       879.67         8.80       888.47"),
            std::string::npos);
  t.sendKeys("Enter");
  ASSERT_TRUE(t.waitFor("ON A DISK FOR FUTURE USE ? (Y/N)")) << t.capture();
  t.sendKeys("n Enter");
  ASSERT_TRUE(t.waitFor("(Y/F1/N)?")) << t.capture();
  t.sendKeys("n Enter");

  ASSERT_TRUE(t.waitFor("BEGINNING MAIN MENU")) << t.capture();
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (A,B,C,D or X):")) << t.capture();
  t.sendKeys("x Enter");
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
  EXPECT_TRUE(t.normalModeFlagsOff().empty()) << t.sttyAfterExit();
}

// LPT1 is /dev/full (through a link): the first line printed fails with "no
// space", the recovery's message shows on row 18 under the ready lines drawn
// again; the link then points at a file, and after a key the whole copy
// reaches it, each line once.
TEST_F(MerivschTerminal, PrintingToAFullDeviceRecoversOnceThePrinterIsBack) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVSCH");
  const fs::path link = fs::path(data.path()) / "printer";
  const fs::path paper = fs::path(data.path()) / "paper";
  fs::create_symlink("/dev/full", link);
  TmuxSession t(program("MERIVSCH"), env({{"VELLANTORO_LPT1", link.string()}}));
  ASSERT_NO_FATAL_FAILURE(typeMonthlyLoan(t));
  ASSERT_NO_FATAL_FAILURE(startPrinting(t));

  ASSERT_TRUE(t.waitFor("OUT OF PAPER-CHECK PRINTER-TRY AGAIN!")) << t.capture();
  const std::vector<std::string> rows = testing::splitRows(t.capture());
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[10], "                 MAKE SURE PRINTER IS READY AND PAPER IS INSERTED");
  EXPECT_EQ(rows[12], "                  >>----> PUSH ANY KEY TO START PRINTING <----<<");
  EXPECT_EQ(rows[17],
            "THE PRINTER IS EITHER NOT TURNED ON OR IS OUT OF PAPER-CHECK PRINTER-TRY AGAIN!");
  EXPECT_EQ(rows[24],
            "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU");

  fs::remove(link);
  fs::create_symlink(paper, link);
  t.sendKeys("x");
  ASSERT_TRUE(t.waitFor("THE PRINTING OF THE PAYMENT SCHEDULE(S) IS COMPLETED")) << t.capture();
  EXPECT_EQ(readFile(paper), testing::printedBytes(testing::oneCopy()));
  t.sendKeys("x");
  ASSERT_TRUE(t.waitFor("ON A DISK FOR FUTURE USE ? (Y/N)")) << t.capture();
}

// LPT1 is a file on a disk that fills up part-way through the eighth row: the
// part of the row that fitted is taken back, the recovery shows its message,
// room is made, and after a key the header is printed again and the schedule
// goes on with the eighth row. The file holds what it held before and every
// line once.
TEST_F(MerivschTerminal, PrintingToADiskThatFillsUpGoesOnWithTheLineThatFailed) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVSCH");
  testing::SmallFilesystem disk(8192);
  if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small file system";
  // One page for the filler, one for LPT1: what it holds, 30 lines, and 10
  // bytes of the next.
  ASSERT_TRUE(disk.fill("filler", 4096));
  const std::vector<std::string> copy = testing::oneCopy();
  const std::vector<std::string> first(copy.begin(), copy.begin() + 30);
  const std::string before(4096 - testing::printedBytes(first).size() - 10, 'o');
  const fs::path lpt1 = fs::path(disk.path()) / "LPT1";
  { std::ofstream(lpt1, std::ios::binary) << before; }
  TmuxSession t(program("MERIVSCH"), env({{"VELLANTORO_LPT1", lpt1.string()}}));
  ASSERT_NO_FATAL_FAILURE(typeMonthlyLoan(t));
  ASSERT_NO_FATAL_FAILURE(startPrinting(t));
  ASSERT_TRUE(t.waitFor("OUT OF PAPER-CHECK PRINTER-TRY AGAIN!")) << t.capture();
  EXPECT_EQ(readFile(lpt1), before + testing::printedBytes(first));
  fs::remove(fs::path(disk.path()) / "filler");
  t.sendKeys("x");
  ASSERT_TRUE(t.waitFor("THE PRINTING OF THE PAYMENT SCHEDULE(S) IS COMPLETED")) << t.capture();
  // 26 for the header again, the rows from the eighth on 5, the year totals
  // 6 and the grand totals 4: 25 lines fill the form.
  const std::vector<std::string> body = testing::oneCopyBody();
  EXPECT_EQ(readFile(lpt1), before + testing::printedBytes(first) +
                                testing::printedBytes(testing::oneCopyHeader()) +
                                testing::printedBytes({body.begin() + 7, body.end()}) +
                                testing::printedBytes(testing::blankLines(25)));
  t.sendKeys("x");
  ASSERT_TRUE(t.waitFor("ON A DISK FOR FUTURE USE ? (Y/N)")) << t.capture();
}

TEST_F(MerivschTerminal, PrintedTwiceSavedOnBThenRetrievedAfterF1WithTheSameRows) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC", "MERIVSCH");
  TmuxSession t(program("MERIVSCH"), env());
  ASSERT_NO_FATAL_FAILURE(typeMonthlyLoan(t));
  ASSERT_NO_FATAL_FAILURE(startPrinting(t, "2"));
  ASSERT_TRUE(t.waitFor("THE PRINTING OF THE PAYMENT SCHEDULE(S) IS COMPLETED")) << t.capture();
  t.sendKeys("Space");

  // Saved on drive B as LOAN1; F1 at the closing menu starts the program again.
  ASSERT_NO_FATAL_FAILURE(testing::playInTmux(
      t, {{testing::kSavePrompt, "y<ret>"},
          {"ENTER DISK DRIVE WHERE FILE IS TO BE SAVED (A,B,C,or D):", "B<ret>"},
          {"ENTER FILE NAME:", "LOAN1<ret>"},
          {"(Y/F1/N)?", "<f1><ret>"}}));
  const std::string saved = readFile(fs::path(data.drive('B')) / "LOAN1");
  EXPECT_EQ(saved.size(), 457u);
  EXPECT_TRUE(decodeLoanRecord(saved).isLoanFile());

  // Retrieved by choice B and shown on the screen.
  ASSERT_NO_FATAL_FAILURE(
      testing::playInTmux(t, {{testing::kSourcePrompt, "b<ret>"},
                              {"ENTER DISK DRIVE WHERE FILE IS LOCATED (A,B,C,or D):", "<ret>"}}));
  ASSERT_TRUE(t.waitFor("DIRECTORY LISTING OF FILES ON THE <B> DRIVE:")) << t.capture();
  EXPECT_NE(t.capture().find("\nLOAN1\n"), std::string::npos) << t.capture();
  ASSERT_NO_FATAL_FAILURE(
      testing::playInTmux(t, {{"ON THE DIRECTORY OF THIS DISK DRIVE? (Y/N):", "y<ret>"},
                              {"ENTER FILE NAME:", "LOAN1<ret>"},
                              {testing::kDestinationPrompt, "s<ret>"}}));
  std::vector<std::string> shown;
  for (const char* last : {"MONTHLY PAYMENT AMOUNT:  $888.49", "TOTALS FOR 1985", "GRAND TOTALS"}) {
    ASSERT_TRUE(t.waitFor(last)) << t.capture();
    ASSERT_TRUE(t.waitFor(">>----> PUSH ANY KEY TO CONTINUE <----<<")) << t.capture();
    const std::vector<std::string> rows = testing::splitRows(t.capture());
    shown.insert(shown.end(), rows.begin(), rows.end());
    t.sendKeys("Space");
  }
  ASSERT_GE(shown.size(), 6u);
  EXPECT_EQ(shown[5], "    BORROWER: JOHN Q. BORROWER            DATE OF LOAN: JANUARY 15, 1985");

  // Both printed copies hold the twelve rows the screen shows, at the page
  // offset of 9 instead of the screen's column 5.
  const std::vector<std::string> printed =
      testing::printedLines(readFile(fs::path(data.path()) / "LPT1"));
  ASSERT_EQ(printed.size(), 2 * 66u);
  const std::vector<std::string> first(printed.begin(), printed.begin() + 66);
  EXPECT_EQ(first, std::vector<std::string>(printed.begin() + 66, printed.end()));
  std::vector<std::string> printedRows;
  for (const std::string& row : paymentRows(first, 9)) printedRows.push_back(row.substr(4));
  ASSERT_EQ(printedRows.size(), 12u);
  EXPECT_EQ(paymentRows(shown, 5), printedRows);

  ASSERT_NO_FATAL_FAILURE(
      testing::playInTmux(t, {{testing::kSavePrompt, "n<ret>"}, {"(Y/F1/N)?", "n<ret>"}}));
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (A,B,C,D or X):")) << t.capture();
  t.sendKeys("x Enter");
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
}

// The preparer lines of the data folder's preparer.txt, in the header under
// "PREPARED BY:" and after the grand totals, centred as the built-in ones are
// (a first line of 52 characters goes on to the next line, one of 80 starts
// left of the rows) and in the PC's character set; without the file, the
// copy's bytes are those of the built-in lines.
TEST_F(MerivschTerminal, PrintedWithThePreparerLinesOfTheDataFolder) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVSCH");
  const std::string fiftyTwo = "FIRST NATIONAL LENDING AND TRUST COMPANY OF ILLINOIS";
  const std::string eighty(80, '=');
  // The built-in copy with its preparer lines replaced by `preparer`.
  const auto withPreparer = [](const std::vector<std::string>& preparer) {
    std::vector<std::string> header = testing::oneCopyHeader();
    header.erase(header.begin() + 3, header.begin() + 6);
    header.insert(header.begin() + 3, preparer.begin(), preparer.end());
    std::vector<std::string> body = testing::oneCopyBody();
    body.erase(body.end() - 3, body.end());
    body.insert(body.end(), preparer.end() - 3, preparer.end());
    header.insert(header.end(), body.begin(), body.end());
    const std::vector<std::string> blanks = testing::blankLines(66 - 26 - 12 - 6 - 4);
    header.insert(header.end(), blanks.begin(), blanks.end());
    return header;
  };
  const std::string third = std::string(35, ' ') +
                            "\x90"
                            "COLE DE CR\x90"
                            "DIT, 12 \xAB";
  const struct {
    const char* what;
    std::optional<std::string> file;
    std::vector<std::string> copy;
  } cases[] = {
      {"no file", std::nullopt, testing::oneCopy()},
      {"three lines",
       fiftyTwo + "\n" + eighty +
           "\n\xC3\x89"
           "COLE DE CR\xC3\x89"
           "DIT, 12 \xC2\xBD\n",
       withPreparer({"        PREPARED BY:", std::string(19, ' ') + fiftyTwo,
                     std::string(5, ' ') + eighty, third})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::TempDataFolder home;
    if (c.file) std::ofstream(home.path() + "/preparer.txt", std::ios::binary) << *c.file;
    TmuxSession t(program("MERIVSCH"),
                  {{"VELLANTORO_HOME", home.path()}, {"VELLANTORO_STEP_US", "0"}});
    ASSERT_NO_FATAL_FAILURE(typeMonthlyLoan(t));
    ASSERT_NO_FATAL_FAILURE(startPrinting(t));
    ASSERT_TRUE(t.waitFor("THE PRINTING OF THE PAYMENT SCHEDULE(S) IS COMPLETED")) << t.capture();
    EXPECT_EQ(testing::printedLines(readFile(fs::path(home.path()) / "LPT1")), c.copy);
  }
}

// A run ended by SIGTERM in the middle of a long printout (30 copies of a
// schedule of 32,767 payments to a printer file): the file then holds what the
// printer had taken, up to a line end, and nothing else: the start of the
// copies a whole run prints, each line once. The terminal is given back.
TEST_F(MerivschTerminal, ASignalInTheMiddleOfAPrintoutLeavesWhatWasPrintedWhole) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVSCH");
  const std::vector<const char*> manyPayments = {"3276700", "0", "100", ""};
  const auto printTo = [&](const fs::path& lpt1) {
    return std::make_unique<TmuxSession>(program("MERIVSCH"),
                                         env({{"VELLANTORO_LPT1", lpt1.string()}}));
  };
  const fs::path whole = fs::path(data.path()) / "whole";
  const fs::path cut = fs::path(data.path()) / "cut";
  {
    auto t = printTo(whole);
    ASSERT_NO_FATAL_FAILURE(typeMonthlyLoan(*t, "s", manyPayments));
    ASSERT_NO_FATAL_FAILURE(startPrinting(*t));
    ASSERT_TRUE(t->waitFor("THE PRINTING OF THE PAYMENT SCHEDULE(S) IS COMPLETED")) << t->capture();
  }
  const std::string copy = readFile(whole);
  ASSERT_GT(copy.size(), 3000000u);

  // A copy prints in some tens of milliseconds: enough copies that the
  // signal comes well before the end.
  constexpr std::size_t kCopies = 30;
  auto t = printTo(cut);
  ASSERT_NO_FATAL_FAILURE(typeMonthlyLoan(*t, "s", manyPayments));
  const int pid = t->programPid();
  ASSERT_GT(pid, 0);
  ASSERT_NO_FATAL_FAILURE(startPrinting(*t, std::to_string(kCopies)));
  // The signal goes as soon as the printer file holds more than one copy,
  // looked at every millisecond: a notice on the screen, read through tmux, can
  // come and go between two looks on a busy machine.
  const auto pastTheFirstCopy = [&] {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(cut, ec);
    return !ec && size > copy.size();
  };
  ASSERT_TRUE(
      testing::eventually(pastTheFirstCopy, testing::kPatience, std::chrono::milliseconds(1)))
      << t->capture();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(t->waitForExit()) << t->capture();
  EXPECT_EQ(t->exitStatus(), 128 + SIGTERM);
  EXPECT_TRUE(t->normalModeFlagsOff().empty()) << t->sttyAfterExit();

  const std::string printed = readFile(cut);
  ASSERT_GT(printed.size(), copy.size()) << "the first copy is whole";
  ASSERT_LT(printed.size(), kCopies * copy.size()) << "the signal came before the end";
  EXPECT_TRUE(printed.ends_with("\r\n"));
  // What was printed is the start of the copies.
  for (std::size_t at = 0; at < printed.size(); at += copy.size()) {
    const std::size_t length = std::min(copy.size(), printed.size() - at);
    ASSERT_EQ(printed.compare(at, length, copy, 0, length), 0)
        << "in copy " << at / copy.size() + 1;
  }
}

}  // namespace
}  // namespace vel

// MERIVALC's error recovery: messages, places, pauses and ways out by error number.
#include <gtest/gtest.h>

#include "calculator/merivalc_fixture.hpp"
#include "console/files.hpp"
#include "support/files.hpp"

namespace vel {
namespace {

using vel::testing::readFile;

class RecoveryTest : public testing::ConsoleTest {
 protected:
  calculator::Merivalc p{con};
  void install() {
    con.setErrorHandler([this](Console&) { return calculator::recoverFromError(p); });
  }
};

const char* const kPrinterMessage =
    "THE PRINTER IS EITHER NOT TURNED ON OR IS OUT OF PAPER-CHECK PRINTER-TRY AGAIN!";

TEST_F(RecoveryTest, PrinterOutOfPaperRetriesUntilThePrinterWorks) {
  install();
  for (int r = 10; r <= 14; ++r) con.writeAt(r, 1, "SCREEN TEXT " + std::to_string(r));
  m.printer.state = platform::PrinterStatus::OutOfPaper;
  m.printer.failuresLeft = 2;
  std::vector<std::string> duringPauses;
  m.clock.onWait = [&](long) {
    if (m.clock.waitedSteps % 3500 == 100)
      duringPauses.push_back(testing::rowText(con.screen(), 12));
  };
  con.printItems(Target::Printer, {PrintItem("   LOAN AMOUNT", Separator::End)});
  EXPECT_EQ(m.printer.bytes, "   LOAN AMOUNT\r\n");
  EXPECT_EQ(duringPauses, (std::vector<std::string>{kPrinterMessage, kPrinterMessage}));
  EXPECT_EQ(m.clock.waitedSteps, 2 * 3500);
  EXPECT_EQ(m.terminal.bells, 2);
  for (int r = 11; r <= 13; ++r) EXPECT_EQ(row(r), "") << r;
  EXPECT_EQ(row(10), "SCREEN TEXT 10");
  EXPECT_EQ(row(14), "SCREEN TEXT 14");
}

TEST_F(RecoveryTest, EveryPrinterStateGetsThePrinterMessageAndTheRetry) {
  install();
  for (auto state : {platform::PrinterStatus::Timeout, platform::PrinterStatus::Fault,
                     platform::PrinterStatus::OutOfPaper}) {
    SCOPED_TRACE(static_cast<int>(state));
    m.printer.bytes.clear();
    m.clock.waitedSteps = 0;
    m.terminal.bells = 0;
    m.printer.state = state;
    m.printer.failuresLeft = 1;
    std::string during;
    m.clock.onWait = [&](long) {
      if (during.empty()) during = row(12);
    };
    con.printItems(Target::Printer, {PrintItem("X", Separator::End)});
    EXPECT_EQ(m.printer.bytes, "X\r\n");
    EXPECT_EQ(during, kPrinterMessage);
    EXPECT_EQ(m.clock.waitedSteps, 3500);
    EXPECT_EQ(m.terminal.bells, 1);
  }
}

TEST_F(RecoveryTest, TypeMismatchShowsTheDataMessageAndRetries) {
  install();
  int tries = 0;
  std::string during;
  m.clock.onWait = [&](long) {
    if (during.empty()) during = row(12);
  };
  con.statement([&] {
    if (++tries == 1) raise(ErrorCode::TypeMismatch);
  });
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(during, "      YOU HAVE MADE AN ERROR IN ENTERING DATA - SEE EXAMPLES - TRY AGAIN!");
  EXPECT_EQ(m.clock.waitedSteps, 2500);
}

TEST_F(RecoveryTest, DivisionByZeroShowsTheGeneralMessageAndRestartsAtTheMainMenu) {
  std::vector<int> places;
  auto result = runProgram([&](int place) {
    places.push_back(place);
    if (places.size() == 2) con.endProgram();
    install();
    con.locate(15, 1);
    con.statement([] { (void)(Double::fromInteger(1) / Double()); });
    ADD_FAILURE() << "the recovery should have restarted the program";
  });
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(places, (std::vector<int>{calculator::kStartUp, calculator::kStartUp}));
  EXPECT_EQ(row(15), "AN ERROR HAS BEEN MADE-TRY AGAIN!-PROGRAM WILL RETURN TO BEGINNING MENU.");
  EXPECT_EQ(m.clock.waitedSteps, 2500);
}

TEST_F(RecoveryTest, FileNotFoundBelowTheScreenGoesOnTheLastRow) {
  install();
  p.listingRow = 24;
  p.fileName = "GONE";
  deleteFile(con, "A:GONE");
  EXPECT_EQ(testing::rowText(m.terminal.shown, 25),
            "   THERE ARE NO FILES ON THIS DISK OR THE FILE <GONE> CANNOT BE FOUND.");
  EXPECT_EQ(m.clock.waitedSteps, 2000);
}

TEST_F(RecoveryTest, ErrorInsideTheRecoveryEndsTheProgram) {
  auto result = runProgram([&](int) {
    install();
    // The printer message's pause fails: a second error is not trapped.
    m.clock.onWait = [](long) { raise(ErrorCode::DeviceFault); };
    m.printer.state = platform::PrinterStatus::OutOfPaper;
    con.printItems(Target::Printer, {PrintItem("X", Separator::End)});
  });
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(row(14).substr(0, 21), "Device Fault in line ");
}

}  // namespace
}  // namespace vel

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/printer.hpp"
#include "support/small_filesystem.hpp"

namespace vel {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kOneMessage = {
    "THE PRINTER IS EITHER NOT TURNED ON OR IS OUT OF PAPER-CHECK PRINTER-TRY AGAIN!"};

// LPT1 is a link to /dev/full (out of paper) until the first pause of the
// recovery, when it is pointed at a real file: the sheet then prints complete.
// The printer is as the programs have it: a printer file gets its lines in
// one write at the end of the sheet.
TEST(RecoveryWithTheFilePrinter, ParameterSheetOutOfPaperThenPrinterBack) {
  platform::FakeMachine m;
  platform::TempDataFolder data;
  const fs::path lpt1 = fs::path(data.path()) / "LPT1";
  const fs::path paper = fs::path(data.path()) / "paper";
  fs::create_symlink("/dev/full", lpt1);
  platform::FilePrinter printer(lpt1.string(), platform::WriteBehind{});
  testing::SheetRun run = testing::runPrintingTheSheet(m, printer, [&] {
    fs::remove(lpt1);
    fs::create_symlink(paper, lpt1);
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.messages, kOneMessage);
  EXPECT_EQ(readFile(paper), testing::referenceSheet()) << "the failed line printed whole, once";
}

// The spooler reading the FIFO goes away after the second line of the sheet
// and is back by the end of the recovery's pause.
TEST(RecoveryWithTheFilePrinter, ParameterSheetToAFifoWhoseReaderGoesAndComesBack) {
  platform::FakeMachine m;
  platform::TempDataFolder data;
  const std::string fifo = data.path() + "/spool";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string spooled;
  auto drain = [&] {
    char buf[4096];
    for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;)
      spooled.append(buf, static_cast<std::size_t>(n));
  };
  struct Spooler : platform::Printer {
    platform::FilePrinter real;
    std::function<void()> beforeThird;
    int requests = 0;
    explicit Spooler(const std::string& path) : real(path, platform::WriteBehind{}) {}
    platform::PrinterStatus print(std::string_view request) override {
      if (++requests == 3) beforeThird();
      return real.print(request);
    }
    platform::PrinterStatus status() override { return real.status(); }
    platform::PrinterStatus flush() override { return real.flush(); }
    void idle() override { real.idle(); }
  } printer(fifo);
  printer.beforeThird = [&] {
    drain();
    close(reader);
    reader = -1;
  };
  testing::SheetRun run = testing::runPrintingTheSheet(m, printer, [&] {
    if (reader < 0) reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  });
  drain();
  close(reader);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.messages, kOneMessage) << "a time-out is a printer problem";
  EXPECT_EQ(spooled, testing::referenceSheet()) << "the sheet whole, each line once";
  // The loan entered is still there after the recovery.
  EXPECT_NE(run.afterPrinting.text().find("10,000.00"), std::string::npos)
      << run.afterPrinting.text();
}

// The disk holding LPT1 fills up part-way through a line of the sheet, and has
// room again by the end of the recovery's pause: the file then holds what it
// held before and each line of the sheet once, byte for byte. A small file
// system gives "no space" (out of paper); without the right to mount one, a
// file size limit cuts the write short the same way (a device fault). With
// disk space reserved ahead, the line that does not fit fails; without (a file
// system that cannot reserve), the sheet is held whole and its end, where the
// printer width is set back, fails: the retry writes the lines not through.
TEST(RecoveryWithTheFilePrinter, ParameterSheetOnADiskThatFillsUpMidLine) {
  for (const bool reserveSpace : {true, false}) {
    SCOPED_TRACE(reserveSpace ? "space reserved ahead" : "no space reserved");
    platform::FakeMachine m;
    platform::TempDataFolder data;
    testing::SmallFilesystem disk(8192);
    const std::string before(4000, 'o');
    std::string lpt1;
    std::function<void()> makeRoom;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct sigaction oldXfsz {};
    if (disk.mounted()) {
      // One page for the filler, one for LPT1: its 4000 bytes and 96 more.
      ASSERT_TRUE(disk.fill("filler", 4096));
      lpt1 = disk.path() + "/LPT1";
      makeRoom = [&] { fs::remove(disk.path() + "/filler"); };
    } else {
      lpt1 = data.path() + "/LPT1";
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigaction(SIGXFSZ, &ignore, &oldXfsz);
      rlimit small = saved;
      small.rlim_cur = 4096;
      setrlimit(RLIMIT_FSIZE, &small);
      makeRoom = [&] { setrlimit(RLIMIT_FSIZE, &saved); };
    }
    { std::ofstream(lpt1, std::ios::binary) << before; }
    platform::FilePrinter printer(lpt1, platform::WriteBehind{.reserveSpace = reserveSpace});
    testing::SheetRun run = testing::runPrintingTheSheet(m, printer, makeRoom);
    if (!disk.mounted()) {
      setrlimit(RLIMIT_FSIZE, &saved);
      sigaction(SIGXFSZ, &oldXfsz, nullptr);
    }
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messages, kOneMessage);
    EXPECT_EQ(readFile(lpt1), before + testing::referenceSheet());
  }
}

}  // namespace
}  // namespace vel

// MERIVALC's error recovery: messages, places, pauses and ways out by error number.
#include <gtest/gtest.h>

#include "calculator/merivalc_fixture.hpp"
#include "console/files.hpp"

namespace vel {
namespace {

class RecoveryTest : public testing::ConsoleTest {
 protected:
  merivalc::Merivalc p{con};
  void install() {
    con.setErrorHandler([this](Console&) { return merivalc::recoverFromError(p); });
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

TEST_F(RecoveryTest, DeviceFaultIsTreatedAsThePrinterToo) {
  install();
  m.printer.state = platform::PrinterStatus::Fault;
  m.printer.failuresLeft = 1;
  con.printItems(Target::Printer, {PrintItem("X", Separator::End)});
  EXPECT_EQ(m.printer.bytes, "X\r\n");
  EXPECT_EQ(m.clock.waitedSteps, 3500);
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
  EXPECT_EQ(places, (std::vector<int>{merivalc::kStartUp, merivalc::kStartUp}));
  EXPECT_EQ(row(15), "AN ERROR HAS BEEN MADE-TRY AGAIN!-PROGRAM WILL RETURN TO BEGINNING MENU.");
  EXPECT_EQ(m.clock.waitedSteps, 2500);
}

TEST_F(RecoveryTest, OtherPrinterErrorsAreGeneralErrors) {
  std::vector<int> places;
  m.printer.state = platform::PrinterStatus::Timeout;
  runProgram([&](int place) {
    places.push_back(place);
    if (places.size() == 2) con.endProgram();
    install();
    con.printItems(Target::Printer, {PrintItem("X", Separator::End)});
  });
  EXPECT_EQ(places.size(), 2u);
  EXPECT_EQ(row(1), "AN ERROR HAS BEEN MADE-TRY AGAIN!-PROGRAM WILL RETURN TO BEGINNING MENU.");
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

#include <filesystem>
#include <fstream>

#include "platform/printer.hpp"

namespace vel {
namespace {

// LPT1 is a link to /dev/full (out of paper) until the first pause of the
// recovery, when it is pointed at a real file: the sheet then prints complete.
TEST(RecoveryWithTheFilePrinter, ParameterSheetOutOfPaperThenPrinterBack) {
  namespace fs = std::filesystem;
  platform::FakeMachine m;
  platform::TempDataFolder data;
  const fs::path lpt1 = fs::path(data.path()) / "LPT1";
  const fs::path paper = fs::path(data.path()) / "paper";
  fs::create_symlink("/dev/full", lpt1);
  platform::FilePrinter printer(lpt1.string());
  Console con(platform::Devices{m.terminal, printer, m.clock, m.launcher, m.drives});
  std::vector<std::string> keys = {"a<ret>",     "a<ret>",  "m<ret>", "l<ret>",
                                   "10000<ret>", "12<ret>", "5<ret>", "<ret>",
                                   "14<ret>",    "15<ret>", "x<ret>"};
  std::size_t next = 0;
  m.terminal.onEmpty = [&](platform::FakeTerminal& t) {
    if (next < keys.size()) t.type(keys[next++]);
  };
  std::string message;
  m.clock.onWait = [&](long) {
    if (!message.empty()) return;
    message = testing::rowText(con.screen(), 12);
    fs::remove(lpt1);
    fs::create_symlink(paper, lpt1);
  };
  EXPECT_EQ(merivalc::run(con), 0);
  EXPECT_EQ(message,
            "THE PRINTER IS EITHER NOT TURNED ON OR IS OUT OF PAPER-CHECK PRINTER-TRY AGAIN!");
  EXPECT_EQ(m.clock.waitedSteps, 3500);
  std::ifstream in(paper, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string first =
      "  ================ YOU HAVE ENTERED THE FOLLOWING LOAN PARAMETERS ================\r\n";
  ASSERT_GE(bytes.size(), first.size());
  EXPECT_EQ(bytes.substr(0, first.size()), first) << "the failed line is printed whole";
  EXPECT_EQ(bytes.find(first, 1), std::string::npos) << "and only once";
  EXPECT_NE(bytes.find("ALL PAYMENTS =      $222.44"), std::string::npos);
}

}  // namespace
}  // namespace vel

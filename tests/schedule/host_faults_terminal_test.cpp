// MERIVSCH on a real terminal against what the host does to its files: a
// file-size limit on the printer file and on the drive, a save ended by a
// signal, a read-only loan file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loan/loan_file.hpp"
#include "platform/fake.hpp"
#include "schedule/merivsch_terminal.hpp"
#include "schedule/printed_golden.hpp"
#include "support/file_size_limit.hpp"
#include "support/files.hpp"
#include "support/loan_file_fixture.hpp"
#include "support/process.hpp"
#include "support/screen_golden.hpp"
#include "support/tmux.hpp"
#include "support/wait.hpp"

namespace vel {
namespace {

using vel::testing::readFile;

namespace fs = std::filesystem;
using testing::ScopedFileSizeLimit;
using testing::TmuxSession;

class MerivschHostFaults : public testing::RealTerminalTest {
 protected:
  void SetUp() override { SKIP_WITHOUT_REAL_TERMINAL("MERIVSCH"); }

  // MERIVSCH in tmux, with the files it writes limited to `limit` bytes when given.
  std::unique_ptr<TmuxSession> start(std::optional<std::uint64_t> limit = std::nullopt) {
    if (!limit) return std::make_unique<TmuxSession>(program("MERIVSCH"), env());
    // The tmux server started in the scope keeps the limit, and so does the
    // program it runs; the test's own process gets its own limit back. (The
    // session's own files, written in the scope, are well below 2 KB.)
    ScopedFileSizeLimit scoped(*limit);
    EXPECT_TRUE(scoped.applied());
    return std::make_unique<TmuxSession>(program("MERIVSCH"), env());
  }

  // The failed save of LOAN1 on drive B told on the screen, with `error`.
  static void expectLoan1NotSaved(TmuxSession& t, const std::string& error) {
    ASSERT_TRUE(t.waitFor("PRESS ANY KEY TO CONTINUE")) << t.capture();
    const std::vector<std::string> rows = testing::splitRows(t.capture());
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[11], "            THE FILE <LOAN1> COULD NOT BE SAVED ON THE <B> DRIVE.");
    EXPECT_EQ(rows[12], "            " + error);
  }

  // The names in drive B, hidden ones too.
  std::vector<std::string> driveB() const { return vel::testing::namesIn(data.drive('B')); }
};

// A printer file at the file-size limit is a printer out of paper: the
// program is not ended, LPT1 holds the lines that fitted whole, and once the
// limit is raised a key goes on with the printout to its end.
TEST_F(MerivschHostFaults, APrinterFileAtTheFileSizeLimitGetsThePrinterMessageAndTheRetry) {
  const fs::path lpt1 = fs::path(data.path()) / "LPT1";
  auto t = start(2048);
  ASSERT_NO_FATAL_FAILURE(typeMonthlyLoan(*t));
  ASSERT_NO_FATAL_FAILURE(startPrinting(*t));
  ASSERT_TRUE(t->waitFor("OUT OF PAPER-CHECK PRINTER-TRY AGAIN!")) << t->capture();
  const std::string cut = readFile(lpt1);
  const std::string copy = testing::printedBytes(testing::oneCopy());
  EXPECT_LE(cut.size(), 2048u);
  EXPECT_GT(cut.size(), 1024u);
  EXPECT_TRUE(cut.ends_with("\r\n"));
  EXPECT_TRUE(copy.starts_with(cut)) << "the lines that fitted, each whole and once";

  ASSERT_TRUE(ScopedFileSizeLimit::setFor(t->programPid(), std::nullopt));
  t->sendKeys("x");
  ASSERT_TRUE(t->waitFor("THE PRINTING OF THE PAYMENT SCHEDULE(S) IS COMPLETED")) << t->capture();
  const std::string printed = readFile(lpt1);
  const std::vector<std::string> body = testing::oneCopyBody();
  const std::string end = testing::printedBytes({body.end() - 7, body.end()});
  EXPECT_TRUE(printed.starts_with(cut));
  EXPECT_NE(printed.find(end, cut.size()), std::string::npos)
      << "the grand totals and the preparer lines after the retry";
  t->sendKeys("x");
  EXPECT_TRUE(t->waitFor("ON A DISK FOR FUTURE USE ? (Y/N)")) << t->capture();
}

// A save that meets the file-size limit is a save that failed: its message
// with the error, the old file as it was and nothing beside it; the save
// question comes again, and once the limit is raised the loan is saved.
TEST_F(MerivschHostFaults, ASaveAtTheFileSizeLimitIsToldAndTheLoanIsKept) {
  // Beyond the limit, so that the copy of the old bytes the new file starts with fails.
  const std::string old(5000, 'o');
  data.write('B', "LOAN1", old);
  auto t = start(4096);
  ASSERT_NO_FATAL_FAILURE(typeMonthlyLoan(*t));
  ASSERT_NO_FATAL_FAILURE(saveFromTheScreenSchedule(*t, "B", "LOAN1"));
  ASSERT_NO_FATAL_FAILURE(expectLoan1NotSaved(*t, "ERROR 57: Device I/O Error"));
  EXPECT_EQ(readFile(fs::path(data.drive('B')) / "LOAN1"), old);
  EXPECT_EQ(driveB(), std::vector<std::string>{"LOAN1"});

  ASSERT_TRUE(ScopedFileSizeLimit::setFor(t->programPid(), std::nullopt));
  t->sendKeys("x");
  ASSERT_NO_FATAL_FAILURE(saveAgain(*t, "B", "LOAN1"));
  ASSERT_TRUE(t->waitFor("(Y/F1/N)?")) << t->capture();
  const std::string saved = readFile(fs::path(data.drive('B')) / "LOAN1");
  EXPECT_EQ(saved.size(), 5000u) << "the record over the old bytes, which it keeps after it";
  EXPECT_TRUE(decodeLoanRecord(saved.substr(0, 457)).isLoanFile());
  EXPECT_EQ(driveB(), std::vector<std::string>{"LOAN1"});
}

// A save ended from outside in the middle of copying a large old file (the
// loan record, then a hole up to 1 GiB): SIGTERM's handler removes the new
// file being written; after SIGKILL, which has none, the next program to start
// removes it. The old file stays as it was either way.
TEST_F(MerivschHostFaults, ASaveEndedBySigtermOrSigkillLeavesNoFileAfterTheNextStart) {
  constexpr std::uintmax_t kOldSize = std::uintmax_t{1} << 30;
  const fs::path loan1 = fs::path(data.drive('B')) / "LOAN1";
  const std::string record = testing::loanFileFixture();
  data.write('B', "LOAN1", record);
  fs::resize_file(loan1, kOldSize);
  struct stat before {};
  ASSERT_EQ(stat(loan1.c_str(), &before), 0);

  for (int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    auto t = start();
    ASSERT_NO_FATAL_FAILURE(typeMonthlyLoan(*t));
    ASSERT_NO_FATAL_FAILURE(saveFromTheScreenSchedule(*t, "B", "LOAN1"));
    // Stopped as soon as the new file has bytes, so that the signal comes in
    // the middle of the copy.
    const pid_t pid = t->programPid();
    ASSERT_GT(pid, 0);
    fs::path replacement;
    const auto written = [&] {
      for (const auto& e : fs::directory_iterator(data.drive('B'))) {
        std::error_code ec;
        if (e.path().filename() != "LOAN1" && fs::file_size(e.path(), ec) > 0 && !ec)
          replacement = e.path();
      }
      return !replacement.empty();
    };
    ASSERT_TRUE(testing::eventually(written, testing::kPatience, std::chrono::milliseconds(1)))
        << t->capture();
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    ASSERT_LT(fs::file_size(replacement), kOldSize) << "stopped before the copy was done";
    ASSERT_EQ(kill(pid, sig), 0);
    kill(pid, SIGCONT);
    ASSERT_TRUE(t->waitForExit()) << t->capture();
    EXPECT_EQ(t->exitStatus(), 128 + sig);
    if (sig == SIGTERM) {
      EXPECT_EQ(driveB(), std::vector<std::string>{"LOAN1"}) << "removed as the program ended";
    } else {
      EXPECT_TRUE(fs::exists(replacement)) << "nothing runs at SIGKILL";
    }

    const testing::ProgramRun next = testing::runProgram({program("MERIVSCH")}, "", env());
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(driveB(), std::vector<std::string>{"LOAN1"}) << "nothing left after the next start";
    struct stat after {};
    ASSERT_EQ(stat(loan1.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    std::ifstream in(loan1, std::ios::binary);
    std::string start(record.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, record);
  }
}

// Saving over a loan file whose mode makes it read-only, in a drive folder
// that can be written, is refused as a write-protected disk is, also for root:
// the file stays as it was, and the loan is saved under another name.
TEST_F(MerivschHostFaults, SavingOverAReadOnlyLoanFileIsWriteProtectedAndTheLoanIsKept) {
  const fs::path loan1 = fs::path(data.drive('B')) / "LOAN1";
  data.write('B', "LOAN1", "OLD LOAN");
  fs::permissions(loan1, fs::perms(0444));
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(typeMonthlyLoan(*t));
  ASSERT_NO_FATAL_FAILURE(saveFromTheScreenSchedule(*t, "B", "LOAN1"));
  ASSERT_NO_FATAL_FAILURE(expectLoan1NotSaved(*t, "ERROR 70: Disk Write Protect"));
  EXPECT_EQ(readFile(loan1), "OLD LOAN");
  EXPECT_EQ(fs::status(loan1).permissions(), fs::perms(0444));
  EXPECT_EQ(driveB(), std::vector<std::string>{"LOAN1"});

  t->sendKeys("x");
  ASSERT_NO_FATAL_FAILURE(saveAgain(*t, "B", "LOAN2"));
  ASSERT_TRUE(t->waitFor("(Y/F1/N)?")) << t->capture();
  EXPECT_TRUE(decodeLoanRecord(readFile(fs::path(data.drive('B')) / "LOAN2")).isLoanFile());
  EXPECT_EQ(readFile(loan1), "OLD LOAN");
}

}  // namespace
}  // namespace vel

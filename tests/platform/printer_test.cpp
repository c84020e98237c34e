#include "platform/printer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/fake.hpp"
#include "support/small_filesystem.hpp"
#include "support/write_calls.hpp"

namespace vel::platform {
namespace {

namespace fs = std::filesystem;

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Everything a non-blocking reader can read now.
std::string readAvailable(int fd) {
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<std::size_t>(n));
  return out;
}

// A request whose bytes tell where in it they stand.
std::string numberedBytes(std::size_t size) {
  std::string s;
  for (std::size_t i = 0; i < size; ++i)
    s.push_back(static_cast<char>('A' + (i * 7 + i / 26) % 26));
  return s;
}

const std::string kLine = std::string(135, '-') + "\r\n";

TEST(FilePrinter, AppendsEachRequestUnchangedInOneWrite) {
  TempDataFolder data;
  const std::string file = data.path() + "/LPT1";
  const std::string fifo = data.path() + "/fifo";
  { std::ofstream(file) << "old\r\n"; }
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::string bytes = std::string(
                                "LINE\r\n\x1b"
                                "E\x0c",
                                8) +
                            std::string(1, '\0') + "\xff";

  FilePrinter toFile(file), toFifo(fifo);
  EXPECT_EQ(toFile.status(), PrinterStatus::Ready);
  EXPECT_EQ(toFile.print(bytes), PrinterStatus::Ready);
  EXPECT_EQ(toFifo.print(bytes), PrinterStatus::Ready);
  EXPECT_EQ(contents(file), "old\r\n" + bytes);
  EXPECT_EQ(readAvailable(reader), bytes);
  EXPECT_EQ(toFile.print(""), PrinterStatus::Ready);

  if (vel::testing::writeCallsSoFar() < 0) GTEST_SKIP() << "no write count in /proc/self/io";
  for (FilePrinter* printer : {&toFile, &toFifo}) {
    const long before = vel::testing::writeCallsSoFar();
    EXPECT_EQ(printer->print(kLine), PrinterStatus::Ready);
    EXPECT_EQ(vel::testing::writeCallsSoFar() - before, 1)
        << printer->path() << ": one write per request";
  }
  EXPECT_EQ(readAvailable(reader), kLine);
  close(reader);
}

TEST(FilePrinter, FailuresGiveThePrinterStatus) {
  TempDataFolder data;
  std::string fifo = data.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Row {
    std::string path;
    PrinterStatus expected;
  };
  const Row rows[] = {
      {"/dev/full", PrinterStatus::OutOfPaper},
      {fifo, PrinterStatus::Timeout},  // no reader
      {data.path() + "/missing/LPT1", PrinterStatus::Fault},
      {data.drive('A'), PrinterStatus::Fault},  // a folder
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    FilePrinter printer(r.path);
    EXPECT_EQ(printer.status(), r.expected);
    EXPECT_EQ(printer.print("A\r\n"), r.expected);
    EXPECT_EQ(printer.print("A\r\n"), r.expected);  // stays failed, opened afresh each time
  }
  EXPECT_FALSE(fs::exists(data.path() + "/missing"));
}

TEST(FilePrinter, AFifoWorksOnceItHasAReaderAndTimesOutWhenItGoes) {
  TempDataFolder data;
  std::string fifo = data.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  FilePrinter printer(fifo);
  EXPECT_EQ(printer.print("x"), PrinterStatus::Timeout);

  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(printer.status(), PrinterStatus::Ready);
  EXPECT_EQ(printer.print("AB\r\n"), PrinterStatus::Ready);
  EXPECT_EQ(readAvailable(reader), "AB\r\n");

  close(reader);  // the spooler went away: EPIPE, not SIGPIPE
  EXPECT_EQ(printer.print("y"), PrinterStatus::Timeout);
  EXPECT_EQ(printer.status(), PrinterStatus::Timeout);
}

// A file that fills up part-way through a request: what the request wrote is
// cut off again, and the retry, once there is room, prints it whole and once.
void expectCutBackThenPrintedOnce(const std::string& path, PrinterStatus full,
                                  const std::function<void()>& makeRoom) {
  const std::string before = contents(path);
  const std::string line = numberedBytes(300) + "\r\n";
  FilePrinter printer(path);
  EXPECT_EQ(printer.print(line), full);
  EXPECT_EQ(contents(path), before) << "the part written is taken back";
  EXPECT_EQ(printer.print(line), full);
  EXPECT_EQ(contents(path), before);
  makeRoom();
  EXPECT_EQ(printer.print(line), PrinterStatus::Ready);
  EXPECT_EQ(printer.print("NEXT\r\n"), PrinterStatus::Ready);
  EXPECT_EQ(contents(path), before + line + "NEXT\r\n");
}

TEST(FilePrinter, ADiskFullPartWayThroughARequestTakesBackWhatItWrote) {
  // Two pages: one for the filler, one for LPT1, which holds 4000 bytes already,
  // so the line fills its page and then finds no space.
  vel::testing::SmallFilesystem disk(8192);
  if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small file system here";
  ASSERT_TRUE(disk.fill("filler", 4096));
  const std::string path = disk.path() + "/LPT1";
  { std::ofstream(path, std::ios::binary) << std::string(4000, 'o'); }
  expectCutBackThenPrintedOnce(path, PrinterStatus::OutOfPaper,
                               [&] { fs::remove(disk.path() + "/filler"); });
}

TEST(FilePrinter, AFileSizeLimitPartWayThroughARequestTakesBackWhatItWrote) {
  TempDataFolder data;
  const std::string path = data.path() + "/LPT1";
  { std::ofstream(path, std::ios::binary) << "old\r\n"; }
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);  // the write then fails with EFBIG
  rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  expectCutBackThenPrintedOnce(path, PrinterStatus::Fault,
                               [&] { setrlimit(RLIMIT_FSIZE, &saved); });
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);
}

TEST(FilePrinter, BytesAFifoTookBeforeItsReaderWentAreNotSentAgain) {
  TempDataFolder data;
  const std::string fifo = data.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Longer than the pipe holds at once, so it goes in more than one write.
  const std::string request = numberedBytes(20000);
  FilePrinter printer(fifo);

  int first = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(first, 0);
  fcntl(first, F_SETPIPE_SZ, 4096);
  // The spooler reads the first 1000 bytes and goes away.
  std::string firstRead;
  std::thread spooler([&] {
    while (firstRead.size() < 1000) {
      pollfd p{first, POLLIN, 0};
      poll(&p, 1, 5000);
      char buf[1000];
      ssize_t n = read(first, buf, 1000 - firstRead.size());
      if (n <= 0) break;
      firstRead.append(buf, static_cast<std::size_t>(n));
    }
    close(first);
  });
  const PrinterStatus failed = printer.print(request);
  spooler.join();
  EXPECT_EQ(failed, PrinterStatus::Timeout);
  EXPECT_EQ(firstRead, request.substr(0, 1000));

  int second = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(second, 0);
  EXPECT_EQ(printer.print(request), PrinterStatus::Ready);
  const std::string rest = readAvailable(second);
  // Only what the pipe had not taken: the rest of the request, nothing twice.
  EXPECT_GT(rest.size(), 0u);
  EXPECT_LE(rest.size(), request.size() - 1000);
  EXPECT_EQ(rest, request.substr(request.size() - rest.size()));
  // A request that does not repeat the failed one is sent whole.
  EXPECT_EQ(printer.print("AB"), PrinterStatus::Ready);
  EXPECT_EQ(readAvailable(second), "AB");
  close(second);
}

TEST(FilePrinter, Lpt1PathComesFromTheEnvironmentOrTheDataFolder) {
  const char* old = std::getenv("VELLANTORO_LPT1");
  std::string saved = old ? old : "";
  unsetenv("VELLANTORO_LPT1");
  EXPECT_EQ(lpt1Path("/data/vel"), "/data/vel/LPT1");
  EXPECT_EQ(lpt1Path("/data/vel/"), "/data/vel/LPT1");
  setenv("VELLANTORO_LPT1", "", 1);
  EXPECT_EQ(lpt1Path("/data/vel"), "/data/vel/LPT1");
  setenv("VELLANTORO_LPT1", "/dev/usb/lp0", 1);
  EXPECT_EQ(lpt1Path("/data/vel"), "/dev/usb/lp0");
  if (old)
    setenv("VELLANTORO_LPT1", saved.c_str(), 1);
  else
    unsetenv("VELLANTORO_LPT1");
}

}  // namespace
}  // namespace vel::platform

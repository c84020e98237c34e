#include "platform/printer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "platform/fake.hpp"
#include "platform/terminal.hpp"
#include "support/file_size_limit.hpp"
#include "support/files.hpp"
#include "support/small_filesystem.hpp"
#include "support/write_calls.hpp"

namespace vel::platform {
namespace {

using vel::testing::readFile;

namespace fs = std::filesystem;
using vel::testing::ScopedFileSizeLimit;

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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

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
  EXPECT_EQ(readFile(file), "old\r\n" + bytes);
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
  const std::string before = readFile(path);
  const std::string line = numberedBytes(300) + "\r\n";
  FilePrinter printer(path);
  EXPECT_EQ(printer.print(line), full);
  EXPECT_EQ(readFile(path), before) << "the part written is taken back";
  EXPECT_EQ(printer.print(line), full);
  EXPECT_EQ(readFile(path), before);
  makeRoom();
  EXPECT_EQ(printer.print(line), PrinterStatus::Ready);
  EXPECT_EQ(printer.print("NEXT\r\n"), PrinterStatus::Ready);
  EXPECT_EQ(readFile(path), before + line + "NEXT\r\n");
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
  std::optional<ScopedFileSizeLimit> limit;
  limit.emplace(100, ScopedFileSizeLimit::OwnWrites::FailWithEfbig);
  ASSERT_TRUE(limit->applied());
  // A file at the limit has no room, as a full disk has none: out of paper.
  expectCutBackThenPrintedOnce(path, PrinterStatus::OutOfPaper, [&] { limit.reset(); });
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

// Lines of `width` characters and CR LF, numbered so that each is told apart.
std::vector<std::string> numberedLines(int count, std::size_t width = 40) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    std::string line = "LINE " + std::to_string(i) + " ";
    line.resize(width, '.');
    lines.push_back(line + "\r\n");
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines, std::size_t from = 0,
                   std::size_t to = std::string::npos) {
  std::string bytes;
  for (std::size_t i = from; i < std::min(to, lines.size()); ++i) bytes += lines[i];
  return bytes;
}

TEST(FilePrinterWriteBehind, HoldsRequestsToAFileAndWritesThemInOneWriteWhenFlushed) {
  TempDataFolder data;
  const std::string file = data.path() + "/LPT1";
  { std::ofstream(file) << "old\r\n"; }
  const std::vector<std::string> lines = numberedLines(200);
  {
    FilePrinter printer(file, WriteBehind{});
    for (const std::string& line : lines) ASSERT_EQ(printer.print(line), PrinterStatus::Ready);
    EXPECT_EQ(readFile(file), "old\r\n") << "held until flushed";
    const long beforeFlush = vel::testing::writeCallsSoFar();
    EXPECT_EQ(printer.flush(), PrinterStatus::Ready);
    const long afterFlush = vel::testing::writeCallsSoFar();
    EXPECT_EQ(readFile(file), "old\r\n" + joined(lines));
    // (Under the address sanitizer the count is not ours alone: its runtime
    // writes to a pipe of its own to probe memory in calls it watches.)
    if (beforeFlush >= 0 && !kAddressSanitizer) {
      EXPECT_EQ(afterFlush - beforeFlush, 1) << "all of them in one write";
    }
    printer.idle();
    EXPECT_EQ(fs::file_size(file), 5 + joined(lines).size());
    EXPECT_EQ(printer.print("LAST\r\n"), PrinterStatus::Ready);
  }
  EXPECT_EQ(readFile(file), "old\r\n" + joined(lines) + "LAST\r\n") << "written at destruction";
  // No disk space is left reserved beyond the end once the printer is gone.
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_LE(st.st_blocks * 512, 16 * 1024);
}

TEST(FilePrinterWriteBehind, AFifoOrDeviceStillGetsEachRequestAtOnce) {
  TempDataFolder data;
  const std::string fifo = data.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  FilePrinter toFifo(fifo, WriteBehind{});
  for (const std::string& line : numberedLines(3)) {
    EXPECT_EQ(toFifo.print(line), PrinterStatus::Ready);
    EXPECT_EQ(readAvailable(reader), line);
  }
  close(reader);
  FilePrinter toFull("/dev/full", WriteBehind{});
  EXPECT_EQ(toFull.print("A\r\n"), PrinterStatus::OutOfPaper) << "refused at once";
}

TEST(FilePrinterWriteBehind, WritesWhatItHoldsBeforeARequestThatWouldNotFit) {
  TempDataFolder data;
  const std::string file = data.path() + "/LPT1";
  const std::vector<std::string> lines = numberedLines(10, 98);  // 100 bytes each
  FilePrinter printer(file, WriteBehind{.capacity = 450});
  for (int i = 0; i < 4; ++i) ASSERT_EQ(printer.print(lines[i]), PrinterStatus::Ready);
  EXPECT_EQ(readFile(file), "");
  ASSERT_EQ(printer.print(lines[4]), PrinterStatus::Ready);
  EXPECT_EQ(readFile(file), joined(lines, 0, 4)) << "the four held, the fifth now held";
  // A request longer than the buffer goes at once, after those held.
  const std::string longRequest = numberedBytes(1000);
  ASSERT_EQ(printer.print(longRequest), PrinterStatus::Ready);
  EXPECT_EQ(readFile(file), joined(lines, 0, 5) + longRequest);
  ASSERT_EQ(printer.print(lines[5]), PrinterStatus::Ready);
  ASSERT_EQ(printer.flush(), PrinterStatus::Ready);
  EXPECT_EQ(readFile(file), joined(lines, 0, 5) + longRequest + lines[5]);
}

// With the space reserved ahead, a disk that fills up refuses the very request
// that does not fit: what was held before it is written, and nothing is left
// to fail later.
TEST(FilePrinterWriteBehind, ADiskThatFillsUpRefusesTheRequestThatDoesNotFit) {
  vel::testing::SmallFilesystem disk(8192);
  if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small file system here";
  ASSERT_TRUE(disk.fill("filler", 4096));
  const std::string path = disk.path() + "/LPT1";
  // Room for 96 bytes more: two lines of 42 fit, the third does not.
  const std::string before(4000, 'o');
  { std::ofstream(path, std::ios::binary) << before; }
  const std::vector<std::string> lines = numberedLines(4);
  FilePrinter printer(path, WriteBehind{});
  EXPECT_EQ(printer.print(lines[0]), PrinterStatus::Ready);
  EXPECT_EQ(printer.print(lines[1]), PrinterStatus::Ready);
  EXPECT_EQ(printer.print(lines[2]), PrinterStatus::OutOfPaper);
  EXPECT_EQ(readFile(path), before + lines[0] + lines[1]);
  EXPECT_EQ(printer.print(lines[2]), PrinterStatus::OutOfPaper);
  EXPECT_EQ(printer.flush(), PrinterStatus::Ready);
  EXPECT_EQ(readFile(path), before + lines[0] + lines[1]);
  fs::remove(disk.path() + "/filler");
  EXPECT_EQ(printer.print(lines[2]), PrinterStatus::Ready);
  EXPECT_EQ(printer.print(lines[3]), PrinterStatus::Ready);
  EXPECT_EQ(printer.flush(), PrinterStatus::Ready);
  EXPECT_EQ(readFile(path), before + joined(lines));
}

// Without space reserved ahead (a file system that cannot reserve, or a file
// size limit it does not know of), a write of held requests can fail part-way:
// the file is cut back to the first request not through whole, and from there
// they stay held; the next print fails, taking nothing, until they can be
// written, and then they come first, each once.
TEST(FilePrinterWriteBehind, AWriteOfHeldRequestsFailingPartWayKeepsThoseNotThroughWhole) {
  const std::vector<std::string> lines = numberedLines(6);  // 42 bytes each
  const std::string before(4000, 'o');                      // room for 96 more: 2 lines and 12
  const auto check = [&](const std::string& path, PrinterStatus full,
                         const std::function<void()>& makeRoom) {
    { std::ofstream(path, std::ios::binary) << before; }
    FilePrinter printer(path, WriteBehind{.reserveSpace = false});
    for (const std::string& line : lines) ASSERT_EQ(printer.print(line), PrinterStatus::Ready);
    EXPECT_EQ(printer.flush(), full);
    EXPECT_EQ(readFile(path), before + lines[0] + lines[1]) << "the third line taken back";
    EXPECT_EQ(printer.flush(), full);
    EXPECT_EQ(printer.print("NEXT\r\n"), full);
    EXPECT_EQ(readFile(path), before + lines[0] + lines[1]);
    makeRoom();
    EXPECT_EQ(printer.print("NEXT\r\n"), PrinterStatus::Ready);
    EXPECT_EQ(readFile(path), before + joined(lines)) << "the held lines first";
    EXPECT_EQ(printer.flush(), PrinterStatus::Ready);
    EXPECT_EQ(readFile(path), before + joined(lines) + "NEXT\r\n");
  };
  {
    SCOPED_TRACE("a full disk");
    vel::testing::SmallFilesystem disk(8192);
    if (disk.mounted()) {
      ASSERT_TRUE(disk.fill("filler", 4096));
      check(disk.path() + "/LPT1", PrinterStatus::OutOfPaper,
            [&] { fs::remove(disk.path() + "/filler"); });
    }
  }
  {
    SCOPED_TRACE("a file size limit");
    TempDataFolder data;
    std::optional<ScopedFileSizeLimit> limit;
    limit.emplace(4096, ScopedFileSizeLimit::OwnWrites::FailWithEfbig);
    ASSERT_TRUE(limit->applied());
    check(data.path() + "/LPT1", PrinterStatus::OutOfPaper, [&] { limit.reset(); });
  }
}

// Prints `lines` through a write-behind printer, with the terminal's signal
// handlers in place, and is ended by `sig`.
[[noreturn]] void printThenDie(const std::string& file, const std::vector<std::string>& lines,
                               int sig) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) std::_Exit(3);
  RealTerminal terminal(in[0], out[1]);
  FilePrinter printer(file, WriteBehind{});
  for (const std::string& line : lines) printer.print(line);
  raise(sig);
  std::_Exit(4);
}

// A program ended by a signal in the middle of a printout: the handlers that
// give the terminal back write what the printer had taken.
TEST(FilePrinterWriteBehind, ASignalThatEndsTheProcessWritesWhatWasHeld) {
  TempDataFolder data;
  const std::string file = data.path() + "/LPT1";
  const std::vector<std::string> lines = numberedLines(50);
  for (int sig : {SIGTERM, SIGHUP, SIGSEGV}) {
    SCOPED_TRACE(sig);
    fs::remove(file);
    EXPECT_EXIT(printThenDie(file, lines, sig), ::testing::KilledBySignal(sig), "");
    EXPECT_EQ(readFile(file), joined(lines));
  }
}

// The forms log beside a printer file: each event at the offset of the bytes
// printed after it, written with those bytes, whichever way they are written.
TEST(FilePrinterFormsLog, EachEventStandsAtTheOffsetOfWhatFollowsIt) {
  using E = FormEvent;
  struct Step {
    std::string print;                   // a request, or
    std::optional<FormEvent> mark = {};  // an event
    bool flush = false;
  };
  const std::string big(70 * 1024, 'B');  // too long to hold
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string log;              // after the steps and a flush
    std::string logBeforeTheEnd;  // after the steps, when held
  };
  const Case cases[] = {
      {"a job after a sheet",
       {{"SHEET\r\n"}, {"", E::PaperLinedUp}, {"JOB\r\n"}, {"", E::NewSheet}, {"MORE\r\n"}},
       "7 paper-lined-up\n12 new-sheet\n",
       ""},
      {"an event at the very start",
       {{"", E::PaperLinedUp}, {"JOB\r\n"}},
       "0 paper-lined-up\n",
       ""},
      {"two events at one place are one job",
       {{"A\r\n"}, {"", E::NewSheet}, {"", E::PaperLinedUp}, {"B\r\n"}},
       "3 paper-lined-up\n",
       ""},
      {"nothing printed after an event: none logged",
       {{"A\r\n"}, {"", E::PaperLinedUp, true}},
       "",
       ""},
      {"an event waits for its bytes across a flush",
       {{"A\r\n"}, {"", E::PaperLinedUp, true}, {"B\r\n"}},
       "3 paper-lined-up\n",
       ""},
      {"a request too long to hold",
       {{"A\r\n"}, {"", E::PaperLinedUp}, {big}},
       "3 paper-lined-up\n",
       "3 paper-lined-up\n"},
  };
  for (bool writeBehind : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (writeBehind ? ", held" : ", at once"));
      TempDataFolder data;
      const std::string file = data.path() + "/LPT1";
      std::optional<FilePrinter> printer;
      if (writeBehind)
        printer.emplace(file, WriteBehind{});
      else
        printer.emplace(file);
      std::string printed;
      for (const Step& step : c.steps) {
        if (step.mark) printer->markForm(*step.mark);
        if (!step.print.empty()) {
          ASSERT_EQ(printer->print(step.print), PrinterStatus::Ready);
          printed += step.print;
        }
        if (step.flush) printer->flush();
      }
      // Held requests and their events reach the file and the log together.
      if (writeBehind) {
        EXPECT_EQ(readFile(file + ".forms"), c.logBeforeTheEnd);
      }
      printer.reset();
      EXPECT_EQ(readFile(file), printed);
      EXPECT_EQ(readFile(file + ".forms"), c.log);
    }
  }
}

TEST(FilePrinterFormsLog, OffsetsCountWhatOthersAppendedAndAFifoHasNoLog) {
  TempDataFolder data;
  const std::string file = data.path() + "/LPT1";
  {
    FilePrinter printer(file, WriteBehind{});
    printer.print("OURS\r\n");
    printer.flush();
    std::ofstream(file, std::ios::app) << "ANOTHER PROGRAM\r\n";
    printer.markForm(FormEvent::PaperLinedUp);
    printer.print("JOB\r\n");
  }
  EXPECT_EQ(readFile(file), "OURS\r\nANOTHER PROGRAM\r\nJOB\r\n");
  EXPECT_EQ(readFile(file + ".forms"), "23 paper-lined-up\n");

  const std::string fifo = data.path() + "/spool";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  {
    FilePrinter printer(fifo, WriteBehind{});
    printer.markForm(FormEvent::PaperLinedUp);
    EXPECT_EQ(printer.print("THROUGH\r\n"), PrinterStatus::Ready);
  }
  EXPECT_EQ(readAvailable(reader), "THROUGH\r\n");
  EXPECT_FALSE(fs::exists(fifo + ".forms"));
  ::close(reader);
}

TEST(FilePrinterFormsLog, TheLogReadsBackAndSkipsWhatIsNoMark) {
  long skipped = 0;
  const std::vector<FormMark> marks = parseFormsLog(
      formsLogLine({0, FormEvent::PaperLinedUp}) + "garbage\n" +
          formsLogLine({12345678901234, FormEvent::NewSheet}) + "12 paper-lined-up extra\n" +
          "-1 new-sheet\n" + "\n" + "99 paper-lined-up",  // the last cut short
      skipped);
  EXPECT_EQ(marks, (std::vector<FormMark>{{0, FormEvent::PaperLinedUp},
                                          {12345678901234, FormEvent::NewSheet}}));
  EXPECT_EQ(skipped, 4);
  EXPECT_EQ(formsLogPath("/data/LPT1"), "/data/LPT1.forms");
}

// Prints a line, a job after an event, and an event with nothing after it,
// through a write-behind printer with the terminal's signal handlers in place,
// and is ended by SIGTERM.
[[noreturn]] void printJobThenDie(const std::string& file) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) std::_Exit(3);
  RealTerminal terminal(in[0], out[1]);
  FilePrinter printer(file, WriteBehind{});
  printer.print("BEFORE\r\n");
  printer.markForm(FormEvent::PaperLinedUp);
  printer.print("JOB\r\n");
  printer.markForm(FormEvent::NewSheet);
  raise(SIGTERM);
  std::_Exit(4);
}

// A process ended by a signal: what was held reaches the file, and the events
// among it the log.
TEST(FilePrinterFormsLog, ASignalThatEndsTheProcessWritesTheEventsWithTheLines) {
  TempDataFolder data;
  const std::string file = data.path() + "/LPT1";
  EXPECT_EXIT(printJobThenDie(file), ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(readFile(file), "BEFORE\r\nJOB\r\n");
  EXPECT_EQ(readFile(file + ".forms"), "8 paper-lined-up\n");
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

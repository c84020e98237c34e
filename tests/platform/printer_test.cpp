#include "platform/printer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fake.hpp"

namespace vel::platform {
namespace {

namespace fs = std::filesystem;

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

PrinterStatus sendAll(Printer& p, const std::string& bytes) {
  for (char c : bytes) {
    PrinterStatus s = p.send(static_cast<std::uint8_t>(c));
    if (s != PrinterStatus::Ready) return s;
  }
  return PrinterStatus::Ready;
}

TEST(FilePrinter, AppendsBytesUnchangedToAFile) {
  TempDataFolder data;
  std::string path = data.path() + "/LPT1";
  { std::ofstream(path) << "old\r\n"; }
  FilePrinter printer(path);
  EXPECT_EQ(printer.status(), PrinterStatus::Ready);
  std::string bytes = std::string(
                          "LINE\r\n\x1b"
                          "E\x0c",
                          8) +
                      std::string(1, '\0') + "\xff";
  EXPECT_EQ(sendAll(printer, bytes), PrinterStatus::Ready);
  EXPECT_EQ(contents(path), "old\r\n" + bytes);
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
    EXPECT_EQ(printer.send('A'), r.expected);
    EXPECT_EQ(printer.send('B'), r.expected);  // stays failed, opened afresh each time
  }
  EXPECT_FALSE(fs::exists(data.path() + "/missing"));
}

TEST(FilePrinter, AFifoWorksOnceItHasAReaderAndTimesOutWhenItGoes) {
  TempDataFolder data;
  std::string fifo = data.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  FilePrinter printer(fifo);
  EXPECT_EQ(printer.send('x'), PrinterStatus::Timeout);

  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(printer.status(), PrinterStatus::Ready);
  EXPECT_EQ(sendAll(printer, "AB\r\n"), PrinterStatus::Ready);
  char buf[16];
  ASSERT_EQ(read(reader, buf, sizeof buf), 4);
  EXPECT_EQ(std::string(buf, 4), "AB\r\n");

  close(reader);  // the spooler went away: EPIPE, not SIGPIPE
  EXPECT_EQ(printer.send('y'), PrinterStatus::Timeout);
  EXPECT_EQ(printer.status(), PrinterStatus::Timeout);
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

// Printer cost: a 135-column line and its line end sent to a printer file, with
// the write system calls per line (counter "writes_per_line", read from
// /proc/self/io) and the time per line: written at once (one write per line,
// as Keystrel has it) and with write-behind (as the loan programs have it).
// The one-write-per-byte form that a printer driven byte by byte needs is
// measured beside them for comparison.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/printer.hpp"
#include "support/write_calls.hpp"

namespace {

const std::string kLine = std::string(135, '#') + "\r\n";
constexpr long kLinesBeforeEmptying = 8192;

// A printer file in the temporary folder, emptied now and then (outside the
// timing) so that the benchmark does not fill the disk.
class PrinterFile {
 public:
  PrinterFile() {
    char pattern[] = "/tmp/vellantoro-bench-lpt1-XXXXXX";
    fd_ = mkstemp(pattern);
    path_ = pattern;
  }
  ~PrinterFile() {
    ::close(fd_);
    unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }
  void emptyEvery(benchmark::State& state, long line, vel::platform::Printer* printer = nullptr) {
    if (line % kLinesBeforeEmptying != 0) return;
    state.PauseTiming();
    if (printer) {
      printer->flush();
      printer->idle();
    }
    [[maybe_unused]] int r = ftruncate(fd_, 0);
    state.ResumeTiming();
  }

 private:
  int fd_ = -1;
  std::string path_;
};

void report(benchmark::State& state, long writesBefore) {
  const long writes = vel::testing::writeCallsSoFar() - writesBefore;
  if (writesBefore >= 0 && state.iterations() > 0)
    state.counters["writes_per_line"] =
        static_cast<double>(writes) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLine.size()));
}

void BM_FilePrinterLine(benchmark::State& state) {
  PrinterFile file;
  vel::platform::FilePrinter printer(file.path());
  long line = 0;
  const long before = vel::testing::writeCallsSoFar();
  for (auto _ : state) {
    if (printer.print(kLine) != vel::platform::PrinterStatus::Ready) state.SkipWithError("failed");
    file.emptyEvery(state, ++line);
  }
  report(state, before);
}
BENCHMARK(BM_FilePrinterLine);

void BM_FilePrinterLineWriteBehind(benchmark::State& state) {
  PrinterFile file;
  vel::platform::FilePrinter printer(file.path(), vel::platform::WriteBehind{});
  long line = 0;
  const long before = vel::testing::writeCallsSoFar();
  for (auto _ : state) {
    if (printer.print(kLine) != vel::platform::PrinterStatus::Ready) state.SkipWithError("failed");
    file.emptyEvery(state, ++line, &printer);
  }
  printer.flush();
  report(state, before);
}
BENCHMARK(BM_FilePrinterLineWriteBehind);

// For comparison: the same line written one byte per system call.
void BM_OneWritePerByteLine(benchmark::State& state) {
  PrinterFile file;
  const int fd = ::open(file.path().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  long line = 0;
  const long before = vel::testing::writeCallsSoFar();
  for (auto _ : state) {
    for (char c : kLine) benchmark::DoNotOptimize(::write(fd, &c, 1));
    file.emptyEvery(state, ++line);
  }
  report(state, before);
  ::close(fd);
}
BENCHMARK(BM_OneWritePerByteLine);

}  // namespace

BENCHMARK_MAIN();

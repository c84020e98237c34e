// The whole printed schedule of 32,767 payments (3,276,700.00 at 0 % paid at
// 100.00 a month) on continuous forms to a printer file: header, rows, year
// totals, form changes, grand totals and the end of the copy, through the
// console's printer channel and the file printer with write-behind, as the
// loan programs have it (many lines in one write). Beside it, in the same
// run, the same printout with each line written at once; the plain program on
// the machine's doubles writing the same rows to a file, once through stdio's
// buffer and once with a write per row as a program that must know each
// line's fate does; and the same printed schedule to an in-memory printer, to
// show what the printing costs without its system calls. Counters: time per
// row of each, the ratios to the plain program through stdio (target: at most
// 0.6), printed lines, and the write system calls per printed line (from
// /proc/self/io); read the median of the repetitions.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/schedule_bench.hpp"
#include "platform/fake.hpp"
#include "platform/printer.hpp"
#include "schedule/merivsch.hpp"
#include "schedule/printed_schedule.hpp"
#include "support/write_calls.hpp"

namespace {

using namespace vel;
using namespace vel::schedule;
using Clock = std::chrono::steady_clock;

constexpr int kPayments = 32767;

// A terminal that shows nothing, tells that no key has arrived (as a real
// terminal does while nothing is typed) and answers every key wait at once.
class QuietTerminal : public platform::Terminal {
 public:
  void present(const platform::Screen&) override {}
  bool keyMayBeWaiting() override { return false; }
  std::optional<platform::Key> readKey(bool wait) override {
    if (!wait) return std::nullopt;
    return platform::Key{platform::KeyCode::Char, ' '};
  }
  void bell() override {}
};

// A printer that takes every request at once and only counts its bytes.
class CountingPrinter : public platform::Printer {
 public:
  platform::PrinterStatus print(std::string_view request) override {
    bytes += request.size();
    return platform::PrinterStatus::Ready;
  }
  platform::PrinterStatus status() override { return platform::PrinterStatus::Ready; }
  std::size_t bytes = 0;
};

// The printed schedule of `record`, whole, on continuous forms at the default
// offset, to `printer`.
void printWholeSchedule(const LoanRecord& record, platform::Printer& printer) {
  QuietTerminal terminal;
  // Real time, so that the console shows its screen every 10 ms as in use.
  bench::BenchClock clock(false);
  platform::FakeLauncher launcher;
  platform::FakeDrives drives;
  Console con(platform::Devices{terminal, printer, clock, launcher, drives});
  Merivsch p(con);
  p.record = record;
  p.setup = setupSchedule(p.record, p.adjustment);
  p.print.pageOffset = Single::fromInteger(9);
  p.print.offsetPadding = std::string(9, ' ');
  p.copiesRemaining = Single::fromInteger(1);
  PrintedSchedule printed(p);
  printScheduleHeader(p);
  ScheduleProducer(p.record, p.setup).run(printed);
}

std::string temporaryFile() {
  char pattern[] = "/tmp/vellantoro-bench-printed-XXXXXX";
  const int fd = mkstemp(pattern);
  ::close(fd);
  return pattern;
}

long fileSize(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return size;
}

long countLines(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  long lines = 0;
  for (int c; (c = std::fgetc(f)) != EOF;) lines += c == '\n';
  std::fclose(f);
  return lines;
}

// The plain program through stdio's buffer, to `path`.
long nativeThroughStdio(const LoanRecord& record, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "ab");
  const long rows = bench::nativeSchedule(record, [out](const char* text, int length) {
    std::fwrite(text, 1, static_cast<std::size_t>(length), out);
    std::fputs("\r\n", out);
  });
  std::fclose(out);
  return rows;
}

// The plain program with a write per row, to `path`.
void nativeLineWrites(const LoanRecord& record, const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  bench::nativeSchedule(record, [fd](const char* text, int length) {
    char line[160];
    std::memcpy(line, text, static_cast<std::size_t>(length));
    std::memcpy(line + length, "\r\n", 2);
    benchmark::DoNotOptimize(::write(fd, line, static_cast<std::size_t>(length) + 2));
  });
  ::close(fd);
}

double nanosPerRow(Clock::duration d, long rows) {
  return std::chrono::duration<double, std::nano>(d).count() / static_cast<double>(rows);
}

// Each iteration prints the schedule with write-behind and runs the plain
// program through stdio next to it, the two in turn first, so that a change
// of the machine's load falls on both alike; the other printouts follow. The
// benchmark is repeated and reported by its median, which stays put between
// runs where a single figure on a shared machine does not.
void BM_PrintedScheduleOf32767RowsVsNative(benchmark::State& state) {
  LoanRecord record = bench::loanOf(kPayments);
  deriveLoanQuantities(record);
  const std::string ours = temporaryFile();
  const std::string oursEach = temporaryFile();
  const std::string plain = temporaryFile();
  const std::string plainWrites = temporaryFile();
  Clock::duration oursTime{}, eachTime{}, inMemoryTime{}, nativeTime{}, nativeWritesTime{};
  long rows = 0, lines = 0, writes = 0, eachWrites = 0, nativeRows = 0, iteration = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ::truncate(ours.c_str(), 0);
    ::truncate(oursEach.c_str(), 0);
    ::truncate(plain.c_str(), 0);
    ::truncate(plainWrites.c_str(), 0);
    platform::FilePrinter printer(ours, platform::WriteBehind{});
    platform::FilePrinter eachAtOnce(oursEach);
    CountingPrinter memory;
    // Untimed, so that the first printout timed does not pay alone for what the
    // files emptied and the printers made left cold.
    CountingPrinter warmUp;
    printWholeSchedule(record, warmUp);
    state.ResumeTiming();

    const bool oursFirst = iteration++ % 2 == 0;
    Clock::duration nativeNow{};
    if (!oursFirst) {
      const auto start = Clock::now();
      nativeRows = nativeThroughStdio(record, plain);
      nativeNow = Clock::now() - start;
    }
    const long writesBefore = vel::testing::writeCallsSoFar();
    const auto oursStart = Clock::now();
    printWholeSchedule(record, printer);
    const Clock::duration oursNow = Clock::now() - oursStart;
    const long writesAfter = vel::testing::writeCallsSoFar();
    if (oursFirst) {
      const auto start = Clock::now();
      nativeRows = nativeThroughStdio(record, plain);
      nativeNow = Clock::now() - start;
    }

    const auto t1 = Clock::now();
    printWholeSchedule(record, memory);
    const auto t2 = Clock::now();
    const long eachWritesBefore = vel::testing::writeCallsSoFar();
    printWholeSchedule(record, eachAtOnce);
    const auto t3 = Clock::now();
    eachWrites = vel::testing::writeCallsSoFar() - eachWritesBefore;
    nativeLineWrites(record, plainWrites);
    const auto t4 = Clock::now();

    state.PauseTiming();
    lines = countLines(ours);
    if (nativeRows != kPayments || fileSize(ours) < fileSize(plain) ||
        fileSize(oursEach) != fileSize(ours)) {
      state.SkipWithError("the printout is shorter than the plain program's rows");
      return;
    }
    state.ResumeTiming();
    oursTime += oursNow;
    nativeTime += nativeNow;
    inMemoryTime += t2 - t1;
    eachTime += t3 - t2;
    nativeWritesTime += t4 - t3;
    rows += kPayments;
    writes = writesAfter - writesBefore;
  }
  ::unlink(ours.c_str());
  ::unlink(oursEach.c_str());
  ::unlink(plain.c_str());
  ::unlink(plainWrites.c_str());
  const double oursNs = nanosPerRow(oursTime, rows);
  const double nativeNs = nanosPerRow(nativeTime, rows);
  const double nativeWritesNs = nanosPerRow(nativeWritesTime, rows);
  const double inMemoryNs = nanosPerRow(inMemoryTime, rows);
  const double eachNs = nanosPerRow(eachTime, rows);
  state.counters["rows"] = kPayments;
  state.counters["printed_lines"] = static_cast<double>(lines);
  state.counters["ours_ns_per_row"] = oursNs;
  state.counters["native_ns_per_row"] = nativeNs;
  state.counters["native_line_writes_ns_per_row"] = nativeWritesNs;
  state.counters["ours_in_memory_ns_per_row"] = inMemoryNs;
  state.counters["ratio_in_memory"] = inMemoryNs / nativeNs;
  state.counters["ratio"] = oursNs / nativeNs;
  state.counters["ratio_to_line_writes"] = oursNs / nativeWritesNs;
  state.counters["ours_each_line_at_once_ns_per_row"] = eachNs;
  state.counters["ratio_each_line_at_once"] = eachNs / nativeNs;
  if (writes >= 0) {
    state.counters["writes_per_line"] = static_cast<double>(writes) / static_cast<double>(lines);
    state.counters["writes_per_line_each_at_once"] =
        static_cast<double>(eachWrites) / static_cast<double>(lines);
  }
}
BENCHMARK(BM_PrintedScheduleOf32767RowsVsNative)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

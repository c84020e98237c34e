// `vellantoro schedule` as a whole process: a schedule of 32,767 payments
// (3,276,700.00 at 0 % paid off by 100.00 a month), and one of 360, exported
// as CSV to a file, against the plain program on the machine's doubles that
// writes the same rows with fprintf (bench/native/schedule_csv.cpp), each
// started as a process of its own, alternately, in the same run, timed in real
// time. Counters: the milliseconds of each per export and their ratio
// (targets: at most 0.65 for 32,767 rows, 1.5 for 360); read the medians.
// The records of both files are compared first; the benchmark fails when
// they differ. Also the peak memory of a JSON export for two schedule
// lengths, and the Excel workbook of the 32,767 payments against their CSV:
// time and peak memory.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fake.hpp"
#include "support/peak_memory.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// build/bench/<this> -> build/bin/vellantoro and build/bench/native_schedule_csv.
fs::path self() { return fs::read_symlink("/proc/self/exe"); }
std::string tool() { return (self().parent_path().parent_path() / "bin" / "vellantoro").string(); }
std::string native() { return (self().parent_path() / "native_schedule_csv").string(); }

// Runs a program to its end; its time, or a negative duration when it failed.
Clock::duration timed(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return Clock::duration(-1);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return Clock::duration(-1);
  return Clock::now() - start;
}

// The records of a CSV export.
std::vector<std::string> scheduleRecords(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> records;
  for (std::string line; std::getline(in, line);) records.push_back(line);
  return records;
}

// `vellantoro schedule` of `payments` monthly payments of 100.00 at 0 %,
// then `more` (the format and the output).
std::vector<std::string> zeroRateSchedule(long payments, std::vector<std::string> more) {
  std::vector<std::string> args{
      tool(),        "schedule",   "--amount",    std::to_string(payments * 100),
      "--rate",      "0",          "--payment",   "100",
      "--loan-date", "1990-03-10", "--first-due", "1990-04-10"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The export of `payments` monthly payments of 100.00 at 0 % against the
// plain program, each run as a process, in turn first; real time (the
// children's time is what counts, not this process's).
void exportVsNativeProcess(benchmark::State& state, long payments) {
  vel::platform::TempDataFolder scratch;
  const std::string ours = scratch.path() + "/vellantoro.csv";
  const std::string theirs = scratch.path() + "/native.csv";
  const std::vector<std::string> toolArgs = zeroRateSchedule(payments, {"-o", ours});
  const std::vector<std::string> nativeArgs{
      native(), std::to_string(payments * 100), "0", "100", "1990", "4", "10", theirs};
  if (timed(toolArgs).count() < 0 || timed(nativeArgs).count() < 0) {
    state.SkipWithError("vellantoro or native_schedule_csv failed (are both built?)");
    return;
  }
  const std::vector<std::string> records = scheduleRecords(ours);
  if (static_cast<long>(records.size()) <= payments || records != scheduleRecords(theirs)) {
    state.SkipWithError("the two exports do not hold the same records");
    return;
  }
  Clock::duration oursTime{}, nativeTime{};
  long iteration = 0;
  for (auto _ : state) {
    const bool oursFirst = iteration++ % 2 == 0;
    const Clock::duration b = oursFirst ? Clock::duration() : timed(nativeArgs);
    const Clock::duration a = timed(toolArgs);
    const Clock::duration c = oursFirst ? timed(nativeArgs) : b;
    if (a.count() < 0 || c.count() < 0) {
      state.SkipWithError("a run failed");
      return;
    }
    oursTime += a;
    nativeTime += c;
  }
  const double n = static_cast<double>(state.iterations());
  const double oursMs = std::chrono::duration<double, std::milli>(oursTime).count() / n;
  const double nativeMs = std::chrono::duration<double, std::milli>(nativeTime).count() / n;
  state.counters["rows"] = static_cast<double>(payments);
  state.counters["file_MB"] = static_cast<double>(fs::file_size(ours)) / (1024.0 * 1024.0);
  state.counters["vellantoro_ms"] = oursMs;
  state.counters["native_ms"] = nativeMs;
  state.counters["ratio"] = oursMs / nativeMs;
}

void BM_ExportOver32000RowsVsNativeProcess(benchmark::State& state) {
  exportVsNativeProcess(state, 32767);
}
BENCHMARK(BM_ExportOver32000RowsVsNativeProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 30 years of monthly payments: start-up is most of what a process takes.
void BM_Export360RowsVsNativeProcess(benchmark::State& state) { exportVsNativeProcess(state, 360); }
BENCHMARK(BM_Export360RowsVsNativeProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The peak memory of the whole process for a JSON export of 3,276 and of
// 32,767 monthly payments (the rows are written as they are produced, so the
// two should not differ beyond the file's buffer), and of the program alone.
void BM_JsonExportPeakMemory(benchmark::State& state) {
  vel::platform::TempDataFolder scratch;
  double peak = -1, alone = -1;
  for (auto _ : state) {
    peak = vel::testing::peakMegabytes(zeroRateSchedule(
        state.range(0), {"--format", "json", "-o", scratch.path() + "/loan.json"}));
    alone = vel::testing::peakMegabytes({tool(), "--help"});
  }
  if (peak < 0 || alone < 0) {
    state.SkipWithError("vellantoro failed");
    return;
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
  state.counters["peak_MB"] = peak;
  state.counters["program_alone_MB"] = alone;
  state.counters["file_MB"] =
      static_cast<double>(fs::file_size(scratch.path() + "/loan.json")) / (1024.0 * 1024.0);
}
BENCHMARK(BM_JsonExportPeakMemory)
    ->Arg(3276)
    ->Arg(32767)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same 32,767 payments as an Excel workbook, whole process, against the
// CSV of them, alternately: the milliseconds of each and their ratio. The
// workbook loads its writer module and libxlsxwriter, writes three sheets
// through the library's constant-memory mode into a scratch file, and copies
// that to the output.
void BM_WorkbookOver32000RowsVsCsvProcess(benchmark::State& state) {
  vel::platform::TempDataFolder scratch;
  const std::vector<std::string> csv =
      zeroRateSchedule(32767, {"-o", scratch.path() + "/loan.csv"});
  const std::vector<std::string> xlsx =
      zeroRateSchedule(32767, {"--format", "xlsx", "-o", scratch.path() + "/loan.xlsx"});
  Clock::duration csvTime{}, xlsxTime{};
  for (auto _ : state) {
    const Clock::duration a = timed(xlsx);
    const Clock::duration b = timed(csv);
    if (a.count() < 0 || b.count() < 0) {
      state.SkipWithError("vellantoro failed (is it built, with its workbook module?)");
      return;
    }
    xlsxTime += a;
    csvTime += b;
  }
  const double n = static_cast<double>(state.iterations());
  const double xlsxMs = std::chrono::duration<double, std::milli>(xlsxTime).count() / n;
  const double csvMs = std::chrono::duration<double, std::milli>(csvTime).count() / n;
  state.counters["rows"] = 32767;
  state.counters["xlsx_ms"] = xlsxMs;
  state.counters["csv_ms"] = csvMs;
  state.counters["ratio"] = xlsxMs / csvMs;
  state.counters["xlsx_MB"] =
      static_cast<double>(fs::file_size(scratch.path() + "/loan.xlsx")) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WorkbookOver32000RowsVsCsvProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The peak memory of the whole process for a workbook of 3,276 and of 32,767
// monthly payments (rows go to the library's scratch files as they are
// written, so the two should differ little), and of a CSV of the same.
void BM_WorkbookPeakMemory(benchmark::State& state) {
  vel::platform::TempDataFolder scratch;
  double xlsx = -1, csv = -1;
  for (auto _ : state) {
    xlsx = vel::testing::peakMegabytes(zeroRateSchedule(
        state.range(0), {"--format", "xlsx", "-o", scratch.path() + "/loan.xlsx"}));
    csv = vel::testing::peakMegabytes(
        zeroRateSchedule(state.range(0), {"-o", scratch.path() + "/loan.csv"}));
  }
  if (xlsx < 0 || csv < 0) {
    state.SkipWithError("vellantoro failed");
    return;
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
  state.counters["xlsx_peak_MB"] = xlsx;
  state.counters["csv_peak_MB"] = csv;
}
BENCHMARK(BM_WorkbookPeakMemory)
    ->Arg(3276)
    ->Arg(32767)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

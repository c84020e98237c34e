// `vellantoro schedule` as a whole process: a schedule of 32,767 payments
// (3,276,700.00 at 0 % paid off by 100.00 a month) exported as CSV to a file,
// against the plain program on the machine's doubles that writes the same rows
// with fprintf (bench/native/schedule_csv.cpp), each started as a process of
// its own, alternately, in the same run. Counters: the milliseconds of each
// per export and their ratio (target: at most 1). The records of both
// files are compared first; the benchmark fails when they differ. Also the
// peak memory of a JSON export for two schedule lengths.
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

void BM_ExportOver32000RowsVsNativeProcess(benchmark::State& state) {
  vel::platform::TempDataFolder scratch;
  const std::string ours = scratch.path() + "/vellantoro.csv";
  const std::string theirs = scratch.path() + "/native.csv";
  const std::vector<std::string> toolArgs{
      tool(), "schedule",    "--amount",   "3276700",     "--rate",     "0",  "--payment",
      "100",  "--loan-date", "1990-03-10", "--first-due", "1990-04-10", "-o", ours};
  const std::vector<std::string> nativeArgs{native(), "3276700", "0",  "100",
                                            "1990",   "4",       "10", theirs};
  if (timed(toolArgs).count() < 0 || timed(nativeArgs).count() < 0) {
    state.SkipWithError("vellantoro or native_schedule_csv failed (are both built?)");
    return;
  }
  const std::vector<std::string> records = scheduleRecords(ours);
  if (records.size() < 32768 || records != scheduleRecords(theirs)) {
    state.SkipWithError("the two exports do not hold the same records");
    return;
  }
  Clock::duration oursTime{}, nativeTime{};
  for (auto _ : state) {
    const Clock::duration a = timed(toolArgs);
    const Clock::duration b = timed(nativeArgs);
    if (a.count() < 0 || b.count() < 0) {
      state.SkipWithError("a run failed");
      return;
    }
    oursTime += a;
    nativeTime += b;
  }
  const double n = static_cast<double>(state.iterations());
  const double oursMs = std::chrono::duration<double, std::milli>(oursTime).count() / n;
  const double nativeMs = std::chrono::duration<double, std::milli>(nativeTime).count() / n;
  state.counters["rows"] = 32767;
  state.counters["file_MB"] = static_cast<double>(fs::file_size(ours)) / (1024.0 * 1024.0);
  state.counters["vellantoro_ms"] = oursMs;
  state.counters["native_ms"] = nativeMs;
  state.counters["ratio"] = oursMs / nativeMs;
}
BENCHMARK(BM_ExportOver32000RowsVsNativeProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The peak memory of the whole process for a JSON export of 3,276 and of
// 32,767 monthly payments (the rows are written as they are produced, so the
// two should not differ beyond the file's buffer), and of the program alone.
void BM_JsonExportPeakMemory(benchmark::State& state) {
  vel::platform::TempDataFolder scratch;
  const std::string payments = std::to_string(state.range(0));
  double peak = -1, alone = -1;
  for (auto _ : state) {
    peak = vel::testing::peakMegabytes({tool(), "schedule", "--amount", payments + "00", "--rate",
                                        "0", "--payment", "100", "--loan-date", "1990-03-10",
                                        "--first-due", "1990-04-10", "--format", "json", "-o",
                                        scratch.path() + "/loan.json"});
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

}  // namespace

BENCHMARK_MAIN();

// vellantoro print on a long job: forms of 66 full 135-column lines, like the
// wide schedules. Reports the time and the PDF bytes per page, and the peak
// memory of the program itself for 50 and 500 forms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "support/peak_memory.hpp"
#include "tool/tool.hpp"

namespace {

namespace fs = std::filesystem;

// A scratch folder for the streams and PDFs, removed at the end.
struct Scratch {
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "vellantoro-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// A schedule-like line of 135 columns: dates, payment numbers and amounts.
std::string line(std::mt19937& rng) {
  std::string out;
  char field[64];
  while (out.size() < 135) {
    auto below = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
    std::snprintf(field, sizeof field, "%02u/%02u/%04u %4u %12.2f %12.2f %12.2f ", 1 + below(12),
                  1 + below(28), 1990 + below(40), below(600), (rng() % 10000000) / 100.0,
                  (rng() % 1000000) / 100.0, (rng() % 100000000) / 100.0);
    out += field;
  }
  out.resize(135);
  return out + "\r\n";
}

// The LPT1 stream of `forms` forms, written once per size.
const std::string& stream(int forms) {
  static std::map<int, std::string> paths;
  auto [it, added] = paths.try_emplace(forms);
  if (added) {
    it->second = scratch().path + "/forms" + std::to_string(forms) + ".lpt";
    std::mt19937 rng(42);
    std::ofstream out(it->second, std::ios::binary);
    for (int k = 0; k < forms * 66; ++k) out << line(rng);
  }
  return it->second;
}

void BM_PrintForms(benchmark::State& state) {
  const int forms = static_cast<int>(state.range(0));
  const std::string input = stream(forms);
  const std::string pdf = scratch().path + "/out.pdf";
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out, err;
    vel::tool::ToolIo io{in, out, err};
    if (vel::tool::runTool({"print", input, "-o", pdf}, io) != vel::tool::kExitOk) {
      state.SkipWithError(err.str().c_str());
      return;
    }
  }
  const double pages = forms;
  state.counters["pages"] = pages;
  state.counters["time_per_page"] = benchmark::Counter(
      pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_page"] = static_cast<double>(fs::file_size(pdf)) / pages;
  state.counters["input_bytes_per_page"] = static_cast<double>(fs::file_size(input)) / pages;
}
BENCHMARK(BM_PrintForms)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The program beside the benchmarks' folder: build/bin/vellantoro.
std::string program() {
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "vellantoro")
      .string();
}

using vel::testing::peakMegabytes;

void BM_PeakMemory(benchmark::State& state) {
  const int forms = static_cast<int>(state.range(0));
  const std::string input = stream(forms);
  const std::string tool = program();
  if (!fs::exists(tool)) {
    state.SkipWithError("build/bin/vellantoro is not built");
    return;
  }
  double peak = 0, baseline = 0;
  for (auto _ : state) {
    peak = peakMegabytes({tool, "print", input, "-o", scratch().path + "/peak.pdf"});
    baseline = peakMegabytes({tool, "--help"});
  }
  if (peak < 0 || baseline < 0) {
    state.SkipWithError("vellantoro failed");
    return;
  }
  state.counters["peak_MB"] = peak;
  state.counters["program_alone_MB"] = baseline;
  state.counters["input_MB"] = static_cast<double>(fs::file_size(input)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PeakMemory)->Arg(50)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

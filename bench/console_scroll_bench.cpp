// 1,000 lines printed at the bottom of a full screen through the console: with every
// line shown (rendered as the real terminal renders it, from the screen and colours
// it showed before; the bytes counted, not written), against the console's print path
// alone. One run reports both, their ratio and the bytes sent per line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "platform/fake.hpp"
#include "platform/render.hpp"

namespace {

using namespace vel;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 1000;

// A payment-schedule-like row of 79 characters.
std::string listingRow(int n) {
  std::string s = "  " + std::to_string(1000 + n).substr(1) + "   01/" +
                  std::to_string(10 + n % 18) + "/1991      1,234.56      " +
                  std::to_string(100000 + n * 7) + ".25      98,765.43    ";
  while (s.size() < 79) s += '.';
  return s.substr(0, 79);
}

// The microseconds of printing the lines on a full screen with a legend on row 25,
// each line shown when `shown` is set.
double printLines(platform::FakeMachine& m, const std::vector<std::string>& lines, bool shown,
                  std::size_t& bytes) {
  Console con(m.devices());
  for (int n = 0; n < 24; ++n) con.print(listingRow(n));
  con.writeAt(25, 1, " PRESS ESC TO STOP THE LISTING");
  con.locate(24, 1);
  platform::Screen terminal;
  platform::Pen pen;
  m.terminal.onPresent = [&](const platform::Screen& s) {
    if (!shown) return;
    platform::Rendered out = platform::renderFrom(terminal, pen, s);
    bytes += out.bytes.size();
    terminal = s;
    pen = out.pen;
  };
  con.present();
  bytes = 0;
  const auto start = Clock::now();
  for (const std::string& line : lines) {
    con.print(line);
    if (shown) con.present();
  }
  const auto end = Clock::now();
  m.terminal.onPresent = nullptr;
  return std::chrono::duration<double, std::micro>(end - start).count();
}

void BM_ThousandLinesPrintedAndShown(benchmark::State& state) {
  platform::FakeMachine m;
  std::vector<std::string> lines;
  for (int n = 0; n < kLines; ++n) lines.push_back(listingRow(24 + n));
  double printOnly = 0, withRendering = 0;
  std::size_t bytes = 0, unused = 0;
  for (auto _ : state) {
    printOnly += printLines(m, lines, false, unused);
    const double rendered = printLines(m, lines, true, bytes);
    withRendering += rendered;
    state.SetIterationTime(rendered / 1e6);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["print_only_us"] = printOnly / runs;
  state.counters["with_rendering_us"] = withRendering / runs;
  state.counters["ratio"] = withRendering / printOnly;
  state.counters["bytes_per_line"] = static_cast<double>(bytes) / kLines;
}
BENCHMARK(BM_ThousandLinesPrintedAndShown)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

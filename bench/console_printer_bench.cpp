// A printed line through the console's printer channel: a 135-column line
// printed with the printer width at 135, to a printer file. Counters: write
// system calls per line (from /proc/self/io) and the time per line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "console/console.hpp"
#include "platform/fake.hpp"
#include "platform/printer.hpp"
#include "support/write_calls.hpp"

namespace {

void BM_ConsolePrinterLine(benchmark::State& state) {
  vel::platform::FakeMachine m;
  vel::platform::TempDataFolder folder;
  const std::string path = folder.path() + "/LPT1";
  vel::platform::FilePrinter printer(path);
  vel::Console con(vel::platform::Devices{m.terminal, printer, m.clock, m.launcher, m.drives});
  con.setPrinterWidth("LPT1:", 135);
  const std::string line(135, '#');
  long lines = 0;
  const long before = vel::testing::writeCallsSoFar();
  for (auto _ : state) {
    con.printItems(vel::Target::Printer, {vel::PrintItem(line, vel::Separator::End)});
    if (++lines % 8192 == 0) {
      state.PauseTiming();
      [[maybe_unused]] int r = truncate(path.c_str(), 0);
      state.ResumeTiming();
    }
  }
  if (before >= 0 && state.iterations() > 0)
    state.counters["writes_per_line"] =
        static_cast<double>(vel::testing::writeCallsSoFar() - before) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_ConsolePrinterLine);

}  // namespace

BENCHMARK_MAIN();

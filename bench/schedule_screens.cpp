// The whole screen schedule of a loan of 32,767 payments written through the
// real renderer into a terminal stand-in that counts the bytes it would send,
// every pause answered at once. Counters: bytes per schedule row, presents,
// and the peak of heap memory in use during the schedule (for two sizes, to
// show that it does not grow with the rows).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "bench/schedule_bench.hpp"
#include "platform/fake.hpp"
#include "platform/render.hpp"
#include "schedule/merivsch.hpp"
#include "schedule/screen_schedule.hpp"

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
std::atomic<std::size_t> allocations{0};

}  // namespace

// Every allocation of the program, counted with its size in front of it. (GCC
// takes the free below for a mismatch with the new it cannot see is this one.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  void* block = std::malloc(size + alignof(std::max_align_t));
  if (!block) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  const std::size_t now = liveBytes += size;
  ++allocations;
  std::size_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(block) + alignof(std::max_align_t);
}
void operator delete(void* p) noexcept {
  if (!p) return;
  char* block = static_cast<char*>(p) - alignof(std::max_align_t);
  liveBytes -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace vel;
using namespace vel::schedule;
using bench::BenchClock;
using bench::loanOf;

// A terminal whose updates are rendered from what it showed before and only
// counted; every key wait is answered at once.
class CountingTerminal : public platform::Terminal {
 public:
  void present(const platform::Screen& screen) override {
    platform::Rendered update = platform::renderFrom(shown_, pen_, screen);
    bytes += update.bytes.size();
    pen_ = update.pen;
    shown_ = screen;
    ++presents;
  }
  std::optional<platform::Key> readKey(bool wait) override {
    if (!wait) return std::nullopt;
    return platform::Key{platform::KeyCode::Char, ' '};
  }
  void bell() override {}

  std::size_t bytes = 0;
  std::size_t presents = 0;

 private:
  platform::Screen shown_;
  platform::Pen pen_;
};

void screenSchedule(benchmark::State& state, bool everyStatement) {
  const int payments = static_cast<int>(state.range(0));
  std::size_t bytes = 0, presents = 0, peak = 0, allocated = 0;
  for (auto _ : state) {
    CountingTerminal terminal;
    platform::FakePrinter printer;
    BenchClock clock(everyStatement);
    platform::FakeLauncher launcher;
    platform::FakeDrives drives;
    Console con(platform::Devices{terminal, printer, clock, launcher, drives});
    Merivsch p(con);
    p.record = loanOf(payments);
    deriveLoanQuantities(p.record);
    p.setup = setupSchedule(p.record, p.adjustment);
    ScreenSchedule screen(p);
    const std::size_t before = liveBytes.load();
    peakBytes = before;
    const std::size_t allocationsBefore = allocations.load();
    showScheduleHeader(p);
    ScheduleProducer producer(p.record, p.setup);
    producer.run(screen);
    con.present();
    peak = peakBytes.load() - before;
    allocated = allocations.load() - allocationsBefore;
    bytes = terminal.bytes;
    presents = terminal.presents;
  }
  state.counters["rows"] = payments;
  state.counters["bytes_per_row"] = static_cast<double>(bytes) / payments;
  state.counters["presents"] = static_cast<double>(presents);
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.counters["allocations_per_row"] = static_cast<double>(allocated) / payments;
  state.SetItemsProcessed(state.iterations() * payments);
}

void BM_ScreenSchedulePaced(benchmark::State& state) { screenSchedule(state, false); }
void BM_ScreenScheduleEveryStatementShown(benchmark::State& state) { screenSchedule(state, true); }

BENCHMARK(BM_ScreenSchedulePaced)->Arg(16383)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenScheduleEveryStatementShown)
    ->Arg(16383)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

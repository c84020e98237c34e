// Cost of the software numbers against the machine's native doubles, each
// pair measured in the same run and reported as a ratio counter:
// five money values through "#,###,###.##" against snprintf("%12.2f") of the
// same five native doubles (target: ratio at most 1.5), and one double
// multiply and divide against the native ones.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "console/numbers.hpp"
#include "console/templates.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using vel::Double;

// The 5 is repeated in the arrays of BM_FiveMoneyValuesTemplateVsSnprintf, so a change in the
// count has to be made there too. 99999.995 has a third decimal, so two-decimal output has to
// round it.
const char* const kMoneyTexts[5] = {"1234567.89", "222.44", "0.5", "99999.995", "10000"};

std::vector<vel::TemplateItem> moneyItems() {
  std::vector<vel::TemplateItem> items;
  for (const char* text : kMoneyTexts) {
    items.emplace_back(vel::parseNumber(text, vel::NumberKind::Double).dbl);
  }
  return items;
}

// Runs `ours` and `native` in alternating batches and reports both per-call
// times and their ratio.
template <class Ours, class Native>
void compare(benchmark::State& state, Ours ours, Native native) {
  // One pair of clock reads spans 64 calls, which spreads the cost of reading the clock thinly
  // even when a call is a single multiply.
  constexpr int kBatch = 64;
  Clock::duration oursTime{}, nativeTime{};
  long calls = 0;
  // An iteration holds 64 calls of each side, so the time the library itself reports is for both
  // together; the counters below hold the cost per call.
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int k = 0; k < kBatch; ++k) ours();
    auto t1 = Clock::now();
    for (int k = 0; k < kBatch; ++k) native();
    auto t2 = Clock::now();
    oursTime += t1 - t0;
    nativeTime += t2 - t1;
    calls += kBatch;
  }
  // calls counts one side's calls; both sides make the same number, so it divides both totals.
  double oursNs = std::chrono::duration<double, std::nano>(oursTime).count() / calls;
  double nativeNs = std::chrono::duration<double, std::nano>(nativeTime).count() / calls;
  state.counters["ours_ns"] = oursNs;
  state.counters["native_ns"] = nativeNs;
  state.counters["ratio"] = oursNs / nativeNs;
}

// One call on either side formats all five values, so ours_ns and native_ns are per five values,
// not per value. The native inputs are converted from the same parsed items, so both sides format
// the same amounts.
void BM_FiveMoneyValuesTemplateVsSnprintf(benchmark::State& state) {
  const std::vector<vel::TemplateItem> items = moneyItems();
  double natives[5];
  for (int k = 0; k < 5; ++k) natives[k] = std::get<Double>(items[k]).toNative();
  compare(
      state,
      [&] {
        std::string text = vel::formatUsing("#,###,###.##", items);
        benchmark::DoNotOptimize(text.data());
      },
      [&] {
        char buffer[5][32];
        for (int k = 0; k < 5; ++k) {
          // The copy passes through DoNotOptimize so that the compiler cannot format a value it
          // already knows, while natives stays unchanged for the next call.
          double v = natives[k];
          benchmark::DoNotOptimize(v);
          // Width 12 matches the 12 characters of "#,###,###.##".
          std::snprintf(buffer[k], sizeof buffer[k], "%12.2f", v);
        }
        benchmark::DoNotOptimize(buffer);
      });
}
BENCHMARK(BM_FiveMoneyValuesTemplateVsSnprintf);

void BM_DoubleMultiplyVsNative(benchmark::State& state) {
  Double a = Double::fromNative(1.0000001), b = Double::fromNative(0.9999999);
  double na = 1.0000001, nb = 0.9999999;
  compare(
      state,
      [&] {
        // Marking the operand as possibly changed keeps the multiply inside the batch loop;
        // otherwise it could be done once and reused.
        benchmark::DoNotOptimize(a);
        Double c = a * b;
        benchmark::DoNotOptimize(c);
      },
      [&] {
        benchmark::DoNotOptimize(na);
        double c = na * nb;
        benchmark::DoNotOptimize(c);
      });
}
BENCHMARK(BM_DoubleMultiplyVsNative);

void BM_DoubleDivideVsNative(benchmark::State& state) {
  Double a = Double::fromNative(1234.5678), b = Double::fromNative(3.14159);
  double na = 1234.5678, nb = 3.14159;
  compare(
      state,
      [&] {
        benchmark::DoNotOptimize(a);
        Double c = a / b;
        benchmark::DoNotOptimize(c);
      },
      [&] {
        benchmark::DoNotOptimize(na);
        double c = na / nb;
        benchmark::DoNotOptimize(c);
      });
}
BENCHMARK(BM_DoubleDivideVsNative);

// The template side alone, without clock reads in the loop; the items are parsed before timing
// starts.
void BM_FormatFiveMoneyValues(benchmark::State& state) {
  const std::vector<vel::TemplateItem> items = moneyItems();
  for (auto _ : state) benchmark::DoNotOptimize(vel::formatUsing("#,###,###.##", items));
}
BENCHMARK(BM_FormatFiveMoneyValues);

void BM_ParseMoney(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(vel::parseNumber("25000.00", vel::NumberKind::Double));
  }
}
BENCHMARK(BM_ParseMoney);

}  // namespace

BENCHMARK_MAIN();

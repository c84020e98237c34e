// Schedule rows computed and formatted into their screen lines, against a plain
// program on the machine's doubles that computes the same rows (rounding to
// cents the same way) and formats them with snprintf("%13.2f"); both measured
// in the same run, in turn first, reported per row and as a ratio (target: at
// most 0.35; read the median of the repetitions).
// Two schedules: 30 years of monthly payments, and over 32,000 payments of a
// specified amount.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/loan_schedule_bench.hpp"
#include "loan/schedule_computation.hpp"
#include "loan/schedule_lines.hpp"

namespace {

using namespace vel;
using Clock = std::chrono::steady_clock;

// A loan made MARCH 10, 1990, first due APRIL 10, its quantities derived.
LoanRecord derived(vel::testing::LoanSpec spec) {
  spec.made = vel::testing::date(3, "10", "1990");
  spec.due = vel::testing::date(4, "10", "1990");
  LoanRecord r = vel::testing::loanOf(spec);
  deriveLoanQuantities(r);
  return r;
}

// Formats every row into its screen line, as the screen display does.
class LineSink : public ScheduleSink {
 public:
  void row(const ScheduleRow& row) override {
    line.clear();
    formatScreenRow(line, row);
    benchmark::DoNotOptimize(line.data());
    ++rows;
  }
  void yearTotals(Single, const ScheduleTotals&) override {}
  void grandTotals(const ScheduleTotals&) override {}
  void afterRow(const ScheduleRow&, bool) override {}
  std::string line;
  long rows = 0;
};

void compareRows(benchmark::State& state, const vel::testing::LoanSpec& spec, long minimumRows) {
  const LoanRecord record = derived(spec);
  Clock::duration oursTime{}, nativeTime{};
  long rows = 0, iteration = 0;
  const auto native = [&record] {
    return bench::nativeSchedule(record,
                                 [](const char* line, int) { benchmark::DoNotOptimize(line); });
  };
  for (auto _ : state) {
    // The two in turn first, so that a change of load falls on both alike.
    const bool oursFirst = iteration++ % 2 == 0;
    long nativeRows = 0;
    Clock::duration nativeNow{};
    if (!oursFirst) {
      const auto start = Clock::now();
      nativeRows = native();
      nativeNow = Clock::now() - start;
    }
    const auto t0 = Clock::now();
    LineSink sink;
    produceSchedule(record, setupSchedule(record, {}), sink);
    const Clock::duration oursNow = Clock::now() - t0;
    if (oursFirst) {
      const auto start = Clock::now();
      nativeRows = native();
      nativeNow = Clock::now() - start;
    }
    if (sink.rows != nativeRows || sink.rows < minimumRows) {
      state.SkipWithError("the schedules differ in length or are too short");
      return;
    }
    oursTime += oursNow;
    nativeTime += nativeNow;
    rows += sink.rows;
  }
  double oursNs = std::chrono::duration<double, std::nano>(oursTime).count() / rows;
  double nativeNs = std::chrono::duration<double, std::nano>(nativeTime).count() / rows;
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
  state.counters["ours_ns_per_row"] = oursNs;
  state.counters["native_ns_per_row"] = nativeNs;
  state.counters["ratio"] = oursNs / nativeNs;
}

void BM_ThirtyYearMonthlyRowsVsNative(benchmark::State& state) {
  compareRows(state, {PaymentFrequency::Monthly, PaymentType::Level, "250000", "7.25", "30"}, 360);
}
BENCHMARK(BM_ThirtyYearMonthlyRowsVsNative)->Repetitions(9)->ReportAggregatesOnly(true);

// 16.74 a month on 100,000.00 at 0.2 %: 32,586 payments.
void BM_SpecifiedPaymentOver32000RowsVsNative(benchmark::State& state) {
  compareRows(state, {PaymentFrequency::Monthly, PaymentType::Specified, "100000", "0.2", "16.74"},
              32001);
}
BENCHMARK(BM_SpecifiedPaymentOver32000RowsVsNative)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

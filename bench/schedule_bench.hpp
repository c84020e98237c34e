// What the benchmarks of MERIVSCH's schedules share besides the loan and the
// plain program: the console's clock for a benchmark.
#pragma once

#include <chrono>
#include <cstdint>

#include "bench/loan_schedule_bench.hpp"
#include "platform/devices.hpp"

namespace vel::bench {

// The console's clock: real time (output shown at least every 10 ms), or one
// that moves 10 ms at every reading, so that every statement shows its output.
// Waits take no time.
class BenchClock : public platform::Clock {
 public:
  explicit BenchClock(bool everyStatement) : everyStatement_(everyStatement) {}
  void wait(long) override {}
  std::int64_t nowMicros() override {
    if (everyStatement_) return now_ += 10000;
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

 private:
  bool everyStatement_;
  std::int64_t now_ = 0;
};

}  // namespace vel::bench

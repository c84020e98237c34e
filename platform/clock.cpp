#include "platform/clock.hpp"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace vel::platform {

namespace {

constexpr long kDefaultStepMicros = 250;

long stepFromEnvironment() {
  const char* value = std::getenv("VELLANTORO_STEP_US");
  if (!value || !*value) return kDefaultStepMicros;
  char* end = nullptr;
  long step = std::strtol(value, &end, 10);
  if (*end != '\0' || step < 0) return kDefaultStepMicros;
  return step;
}

}  // namespace

RealClock::RealClock() : stepMicros_(stepFromEnvironment()) {}

void RealClock::wait(long steps) {
  if (steps <= 0 || stepMicros_ == 0) return;
  std::this_thread::sleep_for(std::chrono::microseconds(steps) * stepMicros_);
}

std::int64_t RealClock::nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace vel::platform

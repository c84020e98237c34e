/*
 * Turns counted waits into real sleeps and gives a microsecond reading for measuring elapsed time.
 * The step length is read from the environment once, at construction, so a later change of the
 * variable does not reach an existing clock. The check made there keeps the step from 0 to
 * 1000000, and the arithmetic of the waits relies on that range.
 */
#include "platform/clock.hpp"

#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>

namespace vel::platform {

namespace {

constexpr long kDefaultStepMicros = 250;
constexpr long kMostStepMicros = 1000000;

long stepFromEnvironment() {
  const char* value = std::getenv("VELLANTORO_STEP_US");
  if (!value || !*value) return kDefaultStepMicros;
  const std::string text = value;
  // Digits only, and few enough that the number cannot overflow.
  const bool digits = text.size() <= 7 && text.find_first_not_of("0123456789") == std::string::npos;
  // Text that fails the digit test becomes -1, so "-5" and "1e3" are refused by the range test
  // below, as is "2000000", which has digits only.
  const long step = digits ? std::stol(text) : -1;
  if (step < 0 || step > kMostStepMicros)
    throw BadSetting("VELLANTORO_STEP_US must be a whole number of microseconds from 0 to " +
                     std::to_string(kMostStepMicros) + ", not \"" + text + "\".");
  return step;
}

}  // namespace

RealClock::RealClock() : stepMicros_(stepFromEnvironment()) {}

void RealClock::wait(long steps) {
  // A step of 0 must leave here, since the limit below divides by it.
  if (steps <= 0 || stepMicros_ == 0) return;
  // Waits too long to count in microseconds are as long as can be counted.
  const std::int64_t most = std::numeric_limits<std::int64_t>::max() / stepMicros_;
  const std::int64_t micros = steps > most ? std::numeric_limits<std::int64_t>::max()
                                           : static_cast<std::int64_t>(steps) * stepMicros_;
  std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

std::int64_t RealClock::nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace vel::platform

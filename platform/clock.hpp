// The real clock: counted waits as real time, and a microsecond count.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/devices.hpp"

namespace vel::platform {

// A setting from the environment that cannot be used; what() says which and why.
struct BadSetting : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A wait of N steps sleeps N x $VELLANTORO_STEP_US microseconds (250 when unset
// or empty; 0 makes every wait instant), the variable read at construction.
class RealClock : public Clock {
 public:
  // Throws BadSetting when the variable is not a whole number from 0 to 1000000.
  RealClock();
  void wait(long steps) override;
  std::int64_t nowMicros() override;
  // The length of one step in microseconds.
  long stepMicros() const { return stepMicros_; }

 private:
  long stepMicros_;
};

}  // namespace vel::platform

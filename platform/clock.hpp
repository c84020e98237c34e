// The real clock: counted waits as real time, and a microsecond count.
#pragma once

#include "platform/devices.hpp"

namespace vel::platform {

// A wait of N steps sleeps N x $VELLANTORO_STEP_US microseconds (250 when unset or
// not a number; 0 makes every wait instant), the variable read at construction.
class RealClock : public Clock {
 public:
  RealClock();
  void wait(long steps) override;
  std::int64_t nowMicros() override;
  // The length of one step in microseconds.
  long stepMicros() const { return stepMicros_; }

 private:
  long stepMicros_;
};

}  // namespace vel::platform

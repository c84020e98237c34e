// Waiting in tests for something another process does: a condition looked at
// again and again until it holds or a deadline passes. The deadline is
// generous, for a small machine that runs many tests at once; a test that
// passes waits only as long as the condition takes, never for the deadline.
#pragma once

#include <chrono>
#include <thread>

namespace vel::testing {

// How long a test waits for what it expects before it fails.
inline constexpr std::chrono::milliseconds kPatience{60000};

// Whether `condition()` came true within `timeout`, looked at every `poll`.
template <typename Condition>
bool eventually(Condition&& condition, std::chrono::milliseconds timeout = kPatience,
                std::chrono::microseconds poll = std::chrono::milliseconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Looked at once more after the deadline, so that a wait that slept past
    // it still sees what happened meanwhile.
    const bool late = std::chrono::steady_clock::now() >= deadline;
    if (condition()) return true;
    if (late) return false;
    std::this_thread::sleep_for(poll);
  }
}

}  // namespace vel::testing

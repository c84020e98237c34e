// MERIVALC run against scripted keys, with the screen captured at every key wait.
#pragma once

#include <string>
#include <vector>

#include "calculator/merivalc.hpp"
#include "support/console_fixture.hpp"

namespace vel::testing {

class MerivalcTest : public ConsoleTest {
 protected:
  // Screens shown each time the program waited for the keyboard.
  std::vector<platform::Screen> waits;
  // Queues one script per wait: the first when the program first waits, and so on.
  void answer(std::vector<std::string> scripts) {
    scripts_ = std::move(scripts);
    next_ = 0;
    m.terminal.onEmpty = [this](platform::FakeTerminal& t) {
      waits.push_back(t.shown);
      if (next_ < scripts_.size()) t.type(scripts_[next_++]);
    };
  }
  RunResult start() {
    RunResult r;
    try {
      r.exitCode = merivalc::run(con);
    } catch (const platform::FakeLauncher::HandedOff& h) {
      r.handedOffTo = h.program;
    }
    return r;
  }

 private:
  std::vector<std::string> scripts_;
  std::size_t next_ = 0;
};

}  // namespace vel::testing

// MERIVALC run against scripted keys, with the screen captured at every key wait.
#pragma once

#include <string>
#include <vector>

#include "calculator/merivalc.hpp"
#include "support/console_fixture.hpp"
#include "support/screen_golden.hpp"

namespace vel::testing {

// An entry from `entryColumn` to column 80, so that what its erasure leaves
// shows: `first`, then `filler` up to the closing `last`.
inline std::string fillTo80(int entryColumn, const std::string& first, char filler,
                            const std::string& last) {
  std::string typed = first;
  typed.resize(static_cast<std::size_t>(81 - entryColumn) - last.size(), filler);
  return typed + last;
}

// A prompt row after a refused entry: the prompt asked again over the row as
// typed, with `count` blanks written from `eraseColumn`.
inline std::string erasedRow(int promptColumn, const std::string& prompt, const std::string& typed,
                             int eraseColumn, int count) {
  std::string row = std::string(static_cast<std::size_t>(promptColumn - 1), ' ') + prompt + typed;
  row.replace(static_cast<std::size_t>(eraseColumn - 1), static_cast<std::size_t>(count),
              static_cast<std::size_t>(count), ' ');
  row.replace(static_cast<std::size_t>(promptColumn - 1), prompt.size(), prompt);
  return trimRight(row, ' ');
}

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

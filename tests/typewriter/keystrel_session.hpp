// A scripted Keystrel run on the fake machine: each step's keys are typed when
// the program waits for a key, and the screen shown at that moment is kept.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/fake.hpp"
#include "typewriter/typewriter.hpp"

namespace vel::typewriter::testing {

struct KeystrelRun {
  platform::FakeMachine machine;
  // screens[i]: the screen shown when the program waited before steps[i];
  // the last one is the screen at the wait after the last step (if any).
  std::vector<platform::Screen> screens;
  // bellsAt[i]: the bells rung before the wait of screens[i].
  std::vector<int> bellsAt;
  int exitCode = -1;
  // The printer to use instead of the machine's in-memory one.
  platform::Printer* printer = nullptr;
  // Called with the number of each step just before its keys are typed.
  std::function<void(std::size_t)> beforeStep;

  // Runs Keystrel with these key steps. Steps 0 and 1 answer the intro and
  // help screens. Input ends after the last step.
  int run(const std::vector<std::string>& steps) {
    std::size_t next = 0;
    machine.terminal.onEmpty = [&](platform::FakeTerminal& t) {
      screens.push_back(t.shown);
      bellsAt.push_back(t.bells);
      if (next < steps.size()) {
        if (beforeStep) beforeStep(next);
        t.type(steps[next++]);
      }
    };
    platform::Devices devices{machine.terminal, printer ? *printer : machine.printer, machine.clock,
                              machine.launcher, machine.drives};
    exitCode = runKeystrel(devices);
    return exitCode;
  }

  // Past the intro and help screens, then `keys`, then a wait (kept as
  // typing()), then Esc.
  int type(const std::string& keys) { return run({"x", "x", keys, "<esc>"}); }
  // The screen at the wait after the keys given to type().
  const platform::Screen& typing() const { return screens.at(3); }
  // Printer bytes after the start-up form feed.
  std::string printedAfterStart() const {
    const std::string& bytes = machine.printer.bytes;
    return bytes.empty() || bytes[0] != '\f' ? "<no start-up form feed>" + bytes : bytes.substr(1);
  }
};

// 80 characters: `text` then `fill` to the end of the row.
inline std::string padded(const std::string& text, char fill = ' ') {
  std::string row = text.substr(0, 80);
  row.resize(80, fill);
  return row;
}

inline constexpr char kDot = static_cast<char>(0xFA);
inline constexpr char kDoubleLine = static_cast<char>(0xCD);
inline constexpr char kTabMark = static_cast<char>(0x1F);

}  // namespace vel::typewriter::testing

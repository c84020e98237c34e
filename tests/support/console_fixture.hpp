// A console on in-memory devices, for tests of the console layer and the programs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/console.hpp"
#include "platform/fake.hpp"

namespace vel::testing {

// A row of the screen (1-based) as text with trailing blanks removed.
inline std::string rowText(const platform::Screen& s, int row) {
  std::string t = s.rowText(row - 1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

struct RunResult {
  int exitCode = -1;
  std::string handedOffTo;  // program handed off to, empty when none
};

class ConsoleTest : public ::testing::Test {
 protected:
  platform::FakeMachine m;
  Console con{m.devices()};

  std::string row(int r) const { return rowText(con.screen(), r); }
  // The cell at a 1-based row and column.
  platform::Cell cell(int r, int c) const { return con.screen().at(r - 1, c - 1); }

  // The number of the run error `call` raises (0 for none), as the program's
  // error handler sees it; the handler goes on after the failing statement.
  int trapped(const std::function<void()>& call) {
    int seen = 0;
    con.setErrorHandler([&](Console& c) {
      seen = c.errorNumber();
      return Resume::next();
    });
    call();
    con.setErrorHandler(nullptr);
    return seen;
  }

  // Runs `body` as a whole program against the scripted keys.
  RunResult runProgram(const std::function<void(int)>& body) {
    RunResult result;
    try {
      result.exitCode = con.run(body);
    } catch (const platform::FakeLauncher::HandedOff& h) {
      result.handedOffTo = h.program;
    }
    return result;
  }
};

}  // namespace vel::testing

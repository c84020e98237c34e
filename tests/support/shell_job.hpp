// A program run as a job of an interactive shell in tmux, so that it can be
// stopped and continued as a shell user does it (Ctrl-Z, then fg).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "support/tmux.hpp"
#include "support/wait.hpp"

namespace vel::testing {

class ShellJob {
 public:
  // Starts an interactive shell with the variables `env`, notes the terminal's
  // modes, and starts `program` (a path) from it. Throws std::runtime_error.
  ShellJob(const std::string& program, std::map<std::string, std::string> env)
      : session("PS1='$ ' sh -i", std::move(env)),
        name_(std::filesystem::path(program).filename().string()) {
    if (!session.waitFor("$")) throw std::runtime_error("the shell shows no prompt");
    sttyBefore = session.sttyNow();
    session.sendLiteral(program);
    session.sendKeys("Enter");
  }

  // Types Ctrl-Z: success once the program's process has stopped, with the
  // terminal in its modes from before the program started and the shell's
  // "Stopped" on the screen.
  ::testing::AssertionResult suspend() {
    session.sendKeys("C-z");
    if (!eventually([&] { return session.programState(name_) == 'T'; }))
      return ::testing::AssertionFailure() << "the program did not stop:\n" << session.capture();
    const std::string modes = session.sttyNow();
    if (modes != sttyBefore)
      return ::testing::AssertionFailure() << "the terminal is not as it was:\n"
                                           << modes << "\nbefore:\n"
                                           << sttyBefore;
    if (!session.waitFor("Stopped"))
      return ::testing::AssertionFailure() << "the shell does not have the terminal:\n"
                                           << session.capture();
    return ::testing::AssertionSuccess();
  }

  // Continues the job in the foreground (fg); true once the window shows
  // `screen` (as capture() gives it) again.
  bool continueShowing(const std::string& screen) {
    session.sendLiteral("fg");
    session.sendKeys("Enter");
    return eventually([&] { return session.capture() == screen; });
  }

  // True once the terminal's modes are those from before the program started.
  bool modesAsBefore() {
    return eventually([&] { return session.sttyNow() == sttyBefore; });
  }

  TmuxSession session;
  std::string sttyBefore;  // `stty -a` before the program started

 private:
  std::string name_;
};

}  // namespace vel::testing

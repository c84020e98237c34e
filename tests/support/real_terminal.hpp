// What a real-terminal test needs: the built programs, the rule that skips the
// test where tmux or a program it starts is missing, and a private data folder
// with the environment the programs run in.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>

#include "platform/fake.hpp"
#include "support/programs.hpp"
#include "support/tmux.hpp"

namespace vel::testing {

// Why a real-terminal test of `programs` cannot run here: tmux missing, or a
// program not built; empty when it can.
inline std::string realTerminalMissing(std::initializer_list<const char*> programs) {
  if (!TmuxSession::available()) return "tmux is not installed";
  return programsMissing(programs);
}

// Skips the test unless tmux is there and the programs named are built.
#define SKIP_WITHOUT_REAL_TERMINAL(...)                                              \
  do {                                                                               \
    const std::string missing_ = ::vel::testing::realTerminalMissing({__VA_ARGS__}); \
    if (!missing_.empty()) GTEST_SKIP() << missing_;                                 \
  } while (0)

// A real-terminal test: its own data folder, and the environment of the
// programs (that data folder, no pauses) with `extra` added.
class RealTerminalTest : public ::testing::Test {
 protected:
  platform::TempDataFolder data;
  std::map<std::string, std::string> env(std::map<std::string, std::string> extra = {}) const {
    extra.emplace("VELLANTORO_HOME", data.path());
    extra.emplace("VELLANTORO_STEP_US", "0");
    return extra;
  }
};

}  // namespace vel::testing

// The tmux driver of the real-terminal tests: whatever the user's login shell,
// the command runs as the wrapper's child, so that a signal sent to "the
// program" reaches the command itself and its exit status tells the signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "support/real_terminal.hpp"
#include "support/scoped_env.hpp"
#include "support/tmux.hpp"
#include "support/wait.hpp"

namespace vel::testing {
namespace {

std::string commandName(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

TEST(TmuxDriver, TheSignalReachesTheCommandUnderAnyLoginShell) {
  SKIP_WITHOUT_REAL_TERMINAL();
  for (const char* shell : {"/bin/sh", "/bin/bash", "/usr/sbin/nologin"}) {
    SCOPED_TRACE(shell);
    ScopedEnv loginShell("SHELL", std::string(shell));
    TmuxSession t("sleep 1000");
    int pid = -1;
    eventually([&] { return commandName(pid = t.programPid()) == "sleep"; });
    ASSERT_EQ(commandName(pid), "sleep");
    ASSERT_TRUE(t.signalProgram(SIGTERM));
    ASSERT_TRUE(t.waitForExit());
    EXPECT_EQ(t.exitStatus(), 128 + SIGTERM);
  }
}

}  // namespace
}  // namespace vel::testing

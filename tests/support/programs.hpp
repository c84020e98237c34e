// The programs of this build that tests run as a user does: their paths, and
// the rule that skips a test where one of them is not built.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "support/tmux.hpp"

namespace vel::testing {

// The built program `name` (VELLANTORO_PROGRAM_DIR).
inline std::string program(const std::string& name) { return TmuxSession::programDir() + name; }

// The first of `programs` that is not built, as "NAME is not built"; empty
// when all are.
inline std::string programsMissing(std::initializer_list<const char*> programs) {
  for (const char* p : programs)
    if (!std::filesystem::exists(program(p))) return std::string(p) + " is not built";
  return {};
}

// Skips the test unless the programs named are built.
#define SKIP_UNLESS_BUILT(...)                                                   \
  do {                                                                           \
    const std::string missing_ = ::vel::testing::programsMissing({__VA_ARGS__}); \
    if (!missing_.empty()) GTEST_SKIP() << missing_;                             \
  } while (0)

}  // namespace vel::testing

// `vellantoro schedule` run in the test's process with a data folder of its
// own, and what it left there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fake.hpp"
#include "support/files.hpp"
#include "support/scoped_env.hpp"
#include "tool_run.hpp"

namespace vel::tool {

class ScheduleFixture : public ::testing::Test {
 protected:
  ToolRun run(std::vector<std::string> args) {
    args.insert(args.begin(), "schedule");
    return runInProcess(args);
  }
  std::string at(const std::string& name) const { return data.path() + "/" + name; }
  // The names in the data folder other than the drive folders.
  std::vector<std::string> files() const { return vel::testing::namesBesideDrives(data.path()); }

  platform::TempDataFolder data;
  vel::testing::ScopedEnv home{"VELLANTORO_HOME", data.path()};
};

}  // namespace vel::tool

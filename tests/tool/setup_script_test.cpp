// tools/setup.sh, the README's two commands, on a machine that lacks packages:
// as a user it prints the one install command and stops; as root it installs
// them with apt-get, then builds and starts MERIVTTL or runs the tests. The
// commands it runs are stand-ins that record their arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fake.hpp"
#include "support/files.hpp"
#include "support/process.hpp"

namespace vel::tool {
namespace {

namespace fs = std::filesystem;

void script(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  fs::permissions(path, fs::perms::owner_all);
}

class SetupScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy of the script in a tree of its own, so that what it builds and
    // starts are the stand-ins below.
    const fs::path root = folder.path();
    fs::create_directories(root / "tools");
    for (const char* file : {"setup.sh", "packages.txt"})
      fs::copy_file(fs::path(VELLANTORO_SOURCE_DIR) / "tools" / file, root / "tools" / file);
    fs::create_directories(root / "stubs");
    fs::create_directories(root / "build/bin");
    const std::string log = "echo \"$(basename \"$0\") $*\" >> \"$LOG\"\n";
    // Every package counts as installed except those in $MISSING.
    script(root / "stubs/dpkg-query",
           "for p in $MISSING; do [ \"$p\" = \"$3\" ] && exit 1; done\n"
           "printf 'install ok installed'\n");
    script(root / "stubs/id", "echo \"$UID_SEEN\"\n");
    script(root / "stubs/nproc", "echo 4\n");
    script(root / "stubs/apt-get", log + "exit \"$APT_STATUS\"\n");
    for (const char* tool : {"cmake", "ctest"}) script(root / "stubs" / tool, log);
    script(root / "build/bin/MERIVTTL", log);
  }

  struct Outcome {
    int status;
    std::string err;
    std::string log;  // the commands run, one a line
  };
  Outcome run(const std::string& mode, const std::string& missing, int uid, int aptStatus = 0) {
    const std::string root = folder.path();
    std::vector<std::string> args{"bash", root + "/tools/setup.sh"};
    if (!mode.empty()) args.push_back(mode);
    vel::testing::ProgramRun r =
        vel::testing::runProgram(args, "",
                                 {{"PATH", root + "/stubs:/usr/bin:/bin"},
                                  {"LOG", root + "/log"},
                                  {"MISSING", missing},
                                  {"UID_SEEN", std::to_string(uid)},
                                  {"APT_STATUS", std::to_string(aptStatus)}});
    const std::string log = testing::readFile(root + "/log");
    fs::remove(root + "/log");
    return Outcome{r.status, r.err, log};
  }

  platform::TempDataFolder folder;
};

TEST_F(SetupScript, AsAUserItNamesTheOneInstallCommandAndStops) {
  struct Case {
    std::string mode;
    std::string missing;
    std::string command;
  };
  const Case cases[] = {
      {"", "libqpdf-dev", "sudo apt-get install libqpdf-dev"},
      {"test", "libqpdf-dev poppler-utils qpdf",
       "sudo apt-get install libqpdf-dev poppler-utils qpdf"},
      // What only the tests need is not asked for to run the programs.
      {"", "libqpdf-dev tmux libgtest-dev", "sudo apt-get install libqpdf-dev"},
  };
  for (const Case& c : cases) {
    Outcome o = run(c.mode, c.missing, 1000);
    EXPECT_EQ(o.status, 1) << c.command;
    EXPECT_EQ(o.err, "Vellantoro needs these packages; install them, then run this again:\n  " +
                         c.command + "\n");
    EXPECT_EQ(o.log, "") << "nothing installed, built or started";
  }
}

TEST_F(SetupScript, AsRootItInstallsThenBuildsAndStarts) {
  Outcome o = run("", "libqpdf-dev", 0);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.log,
            "apt-get update -qq\n"
            "apt-get install -y -qq libqpdf-dev\n"
            "cmake --preset programs\n"
            "cmake --build --preset programs -j4\n"
            "MERIVTTL \n");
  o = run("test", "", 0);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.log,
            "cmake --preset default\n"
            "cmake --build --preset default -j4\n"
            "ctest --preset default -j4\n")
      << "nothing to install";
}

TEST_F(SetupScript, AFailedInstallStopsBeforeTheBuild) {
  Outcome o = run("test", "libqpdf-dev", 0, 100);
  EXPECT_EQ(o.status, 100);
  EXPECT_EQ(o.log, "apt-get update -qq\n");
  EXPECT_EQ(run("bogus", "", 0).status, 2);
}

}  // namespace
}  // namespace vel::tool

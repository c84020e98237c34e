// `vellantoro preparer` as a user runs it: the lines shown, set and reset in
// the data folder's preparer.txt, every refusal with its one line and exit
// status, a file that breaks the rules named with its line, and a write that
// fails leaving the old file whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fake.hpp"
#include "support/file_size_limit.hpp"
#include "support/files.hpp"
#include "support/scoped_env.hpp"
#include "tool_run.hpp"

namespace vel::tool {
namespace {

namespace fs = std::filesystem;

const char* const kBuiltIn =
    ">>--> [YOUR NAME OR FIRM GOES HERE] <--<<\n"
    ">>--> [Description/Address No. 1] <--<<\n"
    ">>--> [Description/Address No. 2] <--<<\n";

class PreparerCommand : public ::testing::Test {
 protected:
  ToolRun run(std::vector<std::string> args) {
    args.insert(args.begin(), "preparer");
    return runInProcess(args);
  }
  std::string file() const { return home + "/preparer.txt"; }
  std::string content() const { return vel::testing::readFile(file()); }
  // The names in the data folder.
  std::vector<std::string> names() const { return vel::testing::namesIn(home); }

  platform::TempDataFolder data;
  // A data folder that the first --set makes.
  const std::string home = data.path() + "/home";
  vel::testing::ScopedEnv env{"VELLANTORO_HOME", home};
};

TEST_F(PreparerCommand, ShowsSetsAndResetsTheLines) {
  ToolRun shown = run({});
  EXPECT_EQ(shown.code, kExitOk) << shown.err;
  EXPECT_EQ(shown.out, kBuiltIn) << "without a file, the built-in lines";
  EXPECT_FALSE(fs::exists(home)) << "showing them makes nothing";

  const std::string eighty(80, '=');
  ToolRun set = run({"--set",
                     "\xC3\x89"
                     "COLE BANK",
                     "", eighty});
  EXPECT_EQ(set.code, kExitOk) << set.err;
  EXPECT_EQ(set.out, "");
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "D", "preparer.txt"}))
      << "the data folder made as the programs make it, and nothing left beside the file";
  EXPECT_EQ(content(),
            "\xC3\x89"
            "COLE BANK\n\n" +
                eighty + "\n");
  EXPECT_EQ(run({}).out,
            "\xC3\x89"
            "COLE BANK\n\n" +
                eighty + "\n");

  // A line that begins with "-" after "--".
  EXPECT_EQ(run({"--set", "--", "-ACME-", "B", "C"}).code, kExitOk);
  EXPECT_EQ(content(), "-ACME-\nB\nC\n");

  // A file written by hand with one line: the others are the built-in ones.
  { std::ofstream(file()) << "HAND WRITTEN"; }
  EXPECT_EQ(run({}).out,
            "HAND WRITTEN\n>>--> [Description/Address No. 1] <--<<\n"
            ">>--> [Description/Address No. 2] <--<<\n");

  ToolRun reset = run({"--reset"});
  EXPECT_EQ(reset.code, kExitOk) << reset.err;
  EXPECT_EQ(content(), kBuiltIn);
}

TEST_F(PreparerCommand, RefusalsSayWhyInOneLineAndWriteNothing) {
  const std::string help = "; 'vellantoro preparer --help' tells what it takes\n";
  const struct {
    std::vector<std::string> args;
    std::string err;  // after "vellantoro preparer: "
  } cases[] = {
      {{"--set", "A", "B"}, "--set takes the three lines, LINE1 LINE2 LINE3 (2 given)" + help},
      {{"--set", "A", "B", "C", "D"},
       "--set takes the three lines, LINE1 LINE2 LINE3 (4 given)" + help},
      {{"ACME"}, "'ACME': lines are given with --set LINE1 LINE2 LINE3" + help},
      {{"--set", "A", "B", "C", "--reset"}, "--set and --reset do not go together" + help},
      {{"--set", "-A", "B", "C"}, "unknown option -A" + help},
      {{"--sets"}, "unknown option --sets" + help},
      {{"--set", "A", std::string(81, 'B'), "C"},
       "line 2: 81 characters, more than the 80 of a preparer line\n"},
      {{"--set", "A", "B", "\xE2\x82\xAC 5"},
       "line 3: \"\xE2\x82\xAC\" is not in the PC's character set\n"},
      {{"--set", "\x1B[2J", "B", "C"}, "line 1: \"\\x1B\" is not a character the PC prints\n"},
      {{"--set", "\xC3", "B", "C"}, "line 1: not UTF-8 text\n"},
  };
  for (const auto& c : cases) {
    ToolRun r = run(c.args);
    EXPECT_EQ(r.code, kExitUsage) << c.err;
    EXPECT_EQ(r.err, "vellantoro preparer: " + c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(home)) << c.err;
  }
}

// A file that breaks the rules is named with its line, and not shown; --set
// and --reset write a good one over it.
TEST_F(PreparerCommand, ABadFileIsToldWithItsLine) {
  fs::create_directory(home);
  { std::ofstream(file()) << "ACME\n" << std::string(81, '-') << "\n"; }
  ToolRun shown = run({});
  EXPECT_EQ(shown.code, kExitUsage) << "an invalid input is refused";
  EXPECT_EQ(shown.out, "");
  EXPECT_EQ(shown.err, "vellantoro preparer: " + file() +
                           ", line 2: 81 characters, more than the 80 of a preparer line.\n");
  EXPECT_EQ(run({"--reset"}).code, kExitOk);
  EXPECT_EQ(run({}).out, kBuiltIn);
}

// A write that fails part of the way (here at the file-size limit) leaves the
// old file as it was and nothing beside it.
TEST_F(PreparerCommand, ASetThatFailsLeavesTheOldFileWhole) {
  ASSERT_EQ(run({"--set", "OLD", "LINES", "HERE"}).code, kExitOk);
  const std::vector<std::string> before = names();
  const std::string eighty(80, 'N');
  ToolRun failed;
  {
    vel::testing::ScopedFileSizeLimit limit(
        100, vel::testing::ScopedFileSizeLimit::OwnWrites::FailWithEfbig);
    ASSERT_TRUE(limit.applied());
    failed = run({"--set", eighty, eighty, eighty});
  }
  EXPECT_EQ(failed.code, kExitFailed);
  EXPECT_EQ(failed.err.rfind("vellantoro preparer: cannot write " + file() + ": File too large", 0),
            0u)
      << failed.err;
  EXPECT_EQ(content(), "OLD\nLINES\nHERE\n");
  EXPECT_EQ(names(), before);
  EXPECT_EQ(run({"--set", eighty, eighty, eighty}).code, kExitOk) << "and with room it is written";
  EXPECT_EQ(content(), eighty + "\n" + eighty + "\n" + eighty + "\n");
}

}  // namespace
}  // namespace vel::tool

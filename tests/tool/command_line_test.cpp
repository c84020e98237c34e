// The command line of the five installed programs, run as a user runs them:
// --help and --version, and every other argument of the four full-screen
// programs refused before the terminal, the data folder or LPT1 is touched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "help_text.hpp"
#include "platform/fake.hpp"
#include "platform/version.hpp"
#include "support/process.hpp"
#include "support/programs.hpp"

namespace vel::tool {
namespace {

namespace fs = std::filesystem;
using vel::testing::ProgramRun;

// Each test starts the built programs as child processes and checks exit status, standard output
// and standard error. The fixture points the data folder and LPT1 at paths inside a fresh
// temporary folder, so a path that appears after a run shows that the program touched it. The
// full-screen programs in this list share one set of expectations, and vellantoro is checked apart
// where its wording differs.
const char* const kFullScreenPrograms[] = {"MERIVTTL", "MERIVALC", "MERIVSCH", "Keystrel"};

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_UNLESS_BUILT("MERIVTTL", "MERIVALC", "MERIVSCH", "Keystrel", "vellantoro");
  }
  // Runs `program` with `args`, its data folder and LPT1 in places that do not
  // exist yet, so that a run that touched them would leave them behind.
  ProgramRun run(const std::string& program, std::vector<std::string> args) {
    // The path of the program goes in front as the first word of the command; args is a copy, so
    // the caller's list is unchanged.
    args.insert(args.begin(), vel::testing::program(program));
    return vel::testing::runProgram(args, "",
                                    {{"VELLANTORO_HOME", home()},
                                     {"VELLANTORO_LPT1", folder.path() + "/lpt1"},
                                     {"TERM", "xterm-256color"}});
  }
  std::string home() const { return folder.path() + "/home"; }
  // Holds only while the test itself has not made home(); a test that needs a data folder has to
  // check in another way.
  void expectNothingTouched(const std::string& what) const {
    EXPECT_FALSE(fs::exists(home())) << what << " made the data folder";
    EXPECT_FALSE(fs::exists(folder.path() + "/lpt1")) << what << " opened LPT1";
  }

  // gtest builds a new fixture for each test, so no test sees the files of another, but the runs
  // within one test share this folder.
  platform::TempDataFolder folder;
};

TEST_F(CommandLine, HelpOfEveryProgramFitsEightyColumnsAndSaysWhatItReads) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
  };
  std::vector<Case> cases;
  for (const char* p : kFullScreenPrograms) {
    cases.push_back({p, {"--help"}});
    cases.push_back({p, {"-h"}});
  }
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"print", "--help"}, {"schedule", "--help"}, {"preparer", "--help"}})
    cases.push_back({"vellantoro", args});
  for (const Case& c : cases) {
    // Only the first argument is named in failure messages, with dots for the rest: \"vellantoro
    // print ...\" stands for print --help.
    const std::string what = c.program + " " + c.args.front() + (c.args.size() > 1 ? " ..." : "");
    ProgramRun r = run(c.program, c.args);
    EXPECT_EQ(r.status, 0) << what;
    EXPECT_EQ(r.err, "") << what;
    // rfind with position 0 can match only at the start, so this asks that the output begins with
    // the usage line. For a subcommand such as print the line still begins with the name of the
    // program.
    EXPECT_EQ(r.out.rfind("usage: " + c.program, 0), 0u) << what << ":\n" << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << what << " wrote an escape byte";
    for (const std::string& line : helpLines(r.out))
      EXPECT_LE(line.size(), 80u) << what << ": a line is wider than the terminal:\n" << line;
    expectNothingTouched(what);
  }
  // The four full-screen programs name their data folder, LPT1, every variable
  // they read and their exit codes.
  const std::vector<std::string> kVariables = {"VELLANTORO_HOME",   "XDG_DATA_HOME", "HOME",
                                               "VELLANTORO_LPT1",   "TERM",          "NO_COLOR",
                                               "VELLANTORO_STEP_US"};
  // A second pass over the full-screen programs looks at the content of the help, which
  // vellantoro's help is not held to.
  for (const char* p : kFullScreenPrograms) {
    const std::string help = run(p, {"--help"}).out;
    const std::vector<std::string> lines = helpLines(help);
    for (const char* heading : {"Options:", "Files:", "Environment:", "Exit status:"})
      EXPECT_NE(std::find(lines.begin(), lines.end(), heading), lines.end())
          << p << " --help has no " << heading;
    std::vector<std::string> named = helpParagraphNames(help, "Environment:");
    std::vector<std::string> expected = kVariables;
    // Both lists are sorted, so the order in the help is free, but a variable that is missing,
    // added or listed twice fails the comparison.
    std::sort(named.begin(), named.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(named, expected) << p << " --help, its Environment paragraph";
    EXPECT_NE(help.find("~/.local/share/vellantoro"), std::string::npos) << p;
  }
}

TEST_F(CommandLine, EveryProgramGivesTheOneVersionOfThePackage) {
  const std::string version = platform::kPackageVersion;
  for (const char* p : kFullScreenPrograms) {
    for (const char* option : {"--version", "-V"}) {
      ProgramRun r = run(p, {option});
      EXPECT_EQ(r.status, 0) << p << " " << option;
      EXPECT_EQ(r.out, std::string(p) + " (Vellantoro) " + version + "\n") << option;
      EXPECT_EQ(r.err, "") << p << " " << option;
      expectNothingTouched(std::string(p) + " " + option);
    }
  }
  // vellantoro prints its bare name and the version, without the package name in brackets that the
  // full-screen programs add.
  for (const char* option : {"--version", "-V"}) {
    ProgramRun r = run("vellantoro", {option});
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_EQ(r.out, "vellantoro " + version + "\n") << option;
  }
}

TEST_F(CommandLine, AnyOtherArgumentIsRefusedInOneLineBeforeTheTerminalIsTouched) {
  struct Case {
    std::vector<std::string> args;
    std::string shown;  // the argument the message names
  };
  // A known option does not excuse what follows it: \"--help extra\" is refused for extra, and
  // \"--hel\" is not taken as short for --help. An empty argument is refused as well. Control
  // bytes are shown as hex, the line feed as \\x0A and the escape as \\x1B, so that the message
  // stays on one line and sends the terminal no commands.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"-x"}, "-x"},
      {{"B:LOAN1"}, "B:LOAN1"},
      {{"--help", "extra"}, "extra"},
      {{"--version", "--hel"}, "--hel"},
      {{""}, ""},
      {{"two\nlines\x1b[2J"}, "two\\x0Alines\\x1B[2J"},
  };
  for (const char* p : kFullScreenPrograms) {
    for (const Case& c : cases) {
      ProgramRun r = run(p, c.args);
      EXPECT_EQ(r.status, 2) << p << " " << c.shown;
      EXPECT_EQ(r.out, "") << p << " " << c.shown << " wrote to the terminal";
      // The exact comparison also proves that there is one message only, ending in a line feed,
      // and that it names the program that was run.
      EXPECT_EQ(r.err, std::string(p) + ": unknown argument '" + c.shown + "' ('" + p +
                           " --help' tells what it takes)\n");
      expectNothingTouched(std::string(p) + " " + c.shown);
    }
  }
}

// A preparer.txt that breaks its rules is refused by the programs that show
// the lines, in one line naming the file and the line, before the terminal,
// the drives or LPT1 is touched; the programs that do not show them start.
TEST_F(CommandLine, ABadPreparerFileIsRefusedBeforeTheTerminalIsTouched) {
  // The data folder has to exist here to hold preparer.txt, so expectNothingTouched cannot be
  // used, and the entries of the folder are counted instead.
  fs::create_directory(home());
  const std::string file = home() + "/preparer.txt";
  const struct {
    std::string text;
    std::string why;
  } files[] = {
      {"ACME\n" + std::string(81, '-') + "\n",
       "line 2: 81 characters, more than the 80 of a preparer line"},
      {"A\nB\nC\nD\n", "line 4: a preparer file has three lines"},
      {"A\nB\n\xE2\x82\xAC\n", "line 3: \"\xE2\x82\xAC\" is not in the PC's character set"},
  };
  for (const auto& f : files) {
    { std::ofstream(file, std::ios::binary) << f.text; }
    for (const char* p : {"MERIVTTL", "MERIVSCH"}) {
      ProgramRun r = run(p, {});
      EXPECT_EQ(r.status, 2) << p << " " << f.why;
      EXPECT_EQ(r.out, "") << p << " wrote to the terminal";
      EXPECT_EQ(r.err, file + ", " + f.why + ".\n") << p;
      // One entry is preparer.txt itself; a drive folder made by the run would raise the count.
      EXPECT_EQ(std::distance(fs::directory_iterator(home()), fs::directory_iterator()), 1)
          << p << " made the drive folders";
      EXPECT_FALSE(fs::exists(folder.path() + "/lpt1")) << p << " opened LPT1";
    }
  }
  // The last bad file, the one with the euro sign, is still in place during these runs, so status
  // 0 shows that it does not stop these two programs.
  for (const char* p : {"MERIVALC", "Keystrel"}) {
    ProgramRun r = run(p, {});
    EXPECT_EQ(r.status, 0) << p << " " << r.err;
    EXPECT_NE(r.out, "") << p << " drew nothing";
  }
}

// A help or version that cannot be written is a failure, not a success.
TEST_F(CommandLine, AHelpThatCannotBeWrittenIsExitStatusOne) {
  const std::string full = folder.path() + "/full";
  // Character device 1, 7 is /dev/full on Linux, where every write fails with \"No space left on
  // device\". Making a node needs privileges, so the test is skipped where mknod fails.
  if (mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
    GTEST_SKIP() << "no device node can be made here (not root)";
  struct Case {
    std::string program;
    std::string option;
    std::string message;
  };
  std::vector<Case> cases;
  for (const char* p : kFullScreenPrograms) {
    cases.push_back(
        {p, "--help", std::string(p) + ": cannot write the help: No space left on device\n"});
    cases.push_back(
        {p, "--version", std::string(p) + ": cannot write the version: No space left on device\n"});
  }
  // vellantoro gives the same message for both options and leaves out the system's reason, unlike
  // the full-screen programs.
  cases.push_back({"vellantoro", "--help", "vellantoro: cannot write the standard output\n"});
  cases.push_back({"vellantoro", "--version", "vellantoro: cannot write the standard output\n"});
  for (const Case& c : cases) {
    // The shell sends standard output to the device: $0 is the program, $1 the option and $2 the
    // device. exec puts the program in the shell's place, so the status is the program's own, and
    // the quotes keep paths with spaces whole.
    ProgramRun r = vel::testing::runProgram({"sh", "-c", "exec \"$0\" \"$1\" > \"$2\"",
                                             vel::testing::program(c.program), c.option, full},
                                            "", {{"VELLANTORO_HOME", home()}});
    EXPECT_EQ(r.status, 1) << c.program << " " << c.option;
    EXPECT_EQ(r.err, c.message);
  }
}

}  // namespace
}  // namespace vel::tool

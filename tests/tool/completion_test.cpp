// The bash completion of vellantoro (completion/vellantoro), sourced in bash
// and its function called as bash calls it for a line typed up to the cursor;
// and once in an interactive bash on a real terminal, pressing Tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "help_text.hpp"
#include "platform/fake.hpp"
#include "support/process.hpp"
#include "support/programs.hpp"
#include "support/tmux.hpp"

namespace vel::tool {
namespace {

namespace fs = std::filesystem;
using vel::testing::ProgramRun;

const std::string kScript = std::string(VELLANTORO_SOURCE_DIR) + "/completion/vellantoro";
// bash's own word breaks, and the same without ':' as some users set them.
const std::string kWordBreaks = " \t\n\"'><=;|&(:";
const std::string kWordBreaksWithoutColon = " \t\n\"'><=;|&(";

class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!vel::testing::onPath("bash")) GTEST_SKIP() << "bash is not installed";
    SKIP_UNLESS_BUILT("vellantoro");
    fs::create_directories(folder.path() + "/work");
    std::ofstream(folder.path() + "/work/loan1.csv").put('x');
    // Drive B holds two loans (one under a host name in small letters), a
    // name with an extension, and what is no loan file name of the drive.
    for (const char* name :
         {"LOAN1", "loan2", "A.B", "TOOLONGNAME", "NOTES.TEXT", "CON", ".hidden"})
      folder.write('B', name, "x");
    fs::create_directory(folder.drive('B') + "/SUB");
  }
  static std::string tool() { return vel::testing::program("vellantoro"); }

  struct Places {
    std::string vellantoroHome, xdgDataHome, home;
  };
  // The replies, sorted, for `line` typed up to the cursor; the function's
  // standard error must stay empty.
  std::vector<std::string> complete(const std::string& line,
                                    const std::string& wordBreaks = kWordBreaks) {
    return complete(line, wordBreaks, {folder.path(), "", folder.path() + "/nohome"});
  }
  std::vector<std::string> complete(const std::string& line, const std::string& wordBreaks,
                                    const Places& places) {
    static const char* const kDriver =
        "unset VELLANTORO_HOME XDG_DATA_HOME\n"
        "[ -n \"$3\" ] && export VELLANTORO_HOME=\"$3\"\n"
        "[ -n \"$4\" ] && export XDG_DATA_HOME=\"$4\"\n"
        "export HOME=\"$5\"\n"
        "source \"$1\" || exit 3\n"
        "cd \"$2\" || exit 3\n"
        "COMP_WORDBREAKS=$6 COMP_LINE=$7 COMP_POINT=${#7}\n"
        "_vellantoro vellantoro '' '' || exit 4\n"
        "for reply in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"$reply\"; done\n";
    const char* path = std::getenv("PATH");
    ProgramRun r = vel::testing::runProgram(
        {"bash", "--norc", "--noprofile", "-c", kDriver, "bash", kScript, folder.path() + "/work",
         places.vellantoroHome, places.xdgDataHome, places.home, wordBreaks, line},
        "",
        {{"PATH",
          vel::testing::TmuxSession::programDir() + ":" + (path ? path : "/usr/bin:/bin")}});
    EXPECT_EQ(r.status, 0) << line;
    EXPECT_EQ(r.err, "") << line;
    std::vector<std::string> replies = helpLines(r.out);
    std::sort(replies.begin(), replies.end());
    return replies;
  }
  static std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  platform::TempDataFolder folder;
};

TEST_F(Completion, CommandsOptionsAndValuesComeFromTheToolsHelp) {
  ProgramRun help = vel::testing::runProgram({tool(), "--help"});
  ProgramRun schedule = vel::testing::runProgram({tool(), "schedule", "--help"});
  std::vector<std::string> borrowerOptions;
  for (const std::string& o : helpOptions(schedule.out))
    if (o.rfind("--b", 0) == 0) borrowerOptions.push_back(o);
  ASSERT_FALSE(borrowerOptions.empty());
  struct Case {
    std::string line;
    std::vector<std::string> replies;
  };
  const Case cases[] = {
      {"vellantoro sch", {"schedule"}},
      {"vellantoro ", sorted(helpCommands(help.out))},
      {"vellantoro help p", {"preparer", "print"}},
      {"vellantoro preparer --", {"--help", "--reset", "--set"}},
      {"vellantoro -", sorted(helpOptions(help.out))},
      {"vellantoro --v", {"--version"}},
      {"vellantoro schedule --format ", {"csv", "json", "xlsx"}},
      {"vellantoro schedule --format j", {"json"}},
      {"vellantoro schedule --format=", {"csv", "json", "xlsx"}},
      {"vellantoro schedule --format x", {"xlsx"}},
      {"vellantoro schedule --frequency ", {"A", "M", "Q", "S"}},
      {"vellantoro schedule --type ", {"D", "L", "S"}},
      {"vellantoro print --paper ", {"a4", "letter"}},
      {"vellantoro print --take --paper l", {"letter"}},
      {"vellantoro print --l", {"--last", "--list"}},
      {"vellantoro print --job ", {}},
      {"vellantoro schedule --b", sorted(borrowerOptions)},
      {"vellantoro schedule B:LOAN1 --fo", {"--format"}},
      // Options that take a number or a date have nothing to offer.
      {"vellantoro schedule --amount ", {}},
      // File names where a file is named.
      {"vellantoro schedule B:LOAN1 -o ", {"loan1.csv"}},
      {"vellantoro schedule --output l", {"loan1.csv"}},
      {"vellantoro print ", {"loan1.csv"}},
      {"vellantoro print -o lo", {"loan1.csv"}},
  };
  for (const Case& c : cases) EXPECT_EQ(complete(c.line), c.replies) << c.line;
}

TEST_F(Completion, LoanFilesAreTheDosNamesOnTheDrive) {
  struct Case {
    std::string line;
    std::string wordBreaks;
    std::vector<std::string> replies;
  };
  const Case cases[] = {
      // bash replaces only what follows the ':' of B:.
      {"vellantoro schedule B:", kWordBreaks, {"A.B", "LOAN1", "LOAN2"}},
      {"vellantoro schedule B:LO", kWordBreaks, {"LOAN1", "LOAN2"}},
      {"vellantoro schedule b:loan2", kWordBreaks, {"LOAN2"}},
      {"vellantoro schedule --format json B:", kWordBreaks, {"A.B", "LOAN1", "LOAN2"}},
      {"vellantoro schedule B:", kWordBreaksWithoutColon, {"B:A.B", "B:LOAN1", "B:LOAN2"}},
      {"vellantoro schedule C:", kWordBreaks, {}},
      {"vellantoro schedule E:", kWordBreaks, {}},
      // Without a drive: the drives, and the names on drive B.
      {"vellantoro schedule ", kWordBreaks, {"A.B", "A:", "B:", "C:", "D:", "LOAN1", "LOAN2"}},
      {"vellantoro schedule l", kWordBreaks, {"LOAN1", "LOAN2"}},
      {"vellantoro schedule c", kWordBreaks, {"C:"}},
  };
  for (const Case& c : cases) EXPECT_EQ(complete(c.line, c.wordBreaks), c.replies) << c.line;
}

TEST_F(Completion, TheDataFolderIsFoundAsTheProgramsFindIt) {
  // Three data folders, each with a loan of its own name on drive B.
  const std::string root = folder.path();
  for (const char* place : {"/home-var/B", "/xdg/vellantoro/B", "/home/.local/share/vellantoro/B"})
    fs::create_directories(root + place);
  std::ofstream(root + "/home-var/B/VARLOAN").put('x');
  std::ofstream(root + "/xdg/vellantoro/B/XDGLOAN").put('x');
  std::ofstream(root + "/home/.local/share/vellantoro/B/HOMELOAN").put('x');
  struct Case {
    Places places;
    std::vector<std::string> replies;
  };
  const Case cases[] = {
      {{root + "/home-var", root + "/xdg", root + "/home"}, {"VARLOAN"}},
      {{"", root + "/xdg", root + "/home"}, {"XDGLOAN"}},
      {{"", "", root + "/home"}, {"HOMELOAN"}},
      {{"", "", ""}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(complete("vellantoro schedule B:", kWordBreaks, c.places), c.replies)
        << "VELLANTORO_HOME=" << c.places.vellantoroHome
        << " XDG_DATA_HOME=" << c.places.xdgDataHome << " HOME=" << c.places.home;
}

TEST_F(Completion, TabInAnInteractiveBashCompletesTheCommandAndTheLoanFile) {
  if (!vel::testing::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  const char* path = std::getenv("PATH");
  vel::testing::TmuxSession bash(
      "exec bash --norc --noprofile -i",
      {{"PATH", vel::testing::TmuxSession::programDir() + ":" + (path ? path : "/usr/bin:/bin")},
       {"VELLANTORO_HOME", folder.path()},
       {"PS1", "$ "}});
  bash.sendLiteral("source " + kScript + "; echo sourced\n");
  ASSERT_TRUE(bash.waitFor("sourced")) << bash.capture();
  bash.sendLiteral("vellantoro sch");
  bash.sendKeys("Tab");
  bash.sendLiteral("b:loan2");
  bash.sendKeys("Tab");
  bash.sendLiteral("--form");
  bash.sendKeys("Tab");
  bash.sendLiteral("j");
  bash.sendKeys("Tab");
  EXPECT_TRUE(bash.waitFor("$ vellantoro schedule b:LOAN2 --format json")) << bash.capture();
}

}  // namespace
}  // namespace vel::tool

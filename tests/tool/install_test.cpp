// `cmake --install <build> --strip` into a scratch prefix: the five programs
// and the modules of the tool (the PDF writer, the workbook writer) stripped,
// the manual pages, the completion and the README, nothing else; and the
// package works from there, the tool making a PDF, a schedule and a workbook,
// the title program handing off to the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>

#include "help_text.hpp"
#include "platform/fake.hpp"
#include "support/files.hpp"
#include "support/process.hpp"
#include "support/programs.hpp"
#include "support/tmux.hpp"

namespace vel::tool {
namespace {

using vel::testing::readFile;

namespace fs = std::filesystem;
using vel::testing::ProgramRun;

// The list serves three ends: the check that the programs are built, the bin/ files expected under
// the prefix, and the loop over the stripped programs. A program that is installed but not named
// here fails the comparison of the file sets.
const std::initializer_list<const char*> kPrograms = {"MERIVTTL", "MERIVALC", "MERIVSCH",
                                                      "Keystrel", "vellantoro"};

// The tests share one installed tree and only read from it; what they produce goes to temporary
// folders of their own, so they can run in any order.
class Install : public ::testing::Test {
 protected:
  // One install for the whole suite: it copies and strips five programs.
  static void SetUpTestSuite() {
    // The folder has to exist before the next statement, since prefix() reads scratch_ while the
    // install arguments are being built.
    scratch_ = new platform::TempDataFolder;
    // The result is kept, not asserted, here: SetUp() judges it for each test, after it has ruled
    // out missing programs.
    installed_ = new ProgramRun(vel::testing::runProgram(
        {VELLANTORO_CMAKE, "--install", VELLANTORO_BUILD_DIR, "--prefix", prefix(), "--strip"}));
  }
  static void TearDownTestSuite() {
    delete installed_;
    delete scratch_;
  }
  void SetUp() override {
    // This comes before the assertion so that an incomplete build is reported as a skip and not as
    // a failed install. Either outcome keeps the test body from running.
    if (const std::string missing = vel::testing::programsMissing(kPrograms); !missing.empty())
      GTEST_SKIP() << missing;
    ASSERT_EQ(installed_->status, 0) << installed_->out << installed_->err;
  }
  // Valid only between SetUpTestSuite() and TearDownTestSuite(), while scratch_ points to a
  // folder.
  static std::string prefix() { return scratch_->path() + "/prefix"; }

  // Pointers, so that nothing is created or installed at program start, before the suite runs.
  static platform::TempDataFolder* scratch_;
  static ProgramRun* installed_;
};

platform::TempDataFolder* Install::scratch_ = nullptr;
ProgramRun* Install::installed_ = nullptr;

TEST_F(Install, PutsTheProgramsManualsCompletionAndReadmeInTheirPlaces) {
  std::set<std::string> expected;
  for (const char* p : kPrograms) expected.insert(std::string("bin/") + p);
  for (const char* page : {"MERIVTTL.1", "MERIVALC.1", "MERIVSCH.1", "Keystrel.1", "vellantoro.1"})
    expected.insert(std::string("share/man/man1/") + page + ".gz");
  expected.insert("share/man/man7/vellantoro.7.gz");
  expected.insert("lib/vellantoro/vellantoro-pdf.so");
  expected.insert("lib/vellantoro/vellantoro-xlsx.so");
  expected.insert("share/bash-completion/completions/vellantoro");
  expected.insert("share/doc/vellantoro/README.md");
  expected.insert("share/doc/vellantoro/docs/printout.png");
  std::set<std::string> found;
  // Paths are taken relative to the prefix to match the expected names. Directories are passed
  // over, so an empty one makes no difference, while a single extra file does.
  for (const auto& entry : fs::recursive_directory_iterator(prefix()))
    if (!entry.is_directory()) found.insert(fs::relative(entry.path(), prefix()).string());
  EXPECT_EQ(found, expected);

  const std::string source = VELLANTORO_SOURCE_DIR;
  EXPECT_EQ(readFile(prefix() + "/share/doc/vellantoro/README.md"),
            readFile(source + "/README.md"));
  EXPECT_EQ(readFile(prefix() + "/share/bash-completion/completions/vellantoro"),
            readFile(source + "/completion/vellantoro"));
  for (const std::string& file : found) {
    if (file.rfind("share/man/", 0) != 0) continue;
    // The page as written, compressed.
    ProgramRun page = vel::testing::runProgram({"gzip", "-dc", prefix() + "/" + file});
    EXPECT_EQ(page.status, 0) << file;
    // stem() drops the last extension only: "share/man/man1/MERIVTTL.1.gz" gives "MERIVTTL.1", the
    // name of the source page in man/.
    const std::string name = fs::path(file).stem().string();
    EXPECT_EQ(page.out, readFile(source + "/man/" + name)) << file;
  }
}

TEST_F(Install, TheProgramsAreStrippedAndRunFromThere) {
  if (!vel::testing::onPath("readelf")) GTEST_SKIP() << "readelf is not installed";
  for (const char* p : kPrograms) {
    const std::string program = prefix() + "/bin/" + p;
    ProgramRun sections = vel::testing::runProgram({"readelf", "-S", "-W", program});
    // Fatal, because the checks below look for text that is absent and would pass on the empty
    // output of a failed readelf.
    ASSERT_EQ(sections.status, 0) << program;
    // The blanks on both sides make the match a whole section name, so ".debug_line" is not found
    // inside ".debug_line_str".
    for (const char* section : {".symtab", ".debug_info", ".debug_line"})
      EXPECT_EQ(sections.out.find(std::string(" ") + section + " "), std::string::npos)
          << p << " still has its " << section << " section";
    ProgramRun version = vel::testing::runProgram({program, "--version"});
    EXPECT_EQ(version.status, 0) << p;
    EXPECT_EQ(version.out, vel::testing::runProgram({vel::testing::program(p), "--version"}).out);
  }
  for (const char* name : {"vellantoro-pdf.so", "vellantoro-xlsx.so"}) {
    ProgramRun module =
        vel::testing::runProgram({"readelf", "-S", "-W", prefix() + "/lib/vellantoro/" + name});
    ASSERT_EQ(module.status, 0) << name;
    EXPECT_EQ(module.out.find(" .debug_info "), std::string::npos) << name << " is stripped";
  }
  // A PDF from the installed tool, which finds its PDF writer there.
  platform::TempDataFolder pdfFolder;
  ProgramRun print = vel::testing::runProgram(
      {prefix() + "/bin/vellantoro", "print", "-", "-o", pdfFolder.path() + "/out.pdf"},
      "INSTALLED\r\n");
  EXPECT_EQ(print.status, 0) << print.err;
  EXPECT_EQ(print.out, pdfFolder.path() + "/out.pdf: 1 page on 8.5 x 11 in forms\n");
  // A schedule from the installed tool.
  platform::TempDataFolder data;
  ProgramRun schedule = vel::testing::runProgram(
      {prefix() + "/bin/vellantoro", "schedule", "--amount", "10000", "--rate", "12", "--years",
       "1", "--loan-date", "1985-01-15", "--first-due", "1985-02-15"},
      "", {{"VELLANTORO_HOME", data.path()}});
  EXPECT_EQ(schedule.status, 0) << schedule.err;
  int rows = 0;
  // The comparison adds 1 for a line that begins with "payment," and 0 for any other, so one year
  // of monthly payments must give 12.
  for (const std::string& line : helpLines(schedule.out)) rows += line.rfind("payment,", 0) == 0;
  EXPECT_EQ(rows, 12) << schedule.out;
  // A workbook, through the workbook writer installed there.
  ProgramRun workbook = vel::testing::runProgram(
      {prefix() + "/bin/vellantoro", "schedule", "--amount", "10000", "--rate", "12", "--years",
       "1", "--loan-date", "1985-01-15", "--first-due", "1985-02-15", "--format", "xlsx", "-o",
       data.path() + "/loan.xlsx"},
      "", {{"VELLANTORO_HOME", data.path()}});
  EXPECT_EQ(workbook.status, 0) << workbook.err;
  // An xlsx file is a ZIP archive, which opens with these four bytes. A missing or empty output
  // compares unequal here.
  EXPECT_EQ(readFile(data.path() + "/loan.xlsx").substr(0, 4), std::string("PK\x03\x04", 4));
}

TEST_F(Install, TheTitleProgramHandsOffToTheInstalledMainMenu) {
  if (!vel::testing::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  platform::TempDataFolder data;
  vel::testing::TmuxSession t(prefix() + "/bin/MERIVTTL",
                              {{"VELLANTORO_HOME", data.path()}, {"VELLANTORO_STEP_US", "0"}});
  // The key goes out only once the menu is on the screen; sent earlier, it could reach the title
  // program instead.
  ASSERT_TRUE(t.waitFor(">>---> BEGINNING MAIN MENU <---<<")) << t.capture();
  t.sendKeys("x Enter");
  // The exit status is read only after the session is known to have ended.
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
}

}  // namespace
}  // namespace vel::tool

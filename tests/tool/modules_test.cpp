// The writers that bring in a library of their own are modules that only
// their command loads: the PDF writer (QPDF) for `vellantoro print`, the
// workbook writer (libxlsxwriter) for `vellantoro schedule --format xlsx`.
// The tool and every command that needs neither start without them, and a
// tool without a module says so when asked for what it makes.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fake.hpp"
#include "support/process.hpp"
#include "support/programs.hpp"

namespace vel::tool {
namespace {

namespace fs = std::filesystem;
using vel::testing::program;
using vel::testing::ProgramRun;

const std::vector<std::string> kSchedule = {"schedule",   "--amount",    "1000",      "--rate",
                                            "12",         "--years",     "1",         "--loan-date",
                                            "1985-01-15", "--first-due", "1985-02-15"};

struct Module {
  const char* what;               // as the messages name it
  const char* file;               // in lib/vellantoro
  const char* library;            // what the loader's report names when it is loaded
  const char* command;            // the command that loads it, writing to OUT
  std::vector<std::string> args;  // after the program; OUT for the output file
  const char* input;
};

std::vector<Module> modules() {
  std::vector<std::string> workbook = kSchedule;
  workbook.insert(workbook.end(), {"--format", "xlsx", "-o", "OUT"});
  return {{"PDF writer",
           "vellantoro-pdf.so",
           "libqpdf",
           "print",
           {"print", "-", "-o", "OUT"},
           "A LINE\r\n"},
          {"workbook writer", "vellantoro-xlsx.so", "libxlsxwriter", "schedule --format xlsx",
           workbook, ""}};
}

std::vector<std::string> withOutput(std::vector<std::string> args, const std::string& out) {
  for (std::string& a : args)
    if (a == "OUT") a = out;
  return args;
}

class ToolModules : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_UNLESS_BUILT("vellantoro"); }
  // The tool run with the dynamic loader telling every library it loads.
  ProgramRun loaderSays(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), program("vellantoro"));
    return vel::testing::runProgram(args, input,
                                    {{"LD_DEBUG", "files"}, {"VELLANTORO_HOME", data.path()}});
  }
  platform::TempDataFolder data;
};

TEST_F(ToolModules, TheToolStartsWithoutTheirLibraries) {
  ProgramRun ldd = vel::testing::runProgram({"ldd", program("vellantoro")});
  ASSERT_EQ(ldd.status, 0) << ldd.err;
  EXPECT_NE(ldd.out.find("libc.so"), std::string::npos) << "ldd lists the libraries";
  for (const Module& m : modules()) {
    SCOPED_TRACE(m.what);
    EXPECT_EQ(ldd.out.find(m.library), std::string::npos) << ldd.out;
    for (const std::vector<std::string>& args : {kSchedule, std::vector<std::string>{"--version"},
                                                 std::vector<std::string>{"print", "--help"}}) {
      ProgramRun r = loaderSays(args);
      EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
      EXPECT_EQ(r.err.find(m.library), std::string::npos) << args[0] << " loaded " << m.library;
    }
    // The loader's report does show the library where its command runs.
    ProgramRun r = loaderSays(withOutput(m.args, data.path() + "/out"), m.input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(m.library), std::string::npos) << m.command << " loads " << m.library;
  }
}

TEST_F(ToolModules, WithoutItsModuleTheToolSaysWhatIsMissing) {
  // The tool copied alone into a folder of programs of its own.
  const std::string bin = data.path() + "/bin";
  fs::create_directory(bin);
  fs::copy_file(program("vellantoro"), bin + "/vellantoro");
  for (const Module& m : modules()) {
    SCOPED_TRACE(m.what);
    std::vector<std::string> args = withOutput(m.args, data.path() + "/out");
    args.insert(args.begin(), bin + "/vellantoro");
    ProgramRun r = vel::testing::runProgram(args, m.input, {{"VELLANTORO_HOME", data.path()}});
    EXPECT_EQ(r.status, 1);
    const std::string command = args[1];
    EXPECT_TRUE(r.err.starts_with("vellantoro " + command + ": cannot load the " + m.what + ": " +
                                  data.path() + "/lib/vellantoro/" + m.file + ": "))
        << r.err;
    EXPECT_FALSE(fs::exists(data.path() + "/out"));
  }
  std::vector<std::string> schedule = kSchedule;
  schedule.insert(schedule.begin(), bin + "/vellantoro");
  EXPECT_EQ(vel::testing::runProgram(schedule, "", {{"VELLANTORO_HOME", data.path()}}).status, 0)
      << "the other commands need no module";
}

}  // namespace
}  // namespace vel::tool

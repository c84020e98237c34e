// The PDF writer is a module that only `vellantoro print` loads: the tool and
// every command that makes no PDF start without QPDF and the libraries it
// brings, and a tool without its module says so when asked for a PDF.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fake.hpp"
#include "support/process.hpp"
#include "support/tmux.hpp"

namespace vel::tool {
namespace {

namespace fs = std::filesystem;
using vel::testing::ProgramRun;

std::string program() { return vel::testing::TmuxSession::programDir() + "vellantoro"; }

const std::vector<std::string> kSchedule = {"schedule",   "--amount",    "1000",      "--rate",
                                            "12",         "--years",     "1",         "--loan-date",
                                            "1985-01-15", "--first-due", "1985-02-15"};

bool mentionsQpdf(const std::string& text) { return text.find("libqpdf") != std::string::npos; }

class PdfModule : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(program())) GTEST_SKIP() << "vellantoro is not built";
  }
  // The tool run with the dynamic loader telling every library it loads.
  ProgramRun loaderSays(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), program());
    return vel::testing::runProgram(args, input,
                                    {{"LD_DEBUG", "files"}, {"VELLANTORO_HOME", data.path()}});
  }
  platform::TempDataFolder data;
};

TEST_F(PdfModule, TheToolStartsWithoutQpdf) {
  ProgramRun ldd = vel::testing::runProgram({"ldd", program()});
  ASSERT_EQ(ldd.status, 0) << ldd.err;
  EXPECT_FALSE(mentionsQpdf(ldd.out)) << ldd.out;
  EXPECT_NE(ldd.out.find("libc.so"), std::string::npos) << "ldd lists the libraries";

  for (const std::vector<std::string>& args : {kSchedule, std::vector<std::string>{"--version"},
                                               std::vector<std::string>{"print", "--help"}}) {
    ProgramRun r = loaderSays(args);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
    EXPECT_FALSE(mentionsQpdf(r.err)) << args[0] << " loaded QPDF";
  }
  // The loader's report does show QPDF where the PDF is made.
  ProgramRun print = loaderSays({"print", "-", "-o", data.path() + "/out.pdf"}, "A LINE\r\n");
  EXPECT_EQ(print.status, 0) << print.err;
  EXPECT_TRUE(mentionsQpdf(print.err)) << "print loads QPDF with its PDF writer";
}

TEST_F(PdfModule, WithoutItsModuleTheToolSaysWhatIsMissing) {
  // The tool copied alone into a folder of programs of its own.
  const std::string bin = data.path() + "/bin";
  fs::create_directory(bin);
  fs::copy_file(program(), bin + "/vellantoro");
  ProgramRun print = vel::testing::runProgram(
      {bin + "/vellantoro", "print", "-", "-o", data.path() + "/out.pdf"}, "A LINE\r\n");
  EXPECT_EQ(print.status, 1);
  EXPECT_TRUE(print.err.starts_with("vellantoro print: cannot load the PDF writer: " + data.path() +
                                    "/lib/vellantoro/vellantoro-pdf.so: "))
      << print.err;
  EXPECT_FALSE(fs::exists(data.path() + "/out.pdf"));
  std::vector<std::string> schedule = kSchedule;
  schedule.insert(schedule.begin(), bin + "/vellantoro");
  EXPECT_EQ(vel::testing::runProgram(schedule, "", {{"VELLANTORO_HOME", data.path()}}).status, 0)
      << "the other commands need no module";
}

}  // namespace
}  // namespace vel::tool

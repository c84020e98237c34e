// tools/check_layers.sh on a copy of the source tree: the tree as it is
// passes, and each include or link across the layers put into it is refused
// with one line naming the file, what it reaches and the layer it is checked
// under.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fake.hpp"
#include "support/files.hpp"
#include "support/process.hpp"

namespace vel::tool {
namespace {

namespace fs = std::filesystem;

// The suite copies the source tree once into a temporary folder and runs the layer script of that
// copy on it. One test expects the untouched copy to pass without output; the other appends one
// forbidden line at a time, runs the script and puts the file back. Since all tests share the one
// copy, each must leave it as it found it.
class CheckLayers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new platform::TempDataFolder;
    const fs::path source(VELLANTORO_SOURCE_DIR);
    // The script walks only what is copied here, and tools is among the folders because check()
    // runs the script from the copy.
    for (const char* folder : {"platform", "console", "loan", "calculator", "schedule", "title",
                               "typewriter", "tool", "tools", "fuzz", "bench", "tests"})
      fs::copy(source / folder, fs::path(root_->path()) / folder, fs::copy_options::recursive);
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }

  static testing::ProgramRun check() {
    // The root of the copy is passed as the argument, so the edits made by write() are what the
    // script sees, not the real source tree.
    return testing::runProgram({"bash", root_->path() + "/tools/check_layers.sh", root_->path()});
  }
  static std::string path(const std::string& file) { return root_->path() + "/" + file; }
  static std::string read(const std::string& file) { return testing::readFile(path(file)); }
  static void write(const std::string& file, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before check() starts bash. Opening it truncates the old text, which lets the same call
    // restore a file.
    std::ofstream(path(file), std::ios::binary) << text;
  }

  // Owned by the suite: made in SetUpTestSuite, deleted in TearDownTestSuite, and null outside of
  // them.
  static platform::TempDataFolder* root_;
};

platform::TempDataFolder* CheckLayers::root_ = nullptr;

TEST_F(CheckLayers, TheTreePasses) {
  const testing::ProgramRun r = check();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

TEST_F(CheckLayers, AnIncludeOrLinkAcrossTheLayersIsRefused) {
  struct Case {
    const char* file;
    const char* added;  // a line put at the end of the file
    const char* refusal;
  };
  // The layer is not always the folder: bench/tool_pdf_bench.cpp is held to tool,
  // bench/loan_engine_bench.cpp to loan, and console/templates.cpp to numbers. The vel_program
  // case breaks its LINKS list over two lines, so a link must be found past the first line.
  const Case cases[] = {
      {"tool/tool.cpp", "#include \"schedule/merivsch.hpp\"",
       "tool/tool.cpp: schedule/merivsch.hpp is not below tool"},
      {"fuzz/template_fuzz.cpp", "#include \"calculator/merivalc.hpp\"",
       "fuzz/template_fuzz.cpp: calculator/merivalc.hpp is not below fuzz"},
      {"bench/tool_pdf_bench.cpp", "#include \"schedule/merivsch.hpp\"",
       "bench/tool_pdf_bench.cpp: schedule/merivsch.hpp is not below tool"},
      {"bench/loan_engine_bench.cpp", "#include \"console/console.hpp\"",
       "bench/loan_engine_bench.cpp: console/console.hpp is not below loan"},
      {"loan/calendar.cpp", "#include \"console/console.hpp\"",
       "loan/calendar.cpp: console/console.hpp is not below loan"},
      {"console/templates.cpp", "#include \"console/console.hpp\"",
       "console/templates.cpp: console/console.hpp is not below numbers"},
      {"tests/support/loans.hpp", "#include \"schedule/merivsch.hpp\"",
       "tests/support/loans.hpp: schedule/merivsch.hpp is not below tests/support"},
      {"tests/loan/money_test.cpp", "#include \"console/dialogue.hpp\"",
       "tests/loan/money_test.cpp: console/dialogue.hpp is not below tests/loan"},
      {"schedule/merivsch.cpp", "#include \"../calculator/merivalc.hpp\"",
       "schedule/merivsch.cpp: include by a relative path: ../calculator/merivalc.hpp"},
      {"tool/CMakeLists.txt", "target_link_libraries(tool PRIVATE schedule)",
       "tool/CMakeLists.txt: tool links schedule, which is not below tool"},
      {"tool/CMakeLists.txt", "vel_program(other LINKS loan\n  calculator)",
       "tool/CMakeLists.txt: other links calculator, which is not below tool"},
      {"fuzz/CMakeLists.txt", "target_link_libraries(loan_record_fuzz PRIVATE schedule)",
       "fuzz/CMakeLists.txt: loan_record_fuzz links schedule, which is not below fuzz"},
      {"loan/CMakeLists.txt", "target_link_libraries(loan PUBLIC console)",
       "loan/CMakeLists.txt: loan links console, which is not below loan"},
      {"schedule/CMakeLists.txt", "target_link_libraries(schedule PRIVATE pdf_writer)",
       "schedule/CMakeLists.txt: schedule links pdf_writer, which is not below schedule"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    const std::string before = read(c.file);
    write(c.file, before + c.added + "\n");
    const testing::ProgramRun r = check();
    // The file is restored before the results are checked, so a failed case cannot spill into the
    // next one or into TheTreePasses.
    write(c.file, before);
    EXPECT_EQ(r.status, 1);
    // The whole output is compared, so a second refusal, such as one from an edit left behind,
    // fails the case too.
    EXPECT_EQ(r.out, std::string(c.refusal) + "\n");
  }
}

}  // namespace
}  // namespace vel::tool

// MERIVSCH on a real terminal, in tmux: reached from MERIVALC's choice B, a
// monthly loan typed in, its schedule read to the end, and back to MERIVALC.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/fake.hpp"
#include "support/tmux.hpp"

namespace vel {
namespace {

namespace fs = std::filesystem;
using testing::TmuxSession;

std::string program(const char* name) { return TmuxSession::programDir() + name; }

class MerivschTerminal : public ::testing::Test {
 protected:
  platform::TempDataFolder data;
};

TEST_F(MerivschTerminal, FromMerivalcThroughAMonthlyScheduleAndBack) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  if (!fs::exists(program("MERIVALC")) || !fs::exists(program("MERIVSCH")))
    GTEST_SKIP() << "the programs are not built";
  // MERIVALC runs from a folder of its own whose MERIVSCH waits for a line on
  // a FIFO before it starts the real one, so that the loading notice can be read.
  const fs::path folder = fs::path(data.path()) / "programs";
  fs::create_directories(folder);
  fs::copy_file(program("MERIVALC"), folder / "MERIVALC");
  const fs::path go = folder / "go";
  ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
  {
    std::ofstream script(folder / "MERIVSCH");
    script << "#!/bin/sh\nread line < '" << go.string() << "'\nexec '" << program("MERIVSCH")
           << "'\n";
  }
  fs::permissions(folder / "MERIVSCH", fs::perms::owner_all);
  TmuxSession t((folder / "MERIVALC").string(),
                {{"VELLANTORO_HOME", data.path()}, {"VELLANTORO_STEP_US", "0"}});
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (A,B,C,D or X):")) << t.capture();
  t.sendKeys("b Enter");
  ASSERT_TRUE(t.waitFor(" LOADING PROGRAM - PLEASE STAND BY")) << t.capture();
  EXPECT_NE(t.capture().find("\n                       LOADING PROGRAM - PLEASE STAND BY"),
            std::string::npos);
  std::ofstream(go) << "go\n";

  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (A or B):")) << t.capture();
  t.sendKeys("a Enter");
  ASSERT_TRUE(t.waitFor("DATA INPUT SECTION")) << t.capture();
  for (const char* answer : {"JOHN Q. BORROWER", "12 ELM STREET", "SPRINGFIELD", "IL", "62704",
                             "FIRST LENDING BANK", "1 BANK PLAZA", "CHICAGO", "IL", "60601"}) {
    t.sendLiteral(answer);
    t.sendKeys("Enter");
  }
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (M,Q,S or A):")) << t.capture();
  t.sendKeys("m Enter");
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (L,S or D):")) << t.capture();
  t.sendKeys("l Enter");
  ASSERT_TRUE(t.waitFor("ENTER TOTAL LOAN AMOUNT")) << t.capture();
  for (const char* answer : {"10000", "12", "1", ""}) {
    t.sendLiteral(answer);
    t.sendKeys("Enter");
  }
  ASSERT_TRUE(t.waitFor("ENTER DATE WHEN LOAN WAS MADE:")) << t.capture();
  for (const char* answer : {"JAN", "15", "1985", "FEB", "15", "1985"}) {
    t.sendLiteral(answer);
    t.sendKeys("Enter");
  }
  ASSERT_TRUE(t.waitFor("WITH A BALLOON PAYMENT? (Y/N):")) << t.capture();
  t.sendKeys("n Enter");
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (S or P):")) << t.capture();
  t.sendKeys("s Enter");

  ASSERT_TRUE(t.waitFor("MONTHLY PAYMENT AMOUNT:  $888.49")) << t.capture();
  ASSERT_TRUE(t.waitFor(">>----> PUSH ANY KEY TO CONTINUE <----<<")) << t.capture();
  const std::string header = t.capture();
  EXPECT_NE(header.find("    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO "
                        "MAIN MENU"),
            std::string::npos)
      << header;
  t.sendKeys("x");
  ASSERT_TRUE(t.waitFor("    TOTALS FOR 1985        9,120.33       653.06     9,773.39"))
      << t.capture();
  ASSERT_TRUE(t.waitFor(">>----> PUSH ANY KEY TO CONTINUE <----<<")) << t.capture();
  t.sendKeys("Space");
  ASSERT_TRUE(t.waitFor("    GRAND TOTALS          10,000.00       661.86    10,661.86"))
      << t.capture();
  ASSERT_TRUE(t.waitFor(">>----> PUSH ANY KEY TO CONTINUE <----<<")) << t.capture();
  EXPECT_NE(t.capture().find("     JAN 15, 1986   12       879.67         8.80       888.47"),
            std::string::npos);
  t.sendKeys("Enter");
  ASSERT_TRUE(t.waitFor("ON A DISK FOR FUTURE USE ? (Y/N)")) << t.capture();
  t.sendKeys("n Enter");
  ASSERT_TRUE(t.waitFor("(Y/F1/N)?")) << t.capture();
  t.sendKeys("n Enter");

  ASSERT_TRUE(t.waitFor("BEGINNING MAIN MENU")) << t.capture();
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (A,B,C,D or X):")) << t.capture();
  t.sendKeys("x Enter");
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
  EXPECT_TRUE(t.normalModeFlagsOff().empty()) << t.sttyAfterExit();
}

}  // namespace
}  // namespace vel

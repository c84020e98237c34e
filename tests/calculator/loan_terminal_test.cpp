// The loan calculator on a real terminal, in tmux: from the main menu to the
// parameter screen, a change of rate, and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calculator/merivalc_fixture.hpp"
#include "platform/fake.hpp"
#include "support/files.hpp"
#include "support/merivalc_script.hpp"
#include "support/real_terminal.hpp"
#include "support/script.hpp"
#include "support/tmux.hpp"

namespace vel {
namespace {

using vel::testing::readFile;

using testing::TmuxSession;

// The main menu's A, A, and a level monthly loan of 10,000.00 at 12 % over 5 years.
const std::vector<testing::Step>& kLevelLoan = testing::kMerivalcLevelLoan;

using LoanCalculatorTerminal = testing::RealTerminalTest;

TEST_F(LoanCalculatorTerminal, LevelLoanRateChangeAndReturnToTheMainMenu) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC");
  TmuxSession t(testing::program("MERIVALC"), env());
  ASSERT_NO_FATAL_FAILURE(testing::playInTmux(t, kLevelLoan));
  ASSERT_TRUE(t.waitFor("15=RETURN TO BEGINNING MENU")) << t.capture();
  std::string screen = t.capture();
  EXPECT_NE(screen.find(
                "║   ANNUAL INTEREST RATE:  12.000 %             ALL PAYMENTS =      $222.44    ║"),
            std::string::npos)
      << screen;
  ASSERT_NO_FATAL_FAILURE(testing::playInTmux(
      t, {{"ENTER YOUR SELECTION:", "7<ret>"}, {"ENTER NEW INTEREST RATE:", "10<ret>"}}));
  ASSERT_TRUE(t.waitFor("ALL PAYMENTS =      $212.47")) << t.capture();
  screen = t.capture();
  EXPECT_NE(
      screen.find("THESE PARAMETERS PRODUCE A COMPUTED LEVEL MONTHLY PAYMENT OF      $212.47"),
      std::string::npos)
      << screen;
  ASSERT_NO_FATAL_FAILURE(testing::playInTmux(t, {{"ENTER YOUR SELECTION:", "15<ret>"}}));
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (A,B,C,D or X):")) << t.capture();
  EXPECT_NE(t.capture().find(">>---> BEGINNING MAIN MENU <---<<"), std::string::npos);
  t.sendKeys("x Enter");
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
}

// The sheet printed to the printer file LPT1 is in the file while the program
// waits at the parameter screen after printing it, whole and once, and the
// file holds nothing more when the program has ended.
TEST_F(LoanCalculatorTerminal, TheParameterSheetIsInLpt1WhileTheProgramWaitsAfterPrintingIt) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC");
  const std::string lpt1 = data.path() + "/LPT1";
  TmuxSession t(testing::program("MERIVALC"), env());
  ASSERT_NO_FATAL_FAILURE(testing::playInTmux(t, kLevelLoan));
  ASSERT_TRUE(t.waitFor("15=RETURN TO BEGINNING MENU")) << t.capture();
  t.sendLiteral("14");
  t.sendKeys("Enter");
  // A key typed now shows at the option prompt once the program reads the
  // next answer there, after the sheet.
  t.sendLiteral("9");
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION: 9")) << t.capture();
  EXPECT_EQ(readFile(lpt1), testing::referenceSheet());
  t.sendKeys("BSpace");
  t.sendLiteral("15");
  t.sendKeys("Enter");
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (A,B,C,D or X):")) << t.capture();
  t.sendKeys("x Enter");
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(readFile(lpt1), testing::referenceSheet()) << "nothing more at the end";
}

}  // namespace
}  // namespace vel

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
#include "support/tmux.hpp"

namespace vel {
namespace {

using vel::testing::readFile;

using testing::TmuxSession;

TEST(LoanCalculatorTerminal, LevelLoanRateChangeAndReturnToTheMainMenu) {
  const std::string program = TmuxSession::programDir() + "MERIVALC";
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "MERIVALC is not built";
  platform::TempDataFolder data;
  TmuxSession t(program, {{"VELLANTORO_HOME", data.path()}, {"VELLANTORO_STEP_US", "0"}});
  const std::string mainPrompt = "ENTER YOUR SELECTION (A,B,C,D or X):";
  ASSERT_TRUE(t.waitFor(mainPrompt)) << t.capture();
  auto answer = [&](const std::string& text, const std::string& nextPrompt) {
    ASSERT_TRUE(t.answer(text, nextPrompt)) << "after " << text << ":\n" << t.capture();
  };
  answer("A", "ENTER YOUR SELECTION (A or B):");
  answer("A", "ENTER YOUR SELECTION (M,Q,S or A):");
  answer("M", "ENTER YOUR SELECTION (L,S or D):");
  answer("L", "ENTER TOTAL LOAN AMOUNT");
  answer("10000", "ENTER ANNUAL INTEREST RATE");
  answer("12", "ENTER LOAN AMORTIZATION TERM IN YEARS");
  answer("5", "IF THERE IS NO DOWNPAYMENT JUST HIT RETURN");
  answer("", "15=RETURN TO BEGINNING MENU");
  std::string screen = t.capture();
  EXPECT_NE(screen.find(
                "║   ANNUAL INTEREST RATE:  12.000 %             ALL PAYMENTS =      $222.44    ║"),
            std::string::npos)
      << screen;
  answer("7", "ENTER NEW INTEREST RATE:");
  answer("10", "ALL PAYMENTS =      $212.47");
  screen = t.capture();
  EXPECT_NE(
      screen.find("THESE PARAMETERS PRODUCE A COMPUTED LEVEL MONTHLY PAYMENT OF      $212.47"),
      std::string::npos)
      << screen;
  answer("15", mainPrompt);
  EXPECT_NE(t.capture().find(">>---> BEGINNING MAIN MENU <---<<"), std::string::npos);
  t.sendKeys("x Enter");
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
}

// The sheet printed to the printer file LPT1 is in the file while the program
// waits at the parameter screen after printing it, whole and once, and the
// file holds nothing more when the program has ended.
TEST(LoanCalculatorTerminal, TheParameterSheetIsInLpt1WhileTheProgramWaitsAfterPrintingIt) {
  const std::string program = TmuxSession::programDir() + "MERIVALC";
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "MERIVALC is not built";
  platform::TempDataFolder data;
  const std::string lpt1 = data.path() + "/LPT1";
  TmuxSession t(program, {{"VELLANTORO_HOME", data.path()}, {"VELLANTORO_STEP_US", "0"}});
  const std::vector<const char*> prompts = {"ENTER YOUR SELECTION (A,B,C,D or X):",
                                            "ENTER YOUR SELECTION (A or B):",
                                            "ENTER YOUR SELECTION (M,Q,S or A):",
                                            "ENTER YOUR SELECTION (L,S or D):",
                                            "ENTER TOTAL LOAN AMOUNT",
                                            "ENTER ANNUAL INTEREST RATE",
                                            "ENTER LOAN AMORTIZATION TERM IN YEARS",
                                            "IF THERE IS NO DOWNPAYMENT JUST HIT RETURN",
                                            "15=RETURN TO BEGINNING MENU"};
  const std::vector<const char*> answers = {"A", "A", "M", "L", "10000", "12", "5", ""};
  for (std::size_t i = 0; i < answers.size(); ++i) {
    ASSERT_TRUE(t.waitFor(prompts[i])) << t.capture();
    t.sendLiteral(answers[i]);
    t.sendKeys("Enter");
  }
  ASSERT_TRUE(t.waitFor(prompts.back())) << t.capture();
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
  ASSERT_TRUE(t.waitFor(prompts.front())) << t.capture();
  t.sendKeys("x Enter");
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(readFile(lpt1), testing::referenceSheet()) << "nothing more at the end";
}

}  // namespace
}  // namespace vel

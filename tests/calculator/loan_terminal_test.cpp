// The loan calculator on a real terminal, in tmux: from the main menu to the
// parameter screen, a change of rate, and back.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fake.hpp"
#include "support/tmux.hpp"

namespace vel {
namespace {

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
    t.sendLiteral(text);
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(nextPrompt)) << "after " << text << ":\n" << t.capture();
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

}  // namespace
}  // namespace vel

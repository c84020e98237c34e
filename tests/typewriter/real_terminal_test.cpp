// Keystrel run as a program in a real terminal (tmux, 80 x 25), printing to a
// temporary LPT1 file.
#include "support/real_terminal.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.hpp"
#include "support/shell_job.hpp"
#include "support/tmux.hpp"

namespace vel::typewriter::testing {
namespace {

using vel::testing::readFile;

using vel::testing::TmuxSession;
namespace fs = std::filesystem;

// Plays the user of the built program: a test starts it with its own LPT1 path, waits for text on
// the screen, sends keys, and then checks the exit status, the LPT1 file or the terminal modes.
// The program runs at its own pace beside the test, so text on the screen is what tells a test how
// far it has got. The fixture finds the program and gives the test a scratch folder for the
// printer file, which is removed afterwards.
class KeystrelRealTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_REAL_TERMINAL("Keystrel");
    program_ = vel::testing::program("Keystrel");
    std::string pattern = (fs::temp_directory_path() / "keystrel-tmux-XXXXXX").string();
    // mkdtemp writes the real name over the X's, so it needs the string's own writable buffer, and
    // pattern holds the folder's path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // GoogleTest runs TearDown even when SetUp was skipped or failed, and home_ is still empty
    // then. The error_code form keeps a failed removal from throwing.
    if (!home_.empty()) fs::remove_all(home_, ec);
  }

  // The path need not exist or be writable: the printer failure tests pass /dev/full and a path in
  // a missing folder. The map is returned by value, so a test can change entries before it starts
  // the session.
  std::map<std::string, std::string> environment(const std::string& lpt1) const {
    return {{"VELLANTORO_HOME", home_},
            {"VELLANTORO_LPT1", lpt1},
            {"VELLANTORO_STEP_US", "0"},
            {"TERM", "xterm-256color"}};
  }

  // Call it after the program has ended, since it looks at the modes left behind. An empty result
  // means that no normal mode flag is off.
  static void expectTerminalRestored(TmuxSession& session) {
    EXPECT_TRUE(session.normalModeFlagsOff().empty()) << session.sttyAfterExit();
  }

  std::string program_;
  std::string home_;
};

TEST_F(KeystrelRealTerminal, TypesALineWithAModeAndPrintsIt) {
  const std::string lpt1 = home_ + "/printed";
  TmuxSession session(program_, environment(lpt1));

  // The capture is streamed into the failure message, because the screen is the main clue to where
  // the program stopped.
  ASSERT_TRUE(session.waitFor("Hit any key")) << session.capture();
  EXPECT_NE(session.capture().find("An electronic typewriter"), std::string::npos);
  session.sendKeys("Space");
  ASSERT_TRUE(session.waitFor("F1 means Function key 1, S1 means shift-Function key 1"))
      << session.capture();
  EXPECT_NE(session.capture().find("F9:underline on      S9:underline off"), std::string::npos);
  session.sendKeys("Space");
  ASSERT_TRUE(session.waitFor("Keystrel  v1.3")) << session.capture();

  session.sendLiteral("Dear ");
  session.sendKeys("F3");
  // The mode name must show before Enter, so the status line follows the key and not the printing.
  ASSERT_TRUE(session.waitFor("F10 = help.   EMPHASIZED")) << session.capture();
  session.sendLiteral("Sir");
  session.sendKeys("Enter");
  // The line number moves to 2 once the line has been sent, so the capture below shows the
  // finished line.
  ASSERT_TRUE(session.waitFor("Line: 2")) << session.capture();
  const std::string typing = session.capture();
  EXPECT_NE(typing.find("Dear Sir\u00b7\u00b7\u00b7"), std::string::npos) << typing;

  session.sendKeys("Escape");
  ASSERT_TRUE(session.waitForExit()) << session.capture();
  EXPECT_EQ(session.exitStatus(), 0);
  // The form feed comes from the start of typing. The literal is split after \x1b because E is a
  // hex digit and would otherwise be read as part of the escape.
  EXPECT_EQ(readFile(lpt1),
            "\fDear \x1b"
            "ESir\r\n");
  expectTerminalRestored(session);
}

// Ctrl-Z while typing suspends Keystrel as it does the loan programs: stopped
// with the terminal as before, and after fg the typing screen again with the
// line typed so far, which typing then goes on with.
TEST_F(KeystrelRealTerminal, CtrlZSuspendsUntilTheShellContinuesIt) {
  const std::string lpt1 = home_ + "/printed";
  vel::testing::ShellJob job(program_, environment(lpt1));
  TmuxSession& session = job.session;
  ASSERT_TRUE(session.waitFor("Hit any key")) << session.capture();
  session.sendKeys("Space");
  ASSERT_TRUE(session.waitFor("Hit any key to start typing")) << session.capture();
  session.sendKeys("Space");
  ASSERT_TRUE(session.waitFor("Keystrel  v1.3")) << session.capture();
  session.sendLiteral("Dear");
  // Waiting for the dot behind the word makes sure that all four letters are drawn before the
  // capture that the resumed screen is held against.
  ASSERT_TRUE(session.waitFor("Dear\u00b7")) << session.capture();
  const std::string typing = session.capture();
  ASSERT_TRUE(job.suspend());
  ASSERT_TRUE(job.continueShowing(typing)) << session.capture();
  session.sendLiteral(" Sir");
  session.sendKeys("Enter");
  ASSERT_TRUE(session.waitFor("Line: 2")) << session.capture();
  session.sendKeys("Escape");
  EXPECT_TRUE(job.modesAsBefore()) << session.sttyNow();
  // A single form feed also shows that continuing did not start the page again.
  EXPECT_EQ(readFile(lpt1), "\fDear Sir\r\n") << "Ctrl-Z typed nothing";
}

// Keystrel draws as the loan programs do on a terminal without colours and with
// NO_COLOR: its bright title bold, its blinking prompt blinking, no colour sent.
TEST_F(KeystrelRealTerminal, WithoutColoursTheIntroIsInTheMonochromeLooks) {
  for (const auto& [name, value] :
       std::vector<std::pair<std::string, std::string>>{{"TERM", "vt220"}, {"NO_COLOR", "1"}}) {
    SCOPED_TRACE(name + "=" + value);
    auto env = environment(home_ + "/printed");
    // This replaces TERM in the first case and adds NO_COLOR in the second, where TERM stays
    // xterm-256color.
    env[name] = value;
    TmuxSession session(program_, env, {.recordOutput = true});
    ASSERT_TRUE(session.waitFor("Hit any key")) << session.capture();
    const auto rows = vel::testing::capturedCells(session.captureWithColours());
    // These are the first letters of the centred texts: (80 - 8) / 2 = 36 for the title and (80 -
    // 11) / 2 = 34, rounded down, for the prompt.
    const vel::testing::CapturedCell title = rows[1][36], prompt = rows[24][34];
    EXPECT_EQ(title.ch, 'K');
    EXPECT_TRUE(title.bold && !title.blink);
    EXPECT_EQ(prompt.ch, 'H');
    EXPECT_TRUE(prompt.blink && !prompt.bold);
    // The recording holds the prompt's blinking once it has caught up with the window.
    ASSERT_TRUE(session.waitForOutput(
        [](const std::string& out) { return vel::testing::sgrParameters(out).count(5) > 0; }));
    // The ranges also take in 39 and 49, so even a return to the default colours counts as sending
    // a colour.
    for (int p : vel::testing::sgrParameters(session.output()))
      EXPECT_FALSE((p >= 30 && p <= 49) || (p >= 90 && p <= 107)) << "a colour: SGR " << p;
    // A key goes on from the intro and from the help; Esc then ends Keystrel.
    session.sendKeys("Escape");
    session.sendKeys("Escape");
    session.sendKeys("Escape");
    ASSERT_TRUE(session.waitForExit()) << session.capture();
    expectTerminalRestored(session);
  }
}

TEST_F(KeystrelRealTerminal, PrinterThatIsFullEndsWithExitCode1) {
  // /dev/full can be opened but refuses what is written to it, so the failure comes with the first
  // bytes, the start-up form feed, after the help screen.
  TmuxSession session(program_, environment("/dev/full"));
  ASSERT_TRUE(session.waitFor("Hit any key")) << session.capture();
  session.sendKeys("Space");
  ASSERT_TRUE(session.waitFor("F1 means Function key 1")) << session.capture();
  session.sendKeys("Space");
  ASSERT_TRUE(session.waitForExit()) << session.capture();
  EXPECT_EQ(session.exitStatus(), 1);
  EXPECT_NE(session.capture().find("PRINTER PROBLEM!!   Keystrel aborted."), std::string::npos)
      << session.capture();
  expectTerminalRestored(session);
}

TEST_F(KeystrelRealTerminal, PrinterThatCannotBeOpenedGetsNothingWritten) {
  // The folder "missing" is not created, so opening the file fails. The last check makes sure that
  // the program did not create the path itself.
  const std::string lpt1 = home_ + "/missing/LPT1";
  TmuxSession session(program_, environment(lpt1));
  ASSERT_TRUE(session.waitFor("Hit any key")) << session.capture();
  session.sendKeys("Space");
  ASSERT_TRUE(session.waitFor("F1 means Function key 1")) << session.capture();
  session.sendKeys("Space");
  ASSERT_TRUE(session.waitForExit()) << session.capture();
  EXPECT_EQ(session.exitStatus(), 1);
  EXPECT_NE(session.capture().find("PRINTER PROBLEM!!   Keystrel aborted."), std::string::npos);
  EXPECT_FALSE(fs::exists(lpt1));
}

}  // namespace
}  // namespace vel::typewriter::testing

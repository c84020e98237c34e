// MERIVALC (and the whole start from MERIVTTL) on a real terminal, in tmux.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/fake.hpp"
#include "support/files.hpp"
#include "support/held_hand_off.hpp"
#include "support/process.hpp"
#include "support/real_terminal.hpp"
#include "support/shell_job.hpp"
#include "support/tmux.hpp"
#include "support/wait.hpp"

namespace vel {
namespace {

using testing::TmuxSession;

using testing::program;

void expectNormalMode(TmuxSession& t) {
  EXPECT_TRUE(t.normalModeFlagsOff().empty()) << t.sttyAfterExit();
}

using MerivalcTerminal = testing::RealTerminalTest;

TEST_F(MerivalcTerminal, MainMenuThenExitToDos) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC");
  TmuxSession t(program("MERIVALC"), env());
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (A,B,C,D or X):")) << t.capture();
  std::string screen = t.capture();
  EXPECT_NE(
      screen.find(
          "║                              \"VELLANTORO PROGRAM\"                            ║"),
      std::string::npos)
      << screen;
  EXPECT_NE(screen.find("X = EXIT TO DISK OPERATING SYSTEM (DOS)"), std::string::npos);
  t.sendKeys("x Enter");
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
  EXPECT_EQ(t.capture().substr(0, 46), "YOU ARE NOW IN THE DISK OPERATING SYSTEM (DOS)");
  expectNormalMode(t);
}

TEST_F(MerivalcTerminal, CtrlCAtThePromptBreaks) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC");
  TmuxSession t(program("MERIVALC"), env());
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION"));
  t.sendLiteral("ap");
  t.sendKeys("C-c");
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 130);
  EXPECT_NE(t.capture().find("*Break*"), std::string::npos) << t.capture();
  expectNormalMode(t);
}

TEST_F(MerivalcTerminal, SigtermWhileWaitingGivesTheTerminalBack) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC");
  TmuxSession t(program("MERIVALC"), env());
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION"));
  ASSERT_TRUE(t.signalProgram(SIGTERM));
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_NE(t.exitStatus(), 0);
  EXPECT_NE(t.capture().find("BEGINNING MAIN MENU"), std::string::npos) << "last screen stays";
  expectNormalMode(t);
}

TEST_F(MerivalcTerminal, WholeStartFromTheTitleProgram) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVTTL");
  auto vars = env();
  vars["VELLANTORO_STEP_US"] = "100";  // the title stays one second
  data.write('B', "SMITH.LN");
  TmuxSession t(program("MERIVTTL"), vars);
  ASSERT_TRUE(t.waitFor("\"VELLANTORO\" - Version 1.OO")) << t.capture();
  EXPECT_NE(t.capture().find("IBM PC/XT/AT & 1OO% COMPATIBLE COMPUTERS"), std::string::npos);
  ASSERT_TRUE(t.waitFor("BEGINNING MAIN MENU")) << t.capture();
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION"));
  t.sendKeys("c Enter");
  ASSERT_TRUE(t.waitFor("Hitting the RETURN/ENTER Key"));
  t.sendKeys("Enter");
  ASSERT_TRUE(t.waitFor("PUSH ANY KEY TO CONTINUE")) << t.capture();
  std::string listing = t.capture();
  EXPECT_NE(listing.find("DIRECTORY LISTING OF THE FILES ON THE <B> DRIVE:"), std::string::npos);
  EXPECT_NE(listing.find("\nSMITH   .LN\n"), std::string::npos) << listing;
  t.sendKeys("q");
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION"));
  t.sendKeys("X Enter");
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
  expectNormalMode(t);
}

// Keys typed while MERIVALC loads after the title program's hand-off are
// MERIVALC's: the terminal stays in the programs' modes across the exec (no
// echo on the screen left, Ctrl-C a key and not a signal), and MERIVALC gives
// it back at its end as it was before the title program started. The loading
// is held open by a MERIVALC beside a copy of MERIVTTL that waits for the test
// before it starts the real one.
TEST_F(MerivalcTerminal, KeysTypedWhileItLoadsAfterAHandOffAreItsOwn) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVTTL");
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC");
  namespace fs = std::filesystem;
  struct Case {
    const char* keys;
    const char* shown;  // on the last screen
    int status;
  };
  const Case cases[] = {
      {"x Enter", "YOU ARE NOW IN THE DISK OPERATING SYSTEM (DOS)", 0},
      {"C-c", "*Break*", 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const fs::path folder = fs::path(data.path()) / "programs";
    const std::string loading = (folder / "loading").string();
    const testing::HeldHandOff handOff(
        folder, "MERIVTTL", "MERIVALC", testing::HeldHandOff::Then::StartsTheProgram,
        "stty -a > '" + loading + ".tmp' && mv '" + loading + ".tmp' '" + loading + "'\n");
    TmuxSession t(handOff.start(), env());
    ASSERT_TRUE(testing::eventually([&] { return fs::exists(loading); })) << t.capture();
    const std::string stty = testing::readFile(loading);
    for (const char* flag : {"icanon", "echo", "isig"})
      EXPECT_FALSE(TmuxSession::sttyHas(stty, flag)) << flag << " on during the load:\n" << stty;
    t.sendKeys(c.keys);
    const std::string left = t.capture();
    EXPECT_NE(left.find(">>--> [YOUR NAME OR FIRM GOES HERE] <--<<"), std::string::npos) << left;
    EXPECT_EQ(left.find_first_of("x^"), std::string::npos) << "keys echoed:\n" << left;
    handOff.go();
    ASSERT_TRUE(t.waitForExit()) << t.capture();
    EXPECT_EQ(t.exitStatus(), c.status);
    EXPECT_NE(t.capture().find(c.shown), std::string::npos) << t.capture();
    expectNormalMode(t);
  }
}

// The modes a hand-off passes on are taken only from a terminal in the modes
// made of them: a program the user starts with the variable left in its
// environment gives the terminal back as it found it.
TEST_F(MerivalcTerminal, ModesPassedOnToAProgramThatNoHandOffStartedAreIgnored) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC");
  auto vars = env();
  vars["VELLANTORO_HANDED_OFF_TERMINAL"] = std::string(2 * sizeof(termios), '0');
  TmuxSession t(program("MERIVALC"), vars);
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION"));
  t.sendKeys("x Enter");
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
  expectNormalMode(t);
}

// Ctrl-Z at the main menu suspends MERIVALC as a shell user expects: the job
// stops with the terminal as it was before the program started; fg draws the
// menu again, with what was typed, and the answer is then taken.
TEST_F(MerivalcTerminal, CtrlZAtTheMainMenuSuspendsUntilTheShellContinuesIt) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC");
  testing::ShellJob job(program("MERIVALC"), env());
  TmuxSession& t = job.session;
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (A,B,C,D or X):")) << t.capture();
  t.sendLiteral("x");
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (A,B,C,D or X): x")) << t.capture();
  const std::string menu = t.capture();
  ASSERT_TRUE(job.suspend());
  ASSERT_TRUE(job.continueShowing(menu)) << t.capture();
  t.sendKeys("Enter");
  ASSERT_TRUE(t.waitFor("YOU ARE NOW IN THE DISK OPERATING SYSTEM (DOS)")) << t.capture();
  EXPECT_TRUE(job.modesAsBefore()) << t.sttyNow();
}

// The main menu and the loading notice on a terminal with colours, without
// them (TERM=vt100) and with NO_COLOR: the frame's bright white as bold and the
// notice's blinking black on light grey as blinking reverse, no colour sent.
TEST_F(MerivalcTerminal, ColoursOrTheMonochromeLooksAsTheTerminalHasThem) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC");
  struct Case {
    std::map<std::string, std::string> env;
    bool monochrome;
  };
  const Case cases[] = {
      {{{"TERM", "xterm-256color"}}, false},
      {{{"TERM", "vt100"}}, true},
      {{{"NO_COLOR", "1"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.env));
    auto vars = env();
    vars.insert(c.env.begin(), c.env.end());
    vars["VELLANTORO_STEP_US"] = "250";  // the notice stays a second
    TmuxSession t(program("MERIVALC"), vars, {.recordOutput = true});
    ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (A,B,C,D or X):")) << t.capture();
    auto rows = testing::capturedCells(t.captureWithColours());
    const testing::CapturedCell quote = rows[1][31], ibm = rows[0][69];  // 15 on 0, 7 on 0
    EXPECT_EQ(quote.ch, '"');
    EXPECT_EQ(ibm.ch, 'I');
    EXPECT_EQ(quote.bold, c.monochrome);
    EXPECT_EQ(quote.fg, c.monochrome ? -1 : 15);
    EXPECT_FALSE(ibm.bold);
    t.sendKeys("b Enter");
    ASSERT_TRUE(t.waitFor("LOADING PROGRAM - PLEASE STAND BY")) << t.capture();
    rows = testing::capturedCells(t.captureWithColours());
    const std::string notice = " LOADING PROGRAM - PLEASE STAND BY ";
    for (std::size_t i = 0; i < notice.size(); ++i) {
      const testing::CapturedCell cell = rows[11][22 + i];
      EXPECT_EQ(cell.ch, notice[i]);
      EXPECT_EQ(cell.reverse, c.monochrome) << "column " << 23 + i;
      if (notice[i] != ' ') {
        EXPECT_TRUE(cell.blink) << "column " << 23 + i;
      }
      if (!c.monochrome) {
        EXPECT_EQ(cell.bg, 7) << "column " << 23 + i;
      }
    }
    // The recording holds the notice's blinking once it has caught up with the window.
    ASSERT_TRUE(t.waitForOutput(
        [](const std::string& out) { return testing::sgrParameters(out).count(5) > 0; }));
    const std::set<int> sent = testing::sgrParameters(t.output());
    for (int p : sent) {
      if (c.monochrome) {
        EXPECT_FALSE((p >= 30 && p <= 49) || (p >= 90 && p <= 107)) << "a colour: SGR " << p;
      } else {
        EXPECT_FALSE(p == 1 || p == 4 || p == 7) << "a look in colour: SGR " << p;
      }
    }
    EXPECT_TRUE(t.signalProgram(SIGTERM));
    ASSERT_TRUE(t.waitForExit()) << t.capture();
    expectNormalMode(t);
  }
}

// A terminal that cannot place the cursor the ANSI way is refused by every
// program in one line, before the terminal, the data folder or LPT1 is touched.
TEST_F(MerivalcTerminal, ATerminalThatCannotPlaceTheCursorIsRefusedByEveryProgram) {
  for (const char* name : {"MERIVTTL", "MERIVALC", "MERIVSCH", "Keystrel"}) {
    if (!std::filesystem::exists(program(name))) GTEST_SKIP() << name << " is not built";
    for (const char* term : {"dumb", "vt52", "no-such-terminal"}) {
      SCOPED_TRACE(std::string(name) + " TERM=" + term);
      const std::string home = data.path() + "/home";
      const testing::ProgramRun r = testing::runProgram(
          {program(name)}, "x\r",
          {{"TERM", term}, {"VELLANTORO_HOME", home}, {"VELLANTORO_LPT1", home + "/LPT1"}});
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "") << "nothing drawn";
      EXPECT_EQ(r.err.rfind("TERM=" + std::string(term) + " ", 0), 0u) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_NE(r.err.find("needs an ANSI terminal"), std::string::npos) << r.err;
      EXPECT_FALSE(std::filesystem::exists(home)) << "the data folder is not made";
    }
  }
}

TEST_F(MerivalcTerminal, KeysTypedAtTheSizeMessageAreDropped) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC");
  TmuxSession t(program("MERIVALC"), env(), {.columns = 80, .rows = 24});
  ASSERT_TRUE(t.waitFor("This window is 80 x 24")) << t.capture();
  t.sendKeys("X Enter");
  t.resize(80, 23);  // the message again, once the keys are read
  ASSERT_TRUE(t.waitFor("This window is 80 x 23")) << t.capture();
  t.resize(80, 25);
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (A,B,C,D or X):")) << t.capture();
  EXPECT_EQ(t.exitStatus(), -1) << "X was not taken";
  t.sendKeys("x Enter");
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
  EXPECT_EQ(t.capture().substr(0, 46), "YOU ARE NOW IN THE DISK OPERATING SYSTEM (DOS)");
  expectNormalMode(t);
}

TEST_F(MerivalcTerminal, CtrlCAtTheSizeMessageEndsTheProgram) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC");
  TmuxSession t(program("MERIVALC"), env(), {.columns = 80, .rows = 24});
  ASSERT_TRUE(t.waitFor("This window is 80 x 24")) << t.capture();
  t.sendKeys("C-c");
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 130);
  expectNormalMode(t);
}

TEST_F(MerivalcTerminal, KeysPipedInAreActedOnBeforeTheEndOfInput) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC");
  TmuxSession t("printf 'X\\r' | " + program("MERIVALC"), env());
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
  EXPECT_EQ(t.capture().substr(0, 46), "YOU ARE NOW IN THE DISK OPERATING SYSTEM (DOS)")
      << t.capture();
}

TEST_F(MerivalcTerminal, AClosedInputEndsTheProgramAsAnEmptyOneDoes) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC");
  TmuxSession t(program("MERIVALC") + " 0<&-", env());
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
  EXPECT_NE(t.capture().find("ENTER YOUR SELECTION (A,B,C,D or X):"), std::string::npos)
      << t.capture();
  expectNormalMode(t);
}

// A step length that is not a whole number from 0 to 1000000 is refused at
// start, before anything is shown.
TEST_F(MerivalcTerminal, AStepLengthThatIsNotANumberOfMicrosecondsIsRefused) {
  for (const char* name : {"MERIVALC", "Keystrel"}) {
    if (!std::filesystem::exists(program(name))) GTEST_SKIP() << name << " is not built";
    for (const char* value : {"99999999999999999999", "-1", "fast"}) {
      SCOPED_TRACE(std::string(name) + " " + value);
      const std::string err = data.path() + "/stderr";
      const std::string out = data.path() + "/stdout";
      const std::string command = "VELLANTORO_HOME='" + data.path() + "' VELLANTORO_STEP_US='" +
                                  value + "' '" + program(name) + "' < /dev/null > '" + out +
                                  "' 2> '" + err + "'";
      const int status = std::system(command.c_str());
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 2);
      std::ifstream in(err);
      std::string message;
      std::getline(in, message);
      EXPECT_EQ(message,
                "VELLANTORO_STEP_US must be a whole number of microseconds from 0 to 1000000, "
                "not \"" +
                    std::string(value) + "\".");
      EXPECT_EQ(std::filesystem::file_size(out), 0u) << "nothing shown";
    }
  }
}

// Input that is not a terminal: random bytes, then the end of the input.
TEST_F(MerivalcTerminal, RandomBytesOnStdinNeverCrash) {
  if (!std::filesystem::exists(program("MERIVALC"))) GTEST_SKIP() << "MERIVALC is not built";
  std::mt19937 random(20261222);
  for (int round = 0; round < 8; ++round) {
    std::string input;
    for (int i = 0; i < 3000; ++i) input.push_back(static_cast<char>(random() & 0xFF));
    const std::string path = data.path() + "/input" + std::to_string(round);
    std::ofstream(path, std::ios::binary) << input;
    const std::string command = "VELLANTORO_HOME='" + data.path() + "' VELLANTORO_STEP_US=0 '" +
                                program("MERIVALC") + "' < '" + path + "' > /dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "round " << round;
    int code = WEXITSTATUS(status);
    EXPECT_TRUE(code == 0 || code == 130) << "round " << round << ": exit " << code;
  }
  EXPECT_EQ(std::system(("VELLANTORO_HOME='" + data.path() + "' VELLANTORO_STEP_US=0 '" +
                         program("MERIVALC") + "' < /dev/null > /dev/null")
                            .c_str()),
            0)
      << "closed input ends the program cleanly";
}

}  // namespace
}  // namespace vel

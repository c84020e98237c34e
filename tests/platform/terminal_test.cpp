// RealTerminal in a real terminal: the probe program run in tmux.
#include "platform/terminal.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>

#include "platform/render.hpp"
#include "support/tmux.hpp"

namespace vel::platform {
namespace {

using vel::testing::TmuxSession;

std::string probe() { return TmuxSession::programDir() + "terminal_probe"; }

#define SKIP_WITHOUT_PROBE()                                                          \
  do {                                                                                \
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";           \
    if (!std::filesystem::exists(probe())) GTEST_SKIP() << "no terminal_probe built"; \
  } while (0)

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// One row of the probe's frame: the content padded to the inner 78 columns.
std::string framed(const std::string& content) {
  return "║" + content + std::string(78 - content.size(), ' ') + "║";
}

void expectTerminalGivenBack(TmuxSession& t) {
  EXPECT_TRUE(t.normalModeFlagsOff().empty()) << t.sttyAfterExit();
}

// Whether one of the lines of `screen` is exactly `line` (the screen may have moved
// up after the program ended: the cursor goes below it, and tmux adds a line).
bool hasLine(const std::string& screen, const std::string& line) {
  auto all = lines(screen);
  return std::find(all.begin(), all.end(), line) != all.end();
}

std::string topBorder() {
  std::string s = "╔";
  for (int i = 0; i < 78; ++i) s += "═";
  return s + "╗";
}

// Everything written so far to a non-blocking pipe.
std::string drain(int fd) {
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<std::size_t>(n));
  return out;
}

TEST(RealTerminal, OnPipesItRendersDifferencesAndDecodesTheByteStream) {
  const char* oldTerm = std::getenv("TERM");
  std::string savedTerm = oldTerm ? oldTerm : "";
  for (const char* term : {"xterm-256color", "linux"}) {
    SCOPED_TRACE(term);
    setenv("TERM", term, 1);
    CursorStyle style = cursorStyleFor(term);
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    Screen first;
    first.at(2, 3) = {'A', 0x1F};
    Screen second = first;
    second.at(2, 4) = {0xCD, 0x07};
    second.cursorVisible = true;
    {
      RealTerminal t(in[0], out[1]);
      t.present(first);
      EXPECT_EQ(drain(out[0]), renderFull(first, style));  // state unknown: drawn in full
      t.present(second);
      EXPECT_EQ(drain(out[0]), render(first, second, style));
      t.present(second);
      EXPECT_EQ(drain(out[0]), "");
      // The colours the last update left are known to the next: no colours sent again.
      Screen third = second;
      third.at(2, 5) = {0xCD, 0x07};
      Rendered update = renderFrom(second, renderFrom(first, {}, second, style).pen, third, style);
      EXPECT_NE(update.bytes, render(second, third, style));
      t.present(third);
      EXPECT_EQ(drain(out[0]), update.bytes);
      t.bell();
      EXPECT_EQ(drain(out[0]), "\a");

      EXPECT_EQ(t.readKey(false), std::nullopt);
      std::string typed = "a\x1b[15~\r\n\x1b";
      ASSERT_EQ(write(in[1], typed.data(), typed.size()), ssize_t(typed.size()));
      EXPECT_EQ(t.readKey(true), Key::character('a'));
      EXPECT_EQ(t.readKey(true), Key::named(KeyCode::F5));
      EXPECT_EQ(t.readKey(true), Key::named(KeyCode::Enter));
      EXPECT_EQ(t.readKey(true), Key::named(KeyCode::Esc));  // after the short timeout
      close(in[1]);
      EXPECT_THROW(t.readKey(true), EndOfInput);
      EXPECT_THROW(t.readKey(false), EndOfInput);
    }
    // Given back: modes, colours and scroll region reset, the cursor below the last
    // used row (row 3).
    EXPECT_EQ(drain(out[0]), std::string("\x1b[0m\x1b[?25h\x1b[?7h") + cursorShapeReset(style) +
                                 "\x1b[r\x1b[4;1H");
    close(in[0]);
    close(out[0]);
    close(out[1]);
  }
  if (oldTerm)
    setenv("TERM", savedTerm.c_str(), 1);
  else
    unsetenv("TERM");
}

TEST(RealTerminal, ShowsTheScreenAndDecodesTypedKeys) {
  SKIP_WITHOUT_PROBE();
  TmuxSession t(probe());
  ASSERT_TRUE(t.waitFor("TERMINAL PROBE"));
  t.sendKeys("F5 S-F2 C-End F1 Home PageDown a");
  t.sendLiteral("é");
  t.sendKeys("Escape");
  ASSERT_TRUE(t.waitFor("<esc>"));
  auto shown = lines(t.capture());
  ASSERT_EQ(shown.size(), 25u);
  EXPECT_EQ(shown[0], topBorder());
  EXPECT_EQ(shown[2], framed(std::string(29, ' ') + "TERMINAL PROBE"));
  EXPECT_EQ(shown[4], framed(" KEYS: <f5><s-f2><c-end><f1><home><pgdn>a<x82><esc>"));
  EXPECT_EQ(shown[24], "╚" + topBorder().substr(3, 78 * 3) + "╝");

  t.sendKeys("q");
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
  expectTerminalGivenBack(t);
  // The last screen stays visible (moved up a line: the cursor went below it).
  EXPECT_TRUE(hasLine(t.capture(), framed(" KEYS: <f5><s-f2><c-end><f1><home><pgdn>a<x82><esc>")));
}

TEST(RealTerminal, GivesTheTerminalBackOnSignalsEndOfInputAndCrash) {
  SKIP_WITHOUT_PROBE();
  struct Case {
    const char* name;
    std::function<void(TmuxSession&)> end;
    int status;
  };
  const Case cases[] = {
      {"SIGTERM while waiting", [](TmuxSession& t) { ASSERT_TRUE(t.signalProgram(SIGTERM)); },
       128 + SIGTERM},
      {"SIGHUP", [](TmuxSession& t) { ASSERT_TRUE(t.signalProgram(SIGHUP)); }, 128 + SIGHUP},
      {"end of input", [](TmuxSession& t) { t.sendKeys("x"); }, 3},
      {"crash", [](TmuxSession& t) { t.sendKeys("c"); }, 128 + SIGSEGV},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxSession t(probe());
    ASSERT_TRUE(t.waitFor("TERMINAL PROBE"));
    c.end(t);
    ASSERT_TRUE(t.waitForExit());
    EXPECT_EQ(t.exitStatus(), c.status);
    expectTerminalGivenBack(t);
    EXPECT_TRUE(hasLine(t.capture(), framed(std::string(29, ' ') + "TERMINAL PROBE")));
  }
}

TEST(RealTerminal, AStopGivesTheTerminalBackUntilTheJobContinues) {
  SKIP_WITHOUT_PROBE();
  // Started from an interactive shell, as a job that can be stopped.
  TmuxSession t("PS1='$ ' sh -i");
  ASSERT_TRUE(t.waitFor("$"));
  t.sendLiteral(probe());
  t.sendKeys("Enter");
  ASSERT_TRUE(t.waitFor("TERMINAL PROBE"));
  auto waitForModes = [&](bool canonical) {
    for (int i = 0; i < 250; ++i) {
      if (TmuxSession::sttyHas(t.sttyNow(), "icanon") == canonical) return true;
      usleep(20000);
    }
    return false;
  };
  ASSERT_TRUE(waitForModes(false));
  ASSERT_TRUE(t.signalProgram(SIGTSTP, "terminal_probe"));
  EXPECT_TRUE(waitForModes(true));
  EXPECT_TRUE(TmuxSession::sttyHas(t.sttyNow(), "echo"));
  t.sendLiteral("fg");
  t.sendKeys("Enter");
  EXPECT_TRUE(waitForModes(false));
  t.sendKeys("F5");
  EXPECT_TRUE(t.waitFor("KEYS: <f5>"));
  auto shown = lines(t.capture());
  EXPECT_EQ(shown[0], topBorder());  // drawn again in full
  t.sendKeys("q");
  EXPECT_TRUE(waitForModes(true));
  t.sendLiteral("exit");
  t.sendKeys("Enter");
  ASSERT_TRUE(t.waitForExit());
  expectTerminalGivenBack(t);
}

TEST(RealTerminal, TooSmallWindowShowsTheMessageAndRedrawsWhenEnlarged) {
  SKIP_WITHOUT_PROBE();
  TmuxSession t(probe());
  ASSERT_TRUE(t.waitFor("TERMINAL PROBE"));
  t.resize(70, 20);
  ASSERT_TRUE(t.waitFor(RealTerminal::tooSmallMessage(70, 20)));
  EXPECT_EQ(lines(t.capture())[0], RealTerminal::tooSmallMessage(70, 20));
  t.sendKeys("a b");  // typed while too small: kept
  t.resize(80, 25);
  ASSERT_TRUE(t.waitFor("KEYS: ab"));
  auto shown = lines(t.capture());
  EXPECT_EQ(shown[0], topBorder());
  EXPECT_EQ(shown[2], framed(std::string(29, ' ') + "TERMINAL PROBE"));
  EXPECT_EQ(shown[4], framed(" KEYS: ab"));
  t.sendKeys("q");
  ASSERT_TRUE(t.waitForExit());
  expectTerminalGivenBack(t);
}

TEST(RealTerminal, KeysFromAPipeWork) {
  SKIP_WITHOUT_PROBE();
  TmuxSession t("printf 'ab\\033[15~' | " + probe());
  ASSERT_TRUE(t.waitForExit());
  EXPECT_EQ(t.exitStatus(), 3);
  std::string shown = t.capture();
  EXPECT_TRUE(hasLine(shown, framed(" KEYS: ab<f5>"))) << shown;
  EXPECT_TRUE(hasLine(shown, framed(" END OF INPUT"))) << shown;
}

}  // namespace
}  // namespace vel::platform

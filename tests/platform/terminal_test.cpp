// RealTerminal in a real terminal: the probe program run in tmux.
#include "platform/terminal.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "listing.hpp"
#include "platform/probe/probe_screen.hpp"
#include "platform/render.hpp"
#include "support/real_terminal.hpp"
#include "support/tmux.hpp"
#include "support/wait.hpp"

namespace vel::platform {
namespace {

using vel::testing::eventually;
using vel::testing::kPatience;
using vel::testing::TmuxSession;

std::string probe() { return vel::testing::program("terminal_probe"); }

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

// Where a captured window differs from `expected`: characters and colours of every
// cell tmux holds as written, the background only for blanks (tmux keeps erased
// cells in its default foreground), and blanks where tmux holds nothing.
std::string captureDifferences(const std::string& capture, const Screen& expected) {
  auto rows = vel::testing::capturedCells(capture);
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Cell want = expected.at(r, c);
      const bool blank = want.ch == ' ' || want.ch == 0;
      bool same = blank;
      if (r < int(rows.size()) && c < int(rows[r].size())) {
        const vel::testing::CapturedCell got = rows[r][c];
        same = got.ch == (blank ? ' ' : want.ch) && got.bg == ((want.attr >> 4) & 7) &&
               (blank || (got.fg == (want.attr & 15) && got.blink == ((want.attr & 0x80) != 0)));
      }
      if (!same) {
        out += "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + " differs\n";
      }
    }
  }
  return out;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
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

// A key read that does not wait looks at the input once a millisecond at most
// (it comes at every statement): keys typed in between wait, in order, for
// the next look, and none is lost.
TEST(RealTerminal, KeysTypedBetweenLooksAtTheInputComeInOrder) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  {
    RealTerminal t(in[0], out[1]);
    std::string got;
    const auto take = [&](std::chrono::milliseconds atLeast, std::size_t until) {
      // Polled as a program's statements poll it.
      const auto start = std::chrono::steady_clock::now();
      while (std::chrono::steady_clock::now() - start < kPatience) {
        if (auto k = t.readKey(false))
          got += k->code == KeyCode::F5 ? std::string("<f5>") : std::string(1, char(k->ch));
        if (got.size() >= until && std::chrono::steady_clock::now() - start >= atLeast) return;
      }
    };
    EXPECT_EQ(t.readKey(false), std::nullopt);
    for (const std::string chunk : {"a", "bc", "\x1b[15~d", "e"}) {
      ASSERT_EQ(write(in[1], chunk.data(), chunk.size()), ssize_t(chunk.size()));
      take(std::chrono::milliseconds(2), 0);
    }
    take(std::chrono::milliseconds(0), 9);
    EXPECT_EQ(got, "abc<f5>de");
  }
  for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
}

TEST(RealTerminal, ShowsTheScreenAndDecodesTypedKeys) {
  SKIP_WITHOUT_REAL_TERMINAL("terminal_probe");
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
  SKIP_WITHOUT_REAL_TERMINAL("terminal_probe");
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

TEST(RealTerminal, EverySignalThatEndsTheProgramGivesTheTerminalBack) {
  SKIP_WITHOUT_REAL_TERMINAL("terminal_probe");
  for (int sig : {SIGUSR1, SIGALRM, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE}) {
    SCOPED_TRACE(strsignal(sig));
    TmuxSession t(probe());
    ASSERT_TRUE(t.waitFor("TERMINAL PROBE"));
    ASSERT_TRUE(t.signalProgram(sig));
    ASSERT_TRUE(t.waitForExit());
    EXPECT_EQ(t.exitStatus(), 128 + sig);
    expectTerminalGivenBack(t);
    EXPECT_TRUE(hasLine(t.capture(), framed(std::string(29, ' ') + "TERMINAL PROBE")));
  }
}

TEST(RealTerminal, ASignalIgnoredAtStartStaysIgnored) {
  SKIP_WITHOUT_REAL_TERMINAL("terminal_probe");
  TmuxSession t("trap '' PIPE; " + probe());
  ASSERT_TRUE(t.waitFor("TERMINAL PROBE"));
  ASSERT_TRUE(t.signalProgram(SIGPIPE, "terminal_probe"));
  t.sendKeys("a");
  ASSERT_TRUE(t.waitFor("KEYS: a")) << "still running";
  t.sendKeys("q");
  ASSERT_TRUE(t.waitForExit());
  EXPECT_EQ(t.exitStatus(), 0);
  expectTerminalGivenBack(t);
}

// tmux ignores the window operation: the message shows, and the request went
// out once.
TEST(RealTerminal, StartedIn80x24ItAsksOnceToGrowThenShowsTheMessage) {
  SKIP_WITHOUT_REAL_TERMINAL("terminal_probe");
  TmuxSession t(probe(), {}, {.columns = 80, .rows = 24, .recordOutput = true});
  const auto message = RealTerminal::tooSmallMessage(80, 24);
  ASSERT_TRUE(t.waitFor(message[1])) << t.capture();
  EXPECT_EQ(lines(t.capture())[0], message[0]);
  t.sendKeys("a");
  t.resize(80, 23);
  ASSERT_TRUE(t.waitFor(RealTerminal::tooSmallMessage(80, 23)[0])) << t.capture();
  ASSERT_TRUE(t.waitForOutput([](const std::string& out) {
    return out.find(RealTerminal::tooSmallMessage(80, 23)[0]) != std::string::npos;
  })) << t.output();
  EXPECT_EQ(count(t.output(), RealTerminal::windowSizeRequest(80, 24)), 1u);
  EXPECT_EQ(count(t.output(), "\x1b[8;"), 1u);
  t.resize(80, 25);
  ASSERT_TRUE(t.waitFor("TERMINAL PROBE")) << t.capture();
  EXPECT_TRUE(hasLine(t.capture(), framed(" KEYS:"))) << "the key typed at the message dropped";
  t.sendKeys("q");
  ASSERT_TRUE(t.waitForExit());
  expectTerminalGivenBack(t);
}

TEST(RealTerminal, AStopGivesTheTerminalBackUntilTheJobContinues) {
  SKIP_WITHOUT_REAL_TERMINAL("terminal_probe");
  // Started from an interactive shell, as a job that can be stopped.
  TmuxSession t("PS1='$ ' sh -i");
  ASSERT_TRUE(t.waitFor("$"));
  t.sendLiteral(probe());
  t.sendKeys("Enter");
  ASSERT_TRUE(t.waitFor("TERMINAL PROBE"));
  auto waitForModes = [&](bool canonical) {
    return eventually([&] { return TmuxSession::sttyHas(t.sttyNow(), "icanon") == canonical; });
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
  SKIP_WITHOUT_REAL_TERMINAL("terminal_probe");
  TmuxSession t(probe());
  ASSERT_TRUE(t.waitFor("TERMINAL PROBE"));
  t.resize(70, 20);
  const auto message = RealTerminal::tooSmallMessage(70, 20);
  ASSERT_TRUE(t.waitFor(message[1])) << t.capture();
  EXPECT_EQ(lines(t.capture())[0], message[0]);
  EXPECT_EQ(lines(t.capture())[1], message[1]);
  t.sendKeys("a b");  // typed at the message: dropped
  t.resize(70, 21);   // the message again, once the keys are read
  ASSERT_TRUE(t.waitFor(RealTerminal::tooSmallMessage(70, 21)[0])) << t.capture();
  t.resize(80, 25);
  ASSERT_TRUE(t.waitFor("TERMINAL PROBE"));
  t.sendKeys("e");
  ASSERT_TRUE(t.waitFor("KEYS: e")) << t.capture();
  auto shown = lines(t.capture());
  EXPECT_EQ(shown[0], topBorder());
  EXPECT_EQ(shown[2], framed(std::string(29, ' ') + "TERMINAL PROBE"));
  EXPECT_EQ(shown[4], framed(" KEYS: e"));
  t.sendKeys("q");
  ASSERT_TRUE(t.waitForExit());
  expectTerminalGivenBack(t);
}

TEST(RealTerminal, SizeMessageNamesTheSizeNeededAndHowToGetIt) {
  EXPECT_EQ(
      RealTerminal::tooSmallMessage(80, 24),
      (std::vector<std::string>{"This window is 80 x 24: the program needs at least 80 x 25.",
                                "Please enlarge the window (in tmux: resize-window -y 25)."}));
  EXPECT_EQ(RealTerminal::tooSmallMessage(70, 30)[1],
            "Please enlarge the window (in tmux: resize-window -x 80).");
  EXPECT_EQ(RealTerminal::tooSmallMessage(40, 10)[1],
            "Please enlarge the window (in tmux: resize-window -x 80 -y 25).");
  // xterm's window operation 8 (rows; columns), keeping a larger side.
  EXPECT_EQ(RealTerminal::windowSizeRequest(80, 24), "\x1b[8;25;80t");
  EXPECT_EQ(RealTerminal::windowSizeRequest(70, 30), "\x1b[8;30;80t");
  EXPECT_EQ(RealTerminal::windowSizeRequest(132, 10), "\x1b[8;25;132t");
}

// A pseudo-terminal whose window size the test sets, as a terminal emulator
// would; a resize is announced with SIGWINCH, which the kernel sends only to a
// terminal's own processes.
class Pty {
 public:
  Pty(int columns, int rows) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
      slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    fcntl(master, F_SETFL, O_NONBLOCK);
    resize(columns, rows, false);
  }
  ~Pty() {
    close(slave);
    close(master);
  }
  void resize(int columns, int rows, bool announce = true) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master, TIOCSWINSZ, &ws);
    if (announce) kill(getpid(), SIGWINCH);
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  std::string output() { return drain(master); }
  int master = -1;
  int slave = -1;
};

TEST(RealTerminal, ATerminalThatHonoursTheSizeRequestSimplyStarts) {
  Pty pty(80, 24);
  ASSERT_GE(pty.slave, 0);
  const std::string request = RealTerminal::windowSizeRequest(80, 24);
  // The emulator: on the request it becomes 80 x 25 and says so.
  std::string seen;
  std::atomic<bool> done{false};
  std::thread emulator([&] {
    bool resized = false;
    while (!done) {
      pollfd p{pty.master, POLLIN, 0};
      poll(&p, 1, 10);
      seen += drain(pty.master);
      if (!resized && seen.find(request) != std::string::npos) {
        pty.resize(80, 25);
        resized = true;
      }
    }
  });
  Screen screen;
  screen.at(3, 5) = {'A', 0x07};
  {
    RealTerminal t(pty.slave, pty.slave);
    t.present(screen);
  }
  done = true;
  emulator.join();
  seen += pty.output();
  EXPECT_EQ(count(seen, request), 1u);
  EXPECT_EQ(seen.find("This window is"), std::string::npos) << "no size message";
  EXPECT_NE(seen.find(renderFull(screen, cursorStyleFor(std::getenv("TERM")))), std::string::npos);
}

TEST(RealTerminal, AtTheSizeMessageKeysAreDroppedAndCtrlCComesThrough) {
  Pty pty(80, 25);
  ASSERT_GE(pty.slave, 0);
  RealTerminal t(pty.slave, pty.slave);
  Screen screen;
  t.present(screen);
  pty.type("yz");
  EXPECT_EQ(t.readKey(true), Key::character('y'));  // 'z' waits, typed while big
  pty.resize(80, 24);
  pty.type("ab\x03");
  EXPECT_EQ(t.readKey(true), Key::named(KeyCode::Break));
  pty.resize(70, 20);
  t.present(screen);  // drawn only once the window is big enough
  pty.resize(80, 25);
  pty.type("c");
  EXPECT_EQ(t.readKey(true), Key::character('z'));
  EXPECT_EQ(t.readKey(true), Key::character('c'));
  const std::string out = pty.output();
  EXPECT_EQ(count(out, "\x1b[8;"), 1u) << "the terminal is asked to grow once";
  EXPECT_EQ(count(out, RealTerminal::tooSmallMessage(80, 24)[0]), 1u);
  EXPECT_EQ(count(out, RealTerminal::tooSmallMessage(70, 20)[0]), 1u);
}

// Waits, without a fixed sleep, for `condition` (the kernel's signal of an
// arrival comes with the write, but need not be there the instant it returns).
bool arrives(const std::function<bool()>& condition) {
  return eventually(condition, kPatience, std::chrono::microseconds(50));
}

// Input from a terminal or a pipe tells of each arrival: between arrivals a
// key read need not look, and none is lost; the end of a pipe's input is told
// too. Input the kernel does not tell of (a file) is always looked at; so is
// input after the terminal was kept for an exec, when the arrival signal is
// ignored, as the next program finds it.
TEST(RealTerminal, TheInputTellsWhenKeysArrive) {
  const auto typeAndRead = [](RealTerminal& t,
                              const std::function<void(const std::string&)>& type) {
    while (t.readKey(false)) {
    }
    EXPECT_FALSE(t.keyMayBeWaiting()) << "nothing has arrived";
    for (int i = 0; i < 1000; ++i) ASSERT_FALSE(t.keyMayBeWaiting());
    for (const std::string chunk : {"a", "bc", "\x1b[15~"}) {
      type(chunk);
      ASSERT_TRUE(arrives([&] { return t.keyMayBeWaiting(); })) << "after " << chunk;
    }
    std::string got;
    while (auto k = t.readKey(false))
      got += k->code == KeyCode::F5 ? std::string("<f5>") : std::string(1, char(k->ch));
    EXPECT_EQ(got, "abc<f5>");
    EXPECT_FALSE(t.keyMayBeWaiting());
  };
  {
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    {
      RealTerminal t(in[0], out[1]);
      typeAndRead(t, [&](const std::string& bytes) {
        ASSERT_EQ(write(in[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
      });
      close(in[1]);
      ASSERT_TRUE(arrives([&] { return t.keyMayBeWaiting(); })) << "the end of input";
      EXPECT_THROW(
          {
            for (int i = 0; i < 1000; ++i) t.readKey(false);
          },
          EndOfInput);
    }
    for (int fd : {in[0], out[0], out[1]}) close(fd);
  }
  {
    Pty pty(80, 25);
    ASSERT_GE(pty.slave, 0);
    RealTerminal t(pty.slave, pty.slave);
    t.present(Screen{});
    typeAndRead(t, [&](const std::string& bytes) { pty.type(bytes); });
    // What is shown drains to the terminal without counting as input.
    Screen s;
    s.at(3, 3) = Cell{'X', 0x07};
    t.present(s);
    pty.output();
    while (t.readKey(false)) {
    }
    EXPECT_FALSE(t.keyMayBeWaiting());
    keepTerminalForExec();
    struct sigaction now {};
    sigaction(SIGIO, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    EXPECT_TRUE(t.keyMayBeWaiting());
    pty.type("z");
    std::optional<Key> z;
    ASSERT_TRUE(arrives([&] { return (z = t.readKey(false)).has_value(); }));
    EXPECT_EQ(z->ch, 'z');
    execFailed();
  }
  {
    char path[] = "/tmp/vellantoro-keys-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_EQ(write(fd, "q", 1), 1);
    lseek(fd, 0, SEEK_SET);
    const int devnull = open("/dev/null", O_WRONLY);
    {
      RealTerminal t(fd, devnull);
      EXPECT_TRUE(t.keyMayBeWaiting());
      std::optional<Key> q;
      ASSERT_TRUE(arrives([&] { return (q = t.readKey(false)).has_value(); }));
      EXPECT_EQ(q->ch, 'q');
      EXPECT_TRUE(t.keyMayBeWaiting());
    }
    close(devnull);
    close(fd);
    unlink(path);
  }
}

TEST(RealTerminal, KeysFromAPipeWork) {
  SKIP_WITHOUT_REAL_TERMINAL("terminal_probe");
  TmuxSession t("printf 'ab\\033[15~' | " + probe());
  ASSERT_TRUE(t.waitForExit());
  EXPECT_EQ(t.exitStatus(), 3);
  std::string shown = t.capture();
  EXPECT_TRUE(hasLine(shown, framed(" KEYS: ab<f5>"))) << shown;
  EXPECT_TRUE(hasLine(shown, framed(" END OF INPUT"))) << shown;
}

TEST(RealTerminal, LinesPrintedAtTheBottomScrollRows1To24AndRow25Stays) {
  SKIP_WITHOUT_REAL_TERMINAL("terminal_probe");
  // 1,000 lines of eight colours, shown one by one and in bursts, under a legend
  // on row 25 that changes as they come.
  TmuxSession t(probe() + " scroll 1000");
  ASSERT_TRUE(t.waitFor("LINES 1000 DONE")) << t.capture();
  Screen expected;
  testing::printListing(expected, 0, 1000);
  testing::legend(expected, " LINES 1000 DONE");
  EXPECT_EQ(captureDifferences(t.captureWithColours(), expected), "") << expected.text() << "\n"
                                                                      << t.capture();
  t.sendKeys("q");
  ASSERT_TRUE(t.waitForExit());
  EXPECT_EQ(t.exitStatus(), 0);
  expectTerminalGivenBack(t);
}

// The probe's first screen drawn in colour and in monochrome: the bytes the
// renderer makes for the terminal's dialect, and what tmux makes of them: the
// samples of the LOOKS row in their colours, or in the looks of the monochrome
// adapter with no colour at all.
TEST(RealTerminal, ColoursOrMonochromeAsTheTerminalAndNoColorSay) {
  SKIP_WITHOUT_REAL_TERMINAL("terminal_probe");
  struct Look {
    bool bold, underline, reverse, blink;
  };
  // Per sample of probe::kLookSamples, as the monochrome adapter showed it.
  const Look looks[] = {{false, false, false, false}, {true, false, false, false},
                        {false, true, false, false},  {true, true, false, false},
                        {false, false, true, false},  {false, false, true, true},
                        {false, false, false, false}, {false, false, false, false}};
  const Dialect monochrome = Dialect::monochromeOf(CursorStyle::Decscusr);
  struct Case {
    std::map<std::string, std::string> env;
    Dialect dialect;
  };
  const Case cases[] = {
      {{{"TERM", "xterm-256color"}}, Dialect()},
      {{{"TERM", "xterm-256color"}, {"NO_COLOR", ""}}, Dialect()},
      {{{"NO_COLOR", "1"}}, monochrome},
      {{{"TERM", "vt100"}}, monochrome},
      {{{"TERM", "vt220"}}, monochrome},
  };
  const Screen frame = probe::frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.env));
    TmuxSession t(probe(), c.env, {.recordOutput = true});
    ASSERT_TRUE(t.waitFor("LOOKS:")) << t.capture();
    const std::string full = renderFull(frame, c.dialect);
    t.waitForOutput([&](const std::string& out) { return out.size() >= full.size(); });
    EXPECT_EQ(t.output().substr(0, full.size()), full);
    const auto rows = vel::testing::capturedCells(t.captureWithColours());
    ASSERT_GT(rows.size(), std::size_t(probe::kLooksRow));
    const auto& row = rows[probe::kLooksRow];
    int column = 9;
    for (std::size_t k = 0; k < std::size(probe::kLookSamples); ++k) {
      const auto& [text, attr] = probe::kLookSamples[k];
      SCOPED_TRACE(text);
      const std::string word(text);
      for (std::size_t i = 0; i < word.size(); ++i, ++column) {
        ASSERT_LT(column, int(row.size()));
        const vel::testing::CapturedCell got = row[column];
        if (c.dialect.monochrome) {
          EXPECT_EQ(got.ch, attr == 0x00 ? ' ' : word[i]) << "column " << column;
          EXPECT_EQ(got.fg, -1) << "no colour";
          EXPECT_EQ(got.bg, -1) << "no colour";
          EXPECT_EQ(got.bold, looks[k].bold);
          EXPECT_EQ(got.underline, looks[k].underline);
          EXPECT_EQ(got.reverse, looks[k].reverse);
          EXPECT_EQ(got.blink, looks[k].blink);
        } else {
          EXPECT_EQ(got.ch, word[i]) << "column " << column;
          EXPECT_EQ(got.fg, attr & 0x0F);
          EXPECT_EQ(got.bg, (attr >> 4) & 7);
          EXPECT_EQ(got.blink, (attr & 0x80) != 0);
          EXPECT_FALSE(got.bold || got.underline || got.reverse);
        }
      }
      ++column;
    }
    t.sendKeys("q");
    ASSERT_TRUE(t.waitForExit());
    expectTerminalGivenBack(t);
  }
}

TEST(RealTerminal, ATerminalThatCannotPlaceTheCursorIsRefusedBeforeItIsTouched) {
  SKIP_WITHOUT_REAL_TERMINAL("terminal_probe");
  for (const char* term : {"dumb", "no-such-terminal"}) {
    SCOPED_TRACE(term);
    TmuxSession t(probe(), {{"TERM", term}}, {.recordOutput = true});
    ASSERT_TRUE(t.waitForExit()) << t.capture();
    EXPECT_EQ(t.exitStatus(), 2);
    // Whole once the refusal has reached the recording.
    ASSERT_TRUE(t.waitForOutput([&](const std::string& out) {
      return out.find("TERM=" + std::string(term)) != std::string::npos;
    })) << t.output();
    const std::string out = t.output();
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << "nothing drawn: " << out;
    EXPECT_EQ(lines(t.capture())[0].rfind("TERM=" + std::string(term), 0), 0u) << t.capture();
    expectTerminalGivenBack(t);
  }
}

}  // namespace
}  // namespace vel::platform

#include "platform/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/printer.hpp"
#include "platform/render.hpp"
#include "platform/temporary_files.hpp"

namespace vel::platform {

namespace {

constexpr int kEscapeTimeoutMs = 50;
// How often a key read that does not wait looks at the input at most. It comes
// at every statement of a program; in between, typed bytes wait in the
// terminal's buffer, in order, and a key trap still acts within a millisecond.
constexpr auto kLookAtInputEvery = std::chrono::milliseconds(1);
constexpr std::size_t kRestoreCapacity = 96;

// What a signal handler needs to give the terminal back, kept outside any object
// and written only in ways a handler can read halfway through.
struct TerminalState {
  int ttyFd = -1;  // a copy of the input terminal's descriptor, for its modes
  int outFd = -1;
  bool haveTermios = false;
  termios saved{};
  termios raw{};                     // the modes while running, to enter again after a stop
  volatile sig_atomic_t active = 0;  // raw mode in force or something drawn
  // The bytes that end a session; two copies so that a handler never sees one
  // being rewritten.
  char restore[2][kRestoreCapacity]{};
  volatile sig_atomic_t restoreLength[2]{0, 0};
  volatile sig_atomic_t restoreCopy = 0;
  int winchPipe[2]{-1, -1};
  volatile sig_atomic_t resized = 0;
  // Input signals: a descriptor of the keyboard's input of our own, whose
  // owner is told (SIGIO) when bytes or the end arrive; inputArrived is set
  // then, and cleared by the key read that looks.
  int inputFd = -1;
  volatile sig_atomic_t inputSignals = 0;
  volatile sig_atomic_t inputArrived = 0;
  bool atexitRegistered = false;
  bool handedOver = false;  // the modes were taken over from the program before a hand-off
};

TerminalState g;

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Every other signal whose default action ends the process (the programs ignore
// SIGXFSZ from their start, program_start.hpp, so its handler is not installed).
constexpr int kEndSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
                               SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE};
struct sigaction gOldActions[NSIG];
bool gInstalled[NSIG];
// How long a terminal asked to grow gets to answer before the size message shows.
constexpr int kResizeAnswerMs = 200;

// Modes as the terminal had them before: colours, cursor shown, autowrap on,
// the user's cursor shape (set for the terminal's dialect at construction).
char gModesBack[48] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[0 q";

std::string modesBack() { return gModesBack; }

void setRestoreBytes(const std::string& bytes) {
  int next = 1 - g.restoreCopy;
  std::size_t n = std::min(bytes.size(), kRestoreCapacity);
  bytes.copy(g.restore[next], n);
  g.restoreLength[next] = static_cast<sig_atomic_t>(n);
  g.restoreCopy = next;
}

// Async-signal-safe: write() and tcsetattr() only.
void restoreFromHandler() {
  if (!g.active) return;
  g.active = 0;
  int copy = g.restoreCopy;
  const char* p = g.restore[copy];
  ssize_t left = g.restoreLength[copy];
  while (left > 0) {
    ssize_t n = write(g.outFd, p, static_cast<std::size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= n;
  }
  if (g.haveTermios) tcsetattr(g.ttyFd, TCSANOW, &g.saved);
}

void onEndSignal(int sig) {
  int savedErrno = errno;
  // What the printer took is on paper before the process goes, and no
  // half-written file is left.
  writeHeldPrinterOutputFromSignal();
  removeTemporariesFromSignal();
  restoreFromHandler();
  signal(sig, SIG_DFL);
  raise(sig);
  errno = savedErrno;
}

void onFatalSignal(int sig) {
  writeHeldPrinterOutputFromSignal();
  removeTemporariesFromSignal();
  restoreFromHandler();
  // The default action (a core dump) happens when the handler returns and the
  // fault repeats, or at once for a raised signal.
  signal(sig, SIG_DFL);
  raise(sig);
}

void onWinch(int) {
  int savedErrno = errno;
  g.resized = 1;
  if (g.winchPipe[1] >= 0) {
    char b = 1;
    [[maybe_unused]] ssize_t n = write(g.winchPipe[1], &b, 1);
  }
  errno = savedErrno;
}

void onExit() { restoreTerminal(); }

void onInput(int, siginfo_t* info, void*) {
  // A terminal's descriptor is told when its output drains too: that is no key.
  if (info && info->si_code == POLL_OUT) return;
  g.inputArrived = 1;
}

// Input signals for `in` where its kind tells of arrivals (a terminal, a pipe
// or FIFO): through a descriptor of our own (opened anew, so that the flags of
// the one shared with the shell stay as they are), closed at an exec.
void startInputSignals(int in) {
  struct stat st {};
  if (g.inputFd >= 0 || fstat(in, &st) != 0 || !(isatty(in) || S_ISFIFO(st.st_mode))) return;
  char path[40];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", in);
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct sigaction sa {};
  sa.sa_sigaction = onInput;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO | SA_RESTART;
  if (sigaction(SIGIO, &sa, &gOldActions[SIGIO]) != 0) {
    close(fd);
    return;
  }
  gInstalled[SIGIO] = true;
  g.inputArrived = 1;  // whatever came before is looked at once
  if (fcntl(fd, F_SETOWN, getpid()) != 0 || fcntl(fd, F_SETSIG, SIGIO) != 0 ||
      fcntl(fd, F_SETFL, O_RDONLY | O_NONBLOCK | O_ASYNC) != 0) {
    close(fd);
    return;
  }
  g.inputFd = fd;
  g.inputSignals = 1;
}

// Back to looking at the input by the clock. No signal comes once the
// descriptor is closed; one still pending is dropped by ignoring SIGIO, which
// an exec keeps, so that the next program cannot be ended by it.
void stopInputSignals() {
  if (g.inputFd < 0) return;
  g.inputSignals = 0;
  close(g.inputFd);
  g.inputFd = -1;
  signal(SIGIO, SIG_IGN);
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  gInstalled[sig] = sigaction(sig, &sa, &gOldActions[sig]) == 0;
}

// A signal ignored when the program started (nohup, a shell's trap '') stays
// ignored: it ends nothing, so there is nothing to give back for it.
void installUnlessIgnored(int sig, void (*handler)(int), int flags) {
  struct sigaction current {};
  gInstalled[sig] = false;
  if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  install(sig, handler, flags);
}

void uninstall(int sig) {
  if (gInstalled[sig]) sigaction(sig, &gOldActions[sig], nullptr);
  gInstalled[sig] = false;
}

void installEndHandlers() {
  for (int sig : kEndSignals) installUnlessIgnored(sig, onEndSignal, SA_RESETHAND);
  for (int sig : kFatalSignals) install(sig, onFatalSignal, SA_RESETHAND | SA_NODEFER);
  if (!g.atexitRegistered) {
    std::atexit(onExit);
    g.atexitRegistered = true;
  }
}

void setModesBack(CursorStyle style) {
  std::snprintf(gModesBack, sizeof gModesBack, "\x1b[0m\x1b[?25h\x1b[?7h%s",
                cursorShapeReset(style));
}

// The programs' modes made from the user's: no echo, no line editing, Ctrl-C,
// Ctrl-\ and Ctrl-Z as bytes, no flow control, CR as it comes; no output
// processing (the renderer writes CR LF itself).
termios rawModesOf(const termios& user) {
  termios raw = user;
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(
      ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP | INPCK | PARMRK));
  raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

bool enterRawMode() {
  if (!g.haveTermios) return true;
  g.raw = rawModesOf(g.saved);
  return tcsetattr(g.ttyFd, TCSADRAIN, &g.raw) == 0;
}

// A hand-off keeps the programs' modes across the exec; the next program finds
// the modes to give back at its end here, written as the bytes of a termios.
constexpr const char* kHandedOffModes = "VELLANTORO_HANDED_OFF_TERMINAL";

std::string modesText(const termios& modes) {
  static const char kHex[] = "0123456789abcdef";
  const auto* bytes = reinterpret_cast<const unsigned char*>(&modes);
  std::string text;
  for (std::size_t i = 0; i < sizeof modes; ++i) {
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 15];
  }
  return text;
}

bool modesFromText(const char* text, termios& modes) {
  if (!text || std::strlen(text) != 2 * sizeof modes) return false;
  auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  auto* bytes = reinterpret_cast<unsigned char*>(&modes);
  for (std::size_t i = 0; i < sizeof modes; ++i) {
    const int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return true;
}

void wakeForRedraw() {
  g.resized = 1;
  if (g.winchPipe[1] >= 0) {
    char b = 1;
    [[maybe_unused]] ssize_t n = write(g.winchPipe[1], &b, 1);
  }
}

// A stop (Ctrl-Z, which arrives as a byte, or kill -TSTP from outside): the
// terminal is given back while stopped, and taken again and redrawn on continuing.
void onStop(int sig) {
  int savedErrno = errno;
  bool wasActive = g.active;
  restoreFromHandler();
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);  // stops here until SIGCONT
  struct sigaction sa {};
  sa.sa_handler = onStop;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
  if (wasActive) {
    if (g.haveTermios) tcsetattr(g.ttyFd, TCSANOW, &g.raw);
    g.active = 1;
    wakeForRedraw();
  }
  errno = savedErrno;
}

// Ctrl-Z: the program's job stops as the terminal's own suspend character would
// stop it (the stop handler gives the terminal back meanwhile and has the screen
// drawn again on continuing). Input that is not a terminal has no job to stop;
// false then.
bool suspendJob() {
  if (!g.haveTermios) return false;
  kill(0, SIGTSTP);
  return true;
}

std::string cursorBelow(const Screen& s) {
  int lastUsed = -1;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Cell& cell = s.at(r, c);
      if ((cell.ch != ' ' && cell.ch != 0) || (cell.attr & 0x70) != 0) lastUsed = r;
    }
  }
  // The scroll region first, should an update that scrolls have been cut short
  // (it homes the cursor, which then goes below the last row). Below the last row:
  // a new line at the bottom scrolls the screen up by one.
  if (lastUsed >= kRows - 1) return "\x1b[r\x1b[" + std::to_string(kRows) + ";1H\r\n";
  return "\x1b[r\x1b[" + std::to_string(lastUsed + 2) + ";1H";
}

}  // namespace

RealTerminal::RealTerminal(int inFd, int outFd)
    : RealTerminal(Dialect(cursorStyleFor(std::getenv("TERM"))), inFd, outFd) {}

RealTerminal::RealTerminal(const Dialect& dialect, int inFd, int outFd)
    : in_(inFd),
      out_(outFd),
      sizeChecked_(isatty(outFd) != 0),
      decoder_([] {
        const char* term = std::getenv("TERM");
        return term && std::strncmp(term, "rxvt", 4) == 0;
      }()),
      dialect_(dialect) {
  g.outFd = outFd;
  setModesBack(dialect_.cursor);
  if (!g.handedOver) {
    // The modes are set and restored through a copy of the descriptor, so that they
    // come back even when stdin has been closed or replaced meanwhile.
    g.haveTermios = false;
    if (isatty(inFd)) {
      g.ttyFd = fcntl(inFd, F_DUPFD_CLOEXEC, 3);
      g.haveTermios = g.ttyFd >= 0 && tcgetattr(g.ttyFd, &g.saved) == 0;
    }
    setRestoreBytes({});
    installEndHandlers();
  }
  if (g.winchPipe[0] < 0 && pipe(g.winchPipe) == 0) {
    for (int fd : g.winchPipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  install(SIGWINCH, onWinch, 0);  // no SA_RESTART: a resize wakes poll()
  install(SIGTSTP, onStop, 0);
  enterRawMode();
  startInputSignals(inFd);
  g.active = 1;
}

RealTerminal::~RealTerminal() {
  restoreTerminal();
  if (g.ttyFd >= 0) close(g.ttyFd);
  g.ttyFd = -1;
  g.haveTermios = false;
  g.handedOver = false;
  for (int sig : kEndSignals) uninstall(sig);
  for (int sig : kFatalSignals) uninstall(sig);
  uninstall(SIGWINCH);
  uninstall(SIGTSTP);
  stopInputSignals();
  uninstall(SIGIO);
}

bool RealTerminal::keyMayBeWaiting() {
  return !g.inputSignals || g.inputArrived || g.resized || ended_ || tooSmall_ || !held_.empty() ||
         decoder_.pendingEscape() || decoder_.hasKeys();
}

std::vector<std::string> RealTerminal::tooSmallMessage(int columns, int rows) {
  std::string tmux = "resize-window";
  if (columns < kColumns) tmux += " -x " + std::to_string(kColumns);
  if (rows < kRows) tmux += " -y " + std::to_string(kRows);
  return {"This window is " + std::to_string(columns) + " x " + std::to_string(rows) +
              ": the program needs at least " + std::to_string(kColumns) + " x " +
              std::to_string(kRows) + ".",
          "Please enlarge the window (in tmux: " + tmux + ")."};
}

std::string RealTerminal::windowSizeRequest(int columns, int rows) {
  // xterm's window operation 8: resize the text area to rows x columns.
  return "\x1b[8;" + std::to_string(std::max(rows, kRows)) + ";" +
         std::to_string(std::max(columns, kColumns)) + "t";
}

bool RealTerminal::windowSize(int& columns, int& rows) const {
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

bool RealTerminal::currentSize(int& columns, int& rows) {
  if (!sizeKnown_) {
    sizeValid_ = windowSize(columns_, rows_);
    sizeKnown_ = true;
  }
  columns = columns_;
  rows = rows_;
  return sizeValid_;
}

bool RealTerminal::askToGrow(int& columns, int& rows) {
  sizeRequested_ = true;
  writeAll(windowSizeRequest(columns, rows));
  // A terminal that honours the request resizes at once and says so with
  // SIGWINCH; one that ignores it says nothing.
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    if (waited >= kResizeAnswerMs) break;
    pollfd p{g.winchPipe[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(kResizeAnswerMs - waited));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char drain[64];
    while (read(g.winchPipe[0], drain, sizeof drain) > 0) {
    }
    g.resized = 0;
    if (windowSize(columns, rows) && columns >= kColumns && rows >= kRows) break;
  }
  sizeKnown_ = false;
  currentSize(columns, rows);
  return columns >= kColumns && rows >= kRows;
}

bool RealTerminal::checkSize() {
  if (!sizeChecked_) return true;
  int columns = 0, rows = 0;
  if (!currentSize(columns, rows)) return true;
  bool small = columns < kColumns || rows < kRows;
  if (small && !sizeRequested_ && askToGrow(columns, rows)) {
    // The window grew as asked: the program goes on as if the user had enlarged it.
    small = false;
    known_ = false;
    if (presented_) redrawInFull();
  }
  if (small) {
    if (!tooSmall_) {
      // Keys typed before the window became too small are the program's; those
      // typed at the message are dropped (readKey).
      while (auto k = decoder_.next()) held_.push_back(*k);
    }
    if (!tooSmall_ || columns != messageColumns_ || rows != messageRows_) {
      std::string message = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
      for (const std::string& line : tooSmallMessage(columns, rows)) message += line + "\r\n";
      writeAll(message);
      messageColumns_ = columns;
      messageRows_ = rows;
      setRestoreBytes(modesBack());
      g.active = 1;
    }
    tooSmall_ = true;
    known_ = false;
    return false;
  }
  if (tooSmall_) {
    tooSmall_ = false;
    if (presented_) redrawInFull();
  }
  return true;
}

void RealTerminal::handleResize() {
  if (!g.resized) return;
  g.resized = 0;
  char drain[64];
  while (read(g.winchPipe[0], drain, sizeof drain) > 0) {
  }
  // A resized terminal may have moved or dropped what it showed.
  known_ = false;
  sizeKnown_ = false;
  // checkSize() redraws by itself when the terminal has just become big enough.
  if (checkSize() && presented_ && !known_) redrawInFull();
}

void RealTerminal::redrawInFull() {
  writeAll(renderFull(latest_, dialect_));
  pen_.reset();
  shown_ = latest_;
  known_ = true;
  setRestoreBytes(modesBack() + cursorBelow(shown_));
}

void RealTerminal::present(const Screen& screen) {
  latest_ = screen;
  presented_ = true;
  g.active = 1;
  handleResize();
  if (!checkSize()) return;
  if (known_ && shown_ == screen) return;
  if (known_) {
    Rendered update = renderFrom(shown_, pen_, screen, dialect_);
    writeAll(update.bytes);
    pen_ = update.pen;
  } else {
    writeAll(renderFull(screen, dialect_));
    pen_.reset();
  }
  shown_ = screen;
  known_ = true;
  setRestoreBytes(modesBack() + cursorBelow(shown_));
}

std::optional<Key> RealTerminal::readKey(bool wait) {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    handleResize();
    bool usable = checkSize();
    if (!usable) {
      // At the size message only Ctrl-C acts (it ends the program as at any
      // prompt) and Ctrl-Z; other keys are dropped, not kept for later.
      bool stopped = false;
      while (auto k = decoder_.next()) {
        if (k->code == KeyCode::Break) return k;
        if (k->code == KeyCode::Suspend) {
          stopped = suspendJob();
          break;
        }
      }
      if (stopped) continue;
    }
    if (usable) {
      std::optional<Key> k;
      if (!held_.empty()) {
        k = held_.front();
        held_.pop_front();
      } else {
        k = decoder_.next();
      }
      if (!k && ended_) {
        decoder_.timeout();
        k = decoder_.next();
        if (!k) throw EndOfInput();
      }
      if (k && k->code == KeyCode::Suspend) {
        suspendJob();
        continue;  // drawn again first, should the job have stopped
      }
      if (k) return k;
    }
    int timeoutMs = wait || !usable ? -1 : 0;
    if (decoder_.pendingEscape()) {
      auto waited =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastByte_).count();
      if (waited >= kEscapeTimeoutMs) {
        decoder_.timeout();
        continue;
      }
      int left = static_cast<int>(kEscapeTimeoutMs - waited);
      timeoutMs = timeoutMs < 0 ? left : std::min(timeoutMs, left);
    }
    if (ended_) {
      // Input is over but the window is too small: wait for a resize only.
      timeoutMs = -1;
    } else if (timeoutMs == 0 && !g.resized) {
      if (g.inputSignals) {
        // Nothing has arrived since the last look: no need to look.
        if (!g.inputArrived) return std::nullopt;
        g.inputArrived = 0;  // before the look: what comes after it is told again
      } else {
        const auto now = Clock::now();
        if (now - lastLook_ < kLookAtInputEvery) return std::nullopt;
        lastLook_ = now;
      }
    }
    pollfd fds[2] = {{ended_ ? -1 : in_, POLLIN, 0}, {g.winchPipe[0], POLLIN, 0}};
    int ready = poll(fds, 2, timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      ended_ = true;
      continue;
    }
    if (ready == 0) {
      if (!wait && usable) return std::nullopt;  // a pending Esc is resolved by a later call
      continue;                                  // the Esc timeout is checked above
    }
    if (fds[1].revents & POLLIN) g.resized = 1;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      std::array<std::uint8_t, 4096> buf;
      ssize_t n = read(in_, buf.data(), buf.size());
      if (n > 0) {
        for (ssize_t i = 0; i < n; ++i) decoder_.feed(buf[i]);
        lastByte_ = Clock::now();
        g.inputArrived = 1;  // more than one read's worth may be waiting: look again
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        ended_ = true;
      }
    }
  }
}

void RealTerminal::bell() { writeAll("\a"); }

void RealTerminal::writeAll(const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(out_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd fd{out_, POLLOUT, 0};
      poll(&fd, 1, 100);
      continue;
    }
    if (n <= 0) return;  // output is gone; nothing more can be shown
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void restoreTerminal() {
  if (!g.active) return;
  // Blocked signals: a handler cannot restore a second time halfway through.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  restoreFromHandler();
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void keepTerminalForExec() {
  stopInputSignals();
  if (g.haveTermios) setenv(kHandedOffModes, modesText(g.saved).c_str(), 1);
}

void execFailed() { unsetenv(kHandedOffModes); }

void takeOverHandedOffTerminal() {
  termios user{};
  const bool passed = modesFromText(std::getenv(kHandedOffModes), user);
  // Not passed on to any program this one starts.
  unsetenv(kHandedOffModes);
  if (!passed || g.handedOver || g.haveTermios || !isatty(STDIN_FILENO)) return;
  const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  termios now{};
  // Taken over only when the terminal is in the modes the last program made of
  // the user's: anything else is not a hand-off's terminal.
  if (fd < 0 || tcgetattr(fd, &now) != 0 || !sameModes(now, rawModesOf(user))) {
    if (fd >= 0) close(fd);
    return;
  }
  g.ttyFd = fd;
  g.saved = user;
  g.raw = now;
  g.haveTermios = true;
  g.handedOver = true;
  g.outFd = STDOUT_FILENO;
  setModesBack(cursorStyleFor(std::getenv("TERM")));
  setRestoreBytes(modesBack());
  installEndHandlers();
  g.active = 1;
}

}  // namespace vel::platform

// A small driver for real-terminal tests: runs one command in its own tmux server
// in an 80 x 25 window, types keys into it and reads the screen back. After the
// command ends the window keeps its last screen unchanged: the wrapper records the
// exit status and `stty -a` in files and holds the pane open (remain-on-exit is on
// as well, should the holder go).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/wait.hpp"

namespace vel::testing {

// A cell of a window as capture-pane -e shows it: its character as a PC code
// ('?' for one the PC lacks), its PC colours (-1 for tmux's default, which it
// keeps in erased cells) and its looks.
struct CapturedCell {
  std::uint8_t ch;
  int fg, bg;
  bool blink;
  bool bold = false, underline = false, reverse = false;
};

// The rows of TmuxSession::captureWithColours() as cells. Colours and looks
// carry on from one line to the next, as tmux writes them; an SGR this does not
// know is a test failure.
std::vector<std::vector<CapturedCell>> capturedCells(const std::string& capture);

// Every SGR parameter in `bytes` (what a program wrote, TmuxSession::output()).
std::set<int> sgrParameters(const std::string& bytes);

class TmuxSession {
 public:
  struct Options {
    int columns = 80;
    int rows = 25;
    // Keep every byte the command writes to its terminal (see output()).
    bool recordOutput = false;
  };

  // Whether tmux can be run here (tests GTEST_SKIP when not).
  static bool available();
  // The folder of the built programs (VELLANTORO_PROGRAM_DIR), with a trailing '/'.
  static std::string programDir();

  // Starts `command` (a shell command line) with the variables `env` added, in a
  // new window of a private tmux server (80 x 25 unless `options` say otherwise);
  // NO_COLOR is unset there unless `env` sets it.
  // Throws std::runtime_error.
  TmuxSession(std::string command, std::map<std::string, std::string> env = {});
  TmuxSession(std::string command, std::map<std::string, std::string> env, Options options);
  // Kills the server and removes its files.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys in tmux's names, separated by blanks: "F5 S-F2 C-End Enter a" ("Space"
  // for a blank, "Escape", "BSpace", "C-c").
  void sendKeys(const std::string& tmuxKeys);
  // Text typed as it stands.
  void sendLiteral(const std::string& text);
  // With Options::recordOutput: the bytes the command has written to its
  // terminal so far, from its start. The recording comes through a pipe and
  // lags behind the window: what the window shows may not be in it yet.
  std::string output();
  // Waits until output() satisfies `ready` (holds the bytes of what the window
  // shows); false after `timeout`.
  bool waitForOutput(const std::function<bool(const std::string&)>& ready,
                     std::chrono::milliseconds timeout = kPatience);
  // The 25 lines of the window (trailing blanks dropped by tmux), '\n' after each.
  std::string capture();
  // The same with the SGR sequences of colours and attributes (capture-pane -e),
  // each line up to the last cell written, blanks included (-N).
  std::string captureWithColours();
  // Polls the window until it contains `text`; false after `timeout`.
  bool waitFor(const std::string& text, std::chrono::milliseconds timeout = kPatience);
  // Types `text` and RETURN, then waits for `nextPrompt` as waitFor does.
  bool answer(const std::string& text, const std::string& nextPrompt);
  // Waits until the command has ended; false after `timeout`.
  bool waitForExit(std::chrono::milliseconds timeout = kPatience);
  // The command's exit status (128 + n for a signal n), -1 while it runs.
  int exitStatus();
  // `stty -a` as the wrapper ran it on the window's terminal after the command
  // ended (empty before). Checks that the terminal came back in its normal mode.
  std::string sttyAfterExit();
  // Whether `stty -a` output lists `flag` as on (not "-flag").
  static bool sttyHas(const std::string& stty, const std::string& flag);
  // The flags of the normal terminal mode (icanon, echo, isig, icrnl, opost, ixon)
  // that were off after the command ended: empty when the terminal came back.
  std::vector<std::string> normalModeFlagsOff();
  // `stty -a` of the window's terminal now, while the command runs.
  std::string sttyNow();
  // Resizes the window (for the too-small-terminal behaviour).
  void resize(int columns, int rows);
  // Sends signal `sig` to the running command (not to the wrapper shell), or with
  // `name` to the first process of that name started under it (for a command that
  // is a shell); false when there is none.
  bool signalProgram(int sig, const std::string& name = {});
  // The process id of the running command, or with `name` of the first process
  // of that name started under it; -1 when there is none.
  int programPid(const std::string& name = {});
  // The state letter of that process as /proc shows it ('S' sleeping, 'T'
  // stopped, ...); '\0' when there is none.
  char programState(const std::string& name = {});

 private:
  std::string tmux(std::vector<std::string> args, bool check = true);
  std::string query(const std::string& format);

  std::string dir_;
  std::string socket_;
};

}  // namespace vel::testing

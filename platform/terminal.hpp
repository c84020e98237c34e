// The real display and keyboard: stdin and stdout, normally a terminal in raw mode.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices.hpp"
#include "platform/key_decoder.hpp"
#include "platform/render.hpp"
#include "platform/screen.hpp"

namespace vel::platform {

// Shows screens on the terminal of `outFd` and reads keys from `inFd`. Raw mode is
// entered at construction and always given back: at destruction, exit, on every
// signal whose default action ends the process (unless it was ignored at start)
// and on a crash (and while stopped by SIGTSTP). The handlers of those signals
// first write what a write-behind printer holds. The last screen stays visible;
// the alternate screen is not used. One RealTerminal at a time.
//
// Ctrl-Z read from a terminal stops the program's job (SIGTSTP to its process
// group, as the terminal itself would send it): the terminal is given back
// until the shell continues the job, then the screen is drawn again in full.
//
// A terminal smaller than 80 x 25 is asked once to grow (xterm's window
// operation); when it does not, a message asks the user to enlarge it, keys
// typed meanwhile are dropped (Ctrl-C and Ctrl-Z still act), and the screen is
// drawn once the window is big enough.
class RealTerminal : public Terminal {
 public:
  // Draws in `dialect` (see terminal_abilities.hpp), or without one for a colour
  // terminal in the cursor dialect of $TERM.
  explicit RealTerminal(const Dialect& dialect, int inFd = 0, int outFd = 1);
  explicit RealTerminal(int inFd = 0, int outFd = 1);
  ~RealTerminal() override;
  RealTerminal(const RealTerminal&) = delete;
  RealTerminal& operator=(const RealTerminal&) = delete;

  // Shows `screen` with only the changes sent, in one write; a terminal smaller
  // than 80 x 25 gets the size message instead (see above).
  void present(const Screen& screen) override;
  // The next key (see Terminal). Resizes are handled while waiting; a lone Esc is
  // the Esc key after about 50 ms. Throws EndOfInput when input ends. Without
  // `wait` the input is looked at (a system call) only after something has
  // arrived, or where that cannot be told, once a millisecond at most;
  // the window's size is read only at the start and after a resize signal.
  std::optional<Key> readKey(bool wait) override;
  // False while nothing has arrived since the last look: where the input is a
  // terminal, a pipe or a FIFO, the kernel tells of every arrival (SIGIO
  // through a descriptor of the input opened for it), and a key read that
  // does not wait then looks only after one. Elsewhere always true, and the
  // read looks once a millisecond at most.
  bool keyMayBeWaiting() override;
  void bell() override;

  // The lines shown while the terminal is too small (columns x rows as it is now).
  static std::vector<std::string> tooSmallMessage(int columns, int rows);
  // The bytes that ask the terminal to become at least 80 x 25, keeping a larger
  // width or height (sent once, before the size message first shows).
  static std::string windowSizeRequest(int columns, int rows);

 private:
  bool checkSize();  // false while the terminal is too small
  // The window's size from the terminal (a system call).
  bool windowSize(int& columns, int& rows) const;
  // The size as last read: read at the start and again after a resize signal.
  bool currentSize(int& columns, int& rows);
  // Sends the window size request and waits briefly for the terminal to grow;
  // true when it is big enough now (columns and rows updated).
  bool askToGrow(int& columns, int& rows);
  void redrawInFull();
  void writeAll(const std::string& bytes);
  void handleResize();

  int in_;
  int out_;
  bool sizeChecked_;  // output is a terminal: its size matters
  KeyDecoder decoder_;
  Dialect dialect_;
  Screen shown_;   // what the terminal shows, valid when known_
  Screen latest_;  // the last screen presented
  Pen pen_;        // the terminal's colours after the last update, when known
  bool known_ = false;
  bool presented_ = false;
  bool tooSmall_ = false;
  bool sizeRequested_ = false;
  std::deque<Key> held_;                      // keys typed before the window became too small
  int messageColumns_ = 0, messageRows_ = 0;  // size the message was written for
  bool ended_ = false;
  std::chrono::steady_clock::time_point lastByte_{};
  // When a key read that does not wait last looked at the input.
  std::chrono::steady_clock::time_point lastLook_{};
  int columns_ = 0, rows_ = 0;  // the window's size, valid when sizeValid_
  bool sizeKnown_ = false;      // columns_ and rows_ (or that there is none) read since a resize
  bool sizeValid_ = false;
};

// Gives the terminal back now as it was found (modes, cursor, colours, cursor
// shape), the last screen left visible with the cursor on the line below the last
// used row. For the end of a program; harmless when there is nothing to restore.
void restoreTerminal();

// Before the exec of a hand-off: the terminal and the screen stay as they are, in
// the programs' modes, so that keys typed meanwhile wait for the next program
// (and Ctrl-C cannot end it); the next program is told the modes to give back.
void keepTerminalForExec();
// After an exec that failed: the terminal stays this program's.
void execFailed();
// At the start of a program that a hand-off started: takes over the terminal
// the last program left in the programs' modes, so that from now on every end
// gives it back as the user had it, also one before a RealTerminal exists.
// Does nothing for a program the user started.
void takeOverHandedOffTerminal();

}  // namespace vel::platform

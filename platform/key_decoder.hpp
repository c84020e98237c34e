// Turns the bytes a terminal sends for key presses into keys: xterm, tmux, screen,
// the Linux console and (when asked for) rxvt. Fed bytes; never reads input or time.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/key.hpp"

namespace vel::platform {

class KeyDecoder {
 public:
  // `rxvt`: read ESC [23~ to ESC [34~ (and rxvt's $ ^ @ forms) as shifted and
  // control keys, as rxvt sends them; elsewhere they are F11-F20 and skipped.
  explicit KeyDecoder(bool rxvt = false) : rxvt_(rxvt) {}

  // Takes the next input byte; complete keys become available from next().
  void feed(std::uint8_t byte);
  // No byte came for a short while (about 50 ms): a lone ESC is the Esc key,
  // ESC [ and ESC O are Alt-[ and Alt-O, any other unfinished input is dropped.
  void timeout();
  // The next decoded key, or nullopt when none is complete.
  std::optional<Key> next();
  // Whether input is unfinished (an escape sequence or a multi-byte character)
  // and timeout() would resolve it.
  bool pendingEscape() const { return state_ != State::Ground; }
  // Whether next() has a key to give.
  bool hasKeys() const { return !keys_.empty(); }

 private:
  enum class State : std::uint8_t { Ground, Escape, Csi, Ss3, LinuxFunction, Utf8 };

  void ground(std::uint8_t byte);
  void finishSequence(char final);
  void emit(Key k) { keys_.push_back(k); }

  bool rxvt_;
  State state_ = State::Ground;
  bool afterCr_ = false;   // a LF right after a CR belongs to the same Enter
  std::string params_;     // parameter and intermediate bytes of the sequence
  bool overlong_ = false;  // too many parameter bytes: skipped at its final byte
  std::string utf8_;       // the bytes of the UTF-8 character being collected
  std::deque<Key> keys_;
};

}  // namespace vel::platform

// A key as the keyboard delivers it: a named key with modifiers, or a character.
// Printable and parsable as text so scripted-key tests read like typing:
// keys("10000<ret>12<ret><f1><ret>").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vel::platform {

enum class KeyCode : std::uint8_t {
  Char,  // a character key; `ch` holds its PC code (control characters included)
  Enter,
  Tab,
  Backspace,
  Esc,
  Break,    // Ctrl-C, taken as CTRL-BREAK
  Suspend,  // Ctrl-Z: the terminal's own, it suspends the program (see Terminal)
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
};

enum Modifier : std::uint8_t { kNoModifier = 0, kShift = 1, kAlt = 2, kCtrl = 4 };

struct Key {
  KeyCode code = KeyCode::Char;
  std::uint8_t ch = 0;         // PC character for KeyCode::Char
  std::uint8_t modifiers = 0;  // Modifier bits

  static constexpr Key character(std::uint8_t c) { return Key{KeyCode::Char, c, 0}; }
  static constexpr Key named(KeyCode k, std::uint8_t mods = 0) { return Key{k, 0, mods}; }
  bool isChar() const { return code == KeyCode::Char; }
  friend bool operator==(const Key&, const Key&) = default;

  // "<f5>", "<s-f2>", "<c-end>", "<ret>", "a", "<lt>" for '<'.
  std::string toString() const;
};

// Parses a key script: plain characters stand for themselves, names in angle
// brackets for named keys ("<ret>", "<esc>", "<tab>", "<bs>", "<del>", "<ins>",
// "<up>", "<down>", "<left>", "<right>", "<home>", "<end>", "<pgup>", "<pgdn>",
// "<f1>".."<f10>", "<c-c>" for Ctrl-C, "<c-z>" for Ctrl-Z, "<lt>" for '<', "<xHH>" for PC code HH;
// prefixes "s-", "c-", "a-" for Shift, Ctrl, Alt). Throws std::invalid_argument.
std::vector<Key> parseKeys(std::string_view script);

}  // namespace vel::platform

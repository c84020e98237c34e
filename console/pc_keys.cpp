#include "console/pc_keys.hpp"

#include <array>

namespace vel {

using platform::Key;
using platform::KeyCode;

namespace {

// The scan codes of a named key: alone, and with Shift, Ctrl or Alt (0: the
// modifier gives no code of its own, the key reads as without it), and its trap.
struct PcKey {
  KeyCode code;
  int plain;
  int shift;
  int ctrl;
  int alt;
  int trap;
};

constexpr std::array<PcKey, 20> kPcKeys{{
    {KeyCode::F1, 59, 84, 94, 104, 1},   {KeyCode::F2, 60, 85, 95, 105, 2},
    {KeyCode::F3, 61, 86, 96, 106, 3},   {KeyCode::F4, 62, 87, 97, 107, 4},
    {KeyCode::F5, 63, 88, 98, 108, 5},   {KeyCode::F6, 64, 89, 99, 109, 6},
    {KeyCode::F7, 65, 90, 100, 110, 7},  {KeyCode::F8, 66, 91, 101, 111, 8},
    {KeyCode::F9, 67, 92, 102, 112, 9},  {KeyCode::F10, 68, 93, 103, 113, 10},
    {KeyCode::Up, 72, 0, 141, 0, 11},    {KeyCode::Left, 75, 0, 115, 0, 12},
    {KeyCode::Right, 77, 0, 116, 0, 13}, {KeyCode::Down, 80, 0, 145, 0, 14},
    {KeyCode::Home, 71, 0, 119, 0, 0},   {KeyCode::End, 79, 0, 117, 0, 0},
    {KeyCode::PgUp, 73, 0, 132, 0, 0},   {KeyCode::PgDn, 81, 0, 118, 0, 0},
    {KeyCode::Ins, 82, 0, 0, 0, 0},      {KeyCode::Del, 83, 0, 0, 0, 0},
}};

// The keys that give a character code of their own.
struct CharacterKey {
  KeyCode code;
  char text;
};

constexpr std::array<CharacterKey, 5> kCharacterKeys{{
    {KeyCode::Enter, '\r'},
    {KeyCode::Tab, '\t'},
    {KeyCode::Backspace, '\b'},
    {KeyCode::Esc, '\x1b'},
    {KeyCode::Break, '\x03'},  // CTRL-BREAK
}};

const PcKey* pcKey(KeyCode code) {
  for (const PcKey& k : kPcKeys)
    if (k.code == code) return &k;
  return nullptr;
}

}  // namespace

int scanCode(const Key& key) {
  const PcKey* k = pcKey(key.code);
  if (!k) return 0;
  if ((key.modifiers & platform::kAlt) && k->alt) return k->alt;
  if ((key.modifiers & platform::kCtrl) && k->ctrl) return k->ctrl;
  if ((key.modifiers & platform::kShift) && k->shift) return k->shift;
  return k->plain;
}

std::string keyText(const Key& key) {
  if (key.code == KeyCode::Char) return std::string(1, static_cast<char>(key.ch));
  for (const CharacterKey& k : kCharacterKeys)
    if (k.code == key.code) return std::string(1, k.text);
  std::string s(1, '\0');
  s.push_back(static_cast<char>(scanCode(key)));
  return s;
}

int trapNumber(const Key& key) {
  if (key.modifiers != 0) return 0;
  const PcKey* k = pcKey(key.code);
  return k ? k->trap : 0;
}

}  // namespace vel

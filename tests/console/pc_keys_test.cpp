// The PC key codes of the named keys: the scan code alone and with each
// modifier, which modifier wins when several are held, the text the keyboard
// statements give, and the trap that catches each key.
#include "console/pc_keys.hpp"

#include <gtest/gtest.h>

namespace vel {
namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::Key;
using platform::KeyCode;
using platform::kShift;

TEST(PcKeys, ScanCodesAloneAndWithEachModifier) {
  struct Case {
    KeyCode code;
    int plain, shift, ctrl, alt;
  } cases[] = {
      {KeyCode::F1, 59, 84, 94, 104},   {KeyCode::F2, 60, 85, 95, 105},
      {KeyCode::F3, 61, 86, 96, 106},   {KeyCode::F4, 62, 87, 97, 107},
      {KeyCode::F5, 63, 88, 98, 108},   {KeyCode::F6, 64, 89, 99, 109},
      {KeyCode::F7, 65, 90, 100, 110},  {KeyCode::F8, 66, 91, 101, 111},
      {KeyCode::F9, 67, 92, 102, 112},  {KeyCode::F10, 68, 93, 103, 113},
      {KeyCode::Up, 72, 72, 141, 72},   {KeyCode::Down, 80, 80, 145, 80},
      {KeyCode::Left, 75, 75, 115, 75}, {KeyCode::Right, 77, 77, 116, 77},
      {KeyCode::Home, 71, 71, 119, 71}, {KeyCode::End, 79, 79, 117, 79},
      {KeyCode::PgUp, 73, 73, 132, 73}, {KeyCode::PgDn, 81, 81, 118, 81},
      {KeyCode::Ins, 82, 82, 82, 82},   {KeyCode::Del, 83, 83, 83, 83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Key::named(c.code).toString());
    EXPECT_EQ(scanCode(Key::named(c.code)), c.plain);
    EXPECT_EQ(scanCode(Key::named(c.code, kShift)), c.shift);
    EXPECT_EQ(scanCode(Key::named(c.code, kCtrl)), c.ctrl);
    EXPECT_EQ(scanCode(Key::named(c.code, kAlt)), c.alt);
  }
  // Alt before Ctrl before Shift on the function keys; a modifier without a
  // code of its own on a key leaves the next one to decide.
  EXPECT_EQ(scanCode(Key::named(KeyCode::F2, kAlt | kCtrl | kShift)), 105);
  EXPECT_EQ(scanCode(Key::named(KeyCode::F2, kCtrl | kShift)), 95);
  EXPECT_EQ(scanCode(Key::named(KeyCode::Up, kAlt | kCtrl)), 141);
  for (KeyCode code : {KeyCode::Char, KeyCode::Enter, KeyCode::Esc})
    EXPECT_EQ(scanCode(Key::named(code)), 0);
}

TEST(PcKeys, TextOfAKey) {
  EXPECT_EQ(keyText(Key::character('a')), "a");
  EXPECT_EQ(keyText(Key::character(0)), std::string(1, '\0'));
  EXPECT_EQ(keyText(Key::named(KeyCode::Enter, kCtrl)), "\r");
  EXPECT_EQ(keyText(Key::named(KeyCode::Tab)), "\t");
  EXPECT_EQ(keyText(Key::named(KeyCode::Backspace)), "\b");
  EXPECT_EQ(keyText(Key::named(KeyCode::Esc)), "\x1b");
  EXPECT_EQ(keyText(Key::named(KeyCode::Break)), "\x03");
  EXPECT_EQ(keyText(Key::named(KeyCode::F5, kShift)), std::string("\0X", 2));
  EXPECT_EQ(keyText(Key::named(KeyCode::PgDn, kCtrl)), std::string("\0v", 2));
}

TEST(PcKeys, TheTrapOfEachKeyPressedAlone) {
  const KeyCode functionKeys[] = {KeyCode::F1, KeyCode::F2, KeyCode::F3, KeyCode::F4, KeyCode::F5,
                                  KeyCode::F6, KeyCode::F7, KeyCode::F8, KeyCode::F9, KeyCode::F10};
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(trapNumber(Key::named(functionKeys[n - 1])), n);
  EXPECT_EQ(trapNumber(Key::named(KeyCode::Up)), 11);
  EXPECT_EQ(trapNumber(Key::named(KeyCode::Left)), 12);
  EXPECT_EQ(trapNumber(Key::named(KeyCode::Right)), 13);
  EXPECT_EQ(trapNumber(Key::named(KeyCode::Down)), 14);
  for (const Key& k : {Key::named(KeyCode::F1, kShift), Key::named(KeyCode::Up, kCtrl),
                       Key::named(KeyCode::Home), Key::named(KeyCode::Enter), Key::character('x')})
    EXPECT_EQ(trapNumber(k), 0) << k.toString();
}

}  // namespace
}  // namespace vel

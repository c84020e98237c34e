/*
 * Checks the text form of keys in both directions: parseKeys turns a script into a vector of Key,
 * and Key::toString turns one key back into text. Single keys are compared both ways, longer
 * scripts only as parsed, and malformed scripts must throw std::invalid_argument.
 */
#include "platform/key.hpp"

#include <gtest/gtest.h>

namespace vel::platform {
namespace {

TEST(KeyText, NamesPrintAndParseBothWays) {
  struct Row {
    const char* text;
    Key key;
  };
  // Each text must be the exact spelling toString prints, so other accepted forms such as <RET> or
  // <xff> can't stand here. '<' needs the name <lt> because it opens a name; '>' stands for
  // itself.
  const Row rows[] = {
      {"a", Key::character('a')},
      {" ", Key::character(' ')},
      {"<lt>", Key::character('<')},
      {">", Key::character('>')},
      {"<ret>", Key::named(KeyCode::Enter)},
      {"<esc>", Key::named(KeyCode::Esc)},
      {"<tab>", Key::named(KeyCode::Tab)},
      {"<bs>", Key::named(KeyCode::Backspace)},
      {"<del>", Key::named(KeyCode::Del)},
      {"<ins>", Key::named(KeyCode::Ins)},
      {"<up>", Key::named(KeyCode::Up)},
      {"<down>", Key::named(KeyCode::Down)},
      {"<left>", Key::named(KeyCode::Left)},
      {"<right>", Key::named(KeyCode::Right)},
      {"<home>", Key::named(KeyCode::Home)},
      {"<end>", Key::named(KeyCode::End)},
      {"<pgup>", Key::named(KeyCode::PgUp)},
      {"<pgdn>", Key::named(KeyCode::PgDn)},
      {"<f1>", Key::named(KeyCode::F1)},
      {"<f10>", Key::named(KeyCode::F10)},
      {"<s-f2>", Key::named(KeyCode::F2, kShift)},
      {"<c-end>", Key::named(KeyCode::End, kCtrl)},
      {"<s-c-up>", Key::named(KeyCode::Up, kShift | kCtrl)},
      {"<c-c>", Key::named(KeyCode::Break)},
      {"<c-z>", Key::named(KeyCode::Suspend)},
      {"<a-x>", Key{KeyCode::Char, 'x', kAlt}},
      {"<x01>", Key::character(0x01)},
      {"<xC9>", Key::character(0xC9)},
  };
  for (const Row& r : rows) {
    auto parsed = parseKeys(r.text);
    // Stops the test on a wrong count, since parsed[0] on an empty vector would be undefined.
    ASSERT_EQ(parsed.size(), 1u) << r.text;
    EXPECT_EQ(parsed[0], r.key) << r.text;
    EXPECT_EQ(r.key.toString(), r.text);
  }
}

TEST(KeyText, ScriptsMixCharactersAndNames) {
  // Outside brackets each character is its own key, so 10 gives two.
  EXPECT_EQ(parseKeys("10<ret><f1>"),
            (std::vector<Key>{Key::character('1'), Key::character('0'), Key::named(KeyCode::Enter),
                              Key::named(KeyCode::F1)}));
  // Other spellings: upper case, Ctrl with a letter as its control character.
  EXPECT_EQ(parseKeys("<RET><S-F2><c-b><xff>"),
            (std::vector<Key>{Key::named(KeyCode::Enter), Key::named(KeyCode::F2, kShift),
                              Key::character(0x02), Key::character(0xFF)}));
  // Ctrl with a letter gives the key the decoder makes of that control byte.
  EXPECT_EQ(parseKeys("<c-h><c-i><c-j><c-m><c-a-z>"),
            (std::vector<Key>{Key::named(KeyCode::Backspace), Key::named(KeyCode::Tab),
                              Key::named(KeyCode::Enter), Key::named(KeyCode::Enter),
                              Key{KeyCode::Char, 0x1A, kAlt}}));
  // The first '>' is the key itself and the second closes the name.
  EXPECT_EQ(parseKeys("<a->>"), (std::vector<Key>{Key{KeyCode::Char, '>', kAlt}}));
  EXPECT_TRUE(parseKeys("").empty());
}

TEST(KeyText, MalformedScriptsThrow) {
  // In order: no name, no closing bracket, unknown names, bad hex digits, a repeated modifier, and
  // an empty name, which fails the script despite the valid ab before it.
  for (const char* bad : {"<", "<ret", "<nosuch>", "<f11>", "<xZZ>", "<s-s-f1>", "ab<>"}) {
    EXPECT_THROW(parseKeys(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace vel::platform

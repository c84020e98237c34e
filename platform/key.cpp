/*
 * Converts between keys and their script text, using one table of names and one of modifier
 * prefixes for both directions. parseKeys() walks a script and hands what stands between angle
 * brackets to parseName(), which strips the prefixes and then looks for a key name, a single
 * character or a hex code. Key::toString() builds the text form again. A malformed script ends in
 * the exception thrown by bad().
 */
#include "platform/key.hpp"

#include <cctype>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace vel::platform {

namespace {

struct KeyName {
  KeyCode code;
  const char* name;
};

// Names must be lower case, since parseName() lowers its input before comparing. Char, Break and
// Suspend have no entry because both directions treat them separately.
constexpr KeyName kKeyNames[] = {
    {KeyCode::Enter, "ret"}, {KeyCode::Tab, "tab"},   {KeyCode::Backspace, "bs"},
    {KeyCode::Esc, "esc"},   {KeyCode::F1, "f1"},     {KeyCode::F2, "f2"},
    {KeyCode::F3, "f3"},     {KeyCode::F4, "f4"},     {KeyCode::F5, "f5"},
    {KeyCode::F6, "f6"},     {KeyCode::F7, "f7"},     {KeyCode::F8, "f8"},
    {KeyCode::F9, "f9"},     {KeyCode::F10, "f10"},   {KeyCode::Up, "up"},
    {KeyCode::Down, "down"}, {KeyCode::Left, "left"}, {KeyCode::Right, "right"},
    {KeyCode::Home, "home"}, {KeyCode::End, "end"},   {KeyCode::PgUp, "pgup"},
    {KeyCode::PgDn, "pgdn"}, {KeyCode::Ins, "ins"},   {KeyCode::Del, "del"},
};

struct PrefixName {
  std::uint8_t modifier;
  const char* prefix;
};

// This order is the one toString() writes, so Shift and Ctrl with F2 give <s-c-f2>; the parser
// takes prefixes in any order.
constexpr PrefixName kPrefixes[] = {{kShift, "s-"}, {kCtrl, "c-"}, {kAlt, "a-"}};

const char* nameOf(KeyCode code) {
  for (const KeyName& k : kKeyNames) {
    if (k.code == code) return k.name;
  }
  return nullptr;
}

std::string hexKey(std::uint8_t ch) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "x%02X", ch);
  return buf;
}

// Being noreturn, it lets parseName() read ch straight after the test for an unknown key.
[[noreturn]] void bad(std::string_view script, const std::string& why) {
  throw std::invalid_argument("key script \"" + std::string(script) + "\": " + why);
}

// One name between angle brackets (without them), modifiers included.
Key parseName(std::string_view script, std::string_view inner) {
  std::uint8_t mods = 0;
  std::string rest(inner);
  // Prefixes only where something follows them: "<s-f2>", but "<c-->" is Ctrl and '-'.
  for (bool found = true; found && rest.size() > 2;) {
    // One prefix is removed per pass and the search starts over, until a pass finds none or too
    // little text remains.
    found = false;
    for (const PrefixName& p : kPrefixes) {
      if ((rest[0] == p.prefix[0] || rest[0] == std::toupper(p.prefix[0])) && rest[1] == '-') {
        if (mods & p.modifier) bad(script, "modifier given twice in <" + std::string(inner) + ">");
        mods |= p.modifier;
        rest.erase(0, 2);
        found = true;
        break;
      }
    }
  }
  std::string lower;
  for (char c : rest)
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));

  // Must come before the Ctrl folding below, which would turn these two into plain control
  // characters. With Shift added, as in <c-s-c>, the test fails and the folding does apply.
  if (rest.size() == 1 && mods == kCtrl && inner.size() == 3) {
    if (lower == "c") return Key::named(KeyCode::Break);
    if (lower == "z") return Key::named(KeyCode::Suspend);
  }
  for (const KeyName& k : kKeyNames) {
    if (lower == k.name) return Key::named(k.code, mods);
  }
  std::optional<std::uint8_t> ch;
  if (lower == "lt") {
    ch = '<';
  } else if (rest.size() == 1) {
    // Taken from rest, not lower, so that <a-A> keeps its capital.
    ch = static_cast<std::uint8_t>(rest[0]);
  } else if (lower.size() == 3 && lower[0] == 'x' &&
             std::isxdigit(static_cast<unsigned char>(lower[1])) &&
             std::isxdigit(static_cast<unsigned char>(lower[2]))) {
    ch = static_cast<std::uint8_t>(std::stoi(lower.substr(1), nullptr, 16));
  }
  if (!ch) bad(script, "unknown key <" + std::string(inner) + ">");
  // Ctrl with a letter is the key the terminal's control byte is read as: Ctrl-H
  // is Backspace, Ctrl-I Tab, Ctrl-J and Ctrl-M Enter, the others control characters.
  if ((mods & kCtrl) && *ch < 0x80 && std::isalpha(*ch)) {
    // The control code itself now expresses Ctrl, so the bit goes while Shift and Alt stay: <c-a>
    // becomes character 0x01 (0x41 & 0x1F) without modifiers, and <c-s-h> Backspace with Shift.
    mods &= static_cast<std::uint8_t>(~kCtrl);
    std::uint8_t code = static_cast<std::uint8_t>(std::toupper(*ch) & 0x1F);
    switch (code) {
      case 0x08:
        return Key::named(KeyCode::Backspace, mods);
      case 0x09:
        return Key::named(KeyCode::Tab, mods);
      case 0x0A:
      case 0x0D:
        return Key::named(KeyCode::Enter, mods);
      default:
        return Key{KeyCode::Char, code, mods};
    }
  }
  return Key{KeyCode::Char, *ch, mods};
}

// Accepts whole pairs of letter and hyphen: "c-" and "s-c-" pass, "f1" does not.
bool onlyPrefixes(std::string_view inner) {
  if (inner.empty() || inner.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < inner.size(); i += 2) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(inner[i])));
    if (inner[i + 1] != '-' || (c != 's' && c != 'c' && c != 'a')) return false;
  }
  return true;
}

}  // namespace

std::string Key::toString() const {
  if (code == KeyCode::Break) return "<c-c>";
  if (code == KeyCode::Suspend) return "<c-z>";
  std::string prefix;
  for (const PrefixName& p : kPrefixes) {
    if (modifiers & p.modifier) prefix += p.prefix;
  }
  if (code != KeyCode::Char) {
    const char* name = nameOf(code);
    return "<" + prefix + (name ? name : "?") + ">";
  }
  std::string body;
  if (ch == '<') {
    body = "lt";
  } else if (ch > 0x20 && ch < 0x7F) {
    body = std::string(1, static_cast<char>(ch));
  } else if (ch == ' ' && prefix.empty()) {
    // Only an unmodified space stands for itself; with Shift it falls through to the hex form,
    // <s-x20>.
    return " ";
  } else {
    body = hexKey(ch);
  }
  if (prefix.empty() && body.size() == 1) return body;
  return "<" + prefix + body + ">";
}

std::vector<Key> parseKeys(std::string_view script) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    char c = script[i];
    if (c != '<') {
      keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
      continue;
    }
    // The name ends at the first '>' after at least one character.
    std::size_t end = script.find('>', i + 2);
    // A '<' at the very end, or a bare "<>", also arrives here, since the search starts two places
    // on.
    if (end == std::string_view::npos) bad(script, "'<' without '>' (write <lt> for '<')");
    if (onlyPrefixes(script.substr(i + 1, end - i - 1)) && end + 1 < script.size() &&
        script[end + 1] == '>') {
      ++end;  // "<c->>": a modifier with the character '>'
    }
    keys.push_back(parseName(script, script.substr(i + 1, end - i - 1)));
    // The loop's own increment then steps past the closing '>'.
    i = end;
  }
  return keys;
}

}  // namespace vel::platform

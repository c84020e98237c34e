/*
 * Turns TERM and NO_COLOR into the Dialect the renderer draws in, or throws BadSetting with the
 * reason. The terminfo entry decides when there is one; the built-in table is asked only when no
 * entry can be read. The terminfo calls work on libtinfo's current terminal, global state that
 * readEntry sets up and frees again before it returns its own copy of the findings.
 */
#include "platform/terminal_abilities.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/command_line.hpp"

// Last: it defines macros named like the terminal's capabilities.
#include <term.h>

namespace vel::platform {

namespace {

// The terminals the renderer is written for, by the start of their TERM, for a
// TERM that has no terminfo entry here.
struct KnownDialect {
  const char* name;
  bool colours;
};

constexpr KnownDialect kKnownDialects[] = {
    {"xterm", true}, {"screen", true}, {"tmux", true},   {"rxvt", true},
    {"linux", true}, {"vt100", false}, {"vt102", false}, {"vt220", false},
};

constexpr const char* kSuchAs = "such as xterm, tmux or the Linux console.";

[[noreturn]] void refuse(const std::string& message) { throw BadSetting(message); }

std::optional<bool> knownDialectColours(std::string_view term) {
  for (const KnownDialect& d : kKnownDialects) {
    const std::string_view name = d.name;
    // A name matches whole or up to a hyphen: xterm and xterm-256color match "xterm", xterms does
    // not. A TERM that starts with the name but is not equal to it is longer, so the index is in
    // range.
    if (term == name || (term.starts_with(name) && term[name.size()] == '-')) return d.colours;
  }
  return std::nullopt;
}

// What a terminfo entry says.
struct Entry {
  bool cursorAddressing = false;  // has cup
  bool ansiAddressing = false;    // cup starts with CSI
  int colours = -1;
  std::uint8_t looks = 0;
};

bool hasString(const char* capability) {
  const char* value = tigetstr(capability);
  // tigetstr gives null for an absent capability and -1 for a name that is no string capability;
  // neither may be read as text.
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

std::optional<Entry> readEntry(const char* term) {
  // Given a status to fill, setupterm returns an error instead of ending the program with a
  // message.
  int status = 0;
  // 0: the entry is found and read.
  if (setupterm(term, STDOUT_FILENO, &status) != 0) return std::nullopt;
  Entry entry;
  const char* cup = tigetstr("cup");
  entry.cursorAddressing = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  // CSI is ESC [ or the single byte 0x9B; the cast matters because a plain char can be negative.
  entry.ansiAddressing = entry.cursorAddressing && (std::strncmp(cup, "\x1b[", 2) == 0 ||
                                                    static_cast<unsigned char>(cup[0]) == 0x9B);
  entry.colours = tigetnum("colors");
  if (hasString("bold")) entry.looks |= kBold;
  if (hasString("smul")) entry.looks |= kUnderline;
  if (hasString("rev")) entry.looks |= kReverse;
  if (hasString("blink")) entry.looks |= kBlink;
  // Frees the entry together with its strings, so cup must not be read after this.
  del_curterm(cur_term);
  return entry;
}

}  // namespace

Dialect terminalDialect(const char* term, const char* noColor, bool outputIsTerminal) {
  const bool noColour = noColor != nullptr && *noColor != '\0';
  if (term == nullptr || *term == '\0') {
    if (outputIsTerminal)
      refuse(std::string("TERM is not set: this program needs it to name an ANSI terminal that "
                         "can place the cursor, ") +
             kSuchAs);
    return noColour ? Dialect::monochromeOf(CursorStyle::Decscusr) : Dialect();
  }
  const CursorStyle cursor = cursorStyleFor(term);
  bool colours = false;
  // Stays in force for a known dialect without an entry, since the table records only colours.
  std::uint8_t looks = kAllLooks;
  if (const std::optional<Entry> entry = readEntry(term)) {
    if (!entry->cursorAddressing)
      refuse("TERM=" + shownText(term) +
             " cannot place the cursor: this program needs an ANSI terminal that can, " + kSuchAs);
    if (!entry->ansiAddressing)
      refuse("TERM=" + shownText(term) +
             " places the cursor in a way of its own: this program needs an ANSI terminal, " +
             kSuchAs);
    // An entry without a colour count yields a negative number and so ends up monochrome.
    colours = entry->colours >= 8;
    looks = entry->looks;
  } else if (const std::optional<bool> known = knownDialectColours(term)) {
    colours = *known;
  } else {
    refuse("TERM=" + shownText(term) +
           " has no terminfo entry and is not a terminal this program knows: it needs an ANSI "
           "terminal that can place the cursor, " +
           kSuchAs);
  }
  if (colours && !noColour) return Dialect(cursor);
  return Dialect::monochromeOf(cursor, looks);
}

Dialect dialectFromEnvironment() {
  return terminalDialect(std::getenv("TERM"), std::getenv("NO_COLOR"), isatty(STDOUT_FILENO) != 0);
}

}  // namespace vel::platform

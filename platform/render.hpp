// The renderer: the bytes that turn a terminal showing one screen into another,
// for xterm, tmux and the Linux console. Pure functions; writing is elsewhere.
#pragma once

#include <optional>
#include <string>

#include "platform/screen.hpp"

namespace vel::platform {

// How the terminal is told the cursor shape: DECSCUSR (ESC [2 q block, ESC [4 q
// underline) for xterm and tmux, ESC [?6c / ESC [?2c for the Linux console.
enum class CursorStyle : std::uint8_t { Decscusr, LinuxConsole };

// The cursor style for a TERM value: the Linux console's for "linux...".
CursorStyle cursorStyleFor(const char* term);

// The looks of a monochrome terminal, as bits of Dialect::looks.
enum MonochromeLook : std::uint8_t { kBold = 1, kUnderline = 2, kReverse = 4, kBlink = 8 };
inline constexpr std::uint8_t kAllLooks = kBold | kUnderline | kReverse | kBlink;

// How the screen is drawn on a terminal: its dialect for the cursor shape, and
// the PC's colours or, on a terminal without colours (or with NO_COLOR), the
// attribute bytes as the PC's monochrome adapter showed them, in the looks the
// terminal has. A colour terminal is made from its cursor style alone.
struct Dialect {
  constexpr Dialect(CursorStyle style = CursorStyle::Decscusr) : cursor(style) {}
  static constexpr Dialect monochromeOf(CursorStyle style, std::uint8_t looks = kAllLooks) {
    Dialect d(style);
    d.monochrome = true;
    d.looks = looks;
    return d;
  }
  friend bool operator==(const Dialect&, const Dialect&) = default;

  CursorStyle cursor;
  bool monochrome = false;
  std::uint8_t looks = kAllLooks;  // monochrome only
};

// A PC attribute as the monochrome adapter showed it, given as the attribute
// byte of that look (0x07 normal, 0x0F bold, 0x01 underline, 0x09 bold
// underline, 0x70 reverse, 0x78 bold reverse, each with 0x80 for blink): the
// intensity bit is bold; blue on black (the underline attribute) is underline;
// dark on light grey is reverse; blink is blink; every other colour is normal.
// Black on black (0x00, 0x08, 0x80, 0x88) is not shown: a normal blank. Looks
// not in `looks` are left out; a blank without underline or reverse is normal.
Cell monochromeCell(Cell cell, std::uint8_t looks = kAllLooks);

// The colours a terminal is set to, as the PC attribute its last SGR selected;
// nothing when they are unknown.
using Pen = std::optional<std::uint8_t>;

// The bytes of an update and the colours they leave the terminal in.
struct Rendered {
  std::string bytes;
  Pen pen;
};

// The bytes that turn a terminal showing `shown` (its cursor at shown's cursor,
// colours unknown) into `next`: only changed cells, the cursor left at next's cursor.
// Rows 1-24 that moved up (the screen scrolled) are sent as a scroll of rows 1-24,
// row 25 staying, and then only the rows that are new.
// In monochrome only the looks are sent (SGR 1, 4, 5 and 7, and 0 to take one
// back), never a colour; cells that look the same are the same.
std::string render(const Screen& shown, const Screen& next, const Dialect& dialect = {});

// render for a terminal whose colours are known to be `pen`, with the colours the
// bytes leave it in (for the next update; in monochrome the look's attribute).
Rendered renderFrom(const Screen& shown, Pen pen, const Screen& next, const Dialect& dialect = {});

// The bytes that draw `next` on a terminal in an unknown state: colours reset,
// screen cleared, every cell that is not blank drawn, cursor mode and place set.
std::string renderFull(const Screen& next, const Dialect& dialect = {});

// The bytes that give the cursor its shape back as the user had it.
const char* cursorShapeReset(CursorStyle style);

// The SGR parameters (without ESC [ and m) that select a PC attribute from any state:
// "0;37;40" for 0x07, "0;5;97;44" for 0x9F.
std::string sgrForAttribute(std::uint8_t attr);
// The same for a monochrome look (an attribute monochromeCell gives): "0" for
// 0x07, "0;1;7" for 0x78, "0;4;5" for 0x81.
std::string sgrForLook(std::uint8_t look);

}  // namespace vel::platform

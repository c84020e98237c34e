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
std::string render(const Screen& shown, const Screen& next,
                   CursorStyle style = CursorStyle::Decscusr);

// render for a terminal whose colours are known to be `pen`, with the colours the
// bytes leave it in (for the next update).
Rendered renderFrom(const Screen& shown, Pen pen, const Screen& next,
                    CursorStyle style = CursorStyle::Decscusr);

// The bytes that draw `next` on a terminal in an unknown state: colours reset,
// screen cleared, every cell that is not blank drawn, cursor mode and place set.
std::string renderFull(const Screen& next, CursorStyle style = CursorStyle::Decscusr);

// The bytes that give the cursor its shape back as the user had it.
const char* cursorShapeReset(CursorStyle style);

// The SGR parameters (without ESC [ and m) that select a PC attribute from any state:
// "0;37;40" for 0x07, "0;5;97;44" for 0x9F.
std::string sgrForAttribute(std::uint8_t attr);

}  // namespace vel::platform

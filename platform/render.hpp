// The renderer: the bytes that turn a terminal showing one screen into another,
// for xterm, tmux and the Linux console. Pure functions; writing is elsewhere.
#pragma once

#include <string>

#include "platform/screen.hpp"

namespace vel::platform {

// The bytes that turn a terminal showing `shown` (its cursor at shown's cursor,
// colours unknown) into `next`: only changed cells, the cursor left at next's cursor.
std::string render(const Screen& shown, const Screen& next);

// The bytes that draw `next` on a terminal in an unknown state: colours reset,
// screen cleared, every cell that is not blank drawn, cursor mode and place set.
std::string renderFull(const Screen& next);

// The SGR parameters (without ESC [ and m) that select a PC attribute from any state:
// "0;37;40" for 0x07, "0;5;97;44" for 0x9F.
std::string sgrForAttribute(std::uint8_t attr);

}  // namespace vel::platform

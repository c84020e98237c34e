// What the terminal named by TERM can show: read from its terminfo entry with
// ncurses' libtinfo (colours, cursor addressing, the looks of a monochrome
// terminal) or, for a TERM without an entry, from the dialects the renderer is
// written for (xterm, screen, tmux, rxvt and the Linux console with colours, the
// VT100 and VT220 without).
#pragma once

#include "platform/clock.hpp"
#include "platform/render.hpp"

namespace vel::platform {

// The dialect to draw in for TERM = `term` and NO_COLOR = `noColor` (either may
// be null): monochrome when NO_COLOR is not empty or the terminal has fewer than
// eight colours, in the looks its entry has. Throws BadSetting, with one line
// that says what is needed, for a terminal that cannot place the cursor the ANSI
// way: an entry without cursor addressing ("dumb") or with another kind of it
// ("vt52"), a TERM with no entry and no known dialect, and an unset or empty TERM
// when `outputIsTerminal`. Output that is not a terminal without a TERM is drawn
// for xterm.
Dialect terminalDialect(const char* term, const char* noColor, bool outputIsTerminal);

// terminalDialect for this process: $TERM, $NO_COLOR and its standard output.
Dialect dialectFromEnvironment();

}  // namespace vel::platform

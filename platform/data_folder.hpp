// The data folder that holds the drive folders A-D and the printer file.
#pragma once

#include <string>

namespace vel::platform {

// $VELLANTORO_HOME, else $XDG_DATA_HOME/vellantoro, else $HOME/.local/share/vellantoro:
// the first whose variable is set and not empty. Throws std::runtime_error when
// none is (no home folder known).
std::string resolveDataFolder();

// Creates `folder` (and its parents) and the drive folders A, B, C and D in it,
// each only when missing; nothing else. Throws std::runtime_error when it cannot.
void prepareDataFolder(const std::string& folder);

}  // namespace vel::platform

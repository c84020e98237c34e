// Command-line texts shared by the programs and the tool.
#pragma once

#include <string>
#include <string_view>

namespace vel::platform {

// A text the user gave, as a message shows it: control characters as \xNN,
// so that a message stays one line.
std::string shownText(std::string_view text);

}  // namespace vel::platform

// The escape character that begins the Epson printer codes, for tables of
// printer bytes: ESC + "E" reads as the printer manual writes ESC E.
#pragma once

#include <string>

namespace vel::testing {

inline const std::string ESC = "\x1b";

}  // namespace vel::testing

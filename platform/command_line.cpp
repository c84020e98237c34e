#include "platform/command_line.hpp"

namespace vel::platform {

std::string shownText(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto ch = static_cast<unsigned char>(c);
    if (ch >= 0x20 && ch != 0x7F) {
      out += c;
      continue;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[ch >> 4];
    out += kHex[ch & 0xF];
  }
  return out;
}

}  // namespace vel::platform

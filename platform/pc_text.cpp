/*
 * Converts between PC text, one byte to a character, and UTF-8, where a character takes one to
 * four bytes. Towards PC text, the lead byte gives the length, the whole slice is checked and
 * decoded, and one bad or unmapped character refuses the entire text.
 */
#include "platform/pc_text.hpp"

#include "platform/screen.hpp"

namespace vel::platform {

int utf8Length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::optional<char32_t> utf8CodePoint(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  const int length = utf8Length(lead);
  if (length == 0 || bytes.size() != static_cast<std::size_t>(length)) return std::nullopt;
  if (length == 1) return lead;
  // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
  // C3 A9, 0xC3 gives 3, and 3 << 6 | 0x29 is 0xE9.
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < bytes.size(); ++k) {
    const auto next = static_cast<std::uint8_t>(bytes[k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  // The least code point of each length: anything below is an overlong form.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return std::nullopt;
  return cp;
}

std::string pcTextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) out += pcToUtf8(static_cast<std::uint8_t>(c));
  return out;
}

std::optional<std::string> utf8ToPcText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto length = static_cast<std::size_t>(utf8Length(static_cast<std::uint8_t>(text[i])));
    // At the end of the text substr gives fewer bytes than `length`, so utf8CodePoint refuses a
    // character cut short.
    const std::optional<char32_t> cp =
        length == 0 ? std::nullopt : utf8CodePoint(text.substr(i, length));
    if (!cp) return std::nullopt;
    const int pc = unicodeToPc(*cp);
    if (pc < 0) return std::nullopt;
    out += static_cast<char>(pc);
    i += length;
  }
  return out;
}

}  // namespace vel::platform

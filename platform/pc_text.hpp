// Texts between the PC character set (code page 437) and UTF-8: the file
// names of the drive folders, the typed characters of the key decoder, the
// texts of an export. UTF-8 is read strictly: a broken or overlong form, a
// surrogate or a code point beyond U+10FFFF is no character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vel::platform {

// The length of the UTF-8 character that `lead` begins: 1 to 4, or 0 for a
// byte that begins none (a continuation byte, 0xC0, 0xC1, 0xF5 to 0xFF).
int utf8Length(std::uint8_t lead);

// The code point of the one whole UTF-8 character `bytes`; nothing when the
// bytes are not exactly one character in its shortest form.
std::optional<char32_t> utf8CodePoint(std::string_view bytes);

// A PC text as UTF-8, each character as pcToUtf8 gives it.
std::string pcTextToUtf8(std::string_view text);

// The PC characters of a UTF-8 text; nothing when it is not UTF-8 or holds a
// character that the PC character set does not have.
std::optional<std::string> utf8ToPcText(std::string_view text);

}  // namespace vel::platform

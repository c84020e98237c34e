// The text operations and 16-bit integer arithmetic the programs use. Texts
// are 8-bit PC character codes; positions are 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vel {

// The first n characters (the whole text when n is at least its length); error 5 for n < 0.
std::string leftPart(std::string_view text, int n);
// The one-character text of a code; error 5 outside 0-255.
std::string character(int code);
// n blanks; error 5 for n < 0.
std::string blanks(int n);
// Position of the first `pattern` in `text`: 0 when none or `text` is empty,
// 1 when `pattern` is empty and `text` is not.
int position(std::string_view text, std::string_view pattern);
// Character codes compared from the left, a beginning of a text before the
// whole: negative, zero or positive.
int compareTexts(std::string_view a, std::string_view b);

// 16-bit integer arithmetic: error 6 outside -32768..32767, error 11 for a division by 0.
std::int16_t addIntegers(std::int16_t a, std::int16_t b);
std::int16_t subtractIntegers(std::int16_t a, std::int16_t b);
std::int16_t multiplyIntegers(std::int16_t a, std::int16_t b);
std::int16_t divideIntegers(std::int16_t a, std::int16_t b);

}  // namespace vel

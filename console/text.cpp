/*
 * Text helpers and 16-bit integer arithmetic that raise a RunError for negative counts, codes
 * beyond a byte, zero divisors and results out of range.
 */
#include "console/text.hpp"

#include "console/run_error.hpp"

namespace vel {

namespace {

std::int16_t checked(long value) {
  if (value < -32768 || value > 32767) raise(ErrorCode::Overflow);
  return static_cast<std::int16_t>(value);
}

}  // namespace

std::string leftPart(std::string_view text, int n) {
  if (n < 0) raise(ErrorCode::IllegalFunctionCall);
  // substr stops at the end of the text, so a larger n returns it whole.
  return std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string character(int code) {
  if (code < 0 || code > 255) raise(ErrorCode::IllegalFunctionCall);
  return std::string(1, static_cast<char>(code));
}

std::string blanks(int n) {
  if (n < 0) raise(ErrorCode::IllegalFunctionCall);
  return std::string(static_cast<std::size_t>(n), ' ');
}

int position(std::string_view text, std::string_view pattern) {
  // Without this test an empty pattern would be found in an empty text and give 1.
  if (text.empty()) return 0;
  std::size_t at = text.find(pattern);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

int compareTexts(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // Unsigned, so that codes 128 to 255 sort after ASCII even where char is signed.
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::int16_t addIntegers(std::int16_t a, std::int16_t b) { return checked(long{a} + b); }
std::int16_t subtractIntegers(std::int16_t a, std::int16_t b) { return checked(long{a} - b); }
std::int16_t multiplyIntegers(std::int16_t a, std::int16_t b) { return checked(long{a} * b); }

std::int16_t divideIntegers(std::int16_t a, std::int16_t b) {
  if (b == 0) raise(ErrorCode::DivisionByZero);
  // Only -32768 / -1 = 32768 overflows; other quotients truncate toward zero, so -7 / 2 gives -3.
  return checked(long{a} / b);
}

}  // namespace vel

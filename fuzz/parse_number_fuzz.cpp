// Fuzz target for reading typed numbers: never throws, never reads past the
// text, and every value read prints and re-reads consistently.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

#include "console/numbers.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

// Position of a value on the ladder of representable magnitudes: neighbours
// differ by one, across binades too.
template <std::size_t N>
std::uint64_t ladder(const std::array<std::uint8_t, N>& bytes) {
  std::uint64_t fraction = bytes[N - 2] & 0x7F;  // the sign bit left out
  for (std::size_t i = N - 2; i-- > 0;) fraction = (fraction << 8) | bytes[i];
  return (std::uint64_t(bytes[N - 1]) << (8 * (N - 1) - 1)) | fraction;
}

// The exact digits of a value read back give it again within a few units of
// the last bit: the digits are rounded to the kind before the power of ten
// divides them, so a long entry may land beside the nearest value. Entries
// short enough to be read exactly come back exactly.
template <class T>
void checkDigitsRoundTrip(T value, vel::NumberKind kind) {
  vel::DecimalDigits dd = vel::decimalDigits(value);
  if (dd.exponent < -55 || dd.exponent > 38) return;
  std::string text = (dd.negative ? "-" : "") + dd.digits + "E" + std::to_string(dd.exponent);
  vel::ParsedNumber again = vel::parseNumber(text, kind);
  check(!again.overflow);
  check(again.length == text.size());
  T back;
  if constexpr (std::is_same_v<T, vel::Single>) {
    back = again.single;
  } else {
    back = again.dbl;
  }
  bool exactRange = std::is_same_v<T, vel::Single>
                        ? dd.digits.size() <= 7 && dd.exponent >= -10 && dd.exponent <= 10
                        : dd.digits.size() <= 16 && dd.exponent >= -24 && dd.exponent <= 24;
  if (exactRange || value.isZero()) {
    check(back == value);
    return;
  }
  check(back.isNegative() == value.isNegative());
  std::uint64_t a = ladder(back.toBytes()), b = ladder(value.toBytes());
  check((a > b ? a - b : b - a) <= 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto kind : {vel::NumberKind::Integer, vel::NumberKind::Single, vel::NumberKind::Double}) {
    vel::ParsedNumber p = vel::parseNumber(text, kind);
    check(p.length <= size);
    if (p.overflow) continue;
    if (kind == vel::NumberKind::Single) {
      check(vel::plainNumberText(p.single).size() <= 13);
      checkDigitsRoundTrip(p.single, kind);
    } else if (kind == vel::NumberKind::Double) {
      check(vel::plainNumberText(p.dbl).size() <= 22);
      checkDigitsRoundTrip(p.dbl, kind);
    } else {
      check(vel::plainNumberText(p.integer).size() <= 6);
    }
  }
  return 0;
}

// Fuzz target for reading typed numbers: never throws, never reads past the
// text, and every value read prints and re-reads consistently.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

#include "console/numbers.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// The exact digits of a value read back give the same value.
template <class T>
void checkDigitsRoundTrip(T value, vel::NumberKind kind) {
  vel::DecimalDigits dd = vel::decimalDigits(value);
  if (dd.exponent < -55 || dd.exponent > 38) return;
  std::string text = (dd.negative ? "-" : "") + dd.digits + "E" + std::to_string(dd.exponent);
  vel::ParsedNumber again = vel::parseNumber(text, kind);
  check(!again.overflow);
  check(again.length == text.size());
  if constexpr (std::is_same_v<T, vel::Single>) {
    check(again.single == value);
  } else {
    check(again.dbl == value);
  }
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

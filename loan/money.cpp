#include "loan/money.hpp"

#include <optional>

namespace vel {

namespace {

const Double& hundred() {
  static const Double value = Double::fromInteger(100);
  return value;
}

// floor(100 x amount + 1/2) from the exact binary value, when the roundings
// of the steps x 1000, + 5 and / 10 cannot carry the value across a whole
// number: each moves it by at most 2^-56 of its size, so together by less
// than (100 x amount + 1) x 2^-54, and the shortcut keeps four times that
// away. A value closer to a whole number, a negative one, or one too large or
// too small for the shortcut takes the steps.
std::optional<std::int64_t> wholeCents(Double amount) {
  using U128 = unsigned __int128;
  const Double::Parts p = amount.parts();
  if (p.significand == 0) return 0;
  const int fractionBits = -p.exponent2;
  if (p.negative || fractionBits < 8 || fractionBits > 100) return std::nullopt;
  const U128 one = U128(1) << fractionBits;
  const U128 scaled = U128(p.significand) * 100;  // 100 x amount, in units of 2^-fractionBits
  const U128 shifted = scaled + (one >> 1);
  const U128 fraction = shifted & (one - 1);
  const U128 margin = ((scaled + one) >> 52) + 1;
  if (fraction <= margin || one - fraction <= margin) return std::nullopt;
  return static_cast<std::int64_t>(shifted >> fractionBits);
}

// The first four steps of roundToCents: a whole number, as a double.
Double flooredCents(Double amount) {
  static const Double kThousand = Double::fromInteger(1000);
  static const Double kFive = Double::fromInteger(5);
  static const Double kTen = Double::fromInteger(10);
  Double v = amount * kThousand;
  v = v + kFive;
  v = v / kTen;
  return floorOf(v);
}

// A whole number held in a double, as a 64-bit integer when it fits.
std::optional<std::int64_t> wholeNumber(Double whole) {
  const Double::Parts p = whole.parts();
  if (p.significand == 0) return 0;
  std::uint64_t magnitude;
  if (p.exponent2 >= 0) {
    if (p.exponent2 > 7) return std::nullopt;  // 56 + 7 bits fill a signed 64-bit word
    magnitude = p.significand << p.exponent2;
  } else {
    magnitude = -p.exponent2 >= 64 ? 0 : p.significand >> -p.exponent2;
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return p.negative ? -value : value;
}

}  // namespace

Double roundToCents(Double amount) {
  if (std::optional<std::int64_t> cents = wholeCents(amount)) {
    return Double::fromHundredths(*cents);
  }
  return roundToCentsByStep(amount);
}

std::optional<std::int64_t> roundedCents(Double amount) {
  if (std::optional<std::int64_t> cents = wholeCents(amount)) return cents;
  return wholeNumber(flooredCents(amount));
}

std::optional<std::int64_t> centsOf(Double amount) {
  // Far beyond any cents figure (and beyond fromHundredths's reach once
  // multiplied by 100): not worked out, so that nothing can overflow.
  const Double::Parts p = amount.parts();
  if (p.significand != 0 && p.exponent2 > -56 + 48) return std::nullopt;
  const std::optional<std::int64_t> cents = roundedCents(amount);
  if (!cents || Double::fromHundredths(*cents) != amount) return std::nullopt;
  return cents;
}

Double roundToCentsByStep(Double amount) { return flooredCents(amount) / hundred(); }

}  // namespace vel

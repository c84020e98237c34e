// Arithmetic, conversions and byte layout of the software number kinds.
#include "console/numbers.hpp"

#include <cmath>
#include <limits>

#include "console/number_internal.hpp"
#include "console/run_error.hpp"

namespace vel {

namespace {

// Exponent of the significand's lowest bit.
int lowExponent(const Unpacked& u, int precision) { return u.exponent - 128 - precision; }

// Magnitude order of two non-zero values of one precision.
bool magnitudeLess(const Unpacked& a, const Unpacked& b) {
  // Both significands carry their leading 1 in the same bit, so the larger exponent decides alone
  // and the significands matter only when the exponents are equal.
  return a.exponent != b.exponent ? a.exponent < b.exponent : a.mantissa < b.mantissa;
}

Unpacked add(int p, Unpacked a, Unpacked b) {
  if (a.isZero()) return b;
  if (b.isZero()) return a;
  // From here a has the larger magnitude, so the shift is never negative, big - small cannot wrap
  // below zero, and the result takes the sign of a.
  if (magnitudeLess(a, b)) std::swap(a, b);
  // 64 guard bits below the larger significand; the smaller one is aligned
  // below it with every lost bit jammed into the lowest bit.
  U128 big = U128(a.mantissa) << 64;
  U128 small = U128(b.mantissa) << 64;
  int shift = a.exponent - b.exponent;
  // Exponents can differ by up to 254, and shifting a 128-bit value by 128 or more is undefined.
  // At 127 even the top bit of small, bit 119 for a double, would be gone, so only the sticky bit
  // is left.
  if (shift >= 127) {
    small = 1;
  } else if (shift > 0) {
    // The low 64 bits of small start as zero, so nothing is lost for a shift of up to 64; a shift
    // of 70, say, drops the lowest 6 significand bits.
    bool lost = (small & ((U128(1) << shift) - 1)) != 0;
    small = (small >> shift) | U128(lost ? 1 : 0);
  }
  U128 sum = a.negative == b.negative ? big + small : big - small;
  // Equal magnitudes of opposite sign cancel to the plain zero, without a sign.
  if (sum == 0) return {};
  // The exponent goes down by 64 to make up for the 64 guard bits placed below the significand.
  return roundPack(p, a.negative, lowExponent(a, p) - 64, sum);
}

Unpacked negate(Unpacked a) {
  if (!a.isZero()) a.negative = !a.negative;
  return a;
}

Unpacked multiply(int p, const Unpacked& a, const Unpacked& b) {
  if (a.isZero() || b.isZero()) return {};
  // Two 56-bit significands give at most 112 bits, so the product is exact in 128 bits and the
  // only rounding is the one in roundPack.
  return roundPack(p, a.negative != b.negative, lowExponent(a, p) + lowExponent(b, p),
                   U128(a.mantissa) * b.mantissa);
}

Unpacked divide(int p, const Unpacked& a, const Unpacked& b) {
  // The divisor is tested first, so 0 / 0 also raises the division error instead of giving zero.
  if (b.isZero()) raise(ErrorCode::DivisionByZero);
  if (a.isZero()) return {};
  // a * 2^63 / b lies between 2^62 and 2^64: a quotient of one machine word
  // with more bits than the rounding needs, and the remainder as sticky bit.
  // The high word a / 2 is below b, so the division cannot overflow.
  std::uint64_t q, r;
#if defined(__x86_64__)
  // divq divides the 128-bit pair rdx:rax and traps if the quotient needs more than 64 bits. That
  // requires normalized operands: a is below 2^P and b at least 2^(P-1), so a >> 1 stays below b.
  asm("divq %4" : "=a"(q), "=d"(r) : "a"(a.mantissa << 63), "d"(a.mantissa >> 1), "rm"(b.mantissa));
#else
  const U128 num = U128(a.mantissa) << 63;
  q = static_cast<std::uint64_t>(num / b.mantissa);
  r = static_cast<std::uint64_t>(num % b.mantissa);
#endif
  if (r != 0) q |= 1;
  // Both operands share the bias and the precision, so these cancel and only the factor 2^63
  // remains. For 1 / 1 q is 2^63 and the power is 129 - 129 - 63 = -63, which makes 1.
  return roundPack(p, a.negative != b.negative, a.exponent - b.exponent - 63, q);
}

// Orders by sign class first (-1, 0, 1), so magnitudes are compared only between non-zero values
// of the same sign.
std::strong_ordering compare(const Unpacked& a, const Unpacked& b) {
  auto sign = [](const Unpacked& u) { return u.isZero() ? 0 : (u.negative ? -1 : 1); };
  int sa = sign(a), sb = sign(b);
  if (sa != sb) return sa <=> sb;
  if (sa == 0) return std::strong_ordering::equal;
  std::strong_ordering mag =
      a.exponent != b.exponent ? a.exponent <=> b.exponent : a.mantissa <=> b.mantissa;
  // For two negative values the larger magnitude is the smaller number; 0 <=> mag turns the order
  // round.
  return sa > 0 ? mag : 0 <=> mag;
}

Unpacked fromSigned(int p, std::int64_t value) {
  if (value == 0) return {};
  // Negating in unsigned arithmetic keeps the lowest 64-bit integer valid: its magnitude 2^63 has
  // no signed counterpart.
  std::uint64_t mag =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return roundPack(p, value < 0, 0, mag);
}

Unpacked fromNativeDouble(int p, double value) {
  // NaN has no counterpart in this format, so it raises the same error as infinity.
  if (std::isnan(value) || std::isinf(value)) raise(ErrorCode::Overflow);
  if (value == 0) return {};
  int exp2 = 0;
  double fraction = std::frexp(std::fabs(value), &exp2);
  // frexp gives a fraction in [0.5, 1) and a native double has 53 significant bits, so scaling by
  // 2^53 yields a whole number with nothing cut off.
  auto bits = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  return roundPack(p, value < 0, exp2 - 53, bits);
}

double toNativeDouble(int p, const Unpacked& u) {
  if (u.isZero()) return 0.0;
  // A 56-bit significand is rounded to 53 bits by the cast; a 24-bit one passes unchanged. ldexp
  // then only moves the exponent, which stays well inside the native range.
  double mag = std::ldexp(static_cast<double>(u.mantissa), lowExponent(u, p));
  return u.negative ? -mag : mag;
}

// Whole number nearest to u, halves away from zero, as a signed 32-bit value
// (saturated far outside the 16-bit range).
std::int32_t roundedWhole(int p, const Unpacked& u) {
  if (u.isZero()) return 0;
  int whole = u.exponent - 128;  // binary digits before the point
  std::int64_t magnitude;
  // A count of -1 or less means a magnitude below 0.5. A count of 0 covers 0.5 up to 1 and must
  // reach the last branch, where the top significand bit rounds it up to 1.
  if (whole <= -1) {
    magnitude = 0;
  } else if (whole > 20) {
    // Any value this large is far outside 16 bits, so a fixed 2^21 is enough for the range check
    // in toInteger and avoids a negative shift count.
    magnitude = std::int64_t(1) << 21;
  } else {
    int fractionBits = p - whole;
    // Adding the first bit after the point rounds halves away from zero: 2.5 has whole part 2 and
    // next bit 1, giving 3, and -2.5 gives -3.
    magnitude = static_cast<std::int64_t>(u.mantissa >> fractionBits) +
                static_cast<std::int64_t>((u.mantissa >> (fractionBits - 1)) & 1);
  }
  return static_cast<std::int32_t>(u.negative ? -magnitude : magnitude);
}

std::int16_t toInteger(int p, const Unpacked& u) {
  std::int32_t v = roundedWhole(p, u);
  // The range is checked after rounding, so 32767.5 becomes 32768 and raises, while -32768.25
  // becomes -32768 and is accepted.
  if (v < -32768 || v > 32767) raise(ErrorCode::Overflow);
  return static_cast<std::int16_t>(v);
}

Unpacked floorValue(int p, const Unpacked& u) {
  if (u.isZero()) return u;
  int whole = u.exponent - 128;
  // With at least p binary digits before the point there are no fraction bits, so the value is
  // already whole.
  if (whole >= p) return u;
  // The magnitude is below 1 here, so the floor is -1 for a negative value and 0 for a positive
  // one.
  if (whole <= 0) return u.negative ? fromSigned(p, -1) : Unpacked{};
  int fractionBits = p - whole;
  std::uint64_t integer = u.mantissa >> fractionBits;
  bool hasFraction = (u.mantissa & ((std::uint64_t(1) << fractionBits) - 1)) != 0;
  // Cutting the fraction moves a negative value towards zero, so the magnitude goes up by one:
  // -2.5 is cut to 2, then becomes 3, giving -3.
  if (u.negative && hasFraction) ++integer;
  return roundPack(p, u.negative, 0, integer);
}

template <std::size_t N>
Unpacked fromMbfBytes(const std::array<std::uint8_t, N>& bytes) {
  constexpr int p = static_cast<int>(N - 1) * 8;
  // A zero exponent byte means zero whatever the other bytes hold.
  if (bytes[N - 1] == 0) return {};
  std::uint64_t m = 0;
  for (std::size_t i = 0; i + 1 < N; ++i) m |= std::uint64_t(bytes[i]) << (8 * i);
  std::uint64_t top = std::uint64_t(1) << (p - 1);
  // The sign is stored in the place of the leading 1, which is always set in a non-zero value and
  // need not be kept. It is read out first, then the 1 is put back. The single bytes 00 00 00 81
  // (hex) give exponent 129 and significand 2^23, which is 1.
  return {(m & top) != 0, bytes[N - 1], m | top};
}

template <std::size_t N>
std::array<std::uint8_t, N> toMbfBytes(const Unpacked& u) {
  constexpr int p = static_cast<int>(N - 1) * 8;
  std::array<std::uint8_t, N> bytes{};
  if (u.isZero()) return bytes;
  // The leading 1 is cleared to free its bit for the sign; fromMbfBytes restores it.
  std::uint64_t m = u.mantissa & ~(std::uint64_t(1) << (p - 1));
  if (u.negative) m |= std::uint64_t(1) << (p - 1);
  for (std::size_t i = 0; i + 1 < N; ++i) bytes[i] = static_cast<std::uint8_t>(m >> (8 * i));
  bytes[N - 1] = static_cast<std::uint8_t>(u.exponent);
  return bytes;
}

constexpr int kS = kSinglePrecision;
constexpr int kD = kDoublePrecision;
using A = NumberAccess;

}  // namespace

// Normalizes, rounds once and checks the range for the arithmetic above. Callers may pass a
// significand of any width, as long as discarded non-zero bits show up in the lowest bit.
Unpacked roundPack(int precision, bool negative, int exp2, U128 sig) {
  if (sig == 0) return {};
  // The significand's top 64 bits with its leading 1 in bit 63, and whether
  // any bit below them is set.
  const auto hi = static_cast<std::uint64_t>(sig >> 64);
  const auto lo = static_cast<std::uint64_t>(sig);
  std::uint64_t top;
  bool sticky = false;
  int bits;
  if (hi != 0) {
    const int zeros = __builtin_clzll(hi);
    bits = 128 - zeros;
    // Without leading zeros the lo shift would be by 64, which is undefined, so that case takes hi
    // as it is.
    top = zeros == 0 ? hi : (hi << zeros) | (lo >> (64 - zeros));
    sticky = (lo << zeros) != 0;
  } else {
    // lo cannot be zero here, since sig is not zero and hi is; the leading zero count of 0 would
    // be undefined.
    const int zeros = __builtin_clzll(lo);
    bits = 64 - zeros;
    top = lo << zeros;
  }
  const int dropBits = 64 - precision;
  std::uint64_t m = top >> dropBits;
  const std::uint64_t dropped = top & ((std::uint64_t(1) << dropBits) - 1);
  const std::uint64_t half = std::uint64_t(1) << (dropBits - 1);
  // Above half rounds up. Exactly half rounds up only if lost bits lie below it or m is odd; for a
  // double, a dropped byte of 0x80 leaves an even m unchanged.
  if (dropped > half || (dropped == half && (sticky || (m & 1) != 0))) {
    ++m;
    // Rounding up a significand of all ones carries into bit P; halving it loses nothing, as it is
    // then a power of two.
    if ((m >> precision) != 0) {
      m >>= 1;
      ++bits;
    }
  }
  // The leading 1 sits at 2^(exp2 + bits - 1). The integer 5 has 3 bits and exp2 0, so its stored
  // exponent is 131. The range test follows the carry above, which can itself push the exponent to
  // 256.
  long exponent = long(exp2) + bits + 128;
  if (exponent > 255) raise(ErrorCode::Overflow);
  if (exponent < 1) return {};
  return {negative, static_cast<int>(exponent), m};
}

// --- Single ---

Single Single::fromInteger(std::int32_t value) { return A::packSingle(fromSigned(kS, value)); }
Single Single::fromBytes(const std::array<std::uint8_t, 4>& bytes) {
  return A::packSingle(fromMbfBytes(bytes));
}
std::array<std::uint8_t, 4> Single::toBytes() const { return toMbfBytes<4>(A::unpack(*this)); }
Single Single::fromDecimal(std::uint64_t digits, int exponent10) {
  return A::packSingle(decimalToBinary(kS, false, digits, exponent10, false));
}
Single Single::fromNative(double value) { return A::packSingle(fromNativeDouble(kS, value)); }
double Single::toNative() const { return toNativeDouble(kS, A::unpack(*this)); }
bool Single::isZero() const { return exponent_ == 0; }
// The exponent is tested too, so a zero never counts as negative.
bool Single::isNegative() const { return exponent_ != 0 && negative_; }
Single Single::operator-() const { return A::packSingle(negate(A::unpack(*this))); }
Single operator+(Single a, Single b) { return A::packSingle(add(kS, A::unpack(a), A::unpack(b))); }
Single operator-(Single a, Single b) {
  return A::packSingle(add(kS, A::unpack(a), negate(A::unpack(b))));
}
Single operator*(Single a, Single b) {
  return A::packSingle(multiply(kS, A::unpack(a), A::unpack(b)));
}
Single operator/(Single a, Single b) {
  return A::packSingle(divide(kS, A::unpack(a), A::unpack(b)));
}
std::strong_ordering operator<=>(Single a, Single b) { return compare(A::unpack(a), A::unpack(b)); }
bool operator==(Single a, Single b) { return compare(A::unpack(a), A::unpack(b)) == 0; }

// --- Double ---

Double Double::fromInteger(std::int64_t value) { return A::packDouble(fromSigned(kD, value)); }
Double Double::fromHundredths(std::int64_t hundredths) {
  if (hundredths == 0) return {};
  const bool negative = hundredths < 0;
  const std::uint64_t n = negative ? 0 - static_cast<std::uint64_t>(hundredths)
                                   : static_cast<std::uint64_t>(hundredths);
  // With n's leading bit moved to bit 63 the quotient by the constant 100 has
  // 57 or 58 bits, one more than the rounding needs; the remainder is sticky.
  const int shift = __builtin_clzll(n);
  const std::uint64_t numerator = n << shift;
  const std::uint64_t q = numerator / 100;
  const bool sticky = numerator - q * 100 != 0;
  // The quotient moves up one bit so the sticky bit has a place of its own. For 250 the shift is
  // 56, q is 2.5 * 2^56, and doubled with the power -57 it gives 2.5.
  return A::packDouble(roundPack(kD, negative, -shift - 1, (U128(q) << 1) | U128(sticky ? 1 : 0)));
}
Double Double::fromDecimal(std::uint64_t digits, int exponent10) {
  return A::packDouble(decimalToBinary(kD, false, digits, exponent10, false));
}
Double Double::fromBytes(const std::array<std::uint8_t, 8>& bytes) {
  return A::packDouble(fromMbfBytes(bytes));
}
std::array<std::uint8_t, 8> Double::toBytes() const { return toMbfBytes<8>(A::unpack(*this)); }
Double Double::fromNative(double value) { return A::packDouble(fromNativeDouble(kD, value)); }
double Double::toNative() const { return toNativeDouble(kD, A::unpack(*this)); }
bool Double::isZero() const { return exponent_ == 0; }
bool Double::isNegative() const { return exponent_ != 0 && negative_; }
Double Double::operator-() const { return A::packDouble(negate(A::unpack(*this))); }
Double operator+(Double a, Double b) { return A::packDouble(add(kD, A::unpack(a), A::unpack(b))); }
Double operator-(Double a, Double b) {
  return A::packDouble(add(kD, A::unpack(a), negate(A::unpack(b))));
}
Double operator*(Double a, Double b) {
  return A::packDouble(multiply(kD, A::unpack(a), A::unpack(b)));
}
Double operator/(Double a, Double b) {
  return A::packDouble(divide(kD, A::unpack(a), A::unpack(b)));
}
std::strong_ordering operator<=>(Double a, Double b) { return compare(A::unpack(a), A::unpack(b)); }
bool operator==(Double a, Double b) { return compare(A::unpack(a), A::unpack(b)) == 0; }

// --- Conversions ---

Double widenToDouble(Single value) {
  Unpacked u = A::unpack(value);
  // Both kinds use the same exponent bias, so moving the leading 1 from bit 23 to bit 55 converts
  // exactly.
  u.mantissa <<= (kD - kS);
  return A::packDouble(u);
}

Double widenToDouble(std::int16_t value) { return Double::fromInteger(value); }

Single narrowToSingle(Double value) {
  Unpacked u = A::unpack(value);
  if (u.isZero()) return {};
  // The exponent ranges match, so only rounding up at the very top, past the largest single, can
  // raise Overflow here.
  return A::packSingle(roundPack(kS, u.negative, u.exponent - 128 - kD, u.mantissa));
}

std::int16_t roundToInteger(Single value) { return toInteger(kS, A::unpack(value)); }
std::int16_t roundToInteger(Double value) { return toInteger(kD, A::unpack(value)); }
Single floorOf(Single value) { return A::packSingle(floorValue(kS, A::unpack(value))); }
Double floorOf(Double value) { return A::packDouble(floorValue(kD, A::unpack(value))); }

// --- Stored bytes ---

namespace {
template <std::size_t N>
std::string bytesText(const std::array<std::uint8_t, N>& bytes) {
  // The explicit length keeps zero bytes, which would otherwise end the text early.
  return std::string(reinterpret_cast<const char*>(bytes.data()), N);
}
template <std::size_t N>
std::array<std::uint8_t, N> textBytes(std::string_view text) {
  // A longer text is accepted, and only its first N characters are read.
  if (text.size() < N) raise(ErrorCode::IllegalFunctionCall);
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<std::uint8_t>(text[i]);
  return bytes;
}
}  // namespace

std::string numberToBytes(std::int16_t value) {
  // The unsigned copy makes the split into bytes independent of the sign: -2 is 0xFFFE and is
  // stored as FE, then FF.
  auto v = static_cast<std::uint16_t>(value);
  return bytesText(std::array<std::uint8_t, 2>{static_cast<std::uint8_t>(v & 0xFF),
                                               static_cast<std::uint8_t>(v >> 8)});
}
std::string numberToBytes(Single value) { return bytesText(value.toBytes()); }
std::string numberToBytes(Double value) { return bytesText(value.toBytes()); }

std::int16_t bytesToInteger(std::string_view bytes) {
  auto b = textBytes<2>(bytes);
  // The low byte comes first, and the final cast brings the sign back: FE FF gives 65534, which
  // becomes -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}
Single bytesToSingle(std::string_view bytes) { return Single::fromBytes(textBytes<4>(bytes)); }
Double bytesToDouble(std::string_view bytes) { return Double::fromBytes(textBytes<8>(bytes)); }

}  // namespace vel

// The three number kinds of the loan programs: 16-bit integers, singles with a
// 24-bit significand and doubles with a 56-bit significand, in the Microsoft
// Binary Format byte layout. Every operation rounds once to nearest, ties to
// even; overflow raises error 6, division by zero error 11 (RunError).
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace vel {

class Single {
 public:
  constexpr Single() = default;
  // Exact conversion of an integer.
  static Single fromInteger(std::int32_t value);
  // The four stored bytes, file order (significand low byte first, exponent last).
  static Single fromBytes(const std::array<std::uint8_t, 4>& bytes);
  std::array<std::uint8_t, 4> toBytes() const;
  // The single nearest to digits * 10^exponent10 (ties to even), worked out
  // exactly: a decimal constant of the rules, e.g. fromDecimal(1, -1) for 0.1.
  // Error 6 beyond the range.
  static Single fromDecimal(std::uint64_t digits, int exponent10);
  // Nearest single to a native double (for tests and exact binary constants).
  static Single fromNative(double value);
  // The value as a native double (exact: every single fits).
  double toNative() const;

  bool isZero() const;
  bool isNegative() const;
  Single operator-() const;
  friend Single operator+(Single a, Single b);
  friend Single operator-(Single a, Single b);
  friend Single operator*(Single a, Single b);
  friend Single operator/(Single a, Single b);
  friend std::strong_ordering operator<=>(Single a, Single b);
  friend bool operator==(Single a, Single b);

 private:
  // Implementation chooses the fields; the byte layout is what the file keeps.
  std::uint32_t mantissa_ = 0;  // 24 bits with the leading 1, 0 for zero
  std::uint8_t exponent_ = 0;   // biased exponent, 0 for zero
  bool negative_ = false;
  friend class Double;
  friend struct NumberAccess;
};

class Double {
 public:
  constexpr Double() = default;
  static Double fromInteger(std::int64_t value);  // exact up to 56 bits
  // A whole number of hundredths, n / 100 rounded once: what
  // fromInteger(n) / fromInteger(100) gives, for |n| below 2^56, faster.
  static Double fromHundredths(std::int64_t hundredths);
  // The double nearest to digits * 10^exponent10 (ties to even), worked out
  // exactly. Error 6 beyond the range.
  static Double fromDecimal(std::uint64_t digits, int exponent10);
  static Double fromBytes(const std::array<std::uint8_t, 8>& bytes);
  std::array<std::uint8_t, 8> toBytes() const;
  // Nearest double to a native double (exact: every native double with a
  // magnitude in range fits in 56 bits). For tests and constants only.
  static Double fromNative(double value);
  // The value rounded to a native double (for tests and diagnostics only).
  double toNative() const;

  // The exact value as a whole significand and a power of two:
  // (negative ? -1 : 1) * significand * 2^exponent2, the significand of 56
  // bits (leading bit 2^55 set), or 0 for zero.
  struct Parts {
    bool negative = false;
    std::uint64_t significand = 0;
    int exponent2 = 0;
  };
  Parts parts() const {
    if (exponent_ == 0) return {};
    return {negative_, mantissa_, int(exponent_) - 128 - 56};
  }

  bool isZero() const;
  bool isNegative() const;
  Double operator-() const;
  friend Double operator+(Double a, Double b);
  friend Double operator-(Double a, Double b);
  friend Double operator*(Double a, Double b);
  friend Double operator/(Double a, Double b);
  friend std::strong_ordering operator<=>(Double a, Double b);
  friend bool operator==(Double a, Double b);

 private:
  std::uint64_t mantissa_ = 0;  // 56 bits with the leading 1, 0 for zero
  std::uint8_t exponent_ = 0;
  bool negative_ = false;
  friend class Single;
  friend struct NumberAccess;
};

// Conversions between the kinds.
Double widenToDouble(Single value);
Double widenToDouble(std::int16_t value);
Single narrowToSingle(Double value);
// Nearest whole number, halves away from zero; error 6 outside -32768..32767.
std::int16_t roundToInteger(Single value);
std::int16_t roundToInteger(Double value);
Single floorOf(Single value);
Double floorOf(Double value);
// x raised to y by repeated squaring for whole exponents (errors 5, 6, 11).
Double power(Double x, Double y);
// Natural logarithm; error 5 for x <= 0.
Double naturalLog(Double x);
// e raised to x; error 6 on overflow.
Double exponential(Double x);

// Binary to decimal: |value| times a power of ten fixed by its binary
// exponent, rounded to a whole number of 8 or 9 digits (single) or 18 or 19
// (double); its digits without trailing zeros ("0" for zero) and the power of
// ten of the last one; the sign apart.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
  bool negative = false;
};
DecimalDigits decimalDigits(Single value);
DecimalDigits decimalDigits(Double value);

// The plain printed form: " 5", "-2.5", " .5", " 1.234568E+07".
std::string plainNumberText(Single value);
std::string plainNumberText(Double value);
std::string plainNumberText(std::int16_t value);

enum class NumberKind : std::uint8_t { Integer, Single, Double };

// Result of reading a number from the start of a text.
struct ParsedNumber {
  std::size_t length = 0;  // characters consumed (leading blanks included)
  bool overflow = false;   // beyond the range of the kind: the line input says "Overflow"
  std::int16_t integer = 0;
  Single single;
  Double dbl;
};
// Reads a number of the requested kind from the start of `text`; the caller
// checks what follows (a comma or the end of the line). Never throws.
ParsedNumber parseNumber(std::string_view text, NumberKind kind);

// Stored bytes of a number as a text of 2, 4 or 8 characters, and back
// (a text shorter than needed raises error 5).
std::string numberToBytes(std::int16_t value);
std::string numberToBytes(Single value);
std::string numberToBytes(Double value);
std::int16_t bytesToInteger(std::string_view bytes);
Single bytesToSingle(std::string_view bytes);
Double bytesToDouble(std::string_view bytes);
// The same by the kind wanted: bytesToNumber<Single>(field).
template <class Number>
Number bytesToNumber(std::string_view bytes);
template <>
inline std::int16_t bytesToNumber<std::int16_t>(std::string_view bytes) {
  return bytesToInteger(bytes);
}
template <>
inline Single bytesToNumber<Single>(std::string_view bytes) {
  return bytesToSingle(bytes);
}
template <>
inline Double bytesToNumber<Double>(std::string_view bytes) {
  return bytesToDouble(bytes);
}

}  // namespace vel

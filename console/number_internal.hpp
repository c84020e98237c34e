// Internal view of the software number kinds, shared by the number_*.cpp files
// and the template formatter: the unpacked form and the one rounding routine.
#pragma once

#include <cstdint>

#include "console/numbers.hpp"

namespace vel {

using U128 = unsigned __int128;

// The blanks number reading skips around a number (blank, tab, line feed).
inline bool isNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// 10^0 to 10^19, every power of ten a 64-bit word holds.
inline constexpr std::uint64_t kPowersOfTen[20] = {1ull,
                                                   10ull,
                                                   100ull,
                                                   1000ull,
                                                   10000ull,
                                                   100000ull,
                                                   1000000ull,
                                                   10000000ull,
                                                   100000000ull,
                                                   1000000000ull,
                                                   10000000000ull,
                                                   100000000000ull,
                                                   1000000000000ull,
                                                   10000000000000ull,
                                                   100000000000000ull,
                                                   1000000000000000ull,
                                                   10000000000000000ull,
                                                   100000000000000000ull,
                                                   1000000000000000000ull,
                                                   10000000000000000000ull};

// Sign, biased exponent (0 for zero) and significand with its leading 1 in
// bit P-1; the value is mantissa * 2^(exponent - 128 - P).
struct Unpacked {
  bool negative = false;
  int exponent = 0;
  std::uint64_t mantissa = 0;
  bool isZero() const { return exponent == 0; }
};

inline constexpr int kSinglePrecision = 24;
inline constexpr int kDoublePrecision = 56;

// Rounds sig * 2^exp2 to P significand bits, to nearest with ties to even,
// and packs it. A lowest bit set as "sticky" stands for any bits lost before.
// Raises error 6 above the largest value; below the smallest gives zero.
Unpacked roundPack(int precision, bool negative, int exp2, U128 sig);

struct NumberAccess {
  static Unpacked unpack(Single s) { return {s.negative_, s.exponent_, s.mantissa_}; }
  static Unpacked unpack(Double d) { return {d.negative_, d.exponent_, d.mantissa_}; }
  static Single packSingle(const Unpacked& u) {
    Single s;
    if (u.exponent != 0) {
      s.negative_ = u.negative;
      s.exponent_ = static_cast<std::uint8_t>(u.exponent);
      s.mantissa_ = static_cast<std::uint32_t>(u.mantissa);
    }
    return s;
  }
  static Double packDouble(const Unpacked& u) {
    Double d;
    if (u.exponent != 0) {
      d.negative_ = u.negative;
      d.exponent_ = static_cast<std::uint8_t>(u.exponent);
      d.mantissa_ = u.mantissa;
    }
    return d;
  }
};

// Correctly rounded value of (negative ? -1 : 1) * digits * 10^exponent10,
// `sticky` meaning non-zero digits were dropped after `digits`.
Unpacked decimalToBinary(int precision, bool negative, std::uint64_t digits, int exponent10,
                         bool sticky);

// Decimal digits without trailing zeros (no allocation), the power of ten of
// the last one and the sign; "0" for zero.
struct DigitBuffer {
  char digits[24];
  int length = 0;
  int exponent = 0;
  bool negative = false;
};

// Digits of |value| (precision 24 or 56) as an integer of `count` significant
// digits, rounded to nearest even, with the power of ten of its last digit.
void unpackedToDigits(const Unpacked& value, int precision, int count, DigitBuffer& out);

// Digits of |value| times the power of ten that its binary exponent fixes:
// the one that gives the largest value of its binade `count` digits, so that
// every value of the binade has count - 1 or count; rounded to nearest even.
// The digits of decimalDigits (9 for a single, 19 for a double).
void unpackedToBinadeDigits(const Unpacked& value, int precision, int count, DigitBuffer& out);

}  // namespace vel

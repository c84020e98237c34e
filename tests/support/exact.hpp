// Exact reference arithmetic for tests: unbounded naturals and rationals,
// rounding an exact value to the significand of a single (24 bits) or a
// double (56 bits) to nearest with ties to even, and the stored numbers read
// exactly. Written without the number code under test, so that figures worked
// out with it are independent of that code's constants and rounding.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/numbers.hpp"

namespace vel::testing::exact {

class Natural {
 public:
  Natural(std::uint64_t v = 0) {  // NOLINT: implicit from small numbers
    for (; v != 0; v >>= 32) w_.push_back(static_cast<std::uint32_t>(v));
  }
  static Natural powerOfTen(int k) {
    Natural r(1);
    for (int i = 0; i < k; ++i) r = r * Natural(10);
    return r;
  }

  bool isZero() const { return w_.empty(); }
  int bitLength() const {
    if (w_.empty()) return 0;
    return 32 * static_cast<int>(w_.size() - 1) + 32 - __builtin_clz(w_.back());
  }
  bool bit(int i) const {
    const auto word = static_cast<std::size_t>(i / 32);
    return word < w_.size() && ((w_[word] >> (i % 32)) & 1) != 0;
  }
  std::uint64_t low64() const {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, w_.size()); ++i)
      v |= std::uint64_t(w_[i]) << (32 * i);
    return v;
  }

  Natural shiftedLeft(int n) const {
    if (isZero()) return {};
    Natural r;
    r.w_.assign(static_cast<std::size_t>(n / 32), 0);
    std::uint64_t carry = 0;
    for (std::uint32_t x : w_) {
      const std::uint64_t t = (std::uint64_t(x) << (n % 32)) | carry;
      r.w_.push_back(static_cast<std::uint32_t>(t));
      carry = t >> 32;
    }
    r.w_.push_back(static_cast<std::uint32_t>(carry));
    r.trim();
    return r;
  }

  friend int compare(const Natural& a, const Natural& b) {
    if (a.w_.size() != b.w_.size()) return a.w_.size() < b.w_.size() ? -1 : 1;
    for (std::size_t i = a.w_.size(); i-- > 0;)
      if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
    return 0;
  }
  friend bool operator==(const Natural& a, const Natural& b) { return compare(a, b) == 0; }

  friend Natural operator+(const Natural& a, const Natural& b) {
    Natural r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < std::max(a.w_.size(), b.w_.size()); ++i) {
      const std::uint64_t t = carry + a.word(i) + b.word(i);
      r.w_.push_back(static_cast<std::uint32_t>(t));
      carry = t >> 32;
    }
    r.w_.push_back(static_cast<std::uint32_t>(carry));
    r.trim();
    return r;
  }
  // a - b, for a not below b.
  friend Natural operator-(const Natural& a, const Natural& b) {
    Natural r;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.w_.size(); ++i) {
      std::int64_t t = std::int64_t(a.w_[i]) - std::int64_t(b.word(i)) - borrow;
      borrow = t < 0 ? 1 : 0;
      r.w_.push_back(static_cast<std::uint32_t>(t + (borrow << 32)));
    }
    r.trim();
    return r;
  }
  friend Natural operator*(const Natural& a, const Natural& b) {
    Natural r;
    r.w_.assign(a.w_.size() + b.w_.size() + 1, 0);
    for (std::size_t i = 0; i < a.w_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.w_.size(); ++j) {
        const std::uint64_t t = std::uint64_t(a.w_[i]) * b.w_[j] + r.w_[i + j] + carry;
        r.w_[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
      r.w_[i + b.w_.size()] = static_cast<std::uint32_t>(carry);
    }
    r.trim();
    return r;
  }
  // Quotient and remainder of a / b, b not zero (bit by bit but for a divisor
  // of one word: slow, exact).
  friend std::pair<Natural, Natural> divide(const Natural& a, const Natural& b) {
    if (b.w_.size() == 1) {
      Natural q;
      q.w_.resize(a.w_.size());
      std::uint64_t rest = 0;
      for (std::size_t i = a.w_.size(); i-- > 0;) {
        const std::uint64_t cur = (rest << 32) | a.w_[i];
        q.w_[i] = static_cast<std::uint32_t>(cur / b.w_[0]);
        rest = cur % b.w_[0];
      }
      q.trim();
      return {q, Natural(rest)};
    }
    Natural q, rest;
    for (int i = a.bitLength() - 1; i >= 0; --i) {
      rest = rest.shiftedLeft(1);
      if (a.bit(i)) rest = rest + Natural(1);
      q = q.shiftedLeft(1);
      if (compare(rest, b) >= 0) {
        rest = rest - b;
        q = q + Natural(1);
      }
    }
    return {q, rest};
  }

  std::string decimal() const {
    if (isZero()) return "0";
    std::string digits;
    Natural v = *this;
    while (!v.isZero()) {
      auto [q, r] = divide(v, Natural(10));
      digits.insert(digits.begin(), static_cast<char>('0' + r.low64()));
      v = q;
    }
    return digits;
  }

 private:
  std::uint32_t word(std::size_t i) const { return i < w_.size() ? w_[i] : 0; }
  void trim() {
    while (!w_.empty() && w_.back() == 0) w_.pop_back();
  }
  std::vector<std::uint32_t> w_;  // little-endian
};

// A signed fraction num / den, den above 0 (not kept in lowest terms).
struct Rational {
  bool negative = false;
  Natural num;
  Natural den{1};

  static Rational whole(std::int64_t v) {
    return {v < 0, Natural(v < 0 ? 0 - static_cast<std::uint64_t>(v) : std::uint64_t(v)), 1};
  }
  // digits * 10^exponent10, the exact value of a decimal text.
  static Rational decimal(std::uint64_t digits, int exponent10) {
    if (exponent10 >= 0) return {false, Natural(digits) * Natural::powerOfTen(exponent10), 1};
    return {false, Natural(digits), Natural::powerOfTen(-exponent10)};
  }
  // m * 2^e.
  static Rational dyadic(bool negative, const Natural& m, int e) {
    if (e >= 0) return {negative, m.shiftedLeft(e), 1};
    return {negative, m, Natural(1).shiftedLeft(-e)};
  }

  bool isZero() const { return num.isZero(); }
  Rational magnitude() const { return {false, num, den}; }

  friend Rational operator*(const Rational& a, const Rational& b) {
    return {a.negative != b.negative, a.num * b.num, a.den * b.den};
  }
  friend Rational operator/(const Rational& a, const Rational& b) {
    return {a.negative != b.negative, a.num * b.den, a.den * b.num};
  }
  friend Rational operator+(const Rational& a, const Rational& b) {
    const Natural x = a.num * b.den, y = b.num * a.den, d = a.den * b.den;
    if (a.negative == b.negative) return {a.negative, x + y, d};
    if (compare(x, y) >= 0) return {a.negative, x - y, d};
    return {b.negative, y - x, d};
  }
  friend Rational operator-(const Rational& a, const Rational& b) {
    Rational nb = b;
    nb.negative = !b.negative;
    return a + nb;
  }
  friend int compare(const Rational& a, const Rational& b) {
    const Rational d = a - b;
    if (d.isZero()) return 0;
    return d.negative ? -1 : 1;
  }
  friend bool operator==(const Rational& a, const Rational& b) { return compare(a, b) == 0; }
};

// The nearest whole number, ties to even.
inline Natural roundedToWhole(const Rational& magnitude) {
  auto [q, r] = divide(magnitude.num, magnitude.den);
  const int half = compare(r.shiftedLeft(1), magnitude.den);
  if (half > 0 || (half == 0 && q.bit(0))) q = q + Natural(1);
  return q;
}

// Largest whole number not above x.
inline Rational floorOf(const Rational& x) {
  auto [q, r] = divide(x.num, x.den);
  if (x.negative && !r.isZero()) q = q + Natural(1);
  return {x.negative && !q.isZero(), q, 1};
}

// x rounded to a significand of `bits` bits, to nearest with ties to even.
inline Rational roundedToBits(const Rational& x, int bits) {
  if (x.isZero()) return {};
  // The scale 2^e that puts |x| / 2^e in [2^(bits-1), 2^bits).
  int e = x.num.bitLength() - x.den.bitLength() - bits;
  auto scaled = [&](int k) {
    return k >= 0 ? Rational{false, x.num, x.den.shiftedLeft(k)}
                  : Rational{false, x.num.shiftedLeft(-k), x.den};
  };
  const Natural low = Natural(1).shiftedLeft(bits - 1), high = Natural(1).shiftedLeft(bits);
  while (compare(floorOf(scaled(e)).num, low) < 0) --e;
  while (compare(floorOf(scaled(e)).num, high) >= 0) ++e;
  return Rational::dyadic(x.negative, roundedToWhole(scaled(e)), e);
}
inline Rational single(const Rational& x) { return roundedToBits(x, 24); }
inline Rational dbl(const Rational& x) { return roundedToBits(x, 56); }

// The exact value of a stored number, read from its bytes.
inline Rational of(Single v) {
  const std::array<std::uint8_t, 4> b = v.toBytes();
  if (b[3] == 0) return {};
  const std::uint64_t m = b[0] | (b[1] << 8) | ((b[2] | 0x80u) << 16);
  return Rational::dyadic((b[2] & 0x80) != 0, Natural(m), b[3] - 128 - 24);
}
inline Rational of(Double v) {
  const std::array<std::uint8_t, 8> b = v.toBytes();
  if (b[7] == 0) return {};
  std::uint64_t m = 0;
  for (int i = 0; i < 7; ++i) m |= std::uint64_t(b[i]) << (8 * i);
  return Rational::dyadic((b[6] & 0x80) != 0, Natural(m | (std::uint64_t(1) << 55)),
                          b[7] - 128 - 56);
}

// roundToCents worked in exact steps: times 1000, plus 5, divided by 10,
// floor, divided by 100, each step rounded to a double.
inline Rational cents(const Rational& amount) {
  const Rational thousandfold = dbl(amount * Rational::whole(1000));
  const Rational plusFive = dbl(thousandfold + Rational::whole(5));
  const Rational tenth = dbl(plusFive / Rational::whole(10));
  return dbl(floorOf(tenth) / Rational::whole(100));
}

// A whole number of cents as the text "123.45" ("-0.05" for negative ones).
inline std::string centsText(const Rational& amount) {
  const Natural c = roundedToWhole(amount.magnitude() * Rational::whole(100));
  std::string digits = c.decimal();
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  digits.insert(digits.size() - 2, ".");
  return (amount.negative && !c.isZero() ? "-" : "") + digits;
}

}  // namespace vel::testing::exact

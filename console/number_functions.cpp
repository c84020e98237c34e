// The functions of the double kind: power, natural logarithm, exponential.
#include <array>

#include "console/number_internal.hpp"
#include "console/numbers.hpp"
#include "console/run_error.hpp"

namespace vel {

namespace {

Double makeDouble(int exponent, std::uint64_t mantissa) {
  return NumberAccess::packDouble({false, exponent, mantissa});
}

Double whole(std::int64_t v) { return Double::fromInteger(v); }

// ln 2 split so that n * kLn2High is exact for |n| below 256.
const Double kLn2High = makeDouble(128, 0xb17217f7d1cf00ull);
const Double kLn2Low = makeDouble(79, 0xf35793c7673008ull);
const Double kOne = whole(1);
const Double kTwo = whole(2);

// 1 / (2j + 3) for the series of atanh, j = 0..12.
const std::array<Double, 13> kOddReciprocals = [] {
  std::array<Double, 13> r;
  for (int j = 0; j < 13; ++j) r[j] = kOne / whole(2 * j + 3);
  return r;
}();

// 1 / j! for j = 0..17.
const std::array<Double, 18> kInverseFactorials = [] {
  std::array<Double, 18> r;
  Double factorial = kOne;
  for (int j = 0; j < 18; ++j) {
    if (j > 0) factorial = factorial * whole(j);
    r[j] = kOne / factorial;
  }
  return r;
}();

// sqrt(0.5), rounded.
const Double kSqrtHalf = makeDouble(128, 0xb504f333f9de65ull);

// value * 2^n: error 6 above the range, zero below it.
Double scaleByPowerOfTwo(Double value, int n) {
  Unpacked u = NumberAccess::unpack(value);
  if (u.isZero()) return value;
  long e = long(u.exponent) + n;
  if (e > 255) raise(ErrorCode::Overflow);
  if (e < 1) return {};
  u.exponent = static_cast<int>(e);
  return NumberAccess::packDouble(u);
}

// Whole part of |value|, for a magnitude below 65536.
int truncatedMagnitude(Double value) {
  Unpacked u = NumberAccess::unpack(value);
  int bits = u.exponent - 128;
  if (u.isZero() || bits <= 0) return 0;
  return static_cast<int>(u.mantissa >> (kDoublePrecision - bits));
}

bool isOddWhole(Double value) {
  Unpacked u = NumberAccess::unpack(value);
  int bits = u.exponent - 128;
  if (u.isZero() || bits <= 0 || bits > kDoublePrecision) return false;
  return ((u.mantissa >> (kDoublePrecision - bits)) & 1) != 0;
}

bool isWhole(Double value) { return floorOf(value) == value; }

}  // namespace

Double naturalLog(Double x) {
  if (x.isZero() || x.isNegative()) raise(ErrorCode::IllegalFunctionCall);
  Unpacked u = NumberAccess::unpack(x);
  int n = u.exponent - 128;
  u.exponent = 128;  // m in [0.5, 1)
  Double m = NumberAccess::packDouble(u);
  if (m < kSqrtHalf) {
    m = m * kTwo;
    --n;
  }
  // log m = 2 atanh(s) = 2s (1 + z/3 + z^2/5 + ...), s = (m - 1)/(m + 1), z = s^2.
  Double s = (m - kOne) / (m + kOne);
  Double z = s * s;
  Double series = kOddReciprocals.back();
  for (int j = static_cast<int>(kOddReciprocals.size()) - 2; j >= 0; --j) {
    series = series * z + kOddReciprocals[j];
  }
  Double twoS = s * kTwo;
  Double logM = twoS + twoS * z * series;
  Double nn = whole(n);
  return nn * kLn2High + (nn * kLn2Low + logM);
}

Double exponential(Double x) {
  if (x.isZero()) return kOne;
  if (x > whole(89)) raise(ErrorCode::Overflow);
  if (x < whole(-90)) return {};
  // x = k ln 2 + r with |r| <= ln 2 / 2, e^x = 2^k e^r.
  int k = roundToInteger(x / (kLn2High + kLn2Low));
  Double kk = whole(k);
  Double r = (x - kk * kLn2High) - kk * kLn2Low;
  Double sum = kInverseFactorials.back();
  for (int j = static_cast<int>(kInverseFactorials.size()) - 2; j >= 0; --j) {
    sum = sum * r + kInverseFactorials[j];
  }
  return scaleByPowerOfTwo(sum, k);
}

Double power(Double x, Double y) {
  if (y.isZero()) return kOne;
  if (x.isZero()) {
    if (y.isNegative()) raise(ErrorCode::DivisionByZero);
    return {};
  }
  Double limit = whole(65536);
  Double magnitudeY = y.isNegative() ? -y : y;
  if (magnitudeY < limit) {
    int k = truncatedMagnitude(y);
    Double f = y.isNegative() ? y + whole(k) : y - whole(k);
    Double fractionPart = kOne;
    if (!f.isZero()) {
      if (x.isNegative()) raise(ErrorCode::IllegalFunctionCall);
      fractionPart = exponential(f * naturalLog(x));
    }
    // x^k by squaring, from the lowest bit of k upwards.
    Double result = kOne;
    Double square = x;
    for (unsigned bits = static_cast<unsigned>(k); bits != 0; bits >>= 1) {
      if ((bits & 1) != 0) result = result * square;
      if ((bits >> 1) != 0) square = square * square;
    }
    if (!y.isNegative()) return fractionPart * result;
    // A power too small to hold stands for a quotient too large to hold.
    if (result.isZero()) raise(ErrorCode::Overflow);
    return fractionPart / result;
  }
  if (!x.isNegative()) return exponential(y * naturalLog(x));
  if (!isWhole(y)) raise(ErrorCode::IllegalFunctionCall);
  Double magnitude = exponential(y * naturalLog(-x));
  return isOddWhole(y) ? -magnitude : magnitude;
}

}  // namespace vel

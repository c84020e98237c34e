// The software number kinds: byte layout, rounding, conversions, functions,
// decimal text, and the arithmetic checked against an exact wide-integer
// reference on random operands.
#include "console/numbers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "console/run_error.hpp"
#include "console/templates.hpp"
#include "support/exact.hpp"
#include "support/numbers.hpp"

namespace vel {
namespace {

using testing::dbl;
using testing::errorOf;
using testing::sgl;

// A native double has 53 bits, so a decimal such as 0.1 is already rounded before it gets here.
// Tests that depend on the decimal text itself use sgl and dbl.
Single nativeSingle(double v) { return Single::fromNative(v); }
Double nativeDouble(double v) { return Double::fromNative(v); }

template <std::size_t N>
std::string hex(const std::array<std::uint8_t, N>& bytes) {
  std::string out;
  char buf[4];
  for (auto b : bytes) {
    // Four bytes hold two digits, the blank and the terminator. The blank after the last byte is
    // removed below, which needs at least one byte in the array.
    std::snprintf(buf, sizeof buf, "%02X ", b);
    out += buf;
  }
  out.pop_back();
  return out;
}

// The last byte is the exponent plus 128 for a significand from 0.5 up to 1, whose leading one is
// not stored; the sign takes its place in the byte before. So 12 = 0.75 * 2^4 has exponent byte
// 84, and of the bits .11 the second remains, as 40.
TEST(NumberBytes, SingleLayoutExamples) {
  struct Case {
    double value;
    const char* bytes;
  } cases[] = {{1, "00 00 00 81"},   {-1, "00 00 80 81"}, {0.5, "00 00 00 80"}, {12, "00 00 40 84"},
               {100, "00 00 48 87"}, {0, "00 00 00 00"},  {-0.5, "00 00 80 80"}};
  for (const auto& c : cases) {
    EXPECT_EQ(hex(nativeSingle(c.value).toBytes()), c.bytes) << c.value;
    auto back = Single::fromBytes(nativeSingle(c.value).toBytes());
    EXPECT_EQ(back.toNative(), c.value);
  }
  EXPECT_EQ(hex(sgl("0.1").toBytes()), "CD CC 4C 7D");
  EXPECT_EQ(hex(Double::fromInteger(10).toBytes()), "00 00 00 00 00 00 20 84");
}

TEST(NumberBytes, ZeroExponentIsZeroWhateverTheOtherBytes) {
  // The sign bit is set in the third byte too, and must not make this zero negative or unequal to
  // the default one.
  Single s = Single::fromBytes({0xFF, 0xFF, 0xFF, 0x00});
  EXPECT_TRUE(s.isZero());
  EXPECT_FALSE(s.isNegative());
  EXPECT_EQ(s, Single());
  EXPECT_TRUE(Double::fromBytes({1, 2, 3, 4, 5, 6, 0x80, 0}).isZero());
}

TEST(NumberBytes, UpperHalfOfDoubleReadsAsTruncatedSingle) {
  Double d = dbl("0.1");
  auto b = d.toBytes();
  // Both kinds share the exponent byte and the sign position, so the upper four bytes of a double
  // form a single without the 32 lowest bits of the significand.
  Single upper = Single::fromBytes({b[4], b[5], b[6], b[7]});
  // 0.1 rounds up to CD CC 4C 7D as a single; truncated it ends in CC.
  EXPECT_EQ(hex(upper.toBytes()), "CC CC 4C 7D");
  EXPECT_LT(upper, narrowToSingle(d));
}

TEST(NumberBytes, TextFormsRoundTripAndShortTextIsError5) {
  // The lowest byte comes first: -2 is FFFE in 16 bits.
  EXPECT_EQ(numberToBytes(std::int16_t(-2)), std::string("\xFE\xFF", 2));
  EXPECT_EQ(bytesToInteger(numberToBytes(std::int16_t(12345))), 12345);
  EXPECT_EQ(bytesToSingle(numberToBytes(nativeSingle(-7.25))), nativeSingle(-7.25));
  Double d = dbl("1234567.891");
  EXPECT_EQ(bytesToDouble(numberToBytes(d)), d);
  EXPECT_EQ(numberToBytes(d).size(), 8u);
  // Each text is one character short of its kind: 7 of 8, 3 of 4 and 1 of 2.
  EXPECT_EQ(errorOf([] { bytesToDouble("1234567"); }), 5);
  EXPECT_EQ(errorOf([] { bytesToSingle("abc"); }), 5);
  EXPECT_EQ(errorOf([] { bytesToInteger("a"); }), 5);
}

TEST(NumberRange, OverflowIsError6AndUnderflowIsZero) {
  Single big = Single::fromBytes({0xFF, 0xFF, 0x7F, 0xFF});  // largest single
  EXPECT_NEAR(big.toNative(), 1.70141e38, 1e33);
  EXPECT_EQ(errorOf([&] { big + big; }), 6);
  EXPECT_EQ(errorOf([&] { big* nativeSingle(2); }), 6);
  // Exponent byte 1 stands for 2^-127 and the bare leading one for 0.5, which makes 2^-128.
  // Anything smaller has no exponent byte left and becomes zero.
  Single tiny = Single::fromBytes({0, 0, 0, 0x01});  // 2^-128, smallest
  EXPECT_EQ(tiny.toNative(), std::ldexp(1.0, -128));
  EXPECT_TRUE((tiny * nativeSingle(0.5)).isZero());
  EXPECT_TRUE((tiny / nativeSingle(4)).isZero());
  // A double has more significand bits but the same exponent range, so the square, 2^-256, is just
  // as much out of reach.
  Double dtiny = widenToDouble(tiny);
  EXPECT_TRUE((dtiny * dtiny).isZero());
  EXPECT_EQ(errorOf([] { Double::fromNative(1e38) * Double::fromNative(10); }), 6);
  // Rounding up into the next binade past the largest value overflows too.
  Double dbig = Double::fromBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF});
  // The 56 ones do not fit 24 bits and round up to 2^127, which would need an exponent byte of
  // 256.
  EXPECT_EQ(errorOf([&] { narrowToSingle(dbig); }), 6);
}

TEST(NumberArithmetic, DivisionByZeroIsError11EvenForZeroOverZero) {
  EXPECT_EQ(errorOf([] { nativeSingle(1) / Single(); }), 11);
  EXPECT_EQ(errorOf([] { Double() / Double(); }), 11);
  // A large dividend does not turn this into an overflow; the zero divisor decides the error.
  EXPECT_EQ(errorOf([] { Double::fromNative(1e38) / Double(); }), 11);
}

TEST(NumberArithmetic, ComparisonsAndSigns) {
  EXPECT_LT(nativeSingle(-2), nativeSingle(-1));
  EXPECT_LT(nativeSingle(-1), Single());
  EXPECT_LT(Single(), nativeSingle(1e-30));
  EXPECT_GT(nativeDouble(3), nativeDouble(2.9999999));
  EXPECT_EQ(-Single(), Single());
  EXPECT_FALSE((-Single()).isNegative());
  // Cancelling must give the one unsigned zero, since a zero with a sign would upset the
  // comparisons and the printed text.
  EXPECT_EQ(nativeDouble(2) - nativeDouble(2), Double());
  EXPECT_FALSE((nativeDouble(2) - nativeDouble(2)).isNegative());
  EXPECT_TRUE(nativeDouble(-1e-20).isNegative());
}

TEST(NumberConversions, WidenNarrowAndIntegers) {
  Single tenth = sgl("0.1");
  // A single has the 24 significand bits of a native float, so 0.1f is the same value, and
  // widening adds nothing to it.
  EXPECT_EQ(widenToDouble(tenth).toNative(), static_cast<double>(0.1f));
  EXPECT_EQ(narrowToSingle(widenToDouble(tenth)), tenth);
  EXPECT_EQ(narrowToSingle(dbl("0.1")), tenth);
  EXPECT_EQ(widenToDouble(std::int16_t(-32768)).toNative(), -32768.0);
  // 2^24 + 1 lies halfway between 16777216 and 16777218 and goes to the even significand; 16777219
  // goes up to 16777220 by the same rule.
  EXPECT_EQ(Single::fromInteger(16777217).toNative(), 16777216.0);  // ties to even
  EXPECT_EQ(Single::fromInteger(16777219).toNative(), 16777220.0);
  // The double holds 2^56 - 1 exactly in its 56 bits. The rounding to 2^56 happens in toNative,
  // which has 53.
  EXPECT_EQ(Double::fromInteger((std::int64_t(1) << 56) - 1).toNative(), std::ldexp(1.0, 56));
}

// A decimal constant is the value of its kind nearest to the decimal itself,
// also where reading its text would round twice (2.73972601E-05 read as a
// typed single gives the single above) and at exact ties.
TEST(NumberConversions, DecimalConstantsAreTheNearestValues) {
  // A case stands for digits * 10^exponent10.
  struct Case {
    std::uint64_t digits;
    int exponent10;
  };
  std::vector<Case> cases{{273972601, -13},       {1, -1},       {999999999, -2},
                          {16777217, 0},          {16777219, 0}, {5, -36},
                          {1677721650000001, -8}, {17, 37},      {72057594037927937, 0}};
  std::mt19937_64 rng(36500);
  // The shift varies the length of the digits from 64 down to 25 bits, and the exponents run from
  // -30 to 14, which keeps the values inside the range of both kinds.
  for (int i = 0; i < 400; ++i)
    cases.push_back({rng() >> (i % 40), static_cast<int>(rng() % 45) - 30});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.digits) + "E" + std::to_string(c.exponent10));
    if (c.digits == 0) continue;
    const testing::exact::Rational value =
        testing::exact::Rational::decimal(c.digits, c.exponent10);
    // The expected value comes from an exact fraction rounded once, so a second rounding inside
    // fromDecimal would show up here.
    EXPECT_TRUE(testing::exact::of(Single::fromDecimal(c.digits, c.exponent10)) ==
                testing::exact::single(value));
    EXPECT_TRUE(testing::exact::of(Double::fromDecimal(c.digits, c.exponent10)) ==
                testing::exact::dbl(value));
  }
  // The text reader rounds the digits 273972601 to a single before it scales them, and the second
  // rounding ends on a neighbouring value.
  EXPECT_NE(Single::fromDecimal(273972601, -13), sgl("2.73972601E-05"));
  EXPECT_EQ(errorOf([] { Single::fromDecimal(2, 38); }), 6);
}

TEST(NumberConversions, RoundToIntegerHalvesAwayFromZero) {
  struct Case {
    double value;
    int expected;
  } cases[] = {{2.5, 3},    {3.5, 4},   {-2.5, -3},       {0.5, 1},
               {0.4999, 0}, {-0.5, -1}, {32767.4, 32767}, {-32768.4, -32768},
               {27.49, 27}, {27.5, 28}, {1e-30, 0},       {-32767.5, -32768}};
  // The range is checked after rounding: 32767.4 becomes 32767 and passes, while 32767.5 would
  // become 32768 and is an overflow. On the negative side -32768.4 still fits and -32768.5 does
  // not.
  for (const auto& c : cases) {
    EXPECT_EQ(roundToInteger(nativeSingle(c.value)), c.expected) << c.value;
    EXPECT_EQ(roundToInteger(nativeDouble(c.value)), c.expected) << c.value;
  }
  for (double bad : {32767.5, -32768.5, 1e10, -40000.0}) {
    EXPECT_EQ(errorOf([&] { roundToInteger(nativeSingle(bad)); }), 6) << bad;
    EXPECT_EQ(errorOf([&] { roundToInteger(nativeDouble(bad)); }), 6) << bad;
  }
}

TEST(NumberConversions, FloorOf) {
  struct Case {
    double value, expected;
  } cases[] = {{-0.5, -1}, {2.999, 2},   {-2.5, -3},   {-3, -3},           {0, 0},
               {0.25, 0},  {1e20, 1e20}, {-1e-30, -1}, {123456.75, 123456}};
  // Rounding goes toward minus infinity, so even -1e-30 gives -1. 1e20 has no fraction bits left
  // and must come back unchanged.
  for (const auto& c : cases) {
    EXPECT_EQ(floorOf(nativeSingle(c.value)), nativeSingle(c.expected)) << c.value;
    EXPECT_EQ(floorOf(nativeDouble(c.value)), nativeDouble(c.expected)) << c.value;
  }
}

TEST(NumberFunctions, PowerByRepeatedSquaring) {
  Double x = dbl("1.01");
  Double squared = Double::fromInteger(1), square = x;
  // Takes the bits of 360 = 101101000 in binary from the lowest up and multiplies in the squares
  // for 8, 32, 64 and 256. The order matters, because each product rounds and the results are
  // compared for equality.
  for (unsigned bits = 360; bits != 0; bits >>= 1) {
    if (bits & 1) squared = squared * square;
    // The square after the highest bit would not be used, so it is not formed.
    if (bits >> 1) square = square * square;
  }
  // A negative exponent is one division at the end. Raising 1 / x to the 360th power would round
  // differently.
  EXPECT_EQ(power(x, Double::fromInteger(-360)), Double::fromInteger(1) / squared);
  EXPECT_EQ(power(x, Double::fromInteger(360)), squared);
  EXPECT_EQ(power(Double(), Double()).toNative(), 1.0);
  EXPECT_EQ(power(Double(), nativeDouble(3)).toNative(), 0.0);
  EXPECT_EQ(power(nativeDouble(-2), nativeDouble(3)).toNative(), -8.0);
  EXPECT_EQ(power(nativeDouble(-2), nativeDouble(-2)).toNative(), 0.25);
  EXPECT_NEAR(power(nativeDouble(2), nativeDouble(0.5)).toNative(), std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(power(nativeDouble(8), nativeDouble(-1.0 / 3)).toNative(), 0.5, 1e-15);
  EXPECT_NEAR(power(nativeDouble(1.0000001), nativeDouble(100000)).toNative(),
              std::pow(1.0000001, 100000), 1e-12);
  // The exponent is large but whole and odd, so a negative base is allowed and the sign stays
  // negative.
  EXPECT_EQ(power(nativeDouble(-1), nativeDouble(100001)).toNative(), -1.0);
  EXPECT_EQ(errorOf([] { power(Double(), nativeDouble(-1)); }), 11);
  EXPECT_EQ(
      errorOf([] { power(nativeDouble(-8), Double::fromInteger(1) / Double::fromInteger(3)); }), 5);
  // A fractional exponent of a negative base is error 5, even where the exponent is large.
  EXPECT_EQ(errorOf([] { power(nativeDouble(-8), nativeDouble(100000.5)); }), 5);
  EXPECT_EQ(errorOf([] { power(nativeDouble(10), nativeDouble(39)); }), 6);
  EXPECT_EQ(errorOf([] { power(nativeDouble(1e-30), nativeDouble(-2)); }), 6);
}

// Units in the last of 56 bits between a result and a long double reference.
double ulps56(Double got, long double want) {
  // frexp gives e with want between 2^(e-1) and 2^e, so the last of 56 bits is worth 2^(e-56). A
  // zero has no such unit, so callers must not pass one.
  int e = 0;
  std::frexp(static_cast<double>(want), &e);
  long double ulp = std::ldexp(1.0L, e - 56);
  auto b = got.toBytes();
  std::uint64_t m = 0;
  for (int i = 0; i < 7; ++i) m |= std::uint64_t(b[i]) << (8 * i);
  // Bit 55 holds the sign in the stored bytes. Setting it restores the leading one, and the sign
  // is read from the byte again further down.
  m |= std::uint64_t(1) << 55;
  long double exact = std::ldexp(static_cast<long double>(m), b[7] - 128 - 56);
  if (b[6] & 0x80) exact = -exact;
  return static_cast<double>(std::fabs(exact - want) / ulp);
}

TEST(NumberFunctions, LogAndExponentialWithinFewUnitsOfTheLastBit) {
  std::mt19937_64 rng(7);
  // Within 80 both e^x and its logarithm stay inside the range, which ends near e^88; the limits
  // are tested after the loop.
  std::uniform_real_distribution<double> wide(-80, 80);
  for (int i = 0; i < 2000; ++i) {
    double e = wide(rng);
    double x = std::exp(e);
    EXPECT_LE(ulps56(naturalLog(nativeDouble(x)), std::log(static_cast<long double>(x))), 4) << x;
    double y = e;
    EXPECT_LE(ulps56(exponential(nativeDouble(y)), std::exp(static_cast<long double>(y))), 4) << y;
  }
  EXPECT_TRUE(naturalLog(Double::fromInteger(1)).isZero());
  EXPECT_EQ(errorOf([] { naturalLog(Double()); }), 5);
  EXPECT_EQ(errorOf([] { naturalLog(nativeDouble(-1)); }), 5);
  // e^89 is about 4.5E38 and overflows, while e^-100 is below 2^-128 and becomes zero without an
  // error.
  EXPECT_EQ(errorOf([] { exponential(nativeDouble(89)); }), 6);
  EXPECT_TRUE(exponential(nativeDouble(-100)).isZero());
}

TEST(NumberText, DecimalDigitsAreExactlyRounded) {
  struct Case {
    Double value;
    const char* digits;
    int exponent;
  } cases[] = {
      {Double(), "0", 0},
      {Double::fromInteger(5), "5", 0},
      {Double::fromInteger(-1200), "12", 2},
      {dbl("0.1"), "1000000000000000003", -19},
      {dbl("1.005"), "1005000000000000004", -18},
  };
  // The digits form a whole number without trailing zeros, to be multiplied by ten to the
  // exponent: -1200 gives "12" and 2, with the sign kept apart.
  for (const auto& c : cases) {
    auto dd = decimalDigits(c.value);
    EXPECT_EQ(dd.digits, c.digits);
    EXPECT_EQ(dd.exponent, c.exponent);
  }
  auto tenth = decimalDigits(sgl("0.1"));
  EXPECT_EQ(tenth.digits, "100000001");
  EXPECT_EQ(tenth.exponent, -9);
  EXPECT_TRUE(decimalDigits(nativeSingle(-2.5)).negative);
  // The power of ten is fixed by the binary exponent: 8 to 16 is scaled by
  // 10^7, so 8.02 (8.02000045776...) has 8 digits and 12.5 has 9; a template
  // field takes 9 significant digits of every single.
  auto rate = decimalDigits(sgl("8.02"));
  EXPECT_EQ(rate.digits, "80200005");
  EXPECT_EQ(rate.exponent, -7);
  // The same value with one more digit: 8.02000046 here against 8.0200005 above, so the two
  // functions cannot stand in for each other.
  auto field = fieldDigits(sgl("8.02"));
  EXPECT_EQ(field.digits, "802000046");
  EXPECT_EQ(field.exponent, -8);
  EXPECT_EQ(decimalDigits(sgl("12.3")).digits, "123000002");
}

TEST(NumberText, PlainNumberText) {
  struct Case {
    std::string text;
    const char* expected;
  } singles[] = {{"5", " 5"},
                 {"-2.5", "-2.5"},
                 {"0.5", " .5"},
                 {"1234567", " 1234567"},
                 {"12345678", " 1.234568E+07"},
                 {"0.1", " .1"},
                 {"1E-08", " 1E-08"},
                 {"0.0001234", " .0001234"},
                 {"100", " 100"},
                 {"0.05", " .05"},
                 {"0", " 0"},
                 {"999999.96875", " 1000000"},
                 {"-1.5E+20", "-1.5E+20"},
                 // Values from 8 to 10 keep 8 digits before the rounding to 7.
                 {"8.02", " 8.020001"},
                 {"8.27", " 8.270001"},
                 {"9.329", " 9.329001"},
                 {"9.77", " 9.770001"},
                 {"8.03", " 8.03"},
                 {"10.02", " 10.02"}};
  // A value that is not negative gets a blank for its sign, and no zero stands before the point.
  // The fixed form lasts while the last digit is not below 10^-7: .0001234 just reaches it, and
  // 1E-08 does not.
  for (const auto& c : singles) EXPECT_EQ(plainNumberText(sgl(c.text)), c.expected) << c.text;
  struct DCase {
    std::string text;
    const char* expected;
  } doubles[] = {{"1234567.891", " 1234567.891"},
                 {"0.1", " .1"},
                 {"12345678901234567", " 1.234567890123457D+16"},
                 {"1E-17", " 1D-17"},
                 {"-222.44", "-222.44"}};
  for (const auto& c : doubles) EXPECT_EQ(plainNumberText(dbl(c.text)), c.expected) << c.text;
  EXPECT_EQ(plainNumberText(std::int16_t(-32768)), "-32768");
  EXPECT_EQ(plainNumberText(std::int16_t(7)), " 7");
}

// The plain form read from the rule itself, on exact values: |x| in
// [2^(b-1), 2^b) is multiplied by the largest power of ten 10^k with
// 2^b * 10^k <= 10^9 (single) or 10^19 (double) and rounded to a whole number
// (ties to even); its digits are rounded half up to 7 (or 16) significant
// digits, trailing zeros dropped, and written in fixed form when at most 7
// (16) digits stand before the point and the last is not below 10^-7
// (10^-16), else as d.dddE+nn (D for a double).
std::string plainReference(const testing::exact::Rational& x, int binade, bool single) {
  using testing::exact::Natural;
  using testing::exact::Rational;
  if (x.isZero()) return " 0";
  const int count = single ? 9 : 19, significant = single ? 7 : 16;
  const Rational limit = Rational::decimal(1, count);
  const Rational top = Rational::dyadic(false, 1, binade);
  // The logarithm gives only a first guess, which may be off by one near a power of ten; the two
  // loops settle it by exact comparison.
  int k = count - static_cast<int>(std::floor(binade * std::log10(2.0)));
  while (compare(top * Rational::decimal(1, k), limit) > 0) --k;
  while (compare(top * Rational::decimal(1, k + 1), limit) <= 0) ++k;
  std::string digits =
      testing::exact::roundedToWhole(x.magnitude() * Rational::decimal(1, k)).decimal();
  int last = -k;  // the power of ten of the last digit
  // This second rounding works on digits that were already rounded. For 8.02 the digits 80200005
  // lose their 5 and go up to 8020001, which is why the text is 8.020001.
  if (static_cast<int>(digits.size()) > significant) {
    const bool up = digits[static_cast<std::size_t>(significant)] >= '5';
    last += static_cast<int>(digits.size()) - significant;
    Natural kept(std::stoull(digits.substr(0, static_cast<std::size_t>(significant))));
    // The carry can add a digit, as in 9999999 + 1 = 10000000; the loop below removes the zeros
    // and raises the exponent to match.
    digits = (up ? kept + Natural(1) : kept).decimal();
  }
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++last;
  }
  // The count of digits before the point, zero or negative for small values: 1234 with the last
  // digit at 10^-7 gives -3, hence three zeros after the point.
  const int before = static_cast<int>(digits.size()) + last;
  std::string text = x.negative ? "-" : " ";
  if (before <= significant && last >= -significant) {
    if (last >= 0) return text + digits + std::string(static_cast<std::size_t>(last), '0');
    if (before > 0)
      return text + digits.substr(0, static_cast<std::size_t>(before)) + "." +
             digits.substr(static_cast<std::size_t>(before));
    return text + "." + std::string(static_cast<std::size_t>(-before), '0') + digits;
  }
  text += digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  // One digit stands before the point in this form: 12345678 rounds to 1234568 with its last digit
  // at 10^1, so 8 places stand before the point and the exponent is 7.
  const int power = before - 1;
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "%c%c%02d", single ? 'E' : 'D', power < 0 ? '-' : '+',
                power < 0 ? -power : power);
  return text + exponent;
}

TEST(NumberText, PlainNumbersOfEveryBinadeFollowTheDigitsRule) {
  std::mt19937_64 rng(802);
  // Every binary exponent, with significands at the ends of the binade and
  // random ones between.
  for (int e = 1; e <= 255; ++e) {
    for (int i = 0; i < 12; ++i) {
      std::uint64_t m = rng();
      // No stored bits is the power of two at the bottom of the binade; all ones, on the next
      // line, is the largest value in it.
      if (i == 0) m = 0;
      if (i == 1) m = ~std::uint64_t(0);
      const bool negative = (rng() & 1) != 0;
      const std::array<std::uint8_t, 4> sb{
          static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(m >> 8),
          static_cast<std::uint8_t>(((m >> 16) & 0x7F) | (negative ? 0x80 : 0)),
          static_cast<std::uint8_t>(e)};
      const Single s = Single::fromBytes(sb);
      // The reference takes the upper end of the binade: exponent byte e means a value from
      // 2^(e-129) up to, but not including, 2^(e-128).
      ASSERT_EQ(plainNumberText(s), plainReference(testing::exact::of(s), e - 128, true))
          << "exponent byte " << e;
      std::array<std::uint8_t, 8> db{};
      for (int b = 0; b < 7; ++b)
        db[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(m >> (8 * b));
      // The top bit of this byte is cleared first, because the random significand may have set it
      // and it belongs to the sign.
      db[6] = static_cast<std::uint8_t>((db[6] & 0x7F) | (negative ? 0x80 : 0));
      db[7] = static_cast<std::uint8_t>(e);
      const Double d = Double::fromBytes(db);
      ASSERT_EQ(plainNumberText(d), plainReference(testing::exact::of(d), e - 128, false))
          << "exponent byte " << e;
    }
  }
  // Typed rates and terms of 8 to 10 and beside them, where 8 digits and 9
  // round differently to 7.
  for (int thousandths = 7000; thousandths <= 11000; thousandths += 7) {
    // Adding 1000 and cutting the first digit keeps leading zeros, so 8020 becomes "8.020" and not
    // "8.20".
    const std::string text = std::to_string(thousandths / 1000) + "." +
                             std::to_string(1000 + thousandths % 1000).substr(1);
    const Single s = sgl(text);
    ASSERT_EQ(plainNumberText(s), plainReference(testing::exact::of(s), s.toBytes()[3] - 128, true))
        << text;
  }
}

TEST(NumberText, ParseNumberForms) {
  struct Case {
    const char* text;
    double value;
    std::size_t length;
  } cases[] = {
      {"", 0, 0},        {"  ", 0, 2},        {"12 500", 12500, 6}, {"-3.25", -3.25, 5},
      {"+ 7", 7, 3},     {" 1.5E3", 1500, 6}, {"2.5d-1", 0.25, 6},  {"&H10", 16, 4},
      {"&HFFFF", -1, 6}, {"&O17", 15, 4},     {"&777", 0, 0},       {"12#", 12, 3},
      {"3!", 3, 2},      {"4%", 4, 2},        {"1,2", 1, 1},        {"12X", 12, 2},
      {".5", 0.5, 2},    {"7 ", 7, 2},        {"\t1\n2", 12, 4},    {"1E-56", 0, 5},
      {"1E-40", 0, 5},   {"-0", 0, 2},        {"0E99", 0, 4},       {"1.2.3", 1.2, 3},
  };
  // The length counts the characters read, skipped blanks included, and tells a caller where the
  // number stopped: "1,2" ends before the comma and "&777" is not begun at all. Values too small,
  // such as 1E-56, read as zero without an overflow.
  for (const auto& c : cases) {
    auto p = parseNumber(c.text, NumberKind::Double);
    EXPECT_FALSE(p.overflow) << c.text;
    EXPECT_EQ(p.dbl.toNative(), c.value) << c.text;
    EXPECT_EQ(p.length, c.length) << c.text;
  }
  for (const char* text :
       {"1E39", "1000E36", "&H10000", "2E38", "99999999999999999999999999999999999999999"}) {
    // The exponent alone does not decide: 1000E36 is 1E39 and overflows too. Hexadecimal is
    // limited to 16 bits, so &HFFFF is -1 and &H10000 is too large.
    EXPECT_TRUE(parseNumber(text, NumberKind::Double).overflow) << text;
    EXPECT_TRUE(parseNumber(text, NumberKind::Single).overflow) << text;
  }
  EXPECT_FALSE(parseNumber("1.7E38", NumberKind::Single).overflow);
  EXPECT_EQ(parseNumber("32767.4", NumberKind::Integer).integer, 32767);
  // The integer kind rounds halves away from zero as roundToInteger does, and so 32767.5 below is
  // an overflow.
  EXPECT_EQ(parseNumber("-2.5", NumberKind::Integer).integer, -3);
  EXPECT_TRUE(parseNumber("32767.5", NumberKind::Integer).overflow);
  EXPECT_TRUE(parseNumber("40000", NumberKind::Integer).overflow);
  // Longer entries: the gathered integer is rounded to the kind first, then
  // divided by the power of ten. 16777217 becomes 16777216 as a single, so
  // the single read is the one nearest 1.6777216, not 1.6777217.
  EXPECT_EQ(parseNumber("1.6777217", NumberKind::Single).single.toNative(), 1.677721619606018);
  // 2^56 + 1 rounds to 2^56; a tenth of it is nearest 7205759403792793.625,
  // where 7205759403792793.7 itself is nearest ...93.75.
  EXPECT_EQ(parseNumber("7205759403792793.7", NumberKind::Double).dbl,
            Double::fromInteger(57646075230342349) / Double::fromInteger(8));
  // A 20-digit entry keeps 19 digits and remembers the dropped one.
  EXPECT_EQ(parseNumber("12345678901234567890123", NumberKind::Double).dbl.toNative(),
            1.2345678901234567e22);
}

TEST(NumberText, MoneyTypedAs1005IsStoredAboveIt) {
  Double v = dbl("1.005");
  auto dd = decimalDigits(v);
  // This compares text: "1005000000000000004" sorts after "1005" because it begins with it and is
  // longer.
  EXPECT_GT(dd.digits, std::string("1005"));
  // The nearest 53-bit value lies below it: 56 bits make the difference.
  EXPECT_GT(v, Double::fromNative(1.005));
}

// Decimal texts of up to 7 (single) or 16 (double) digits read as the nearest
// value: the neighbours on both sides of the result are farther from the text.
TEST(NumberText, ParsedValueIsNearestToTheText) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 3000; ++i) {
    bool single = i % 2 == 0;
    int digits = 1 + static_cast<int>(rng() % (single ? 7 : 16));
    std::uint64_t m = rng() % static_cast<std::uint64_t>(std::pow(10.0, digits));
    // Exponents run from -10 to 10 for singles and from -24 to 24 for doubles. A double of 16
    // digits can pass the largest value, which the first branch below expects as an overflow.
    int exp10 = static_cast<int>(rng() % (single ? 21 : 49)) - (single ? 10 : 24);
    std::string text = std::to_string(m) + "E" + std::to_string(exp10);
    auto p = parseNumber(text, single ? NumberKind::Single : NumberKind::Double);
    // Compare against a long double reading (64 bits) of the text: the result
    // lies within half a unit of its own last bit of it.
    long double want = std::strtold(text.c_str(), nullptr);
    if (want >= 1.7014118e38L) {
      EXPECT_TRUE(p.overflow) << text;
    } else if (single) {
      float f = static_cast<float>(want);
      // The text has at most 7 digits here, so the native float made from the long double serves
      // as the nearest single.
      EXPECT_EQ(p.single.toNative(), static_cast<double>(f)) << text;
    } else if (want != 0) {
      // Half a unit is the true bound; the small excess allows for the rounding of the reference
      // itself. Zero is left out because ulps56 cannot measure it.
      EXPECT_LE(ulps56(p.dbl, want), 0.51) << text;
    }
  }
}

// --- Exact reference: unbounded magnitudes. ---

using Big = testing::exact::Natural;

// A double read from its bytes: sign, 56-bit significand, exponent of its lowest bit.
struct Parts {
  bool negative;
  // Includes the leading one that the bytes leave out, so the magnitude is mantissa * 2^exp.
  std::uint64_t mantissa;
  int exp;
  // When set, the other fields are 0 and mean nothing.
  bool zero;
};
Parts partsOf(Double d) {
  auto b = d.toBytes();
  if (b[7] == 0) return {false, 0, 0, true};
  std::uint64_t m = 0;
  for (int i = 0; i < 7; ++i) m |= std::uint64_t(b[i]) << (8 * i);
  return {(b[6] & 0x80) != 0, m | (std::uint64_t(1) << 55), b[7] - 128 - 56, false};
}

// Checks that c is the 56-bit value nearest (ties to even) to the exact
// magnitude num / den, given as integers scaled by 2^scale.
::testing::AssertionResult isNearest(const Parts& c, const Big& num, const Big& den, int scale) {
  // |c| * den and the half gaps around c, all scaled by 2^scale.
  int shift = c.exp - 2 - scale;
  if (shift < 0) return ::testing::AssertionFailure() << "scale too coarse";
  // Multiplying by den instead of dividing num keeps the comparison in whole numbers.
  Big cd = Big(c.mantissa).shiftedLeft(shift + 2) * den;
  Big halfUp = den.shiftedLeft(shift + 1);
  bool powerOfTwo = c.mantissa == (std::uint64_t(1) << 55);
  // Below a power of two the neighbours lie twice as close, so the half gap there is a quarter of
  // c's unit instead of a half.
  Big halfDown = powerOfTwo ? den.shiftedLeft(shift) : halfUp;
  bool even = (c.mantissa & 1) == 0;
  int order = compare(num, cd);
  if (order == 0) return ::testing::AssertionSuccess();
  Big diff = order > 0 ? num - cd : cd - num;
  int limit = compare(diff, order > 0 ? halfUp : halfDown);
  // A result exactly halfway is right only if its last bit is 0.
  if (limit < 0 || (limit == 0 && even)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not the nearest value";
}

// The exponent byte falls within exponentSpread of center; callers must keep that range inside 1
// to 255, since 0 would read as zero.
Double randomDouble(std::mt19937_64& rng, int exponentSpread, int center = 128) {
  std::uint64_t m = rng() >> 8;
  switch (rng() % 8) {  // significands that provoke carries and ties
    case 0:
      m = ~std::uint64_t(0) >> 8;
      break;
    case 1:
      // A power of two, or up to three units above it, where the gap below is half the gap above.
      m = std::uint64_t(1) << 55 | (rng() % 4);
      break;
    case 2:
      m = (m >> 20) << 20;
      break;
    default:
      break;
  }
  // The leading one is set here to keep the value normalized, and then gives its place in byte 6
  // to a random sign.
  m |= std::uint64_t(1) << 55;
  std::array<std::uint8_t, 8> b{};
  for (int i = 0; i < 7; ++i) b[i] = static_cast<std::uint8_t>(m >> (8 * i));
  b[6] = static_cast<std::uint8_t>((b[6] & 0x7F) | ((rng() & 1) ? 0x80 : 0));
  b[7] = static_cast<std::uint8_t>(center + static_cast<int>(rng() % (2 * exponentSpread + 1)) -
                                   exponentSpread);
  return Double::fromBytes(b);
}

TEST(NumberArithmetic, DoubleResultsAreCorrectlyRounded) {
  std::mt19937_64 rng(20240601);
  for (int i = 0; i < 20000; ++i) {
    Double a = randomDouble(rng, 40);
    // Nearby exponents give cancellation; far ones exercise the sticky bit.
    Double b = i % 3 == 0 ? randomDouble(rng, 2, a.toBytes()[7]) : randomDouble(rng, 40);
    if (i % 5 == 0) {
      // Makes b differ from a by a factor of about 1 + 2^-50, so that a - b or a + b loses nearly
      // all leading bits.
      b = a * (Double::fromInteger(1) + randomDouble(rng, 1, 128 - 50));
    }
    Parts pa = partsOf(a), pb = partsOf(b);
    Big ma = Big(pa.mantissa), mb = Big(pb.mantissa);
    // Scaling by the lower of the two exponents makes both operands whole numbers, so their sum is
    // exact.
    int low = std::min(pa.exp, pb.exp);
    Big one = Big(1);

    // Sum and difference: exact magnitude at scale `low`.
    for (int op = 0; op < 2; ++op) {
      // Subtracting is adding with b's sign turned, and one rule serves both operations from here
      // on.
      bool bNeg = pb.negative != (op == 1);
      Double c = op == 0 ? a + b : a - b;
      Parts pc = partsOf(c);
      Big xa = ma.shiftedLeft(pa.exp - low), xb = mb.shiftedLeft(pb.exp - low);
      Big exact;
      bool negative;
      if (pa.negative == bNeg) {
        exact = xa + xb;
        negative = pa.negative;
      } else {
        // With unlike signs the smaller magnitude is taken from the larger, and the larger one
        // gives the sign.
        int order = compare(xa, xb);
        exact = order >= 0 ? xa - xb : xb - xa;
        negative = order >= 0 ? pa.negative : bNeg;
      }
      if (exact.isZero()) {
        // Exact cancellation must give zero; there is no significand to compare then, so the loop
        // goes on with the next operation.
        EXPECT_TRUE(pc.zero);
        continue;
      }
      ASSERT_FALSE(pc.zero);
      EXPECT_EQ(pc.negative, negative);
      // After cancellation the result can have bits below the operands' scale, and isNearest needs
      // two bits more, so the exact value is shifted to a finer scale.
      int scale = std::min(low, pc.exp - 2);
      EXPECT_TRUE(isNearest(pc, exact.shiftedLeft(low - scale), one, scale)) << i << " op " << op;
    }
    Parts pm = partsOf(a * b);
    EXPECT_EQ(pm.negative, pa.negative != pb.negative);
    // The product of the significands is exact at the sum of the exponents and far finer than the
    // rounded result, so it needs no shift.
    EXPECT_TRUE(isNearest(pm, ma * mb, one, pa.exp + pb.exp)) << i;
    Parts pq = partsOf(a / b);
    EXPECT_EQ(pq.negative, pa.negative != pb.negative);
    // a / b = ma 2^ea / (mb 2^eb): scale the numerator to the quotient's grid.
    int scale = std::min(pq.exp - 2, pa.exp - pb.exp);
    // The quotient need not be a finite binary fraction, so mb is passed as the denominator and
    // not divided out.
    EXPECT_TRUE(isNearest(pq, ma.shiftedLeft(pa.exp - pb.exp - scale), mb, scale)) << i;
  }
}

TEST(NumberArithmetic, HundredthsAreTheQuotientByOneHundred) {
  std::mt19937_64 rng(20240612);
  const Double hundred = Double::fromInteger(100);
  std::vector<std::int64_t> values{1, 5, 50, 99, 100, 101, 12345, (std::int64_t(1) << 56) - 1};
  // Shifts of 8 to 57 give values of 56 bits down to 7. They fit the significand, so fromInteger
  // is exact and the division is the single rounding compared.
  for (int i = 0; i < 20000; ++i)
    values.push_back(static_cast<std::int64_t>(rng() >> (8 + i % 50)));
  for (std::int64_t n : values) {
    for (std::int64_t v : {n, -n}) {
      ASSERT_EQ(Double::fromHundredths(v), Double::fromInteger(v) / hundred) << v;
    }
  }
  EXPECT_TRUE(Double::fromHundredths(0).isZero());
}

TEST(NumberArithmetic, SingleResultsEqualIeeeSingle) {
  std::mt19937 rng(99);
  auto randomFloat = [&] {
    // Keeps the random sign and fraction and sets the exponent field to 100 to 155. The results
    // stay clear of overflow and of subnormal floats, where the two formats differ.
    std::uint32_t bits = (rng() & 0x807FFFFF) | ((100 + rng() % 56) << 23);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  };
  for (int i = 0; i < 50000; ++i) {
    // Storing through volatile forces each value to float precision, so no wider intermediate can
    // spoil the reference.
    volatile float fa = randomFloat(), fb = randomFloat();
    // The factor is the float next above 1, so b lies right beside a and the difference cancels
    // almost entirely.
    if (i % 4 == 0) fb = fa * 1.0000001f;
    Single a = nativeSingle(fa), b = nativeSingle(fb);
    volatile float sum = fa + fb, difference = fa - fb, product = fa * fb, quotient = fa / fb;
    EXPECT_EQ((a + b).toNative(), static_cast<double>(sum)) << fa << " + " << fb;
    EXPECT_EQ((a - b).toNative(), static_cast<double>(difference)) << fa << " - " << fb;
    EXPECT_EQ((a * b).toNative(), static_cast<double>(product)) << fa << " * " << fb;
    EXPECT_EQ((a / b).toNative(), static_cast<double>(quotient)) << fa << " / " << fb;
  }
}

}  // namespace
}  // namespace vel

// Decimal conversions of the software number kinds: the exact binary to
// decimal digits, the plain printed form and the reading of typed numbers.
#include <algorithm>

#include "console/number_internal.hpp"
#include "console/numbers.hpp"
#include "console/run_error.hpp"

namespace vel {

namespace {

// Unsigned integer of up to 640 bits, enough for 2^127 * 10^60 and for
// 10^75 shifted by a 61-bit quotient.
class BigUint {
 public:
  // Zero is held with size_ 0, not as one zero word; isZero, compare and bitLength depend on that.
  explicit BigUint(U128 v = 0) {
    words_[0] = static_cast<std::uint64_t>(v);
    words_[1] = static_cast<std::uint64_t>(v >> 64);
    size_ = words_[1] != 0 ? 2 : (words_[0] != 0 ? 1 : 0);
  }

  bool isZero() const { return size_ == 0; }

  void multiplySmall(std::uint64_t factor) {
    U128 carry = 0;
    for (int i = 0; i < size_; ++i) {
      // The largest product plus the largest carry still fits 128 bits, so nothing is lost between
      // words.
      U128 t = U128(words_[i]) * factor + carry;
      words_[i] = static_cast<std::uint64_t>(t);
      carry = t >> 64;
    }
    if (carry != 0) words_[size_++] = static_cast<std::uint64_t>(carry);
  }

  void multiplyPowerOfTen(int count) {
    // 10^19 is the largest power of ten in 64 bits, so a bigger power goes in steps: 10^45 is two
    // multiplications by 10^19 and one by 10^7.
    for (; count >= 19; count -= 19) multiplySmall(10000000000000000000ull);
    if (count > 0) multiplySmall(kPowersOfTen[count]);
  }

  // Divides in place and tells whether the remainder was non-zero.
  bool divideSmall(std::uint64_t divisor) {
    U128 rem = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      // rem is below divisor, so each partial quotient fits one 64-bit word.
      U128 cur = (rem << 64) | words_[i];
      words_[i] = static_cast<std::uint64_t>(cur / divisor);
      rem = cur % divisor;
    }
    trim();
    return rem != 0;
  }

  // Dividing in steps gives the same whole quotient as one division by the full power, and a
  // remainder in any step means the full division was not exact. The steps' results are therefore
  // joined with "or".
  bool dividePowerOfTen(int count) {
    bool lost = false;
    for (; count >= 19; count -= 19) lost |= divideSmall(10000000000000000000ull);
    if (count > 0) lost |= divideSmall(kPowersOfTen[count]);
    return lost;
  }

  void shiftLeft(int bits) {
    int wordShift = bits / 64, bitShift = bits % 64;
    if (size_ == 0) return;
    // Works from the top word down because the shift is in place: each source word is read before
    // it is overwritten. One word more than the plain word shift is written for the bits carried
    // out at the top, and trim drops it if it is empty.
    for (int i = size_ - 1 + wordShift + 1; i >= 0; --i) {
      int src = i - wordShift;
      std::uint64_t hi = src >= 0 && src < size_ ? words_[src] : 0;
      std::uint64_t lo = src - 1 >= 0 && src - 1 < size_ ? words_[src - 1] : 0;
      // A bitShift of 0 needs its own case, since shifting a 64-bit word by 64 is undefined.
      words_[i] = bitShift == 0 ? hi : (hi << bitShift) | (lo >> (64 - bitShift));
    }
    size_ += wordShift + 1;
    trim();
  }

  // Shifts right and tells whether any bit shifted out was set.
  bool shiftRight(int bits) {
    bool lost = false;
    int wordShift = bits / 64, bitShift = bits % 64;
    for (int i = 0; i < std::min(wordShift, size_); ++i) lost |= words_[i] != 0;
    if (wordShift >= size_) {
      words_.fill(0);
      size_ = 0;
      return lost;
    }
    // Whole words shifted out were tested above; this tests the low bits lost from the first word
    // that is kept.
    if (bitShift != 0) lost |= (words_[wordShift] & ((std::uint64_t(1) << bitShift) - 1)) != 0;
    for (int i = 0; i < size_ - wordShift; ++i) {
      std::uint64_t lo = words_[i + wordShift];
      std::uint64_t hi = i + wordShift + 1 < size_ ? words_[i + wordShift + 1] : 0;
      words_[i] = bitShift == 0 ? lo : (lo >> bitShift) | (hi << (64 - bitShift));
    }
    for (int i = size_ - wordShift; i < size_; ++i) words_[i] = 0;
    size_ -= wordShift;
    trim();
    return lost;
  }

  int bitLength() const {
    // The count of leading zeros is undefined for a zero word, so this needs the trimmed top word.
    // For the value 5 it is 64 - 61 = 3 bits.
    return size_ == 0 ? 0 : 64 * (size_ - 1) + 64 - __builtin_clzll(words_[size_ - 1]);
  }

  int compare(const BigUint& other) const {
    // With no leading zero words on either side, the longer number is the larger one.
    if (size_ != other.size_) return size_ < other.size_ ? -1 : 1;
    for (int i = size_ - 1; i >= 0; --i) {
      if (words_[i] != other.words_[i]) return words_[i] < other.words_[i] ? -1 : 1;
    }
    return 0;
  }

  // this -= other, with other not above this.
  void subtract(const BigUint& other) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
      std::uint64_t o = i < other.size_ ? other.words_[i] : 0;
      // A difference below zero wraps around in 128 bits and fills the high half, which is how the
      // borrow is recognised.
      U128 t = U128(words_[i]) - o - borrow;
      words_[i] = static_cast<std::uint64_t>(t);
      borrow = (t >> 64) != 0 ? 1 : 0;
    }
    trim();
  }

  // Words above the second are ignored, so the caller has to bring the value below 2^128 first.
  U128 low128() const {
    if (size_ == 0) return 0;
    return size_ == 1 ? U128(words_[0]) : (U128(words_[1]) << 64) | words_[0];
  }

 private:
  void trim() {
    while (size_ > 0 && words_[size_ - 1] == 0) --size_;
  }

  // Least significant word first. Words from size_ upwards are zero and the top word in use is
  // non-zero; operations that can clear top words end with trim to keep it so.
  std::array<std::uint64_t, 11> words_{};
  int size_ = 0;
};

U128 pow10Wide(int k) {
  // The table is used up to 10^19; above that two entries are multiplied, such as 10^21 = 10^19 *
  // 10^2.
  return k <= 19 ? U128(kPowersOfTen[k]) : U128(kPowersOfTen[19]) * kPowersOfTen[k - 19];
}

// Rounds twice the wanted value (q2, with `sticky` for lost bits) to nearest even.
U128 roundHalved(U128 q2, bool sticky) {
  // The lowest bit of q2 is the half. 5 stands for 2.5 and gives 2, 7 stands for 3.5 and gives 4;
  // 5 with sticky set lies above 2.5 and gives 3.
  U128 q = q2 >> 1;
  if ((q2 & 1) != 0 && (sticky || (q & 1) != 0)) ++q;
  return q;
}

// |value| * 10^k rounded to a whole number, nearest even.
U128 scaledToWhole(const Unpacked& u, int precision, int k) {
  // The value is mantissa * 2^e2. With a precision of 24, the number 1 has exponent 129 and
  // mantissa 2^23, so e2 is -23.
  int e2 = u.exponent - 128 - precision;
  // Short path in plain 128-bit arithmetic. 10^21 takes 70 bits and the doubling one more, which
  // leaves 57 for the mantissa; the bound on e2 keeps the shift counts below 128.
  if (k >= 0 && k <= 21 && e2 <= 0 && e2 > -126) {
    U128 n2 = (U128(u.mantissa) * pow10Wide(k)) << 1;
    int s = -e2;
    bool sticky = (n2 & ((U128(1) << s) - 1)) != 0;
    return roundHalved(n2 >> s, sticky);
  }
  BigUint n(u.mantissa);
  bool sticky = false;
  // Doubled for roundHalved. Multiplications and left shifts come before the division and the
  // right shift, so bits are dropped only at the end, and each dropping step reports its loss in
  // sticky.
  n.shiftLeft(1);
  if (k >= 0) n.multiplyPowerOfTen(k);
  if (e2 > 0) n.shiftLeft(e2);
  if (k < 0) sticky |= n.dividePowerOfTen(-k);
  if (e2 < 0) sticky |= n.shiftRight(-e2);
  return roundHalved(n.low128(), sticky);
}

// Correctly rounded binary value of n * 2^exp2, with lost bits in `sticky`.
Unpacked roundBig(int precision, bool negative, BigUint n, int exp2, bool sticky) {
  int length = n.bitLength();
  if (length > 100) {
    // Keeps the top 100 bits and moves the rest into sticky. 10^38 has 127 bits, so it is shifted
    // by 27 and exp2 rises by 27; the bits it loses are all zero, so it stays exact.
    int shift = length - 100;
    sticky |= n.shiftRight(shift);
    exp2 += shift;
  }
  U128 sig = n.low128();
  if (sticky) {
    // Appends a one bit well below the kept bits, so roundPack sees a value slightly above sig and
    // does not take it for an exact tie. Lowering exp2 by 8 balances the shift.
    sig = (sig << 8) | 1;
    exp2 -= 8;
  }
  return roundPack(precision, negative, exp2, sig);
}

}  // namespace

Unpacked decimalToBinary(int precision, bool negative, std::uint64_t digits, int exponent10,
                         bool sticky) {
  // Zero returns at once, so neither the sign nor sticky has an effect on it.
  if (digits == 0) return {};
  if (exponent10 >= 0) {
    BigUint n(digits);
    n.multiplyPowerOfTen(exponent10);
    return roundBig(precision, negative, n, 0, sticky);
  }
  BigUint divisor(1);
  divisor.multiplyPowerOfTen(-exponent10);
  BigUint rest(digits);
  // The quotient digits * 2^s / divisor gets precision + 2 to + 4 bits.
  int s = divisor.bitLength() - rest.bitLength() + precision + 3;
  // For 0.1 with precision 24 the divisor 10 has 4 bits and the digit 1 has one, so s = 4 - 1 + 24
  // + 3 = 30. The quotient 2^30 / 10 is 107374182, which has 27 bits, with a remainder.
  if (s > 0) {
    rest.shiftLeft(s);
  } else {
    divisor.shiftLeft(-s);
  }
  const int quotientBits = precision + 5;
  BigUint step = divisor;
  step.shiftLeft(quotientBits - 1);
  std::uint64_t q = 0;
  for (int bit = quotientBits - 1; bit >= 0; --bit) {
    // Binary long division from the top quotient bit down. rest is below twice step at each round,
    // so one subtraction is enough and the bit is 0 or 1.
    if (rest.compare(step) >= 0) {
      rest.subtract(step);
      q |= std::uint64_t(1) << bit;
    }
    step.shiftRight(1);
  }
  sticky |= !rest.isZero();
  // The remainder becomes an extra lowest bit under the quotient, hence the exponent -s - 1.
  // roundPack can then tell an exact half from a value just above it.
  return roundPack(precision, negative, -s - 1, (U128(q) << 1) | U128(sticky ? 1 : 0));
}

namespace {

// The digits of whole * 10^-k without trailing zeros, with the power of ten
// of the last one.
void writeDigits(U128 whole, int k, DigitBuffer& out) {
  int exponent = -k;
  auto rest = static_cast<std::uint64_t>(whole);
  // whole must not be zero, or this loop would not end; callers deal with zero through zeroDigits
  // first. It must also fit 64 bits, which 10^19 does. With whole 250000000 and k 8, seven zeros
  // go and leave 25 with exponent -1, which is 2.5.
  while (rest % 10 == 0) {
    rest /= 10;
    ++exponent;
  }
  char buffer[24];
  int pos = 24;
  while (rest != 0) {
    // Remainders give the lowest digit first, so the buffer is filled from its end.
    buffer[--pos] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  out.length = 24 - pos;
  std::copy(buffer + pos, buffer + 24, out.digits);
  out.exponent = exponent;
}

// Zero as its one digit; false for any other value, whose sign is set.
bool zeroDigits(const Unpacked& u, DigitBuffer& out) {
  out.negative = false;
  out.exponent = 0;
  if (!u.isZero()) {
    out.negative = u.negative;
    return false;
  }
  out.digits[0] = '0';
  out.length = 1;
  return true;
}

}  // namespace

// Gives count significant digits by choosing k for the value itself, unlike
// unpackedToBinadeDigits, which chooses it from the binary exponent alone.
void unpackedToDigits(const Unpacked& u, int precision, int count, DigitBuffer& out) {
  if (zeroDigits(u, out)) return;
  // |value| lies in [2^(b-1), 2^b); a first guess of its decimal magnitude.
  int b = u.exponent - 128;
  // 78913 / 2^18 approximates log10 2, and the right shift rounds down for negative products too.
  int magnitude = ((b - 1) * 78913) >> 18;
  int k = count - 1 - magnitude;
  U128 whole = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    whole = scaledToWhole(u, precision, k);
    // The guess comes from the lower bound 2^(b-1) and can be one too low. For 12 with count 7, k
    // starts at 6 and gives 12000000, above 10^7, so k drops to 5 and gives 1200000. Exactly
    // 10^count is accepted, because writeDigits strips its zeros.
    if (whole > kPowersOfTen[count]) {
      --k;
    } else if (whole < kPowersOfTen[count - 1]) {
      ++k;
    } else {
      break;
    }
  }
  writeDigits(whole, k, out);
}

void unpackedToBinadeDigits(const Unpacked& u, int precision, int count, DigitBuffer& out) {
  if (zeroDigits(u, out)) return;
  // |value| lies in [2^(b-1), 2^b). 10^m >= 2^b for m = ceil(b log10 2),
  // which is floor(b log10 2) + 1 for every b but 0 (78913 / 2^18 is close
  // enough to log10 2 for the floor over the whole exponent range).
  const int b = u.exponent - 128;
  const int m = b == 0 ? 0 : ((b * 78913) >> 18) + 1;
  // k is the same for all values with the same b, so the smaller ones get fewer digits. 8 and 12
  // both have b = 4 and m = 2; with count 9, k is 7 and they become 80000000 and 120000000.
  const int k = count - m;
  writeDigits(scaledToWhole(u, precision, k), k, out);
}

namespace {
DecimalDigits toDecimalDigits(const DigitBuffer& buffer) {
  DecimalDigits result;
  // The digits carry no terminator, so the length has to be passed.
  result.digits.assign(buffer.digits, buffer.length);
  result.exponent = buffer.exponent;
  result.negative = buffer.negative;
  return result;
}
}  // namespace

DecimalDigits decimalDigits(Single value) {
  DigitBuffer buffer;
  // Nine digits are two more than plainNumberText prints for this kind; plainText does the final
  // rounding in decimal.
  unpackedToBinadeDigits(NumberAccess::unpack(value), kSinglePrecision, 9, buffer);
  return toDecimalDigits(buffer);
}
DecimalDigits decimalDigits(Double value) {
  DigitBuffer buffer;
  unpackedToBinadeDigits(NumberAccess::unpack(value), kDoublePrecision, 19, buffer);
  return toDecimalDigits(buffer);
}

namespace {

// Rounds to the given number of digits, then picks the plain or the exponent form. The text starts
// with a blank or a minus sign, and a fraction has no zero before its point.
std::string plainText(DecimalDigits dd, int significant, char exponentLetter) {
  if (dd.digits == "0") return " 0";
  std::string& digits = dd.digits;
  if (static_cast<int>(digits.size()) > significant) {
    // Only the first dropped digit decides, and a 5 rounds up. 123456789 with exponent -8 becomes
    // 1234568 with exponent -6 at seven digits.
    bool up = digits[significant] >= '5';
    dd.exponent += static_cast<int>(digits.size()) - significant;
    digits.resize(significant);
    if (up) {
      int i = significant - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      // All digits were nines: 99999995 at seven digits turns into zeros, gets a leading 1 and
      // loses its last zero, and the exponent rises by one to match.
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++dd.exponent;
      } else {
        ++digits[i];
      }
    }
    while (digits.size() > 1 && digits.back() == '0') {
      digits.pop_back();
      ++dd.exponent;
    }
  }
  int length = static_cast<int>(digits.size());
  int before = length + dd.exponent;  // digits before the point
  std::string text(1, dd.negative ? '-' : ' ');
  // With seven digits, 10^7 would have eight digits before the point and prints as 1E+07. .0000001
  // still prints plainly, but .00000012 has exponent -8 and prints as 1.2E-07.
  if (before <= significant && dd.exponent >= -significant) {
    if (dd.exponent >= 0) {
      text += digits;
      text.append(dd.exponent, '0');
    } else if (before > 0) {
      text.append(digits, 0, before);
      text += '.';
      text.append(digits, before);
    } else {
      text += '.';
      text.append(-before, '0');
      text += digits;
    }
    return text;
  }
  text += digits[0];
  if (length > 1) {
    text += '.';
    text.append(digits, 1);
  }
  int power = before - 1;
  text += exponentLetter;
  text += power < 0 ? '-' : '+';
  power = power < 0 ? -power : power;
  if (power >= 100) text += static_cast<char>('0' + power / 100);
  text += static_cast<char>('0' + power / 10 % 10);
  text += static_cast<char>('0' + power % 10);
  return text;
}

// The unnamed argument only selects the overload, so scaledByPowerOfTen can pass its own value to
// get a power of the same kind.
Single powerOfTen(Single, int k) {
  return NumberAccess::packSingle(decimalToBinary(kSinglePrecision, false, 1, k, false));
}
Double powerOfTen(Double, int k) {
  return NumberAccess::packDouble(decimalToBinary(kDoublePrecision, false, 1, k, false));
}

// value * 10^exponent10 with the power of ten rounded to the value's kind;
// a divisor beyond the range (10^39 and up) is applied as 10^38 and the rest.
template <class T>
T scaledByPowerOfTen(T value, int exponent10) {
  if (exponent10 > 0) return value * powerOfTen(value, exponent10);
  // Negative exponents divide by a positive power, because 10^-k has no exact binary form. An
  // exponent of -45 divides by 10^38 and then by 10^7.
  int k = -exponent10;
  if (k > 38) {
    value = value / powerOfTen(value, 38);
    k -= 38;
  }
  return k == 0 ? value : value / powerOfTen(value, k);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string plainNumberText(Single value) { return plainText(decimalDigits(value), 7, 'E'); }
std::string plainNumberText(Double value) { return plainText(decimalDigits(value), 16, 'D'); }
std::string plainNumberText(std::int16_t value) {
  // Negated as int, since 32768 does not fit 16 bits.
  std::string digits = std::to_string(value < 0 ? -int(value) : int(value));
  return (value < 0 ? "-" : " ") + digits;
}

// Reads one number from the start of text and sets length to where reading stopped, leaving it to
// the caller to judge what follows. Blanks inside a number are skipped. A value out of range is
// reported in overflow, not raised.
ParsedNumber parseNumber(std::string_view text, NumberKind kind) {
  ParsedNumber result;
  std::size_t i = 0;
  // Reading past the end gives a zero character, so the scans below need no length checks of their
  // own.
  auto at = [&](std::size_t j) { return j < text.size() ? text[j] : '\0'; };
  auto skipBlanks = [&] {
    while (i < text.size() && isNumberBlank(text[i])) ++i;
  };
  auto store = [&](Unpacked value) {
    switch (kind) {
      case NumberKind::Integer:
        result.integer = roundToInteger(NumberAccess::packDouble(value));
        break;
      case NumberKind::Single:
        result.single = NumberAccess::packSingle(value);
        break;
      case NumberKind::Double:
        result.dbl = NumberAccess::packDouble(value);
        break;
    }
  };
  // Integer entries are read in double precision, and store then rounds them to a whole number.
  const int precision = kind == NumberKind::Single ? kSinglePrecision : kDoublePrecision;

  skipBlanks();
  try {
    if (at(i) == '&') {
      // &H hexadecimal or &O octal: a 16-bit two's complement integer. A bare
      // "&" starts no number; the caller refuses the field at it.
      int base = 0;
      if (at(i + 1) == 'H' || at(i + 1) == 'h') base = 16;
      if (at(i + 1) == 'O' || at(i + 1) == 'o') base = 8;
      if (base == 0) {
        result.length = i;
        return result;
      }
      i += 2;
      std::uint32_t value = 0;
      for (;; ++i) {
        if (isNumberBlank(at(i))) continue;
        int digit = hexValue(at(i));
        if (digit < 0 || digit >= base) break;
        value = value * base + digit;
        if (value > 0xFFFF) result.overflow = true;
        // Keeps value small enough that the next step cannot wrap 32 bits, however long the entry.
        // The overflow flag stays set, and scanning goes on so that length covers all the digits.
        value &= 0x1FFFF;
      }
      result.length = i;
      if (result.overflow) return result;
      // The 16 bits are taken as signed for each kind, so &HFFFF gives -1 even for a Single or
      // Double.
      auto signedValue = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
      store(decimalToBinary(
          precision, signedValue < 0,
          static_cast<std::uint64_t>(signedValue < 0 ? -int(signedValue) : int(signedValue)), 0,
          false));
      return result;
    }

    bool negative = false;
    if (at(i) == '+' || at(i) == '-') {
      negative = at(i) == '-';
      ++i;
      skipBlanks();
    }
    std::uint64_t digits = 0;
    int significant = 0;  // digits gathered since the first non-zero one
    int exponent10 = 0;
    bool sticky = false;
    bool seenPoint = false;
    for (;; ++i) {
      char c = at(i);
      if (c >= '0' && c <= '9') {
        int d = c - '0';
        // Nineteen digits fit 64 bits, and leading zeros do not count towards them. "0.05" gives
        // digits 5 and exponent10 -2. Later digits before the point only raise the exponent, those
        // after it change nothing, and a non-zero one sets sticky.
        if (significant < 19) {
          digits = digits * 10 + d;
          if (digits != 0) ++significant;
          if (seenPoint) --exponent10;
        } else {
          if (!seenPoint) ++exponent10;
          if (d != 0) sticky = true;
        }
      } else if (c == '.' && !seenPoint) {
        seenPoint = true;
      } else if (!isNumberBlank(c)) {
        break;
      }
    }
    char mark = at(i);
    // A type mark is passed over without changing the kind, which the caller has fixed.
    if (mark == '%' || mark == '#' || mark == '!') {
      ++i;
      skipBlanks();
    } else if (mark == 'E' || mark == 'e' || mark == 'D' || mark == 'd') {
      ++i;
      skipBlanks();
      bool negativeExponent = false;
      if (at(i) == '+' || at(i) == '-') {
        negativeExponent = at(i) == '-';
        ++i;
      }
      int written = 0;
      for (;; ++i) {
        char c = at(i);
        if (c >= '0' && c <= '9') {
          // The cap keeps a long exponent from overflowing int and is still far outside the
          // accepted range.
          written = std::min(written * 10 + (c - '0'), 100000);
        } else if (!isNumberBlank(c)) {
          break;
        }
      }
      exponent10 += negativeExponent ? -written : written;
    }
    result.length = i;
    // Tested before the exponent, so "0E99" is zero and not an overflow.
    if (digits == 0) return result;
    if (exponent10 > 38) {
      result.overflow = true;
      return result;
    }
    if (exponent10 < -55) return result;
    // The gathered integer in the target precision, then scaled by the power
    // of ten in the same precision: the nearest value for short entries, and
    // the same double rounding as ever for longer ones.
    Unpacked whole = decimalToBinary(precision, negative, digits, 0, sticky);
    if (precision == kSinglePrecision) {
      store(NumberAccess::unpack(scaledByPowerOfTen(NumberAccess::packSingle(whole), exponent10)));
    } else {
      store(NumberAccess::unpack(scaledByPowerOfTen(NumberAccess::packDouble(whole), exponent10)));
    }
  } catch (const RunError&) {
    // A RunError raised while packing, scaling or rounding to an integer ends here as a flag.
    result.overflow = true;
    result.length = std::max(result.length, i);
  }
  return result;
}

}  // namespace vel

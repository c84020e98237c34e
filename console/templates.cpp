// The output template formatter. It works on the decimal digits of a value
// only; no arithmetic on the binary value itself. A template is scanned once
// into literal runs and fields (UsingTemplate); formatting then walks them.
#include "console/templates.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "console/number_internal.hpp"
#include "console/run_error.hpp"

namespace vel {

namespace {

constexpr int kMaxFieldPositions = 24;

using Field = TemplateField;
using FieldKind = TemplateField::Kind;

enum class Scan : std::uint8_t { Literal, Field, TooWide };

char at(std::string_view t, std::size_t i) { return i < t.size() ? t[i] : '\0'; }

// Recognises a field starting at `pos` and the template characters it takes;
// a numeric field wider than 24 positions is TooWide.
Scan fieldAt(std::string_view t, std::size_t pos, Field& f, std::size_t& length) {
  f = Field{};
  char c = t[pos];
  if (c == '!' || c == '&') {
    f.kind = c == '!' ? FieldKind::FirstCharacter : FieldKind::WholeText;
    length = 1;
    return Scan::Field;
  }
  if (c == '\\') {
    std::size_t end = pos + 1;
    while (at(t, end) == ' ') ++end;
    if (at(t, end) != '\\') return Scan::Literal;
    f.kind = FieldKind::FixedText;
    f.textWidth = static_cast<int>(end - pos) + 1;
    length = end - pos + 1;
    return Scan::Field;
  }
  std::size_t i = pos;
  if (c == '+') {
    f.signShown = true;
    f.integerPositions = 1;
    ++i;
  }
  char s0 = at(t, i), s1 = at(t, i + 1);
  bool integerRun = true;
  if (s0 == '#') {
    f.integerPositions += 1;
    i += 1;
  } else if (s0 == '$' && s1 == '$') {
    f.integerPositions += 2;
    f.dollar = true;
    i += 2;
  } else if (s0 == '*' && s1 == '*') {
    f.asteriskFill = true;
    if (at(t, i + 2) == '$') {
      f.dollar = true;
      f.integerPositions += 3;
      i += 3;
    } else {
      f.integerPositions += 2;
      i += 2;
    }
  } else if (s0 == '.' && s1 == '#') {
    integerRun = false;
  } else {
    return Scan::Literal;
  }
  if (integerRun) {
    for (; at(t, i) == '#' || at(t, i) == ','; ++i) {
      if (t[i] == ',') f.grouping = true;
      ++f.integerPositions;
    }
  }
  if (at(t, i) == '.') {
    ++i;
    f.fractionPositions = 1;
    for (; at(t, i) == '#'; ++i) ++f.fractionPositions;
  }
  if (t.substr(std::min(i, t.size()), 4) == "^^^^") {
    f.exponential = true;
    i += 4;
  }
  if (!f.signShown && (at(t, i) == '-' || at(t, i) == '+')) {
    f.signAfter = true;
    f.plusAfter = t[i] == '+';
    ++i;
  }
  if (f.integerPositions + f.fractionPositions > kMaxFieldPositions) return Scan::TooWide;
  length = i - pos;
  return Scan::Field;
}

// Copies the literal character(s) at `pos` ("_" takes the next one as it is)
// and returns the position after them.
std::size_t copyLiteral(std::string& out, std::string_view t, std::size_t pos) {
  if (t[pos] == '_' && pos + 1 < t.size()) {
    out += t[pos + 1];
    return pos + 2;
  }
  out += t[pos];
  return pos + 1;
}

// Decimal digits rounded half away from zero so that the last kept digit has
// the power of ten `lowest`, in place.
void roundDigits(DigitBuffer& d, int lowest) {
  int drop = lowest - d.exponent;
  if (drop <= 0) return;
  bool up;
  if (drop > d.length) {
    up = false;
    d.length = 0;
  } else {
    up = d.digits[d.length - drop] >= '5';
    d.length -= drop;
  }
  d.exponent = lowest;
  if (up) {
    int i = d.length - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i < 0) {
      std::copy_backward(d.digits, d.digits + d.length, d.digits + d.length + 1);
      d.digits[0] = '1';
      ++d.length;
    } else {
      ++d.digits[i];
    }
  }
  // Strip leading zeros that a dropped value left.
  int lead = 0;
  while (lead < d.length && d.digits[lead] == '0') ++lead;
  if (lead > 0) {
    std::copy(d.digits + lead, d.digits + d.length, d.digits);
    d.length -= lead;
  }
}

// Digit of power of ten `power` of a rounded digit string (0 outside it).
char digitAt(const DigitBuffer& d, int power) {
  int index = d.length - 1 - (power - d.exponent);
  return index >= 0 && index < d.length ? d.digits[index] : '0';
}

void writeExponential(std::string& out, DigitBuffer d, const Field& f, char letter,
                      bool overflowMarker) {
  int decimals = std::max(f.fractionPositions - 1, 0);
  int integerDigits = std::max(f.integerPositions - 1 - (f.dollar ? 1 : 0), 1);
  int significant = integerDigits + decimals;
  int power = 0;  // power of ten of the first shown digit's place, less the shift
  if (d.length > 0 && !(d.length == 1 && d.digits[0] == '0')) {
    int first = d.exponent + d.length - 1;  // power of the leading digit
    roundDigits(d, first - significant + 1);
    first = d.exponent + d.length - 1;
    power = first - (integerDigits - 1);
  } else {
    d.length = 0;
  }
  std::string body;
  bool negative = d.negative;
  bool signFront = !f.signAfter && (negative || f.signShown);
  if (signFront) body += negative ? '-' : '+';
  if (f.dollar) body += '$';
  for (int k = 0; k < integerDigits; ++k) body += digitAt(d, power + integerDigits - 1 - k);
  if (f.fractionPositions >= 1) {
    body += '.';
    for (int k = 1; k <= decimals; ++k) body += digitAt(d, power - k);
  }
  body += letter;
  body += power < 0 ? '-' : '+';
  int magnitude = power < 0 ? -power : power;
  if (magnitude >= 100) body += static_cast<char>('0' + magnitude / 100);
  body += static_cast<char>('0' + magnitude / 10 % 10);
  body += static_cast<char>('0' + magnitude % 10);
  if (f.signAfter) body += negative ? '-' : (f.plusAfter ? '+' : ' ');
  int width = f.integerPositions + f.fractionPositions + 4 + (f.signAfter ? 1 : 0);
  int pad = width - static_cast<int>(body.size());
  if (overflowMarker || pad < 0) {
    out += '%';
  } else {
    out.append(pad, f.asteriskFill ? '*' : ' ');
  }
  out += body;
}

// The general layout from the value's digit string: exponential fields, and
// figures beyond the reach of writeFixed.
void writeNumberByDigits(std::string& out, const Unpacked& value, int precision, const Field& f) {
  DigitBuffer d;
  unpackedToDigits(value, precision, precision == kSinglePrecision ? 9 : 19, d);
  char letter = precision == kSinglePrecision ? 'E' : 'D';
  if (f.exponential) {
    writeExponential(out, d, f, letter, false);
    return;
  }
  bool negative = d.negative;
  int decimals = std::max(f.fractionPositions - 1, 0);
  if (d.length == 1 && d.digits[0] == '0') d.length = 0;
  const DigitBuffer unrounded = d;
  roundDigits(d, -decimals);
  int integerDigits = std::max(d.length + d.exponent, 0);
  bool zeroUnits = false;  // a "0" standing for the units of a field without a point
  if (integerDigits == 0 && f.fractionPositions == 0) {
    zeroUnits = true;
    integerDigits = 1;
  }
  bool signFront = !f.signAfter && (negative || f.signShown);
  int overhead = (f.dollar ? 1 : 0) + (signFront ? 1 : 0);
  int integerChars = f.grouping ? integerDigits + (integerDigits - 1) / 3 : integerDigits;
  if (integerDigits == 0) integerChars = 0;
  int excess = integerChars + overhead - f.integerPositions;
  if (excess > 4) {
    writeExponential(out, unrounded, f, letter, true);
    return;
  }
  int padding = 0;
  if (excess > 0) {
    out += '%';
  } else {
    padding = -excess;
  }
  bool leadingZero = integerDigits == 0 && padding > 0;
  if (leadingZero) --padding;
  out.append(padding, f.asteriskFill ? '*' : ' ');
  if (signFront) out += negative ? '-' : '+';
  if (f.dollar) out += '$';
  if (leadingZero || zeroUnits) {
    out += '0';
  } else {
    int firstGroup = (integerDigits - 1) % 3 + 1;
    for (int k = 0; k < integerDigits; ++k) {
      if (f.grouping && k >= firstGroup && (k - firstGroup) % 3 == 0) out += ',';
      out += digitAt(d, integerDigits - 1 - k);
    }
  }
  if (f.fractionPositions >= 1) {
    out += '.';
    for (int k = 1; k <= decimals; ++k) out += digitAt(d, -k);
  }
  if (f.signAfter) out += negative ? '-' : (f.plusAfter ? '+' : ' ');
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Decimal digits of v (1 for 0), from its bit length: b bits hold
// floor(b x log10(2)) or one more digits, and 1233 / 4096 is log10(2) closely
// enough for every b up to 64.
int digitCount(std::uint64_t v) {
  const int bits = 64 - __builtin_clzll(v | 1);
  const int guess = (bits * 1233) >> 12;
  return guess + (v >= kPowersOfTen[guess] ? 1 : 0);
}

// The `count` lowest decimal digits of v (leading zeros included), ending at `end`.
void putDigits(char* end, std::uint64_t v, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (count == 1) *--end = static_cast<char>('0' + v % 10);
}

// v divided by 10^n (0-19) and the remainder, with constant divisors so that
// each case is a multiplication.
struct Split {
  std::uint64_t quotient;
  std::uint64_t remainder;
};
inline Split splitAtPowerOfTen(std::uint64_t v, int n) {
  switch (n) {
#define VEL_SPLIT(k) \
  case k:            \
    return {v / kPowersOfTen[k], v % kPowersOfTen[k]};
    VEL_SPLIT(0)
    VEL_SPLIT(1)
    VEL_SPLIT(2)
    VEL_SPLIT(3)
    VEL_SPLIT(4)
    VEL_SPLIT(5)
    VEL_SPLIT(6)
    VEL_SPLIT(7)
    VEL_SPLIT(8)
    VEL_SPLIT(9)
    VEL_SPLIT(10)
    VEL_SPLIT(11)
    VEL_SPLIT(12)
    VEL_SPLIT(13)
    VEL_SPLIT(14)
    VEL_SPLIT(15)
    VEL_SPLIT(16)
    VEL_SPLIT(17)
    VEL_SPLIT(18)
    VEL_SPLIT(19)
#undef VEL_SPLIT
    default:
      return {0, v};
  }
}

// |value| x 10^decimals rounded half up to a whole number, taken straight
// from the binary value: value = m x 2^-s, so the scaled value is m x
// 10^decimals / 2^s exactly. The formatter rounds from the value's 19
// significant digits (9 for a single), which moves it by at most half a unit
// of the last of them, below 2^-59 (2^-26) of its size; when the exact value
// is farther than that from the half that decides, both roundings agree.
// Nothing when it is that close, or beyond this shortcut's range.
std::optional<std::uint64_t> scaledHalfUp(const Unpacked& value, int precision, int decimals) {
  if (value.isZero()) return 0;
  const int fractionBits = precision + 128 - value.exponent;
  if (fractionBits < 1 || fractionBits > 120) return std::nullopt;
  const U128 scaled = U128(value.mantissa) * kPowersOfTen[decimals];
  const U128 one = U128(1) << fractionBits;
  const U128 shifted = scaled + (one >> 1);
  const U128 rounded = shifted >> fractionBits;
  if ((rounded >> 63) != 0) return std::nullopt;
  const U128 fraction = shifted & (one - 1);
  const U128 margin = (scaled >> (precision == kSinglePrecision ? 26 : 59)) + 1;
  if (fraction <= margin || one - fraction <= margin) return std::nullopt;
  return static_cast<std::uint64_t>(rounded);
}

// A field without an exponent, laid out as writeNumberByDigits does, for the
// figure `scaled`: |value| rounded to the field's decimals (at most 19), times
// 10^decimals. The layout is counted first and written in one pass at `p`.
// Nothing written (nullptr) for a figure that goes exponential.
char* layoutFixed(char* p, std::uint64_t scaled, bool negative, const Field& f) {
  const int decimals = std::max(f.fractionPositions - 1, 0);
  const Split parts = splitAtPowerOfTen(scaled, decimals);
  const std::uint64_t whole = parts.quotient;
  int integerDigits = whole == 0 ? 0 : digitCount(whole);
  const bool zeroUnits = integerDigits == 0 && f.fractionPositions == 0;
  if (zeroUnits) integerDigits = 1;
  const bool signFront = !f.signAfter && (negative || f.signShown);
  const int overhead = (f.dollar ? 1 : 0) + (signFront ? 1 : 0);
  const int integerChars =
      integerDigits == 0 ? 0
                         : (f.grouping ? integerDigits + (integerDigits - 1) / 3 : integerDigits);
  const int excess = integerChars + overhead - f.integerPositions;
  if (excess > 4) return nullptr;
  int padding = excess > 0 ? 0 : -excess;
  const bool leadingZero = integerDigits == 0 && padding > 0;
  if (leadingZero) --padding;

  if (excess > 0) *p++ = '%';
  for (const char fill = f.asteriskFill ? '*' : ' '; padding > 0; --padding) *p++ = fill;
  if (signFront) *p++ = negative ? '-' : '+';
  if (f.dollar) *p++ = '$';
  if (leadingZero || zeroUnits) {
    *p++ = '0';
  } else if (!f.grouping) {
    putDigits(p + integerDigits, whole, integerDigits);
    p += integerDigits;
  } else {
    char plain[20];
    putDigits(plain + integerDigits, whole, integerDigits);
    const int firstGroup = (integerDigits - 1) % 3 + 1;
    std::memcpy(p, plain, static_cast<std::size_t>(firstGroup));
    p += firstGroup;
    for (int k = firstGroup; k < integerDigits; k += 3) {
      *p++ = ',';
      std::memcpy(p, plain + k, 3);
      p += 3;
    }
  }
  if (f.fractionPositions >= 1) {
    *p++ = '.';
    putDigits(p + decimals, parts.remainder, decimals);
    p += decimals;
  }
  if (f.signAfter) *p++ = negative ? '-' : (f.plusAfter ? '+' : ' ');
  return p;
}

// The field from the binary value, when scaledHalfUp can round it; nullptr,
// with nothing written, for what it leaves to the digit path: more than 19
// decimals, an exponential field or figure, or a value too close to its
// rounding half.
char* writeFixed(char* p, const Unpacked& value, int precision, const Field& f) {
  const int decimals = std::max(f.fractionPositions - 1, 0);
  if (f.exponential || decimals > 19) return nullptr;
  const std::optional<std::uint64_t> halfUp = scaledHalfUp(value, precision, decimals);
  if (!halfUp) return nullptr;
  return layoutFixed(p, *halfUp, !value.isZero() && value.negative, f);
}

// Any numeric field at `p` (room for kMostNumericFieldChars); returns the end.
char* writeNumberAt(char* p, const Unpacked& value, int precision, const Field& f) {
  if (f.kind != FieldKind::Numeric) raise(ErrorCode::TypeMismatch);
  if (char* end = writeFixed(p, value, precision, f)) return end;
  std::string text;
  writeNumberByDigits(text, value, precision, f);
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

void writeNumber(std::string& out, const Unpacked& value, int precision, const Field& f) {
  char buffer[kMostNumericFieldChars];
  out.append(buffer, static_cast<std::size_t>(writeNumberAt(buffer, value, precision, f) - buffer));
}

// Cents straight into a field of two decimals: the figure is |cents| itself,
// which is what rounding fromHundredths(cents) to two decimals gives for
// |cents| below 2^53 (the double is within 2^-56 of its size from cents / 100,
// far below a half cent, and its 19 digits round to the same two decimals).
constexpr std::uint64_t kCentsFieldLimit = std::uint64_t(1) << 53;

// What writeTextField writes at most.
std::size_t textFieldRoom(const Field& field, std::string_view text) {
  switch (field.kind) {
    case FieldKind::WholeText:
      return text.size();
    case FieldKind::FirstCharacter:
      return 1;
    case FieldKind::FixedText:
      return static_cast<std::size_t>(field.textWidth);
    case FieldKind::Numeric:
      break;
  }
  return 0;
}

void writeText(std::string& out, std::string_view text, const Field& f) {
  const std::size_t start = out.size();
  out.resize(start + textFieldRoom(f, text));  // nothing for a numeric field, which raises
  out.resize(static_cast<std::size_t>(writeTextField(out.data() + start, f, text) - out.data()));
}

}  // namespace

UsingTemplate::UsingTemplate(std::string_view text) {
  // The scan as a print request does it: literal characters are copied until
  // a field starts; a field too wide ends the scan, since formatting stops
  // with error 5 when it gets there.
  std::size_t pos = 0;
  Field field;
  std::size_t length = 0;
  auto literalsUpToField = [&] {
    while (pos < text.size()) {
      Scan scan = fieldAt(text, pos, field, length);
      if (scan == Scan::Field) return true;
      if (scan == Scan::TooWide) {
        tooWideAfterLast_ = true;
        return false;
      }
      pos = copyLiteral(literals_, text, pos);
    }
    return false;
  };
  bool found = literalsUpToField();
  leadingEnd_ = static_cast<std::uint32_t>(literals_.size());
  while (found) {
    pos += length;
    const Field current = field;
    const auto begin = static_cast<std::uint32_t>(literals_.size());
    found = literalsUpToField();
    pieces_.push_back({current, begin, static_cast<std::uint32_t>(literals_.size())});
  }
}

void UsingTemplate::formatInto(std::string& out, std::span<const TemplateItem> items) const {
  Request request(*this, out);
  for (const TemplateItem& item : items) request.item(item);
}

UsingTemplate::Request::Request(const UsingTemplate& tmpl, std::string& out) : t_(tmpl), out_(out) {
  out_.append(t_.literals_.data(), t_.leadingEnd_);
  if (t_.pieces_.empty()) raise(ErrorCode::IllegalFunctionCall);
}

const TemplateField& UsingTemplate::Request::nextField() {
  if (next_ == t_.pieces_.size()) {
    out_.append(t_.literals_.data(), t_.leadingEnd_);
    next_ = 0;
  }
  return t_.pieces_[next_].field;
}

void UsingTemplate::Request::endField() {
  const Piece& piece = t_.pieces_[next_++];
  out_.append(t_.literals_.data() + piece.literalBegin, piece.literalEnd - piece.literalBegin);
  if (next_ == t_.pieces_.size() && t_.tooWideAfterLast_) raise(ErrorCode::IllegalFunctionCall);
}

UsingTemplate::Request& UsingTemplate::Request::text(std::string_view text) {
  writeText(out_, text, nextField());
  endField();
  return *this;
}

UsingTemplate::Request& UsingTemplate::Request::number(Single value) {
  writeNumber(out_, NumberAccess::unpack(value), kSinglePrecision, nextField());
  endField();
  return *this;
}

UsingTemplate::Request& UsingTemplate::Request::number(Double value) {
  writeNumber(out_, NumberAccess::unpack(value), kDoublePrecision, nextField());
  endField();
  return *this;
}

UsingTemplate::Request& UsingTemplate::Request::number(std::int16_t value) {
  return number(Single::fromInteger(value));
}

UsingTemplate::Request& UsingTemplate::Request::item(const TemplateItem& item) {
  std::visit(
      [this](const auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
          text(v);
        } else {
          number(v);
        }
      },
      item);
  return *this;
}

char* writeTextField(char* at, const TemplateField& field, std::string_view text) {
  switch (field.kind) {
    case FieldKind::WholeText:
      return std::copy(text.begin(), text.end(), at);
    case FieldKind::FirstCharacter:
      *at = text.empty() ? ' ' : text[0];
      return at + 1;
    case FieldKind::FixedText: {
      const auto width = static_cast<std::size_t>(field.textWidth);
      const std::size_t shown = std::min(text.size(), width);
      at = std::copy_n(text.begin(), shown, at);
      return std::fill_n(at, width - shown, ' ');
    }
    case FieldKind::Numeric:
      break;
  }
  raise(ErrorCode::TypeMismatch);
}

char* writeNumericField(char* at, const TemplateField& field, Single value) {
  return writeNumberAt(at, NumberAccess::unpack(value), kSinglePrecision, field);
}

char* writeNumericField(char* at, const TemplateField& field, Double value) {
  return writeNumberAt(at, NumberAccess::unpack(value), kDoublePrecision, field);
}

char* writeCentsField(char* at, const TemplateField& field, std::int64_t cents) {
  if (field.kind != FieldKind::Numeric) raise(ErrorCode::TypeMismatch);
  const std::uint64_t magnitude =
      cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  if (!field.exponential && field.fractionPositions == 3 && magnitude < kCentsFieldLimit) {
    if (char* end = layoutFixed(at, magnitude, cents < 0, field)) return end;
  }
  return writeNumberAt(at, NumberAccess::unpack(Double::fromHundredths(cents)), kDoublePrecision,
                       field);
}

UsingTemplate::Request& UsingTemplate::Request::cents(std::int64_t cents) {
  char buffer[kMostNumericFieldChars];
  const char* end = writeCentsField(buffer, nextField(), cents);
  out_.append(buffer, static_cast<std::size_t>(end - buffer));
  endField();
  return *this;
}

void formatUsingInto(std::string& out, std::string_view tmpl, std::span<const TemplateItem> items) {
  UsingTemplate(tmpl).formatInto(out, items);
}

std::string formatUsing(std::string_view tmpl, std::span<const TemplateItem> items) {
  std::string out;
  formatUsingInto(out, tmpl, items);
  return out;
}

namespace {
template <class Number>
DecimalDigits digitsForFields(Number value, int precision, int count) {
  DigitBuffer d;
  unpackedToDigits(NumberAccess::unpack(value), precision, count, d);
  return {std::string(d.digits, static_cast<std::size_t>(d.length)), d.exponent, d.negative};
}
}  // namespace

DecimalDigits fieldDigits(Single value) { return digitsForFields(value, kSinglePrecision, 9); }
DecimalDigits fieldDigits(Double value) { return digitsForFields(value, kDoublePrecision, 19); }

}  // namespace vel

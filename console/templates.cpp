// The output template formatter. It works on the decimal digits of a value
// only; no arithmetic on the binary value itself.
#include "console/templates.hpp"

#include <algorithm>

#include "console/number_internal.hpp"
#include "console/run_error.hpp"

namespace vel {

namespace {

constexpr int kMaxFieldPositions = 24;

enum class FieldKind : std::uint8_t { Numeric, FixedText, WholeText, FirstCharacter };

struct Field {
  FieldKind kind = FieldKind::Numeric;
  std::size_t length = 0;  // template characters the field takes
  int integerPositions = 0;
  int fractionPositions = 0;  // the point and the decimals; 0 without a point
  int textWidth = 0;          // fixed text field
  bool grouping = false;
  bool dollar = false;
  bool asteriskFill = false;
  bool signShown = false;  // leading "+"
  bool signAfter = false;  // trailing "-" or "+"
  bool plusAfter = false;  // trailing "+"
  bool exponential = false;
};

char at(std::string_view t, std::size_t i) { return i < t.size() ? t[i] : '\0'; }

// Recognises a field starting at `pos`. Raises error 5 for a numeric field
// wider than 24 positions.
bool fieldAt(std::string_view t, std::size_t pos, Field& f) {
  f = Field{};
  char c = t[pos];
  if (c == '!' || c == '&') {
    f.kind = c == '!' ? FieldKind::FirstCharacter : FieldKind::WholeText;
    f.length = 1;
    return true;
  }
  if (c == '\\') {
    std::size_t end = pos + 1;
    while (at(t, end) == ' ') ++end;
    if (at(t, end) != '\\') return false;
    f.kind = FieldKind::FixedText;
    f.textWidth = static_cast<int>(end - pos) + 1;
    f.length = end - pos + 1;
    return true;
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
    return false;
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
  if (f.integerPositions + f.fractionPositions > kMaxFieldPositions) {
    raise(ErrorCode::IllegalFunctionCall);
  }
  f.length = i - pos;
  return true;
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

void writeNumber(std::string& out, const Unpacked& value, int precision, const Field& f) {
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

void writeText(std::string& out, const std::string& text, const Field& f) {
  switch (f.kind) {
    case FieldKind::WholeText:
      out += text;
      break;
    case FieldKind::FirstCharacter:
      out += text.empty() ? ' ' : text[0];
      break;
    case FieldKind::FixedText: {
      auto width = static_cast<std::size_t>(f.textWidth);
      out.append(text, 0, std::min(width, text.size()));
      if (text.size() < width) out.append(width - text.size(), ' ');
      break;
    }
    case FieldKind::Numeric:
      break;
  }
}

void writeItem(std::string& out, const TemplateItem& item, const Field& f) {
  bool isText = std::holds_alternative<std::string>(item);
  if (isText != (f.kind != FieldKind::Numeric)) raise(ErrorCode::TypeMismatch);
  if (isText) {
    writeText(out, std::get<std::string>(item), f);
  } else if (auto s = std::get_if<Single>(&item)) {
    writeNumber(out, NumberAccess::unpack(*s), kSinglePrecision, f);
  } else if (auto dv = std::get_if<Double>(&item)) {
    writeNumber(out, NumberAccess::unpack(*dv), kDoublePrecision, f);
  } else {
    Single s16 = Single::fromInteger(std::get<std::int16_t>(item));
    writeNumber(out, NumberAccess::unpack(s16), kSinglePrecision, f);
  }
}

}  // namespace

void formatUsingInto(std::string& out, std::string_view tmpl, std::span<const TemplateItem> items) {
  std::size_t pos = 0;
  Field field;
  // Literal text up to the next field or the end; true when a field starts.
  auto copyUpToField = [&] {
    while (pos < tmpl.size()) {
      if (fieldAt(tmpl, pos, field)) return true;
      pos = copyLiteral(out, tmpl, pos);
    }
    return false;
  };
  // The scan copies the literal text as it goes, so a template without a
  // field has written all of it by the time the missing field is known.
  if (!copyUpToField()) raise(ErrorCode::IllegalFunctionCall);
  if (items.empty()) return;
  for (const TemplateItem& item : items) {
    if (pos == tmpl.size()) {
      pos = 0;
      copyUpToField();
    }
    pos += field.length;
    writeItem(out, item, field);
    copyUpToField();
  }
}

std::string formatUsing(std::string_view tmpl, std::span<const TemplateItem> items) {
  std::string out;
  formatUsingInto(out, tmpl, items);
  return out;
}

}  // namespace vel

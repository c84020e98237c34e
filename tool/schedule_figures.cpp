#include "tool/schedule_figures.hpp"

#include "console/run_error.hpp"
#include "console/templates.hpp"
#include "platform/screen.hpp"

namespace vel::tool {

namespace {

// Wide enough for every amount, without grouping: the digits and rounding
// of the schedule's "#,###,###.##" fields.
const UsingTemplate& amountField() {
  static const UsingTemplate field("#####################.##");
  return field;
}

// The field's text without its padding; error 6 when the value overflows it.
template <class Number>
void appendField(std::string& out, const UsingTemplate& field, Number value) {
  thread_local std::string text;
  text.clear();
  UsingTemplate::Request(field, text).number(value);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos || text[first] == '%') raise(ErrorCode::Overflow);
  out.append(text, first);
}

// "1.234568E+07" and the like written out positionally.
std::string positional(std::string_view plain) {
  const std::size_t e = plain.find_first_of("ED");
  if (e == std::string_view::npos) return std::string(plain);
  std::string sign;
  std::string_view mantissa = plain.substr(0, e);
  if (!mantissa.empty() && mantissa[0] == '-') {
    sign = "-";
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  const int exponent = std::stoi(std::string(plain.substr(e + 1)));
  const int point = 1 + exponent;  // digits before the point
  const int count = static_cast<int>(digits.size());
  if (point <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  if (point >= count)
    return sign + digits + std::string(static_cast<std::size_t>(point - count), '0');
  return sign + digits.substr(0, static_cast<std::size_t>(point)) + "." +
         digits.substr(static_cast<std::size_t>(point));
}

std::string zeroPadded(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

std::string yearText(Single year) {
  std::string text = zeroPadded(wholeFigure(year, 5), 4);
  return text.size() > 4 ? "+" + text : text;
}

}  // namespace

void appendAmount(std::string& out, Double amount) { appendField(out, amountField(), amount); }

std::string amountText(Double amount) {
  std::string out;
  appendAmount(out, amount);
  return out;
}

std::string plainFigure(Single value) {
  std::string text = plainNumberText(value);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  text = positional(text);
  if (text.compare(0, 1, ".") == 0) text.insert(0, "0");
  if (text.compare(0, 2, "-.") == 0) text.insert(1, "0");
  return text;
}

std::string wholeFigure(Single value, int width) {
  const UsingTemplate field(std::string(static_cast<std::size_t>(width), '#'));
  std::string out;
  appendField(out, field, value);
  return out;
}

std::string scheduleDate(int month, Single day, Single year) {
  std::string out;
  ScheduleDates(day).append(out, month, year);
  return out;
}

ScheduleDates::ScheduleDates(Single day) : day_(zeroPadded(wholeFigure(day, 2), 2)) {}

void ScheduleDates::append(std::string& out, int month, Single year) {
  if (yearText_.empty() || year != year_) {
    year_ = year;
    yearText_ = yearText(year);
  }
  out += yearText_;
  out += '-';
  out += static_cast<char>('0' + month / 10);
  out += static_cast<char>('0' + month % 10);
  out += '-';
  out += day_;
}

std::string pcTextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto ch = static_cast<unsigned char>(c);
    if (ch < 0x80 && ch >= 0x20 && ch != 0x7F)
      out += c;
    else
      out += platform::pcToUtf8(ch);
  }
  return out;
}

std::optional<std::string> utf8ToPcText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are not UTF-8.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return std::nullopt;
    if (cp < 0x20 || cp == 0x7F) return std::nullopt;
    const int pc = platform::unicodeToPc(cp);
    if (pc < 0) return std::nullopt;
    out += static_cast<char>(pc);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace vel::tool

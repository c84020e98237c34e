// A template scanned once and used for many requests: the same text as a
// request with the template's text, items given one call at a time, and
// numeric fields of every shape against a reference layout worked from the
// value's decimal digits, on random values.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/run_error.hpp"
#include "console/templates.hpp"
#include "support/numbers.hpp"

namespace vel {
namespace {

using testing::dbl;
using testing::errorOf;

const char* const kRow =
    "     \\ \\ ##& ####  ### #,###,###.## #,###,###.## #,###,###.##  #,###,###.##";

TEST(UsingTemplate, OneTemplateFormatsManyRequests) {
  const UsingTemplate row(kRow);
  const std::vector<std::vector<TemplateItem>> requests{
      {std::string("FEB"), Single::fromInteger(1), std::string(","), Single::fromInteger(1985),
       std::int16_t(1), dbl("788.49"), dbl("100"), dbl("888.49"), dbl("9211.51")},
      {std::string("JANUARY"), parseNumber("15.5", NumberKind::Single).single, std::string(","),
       Single::fromInteger(1986), std::int16_t(360), dbl("12345678.9"), dbl("0.004"), dbl("-0.125"),
       dbl("0")},
      {std::string("MAR")},  // up to the day field
      {}};
  for (const auto& items : requests) {
    std::string out = "before:";
    row.formatInto(out, items);
    EXPECT_EQ(out, "before:" + formatUsing(kRow, items));
  }
  EXPECT_EQ(formatUsing(kRow, requests[0]),
            "     FEB  1, 1985    1       788.49       100.00       888.49      9,211.51");
  EXPECT_EQ(formatUsing(kRow, requests[1]),
            "     JAN 16, 1986  360 %12,345,678.90         0.00        -0.13          0.00");
}

TEST(UsingTemplate, ItemsOneCallAtATime) {
  const UsingTemplate tmpl("<##.##> [&] ###");
  std::string out;
  UsingTemplate::Request(tmpl, out).number(dbl("1.5")).text("AB").number(std::int16_t(7));
  const std::vector<TemplateItem> items{dbl("1.5"), std::string("AB"), std::int16_t(7)};
  EXPECT_EQ(out, formatUsing("<##.##> [&] ###", items));
  // Past the last field the template starts again with its leading text.
  out.clear();
  UsingTemplate::Request(tmpl, out)
      .number(parseNumber("2", NumberKind::Single).single)
      .text("")
      .number(dbl("3"))
      .number(dbl("4"));
  EXPECT_EQ(out, "< 2.00> []   3< 4.00> [");
  // No item at all: the leading text only.
  out.clear();
  UsingTemplate::Request(tmpl, out);
  EXPECT_EQ(out, "<");
}

TEST(UsingTemplate, ErrorsComeWhereTheScanMeetsThem) {
  // A field too wide after a usable one: the first item and the text up to it
  // are written, then error 5.
  const UsingTemplate wide("A## B#########################");
  std::string out;
  EXPECT_EQ(errorOf([&] { UsingTemplate::Request(wide, out).number(dbl("1")); }), 5);
  EXPECT_EQ(out, "A 1 B");
  out.clear();
  EXPECT_EQ(errorOf([&] { UsingTemplate::Request(wide, out); }), 0);  // no item reaches it
  EXPECT_EQ(out, "A");
  // A template without a usable field writes its text and raises 5.
  out.clear();
  EXPECT_EQ(errorOf([&] { UsingTemplate::Request(UsingTemplate("X_#Y"), out); }), 5);
  EXPECT_EQ(out, "X#Y");
  // The other kind of item: error 13 after what came before.
  out.clear();
  const UsingTemplate two("<##>!");
  EXPECT_EQ(errorOf([&] { UsingTemplate::Request(two, out).number(dbl("7")).number(dbl("8")); }),
            13);
  EXPECT_EQ(out, "< 7>");
  out.clear();
  EXPECT_EQ(errorOf([&] { UsingTemplate::Request(two, out).text("X"); }), 13);
  EXPECT_EQ(out, "<");
}

// --- A reference layout of numeric fields -----------------------------------

struct FieldSpec {
  int start;  // 0 "#", 1 "$$", 2 "**", 3 "**$", 4 no integer part (".#")
  bool signShown;
  std::string run;  // further "#" and "," of the integer part
  int fraction;     // 0: no point; else the point and fraction - 1 decimals
  char trailing;    // 0, '-' or '+'
};

std::string text(const FieldSpec& f) {
  static const char* const kStarts[] = {"#", "$$", "**", "**$", ""};
  std::string t = f.signShown ? "+" : "";
  t += kStarts[f.start];
  t += f.run;
  if (f.fraction > 0) t += "." + std::string(static_cast<std::size_t>(f.fraction - 1), '#');
  if (f.trailing != 0) t += f.trailing;
  return t;
}

// Adds one to the decimal digits of `digits` (a carry may lengthen it).
void increment(std::string& digits) {
  int i = static_cast<int>(digits.size()) - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i < 0) {
    digits.insert(digits.begin(), '1');
  } else {
    ++digits[i];
  }
}

// The field's text for a value given by its decimal digits: rounded half up
// at the last decimal, padded in front, the sign, the dollar, the grouped
// integer digits, the decimals, a sign after. Nothing for a figure so far too
// wide that it goes exponential.
std::optional<std::string> reference(const FieldSpec& f, const DecimalDigits& value) {
  static const int kStartPositions[] = {1, 2, 2, 3, 0};
  const int integerPositions =
      (f.signShown ? 1 : 0) + kStartPositions[f.start] + static_cast<int>(f.run.size());
  const bool grouping = f.run.find(',') != std::string::npos;
  const bool dollar = f.start == 1 || f.start == 3;
  const bool asterisks = f.start == 2 || f.start == 3;
  const int decimals = std::max(f.fraction - 1, 0);
  const bool negative = value.negative;
  // The unrounded value as integer and fraction digits.
  std::string whole, fraction;
  if (value.digits != "0") {
    const int length = static_cast<int>(value.digits.size());
    if (value.exponent >= 0) {
      whole = value.digits + std::string(static_cast<std::size_t>(value.exponent), '0');
    } else if (length > -value.exponent) {
      whole = value.digits.substr(0, static_cast<std::size_t>(length + value.exponent));
      fraction = value.digits.substr(static_cast<std::size_t>(length + value.exponent));
    } else {
      fraction =
          std::string(static_cast<std::size_t>(-value.exponent - length), '0') + value.digits;
    }
  }
  if (static_cast<int>(fraction.size()) > decimals) {
    const bool up = fraction[static_cast<std::size_t>(decimals)] >= '5';
    fraction.resize(static_cast<std::size_t>(decimals));
    if (up) {
      std::string all = whole + fraction;
      increment(all);
      whole = all.substr(0, all.size() - fraction.size());
      fraction = all.substr(whole.size());
    }
  }
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  whole.erase(0, whole.find_first_not_of('0') == std::string::npos ? whole.size()
                                                                   : whole.find_first_not_of('0'));
  // A field without a point shows a 0 in the units for a value below 1.
  if (whole.empty() && f.fraction == 0) whole = "0";
  const int n = static_cast<int>(whole.size());
  const bool signAfter = f.trailing != 0;
  const bool signFront = !signAfter && (negative || f.signShown);
  const int integerChars = grouping && n > 0 ? n + (n - 1) / 3 : n;
  const int excess = integerChars + (dollar ? 1 : 0) + (signFront ? 1 : 0) - integerPositions;
  if (excess > 4) return std::nullopt;
  int padding = excess > 0 ? 0 : -excess;
  const bool leadingZero = n == 0 && padding > 0;
  if (leadingZero) --padding;
  std::string out = excess > 0 ? "%" : "";
  out += std::string(static_cast<std::size_t>(padding), asterisks ? '*' : ' ');
  if (signFront) out += negative ? '-' : '+';
  if (dollar) out += '$';
  if (leadingZero) out += '0';
  for (int k = 0; k < n; ++k) {
    if (grouping && k > 0 && (n - k) % 3 == 0) out += ',';
    out += whole[static_cast<std::size_t>(k)];
  }
  if (f.fraction > 0) out += "." + fraction;
  if (signAfter) out += negative ? '-' : (f.trailing == '+' ? '+' : ' ');
  return out;
}

FieldSpec randomField(std::mt19937_64& rng) {
  FieldSpec f;
  f.start = static_cast<int>(rng() % 5);
  f.signShown = rng() % 5 == 0;
  f.run.clear();
  if (f.start != 4) {
    const int length = static_cast<int>(rng() % 10);
    const bool grouping = rng() % 2 == 0;
    for (int k = 0; k < length; ++k) f.run += grouping && rng() % 4 == 0 ? ',' : '#';
  }
  f.fraction = f.start == 4 ? 2 + static_cast<int>(rng() % 6)
                            : (rng() % 3 == 0 ? 0 : 1 + static_cast<int>(rng() % 7));
  const int trailing = f.signShown ? 0 : static_cast<int>(rng() % 6);
  f.trailing = trailing == 1 ? '-' : (trailing == 2 ? '+' : 0);
  return f;
}

// Money-like values, values a few units of the last place from a half that
// decides the rounding, and values of every size.
TemplateItem randomValue(std::mt19937_64& rng) {
  const int kind = static_cast<int>(rng() % 6);
  std::string digits = std::to_string(rng() % 100000000000ull >> (rng() % 36));
  const int point = static_cast<int>(rng() % 9);
  if (kind <= 1) digits += '5';  // a half at some decimal
  std::string text =
      digits.size() > static_cast<std::size_t>(point)
          ? digits.substr(0, digits.size() - point) + "." + digits.substr(digits.size() - point)
          : "." + std::string(point - digits.size(), '0') + digits;
  if (rng() % 4 == 0) text = "-" + text;
  if (kind == 5) {
    return static_cast<std::int16_t>(rng());
  }
  if (kind == 4) {
    return parseNumber(text, NumberKind::Single).single;
  }
  Double v = parseNumber(text, NumberKind::Double).dbl;
  if (kind == 1 && !v.isZero()) {
    // A few units of the last place either side.
    std::array<std::uint8_t, 8> bytes = v.toBytes();
    const int step = static_cast<int>(rng() % 9) - 4;
    std::uint64_t m = 0;
    for (int k = 0; k < 7; ++k) m |= std::uint64_t(bytes[k]) << (8 * k);
    const std::uint64_t sign = m & (std::uint64_t(1) << 55);
    m = ((m & ~sign) + static_cast<std::uint64_t>(step)) & ((std::uint64_t(1) << 55) - 1);
    m |= sign;
    for (int k = 0; k < 7; ++k) bytes[k] = static_cast<std::uint8_t>(m >> (8 * k));
    v = Double::fromBytes(bytes);
  }
  return v;
}

DecimalDigits digitsOf(const TemplateItem& item) {
  if (auto d = std::get_if<Double>(&item)) return fieldDigits(*d);
  if (auto s = std::get_if<Single>(&item)) return fieldDigits(*s);
  return fieldDigits(Single::fromInteger(std::get<std::int16_t>(item)));
}

TEST(UsingTemplate, NumericFieldsMatchTheReferenceLayout) {
  std::mt19937_64 rng(20240613);
  int compared = 0;
  for (int k = 0; k < 100000; ++k) {
    const FieldSpec field = randomField(rng);
    const TemplateItem value = randomValue(rng);
    const std::optional<std::string> expected = reference(field, digitsOf(value));
    if (!expected) continue;
    const std::string tmpl = "[" + text(field) + "]";
    const TemplateItem items[] = {value};
    ASSERT_EQ(formatUsing(tmpl, items), "[" + *expected + "]") << tmpl;
    ++compared;
  }
  EXPECT_GT(compared, 80000) << "most figures fit their fields without an exponent";
}

TEST(UsingTemplate, SeveralFieldsAndReuseMatchTheReference) {
  std::mt19937_64 rng(20240614);
  const char* const kLiterals[] = {"", " ", "X", " = ", "<", "> ", ":/"};
  for (int k = 0; k < 20000; ++k) {
    const int fieldCount = 1 + static_cast<int>(rng() % 3);
    std::vector<FieldSpec> fields;
    std::vector<std::string> literals{kLiterals[rng() % 7]};
    std::string tmpl = literals[0];
    for (int f = 0; f < fieldCount; ++f) {
      fields.push_back(randomField(rng));
      // A literal after a field: never one that could extend it.
      literals.push_back(std::string("|") + kLiterals[rng() % 7]);
      tmpl += text(fields.back()) + literals.back();
    }
    std::vector<TemplateItem> items;
    std::string expected = literals[0];
    bool exponential = false;
    const int itemCount = static_cast<int>(rng() % 6);
    for (int i = 0; i < itemCount; ++i) {
      const int f = i % fieldCount;
      if (i > 0 && f == 0) expected += literals[0];
      items.push_back(randomValue(rng));
      std::optional<std::string> shown = reference(fields[f], digitsOf(items.back()));
      exponential |= !shown;
      expected += shown.value_or("") + literals[static_cast<std::size_t>(f + 1)];
    }
    if (exponential) continue;
    ASSERT_EQ(formatUsing(tmpl, items), expected) << tmpl;
  }
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

// Cents handed straight to a field write what the double of those cents
// writes, in every field shape (those without two decimals take the double),
// at every power of ten where the digit count changes and at random.
TEST(UsingTemplate, CentsWriteWhatTheirDoubleWrites) {
  const char* const fields[] = {"#,###,###.##",  "$$,###,###.##", "##.##",    "#.##",     ".##",
                                "-#,###,###.##", "##,###.##-",    "+##.##",   "**$##.##", "#.###",
                                "####",          "##.#",          "##.##^^^^"};
  std::vector<std::int64_t> cents{0,
                                  1,
                                  -1,
                                  5,
                                  -5,
                                  99,
                                  -99,
                                  100,
                                  999999999,
                                  -999999999,
                                  std::int64_t(1) << 40,
                                  (std::int64_t(1) << 53) - 1,
                                  -(std::int64_t(1) << 53) + 1,
                                  std::int64_t(1) << 54};
  for (std::uint64_t p = 10; p <= 1000000000000000000ull; p *= 10) {
    for (std::uint64_t v : {p - 1, p, p + 1}) {
      cents.push_back(static_cast<std::int64_t>(v));
      cents.push_back(-static_cast<std::int64_t>(v));
    }
  }
  std::mt19937_64 rng(4);
  for (int i = 0; i < 2000; ++i) cents.push_back(static_cast<std::int64_t>(rng() >> (rng() % 64)));
  for (const char* field : fields) {
    const UsingTemplate t(std::string("<") + field + ">");
    for (std::int64_t c : cents) {
      if (c >= std::int64_t(1) << 55 || c <= -(std::int64_t(1) << 55)) continue;
      std::string fromCents, fromDouble;
      UsingTemplate::Request(t, fromCents).cents(c);
      UsingTemplate::Request(t, fromDouble).number(Double::fromHundredths(c));
      ASSERT_EQ(fromCents, fromDouble) << field << " " << c;
      char at[kMostNumericFieldChars];
      const std::string written(at, writeCentsField(at, t.field(0), c));
      ASSERT_EQ(std::string(t.leadingText()) + written + std::string(t.textAfter(0)), fromCents);
    }
  }
  EXPECT_EQ(errorOf([] {
              std::string out;
              UsingTemplate::Request(UsingTemplate("&"), out).cents(1);
            }),
            13);
}

}  // namespace
}  // namespace vel

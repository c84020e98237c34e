// Output templates: every field kind, the overflow marker, reuse of the
// template and its errors, as exact strings.
#include "console/templates.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "console/run_error.hpp"
#include "support/numbers.hpp"

namespace vel {
namespace {

using testing::dbl;
using testing::sgl;

// Compares formatted text with exact strings, mostly from tables of one template and one item. The
// two helpers take their items as a vector so that a test can write a braced list, and errorOf
// gives the number of the error raised, or 0 when there is none. The tests about partial output
// call formatUsingInto instead, because it appends to the caller's string and what it wrote before
// throwing can still be read there.
std::string format(std::string_view tmpl, std::vector<TemplateItem> items) {
  return formatUsing(tmpl, items);
}

int errorOf(std::string_view tmpl, std::vector<TemplateItem> items) {
  return testing::errorOf([&] { formatUsing(tmpl, items); });
}

// The item's type matters as well as its value: 1E10 in "##.##" shows a D exponent as a Double and
// an E exponent as a Single.
struct Case {
  const char* tmpl;
  TemplateItem value;
  const char* expected;
};

// "$$" counts as two positions, one for the dollar and one for a digit. "$$,###,###.##" is thus 13
// wide: 1234567.891 just fits, while 12345678.90 needs 14 and is written whole behind a "%".
// "#.##" gives up its leading 0 to make room for a minus, so -0.125 becomes "-.13", but "##.##"
// has room for "-0.13". Halves round away from zero.
TEST(Templates, NumericFields) {
  const Case cases[] = {
      {"$$,###,###.##", dbl("1234567.891"), "$1,234,567.89"},
      {"$$,###,###.##", dbl("500"), "      $500.00"},
      {"$$,###,###.##", dbl("0"), "        $0.00"},
      {"$$,###,###.##", dbl("12345678.90"), "%$12,345,678.90"},
      {"ALL PAYMENTS =$$,###,###.##", dbl("99999999.99"), "ALL PAYMENTS =%$99,999,999.99"},
      {"-#,###,###.##", dbl("2500"), "-    2,500.00"},
      {"<##,###.##>", dbl("-1234.5"), "<-1,234.50>"},
      {"<##,###.##>", dbl("1234.5"), "< 1,234.50>"},
      {"$$###,.##", dbl("1234.5"), "$1,234.50"},
      {"$$#,###.##", dbl("99.999"), "   $100.00"},
      {"##.### %", sgl("12.5"), "12.500 %"},
      {"###.### %", sgl("0"), "  0.000 %"},
      {"###.##", sgl("7.5"), "  7.50"},
      {"##.##", dbl("0.5"), " 0.50"},
      {"##.##", dbl("-0.004"), "-0.00"},
      {"###", dbl("1200"), "%1200"},
      {"####", dbl("360"), " 360"},
      {"###.##", dbl("99999"), "%99999.00"},
      {"THE SUM OF:$$#,###.## AS AN INTEREST ADJUSTMENT ", dbl("12.3"),
       "THE SUM OF:    $12.30 AS AN INTEREST ADJUSTMENT "},
      {", ####", dbl("1986"), ", 1986"},
      {"$$,###,###.##", dbl("10000000"), "%$10,000,000.00"},
      {"#.##", dbl("0.125"), "0.13"},
      {"##.##", dbl("-0.125"), "-0.13"},
      {"#.##", dbl("-0.125"), "-.13"},
      {"#", dbl("-5"), "%-5"},
      {".##", dbl("0.5"), ".50"},
      {"#.##", dbl("0.5"), "0.50"},
      {"#.##", dbl("1.005"), "1.01"},
      {"#.##", Double::fromNative(1.005), "1.00"},  // the 53-bit reading lies below
      {"##.##", dbl("9.995"), "10.00"},             // stored just above 9.995
      {"##", dbl("0"), " 0"},
      {"####", std::int16_t(-12), " -12"},
      {"#,###,###.##", dbl("1000000"), "1,000,000.00"},
      {"#,###,###.##", dbl("-999.995"), "   -1,000.00"},
      {"##.##", dbl("1E10"), "%1.00D+10"},
      {"##.##", sgl("1E10"), "%1.00E+10"},
      // Asterisk fill, floating dollar, shown and trailing signs.
      {"**#,###.##", dbl("12.5"), "*****12.50"},
      {"**$##.##", dbl("5"), "***$5.00"},
      {"+##.##", dbl("5"), " +5.00"},
      {"+##.##", dbl("-5"), " -5.00"},
      {"##.##-", dbl("-5"), " 5.00-"},
      {"##.##-", dbl("5"), " 5.00 "},
      {"##.##+", dbl("5"), " 5.00+"},
      {"+##.##-", dbl("5"), " +5.00-"},
      {"##.##^^^^", dbl("12345"), " 1.23D+04"},
      {"##.##^^^^", dbl("-0.00012345"), "-1.23D-04"},
      {"+#.#^^^^", sgl("0"), "+0.0E+00"},
      {"$$#.##^^^^", dbl("9.996"), " $1.00D+01"},
      // Literal characters: escapes, lone "$" and "*", "-" before a field.
      {"_##", dbl("5"), "#5"},
      {"$# *#", dbl("5"), "$5 *"},
      {"X=###.##", dbl("-1.5"), "X= -1.50"},
  };
  // Exponent fields keep a position for the sign, so "##.##^^^^" shows 12345 with one digit before
  // the point, as " 1.23D+04". Rounding can raise the exponent: 9.996 becomes 1.00D+01. A "-" in
  // front of a field is literal text and is written for positive values too.
  for (const auto& c : cases) EXPECT_EQ(format(c.tmpl, {c.value}), c.expected) << c.tmpl;
}

TEST(Templates, TextFields) {
  const Case cases[] = {
      {"SAVING OF THE FILE <&> HAS BEEN COMPLETED.", std::string("LOAN1"),
       "SAVING OF THE FILE <LOAN1> HAS BEEN COMPLETED."},
      {"[\\ \\]", std::string("JANUARY"), "[JAN]"},
      {"[\\ \\]", std::string("J"), "[J  ]"},
      {"[\\\\]", std::string("ABC"), "[AB]"},
      {"[!]", std::string("MONTHLY"), "[M]"},
      {"[!]", std::string(""), "[ ]"},
      {"[&]", std::string(""), "[]"},
      {"\\ X\\&", std::string("Q"), "\\ X\\Q"},  // not closed by blanks only: literal
  };
  for (const auto& c : cases) EXPECT_EQ(format(c.tmpl, {c.value}), c.expected) << c.tmpl;
}

TEST(Templates, ItemsAndFieldsInSequence) {
  EXPECT_EQ(format("  AND#### & PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.",
                   {dbl("360"), std::string("MONTHLY")}),
            "  AND 360 MONTHLY PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.");
  // Fewer items: up to the first field that gets none.
  EXPECT_EQ(format("A## B## C", {dbl("1")}), "A 1 B");
  // More items: the template starts again with its leading literal text.
  EXPECT_EQ(format("A## B##", {dbl("1"), dbl("2"), dbl("3")}), "A 1 B 2A 3 B");
  // With no literal text in the template the three results follow each other directly, each 12
  // wide.
  EXPECT_EQ(format("#,###,###.##", {dbl("1"), dbl("22.5"), dbl("-3")}),
            "        1.00       22.50       -3.00");
  EXPECT_EQ(format("TOTAL: ### END", {}), "TOTAL: ");
}

// The limit of 24 positions includes the point: 12 digits on either side of it make 25 and fail.
// "_#" has no field, because the underscore turns its only "#" into a literal. An item of the
// wrong kind gives 13.
TEST(Templates, Errors) {
  EXPECT_EQ(errorOf("", {dbl("1")}), 5);
  EXPECT_EQ(errorOf("NO FIELDS HERE", {dbl("1")}), 5);
  EXPECT_EQ(errorOf("_#", {dbl("1")}), 5);
  EXPECT_EQ(errorOf("#########################", {dbl("1")}), 5);  // 25 positions
  EXPECT_EQ(errorOf("########################", {dbl("1")}), 0);   // 24 positions
  EXPECT_EQ(errorOf("############.############", {dbl("1")}), 5);
  EXPECT_EQ(errorOf("###", {std::string("X")}), 13);
  EXPECT_EQ(errorOf("&", {dbl("1")}), 13);
  EXPECT_EQ(errorOf("!", {std::int16_t(1)}), 13);
  // What came before the mismatching item stays written.
  std::string out;
  // The 7 fills the only field, giving "< 7>". The text item starts the template again, so the
  // second "<" is written before the mismatch is met.
  std::vector<TemplateItem> items{dbl("7"), std::string("X")};
  EXPECT_THROW(formatUsingInto(out, "<##>", items), RunError);
  EXPECT_EQ(out, "< 7><");
}

TEST(Templates, ATemplateWithoutAFieldWritesItsTextBeforeTheError) {
  // The scan copies literal text until it finds a field, so a template with
  // none is written out whole before error 5 is known.
  const struct {
    const char* tmpl;
    const char* written;
  } cases[] = {{"NO FIELDS HERE", "NO FIELDS HERE"}, {"_#_&", "#&"}, {"", ""}};
  for (const auto& c : cases) {
    std::string out;
    // Two items, so that a template started again for each item would show its text twice.
    const std::vector<TemplateItem> items{dbl("1"), dbl("2")};
    try {
      formatUsingInto(out, c.tmpl, items);
      ADD_FAILURE() << c.tmpl;
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), 5) << c.tmpl;
    }
    EXPECT_EQ(out, c.written) << "written once, not once per item: " << c.tmpl;
  }
}

}  // namespace
}  // namespace vel

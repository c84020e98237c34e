// Text operations and 16-bit integer arithmetic with their error cases.
#include "console/text.hpp"

#include <gtest/gtest.h>

#include "console/run_error.hpp"
#include "support/numbers.hpp"

namespace vel {
namespace {

using testing::errorOf;

// Pins the results and limits of the text functions and of 16-bit arithmetic. A bad argument
// raises error 5, a result out of range 6 and a zero divisor 11.
TEST(TextOperations, Results) {
  EXPECT_EQ(leftPart("VELLANTORO", 4), "VELL");
  EXPECT_EQ(leftPart("ABC", 10), "ABC");
  EXPECT_EQ(leftPart("ABC", 0), "");
  EXPECT_EQ(character(205), std::string(1, static_cast<char>(205)));
  EXPECT_EQ(character(0), std::string(1, '\0'));
  EXPECT_EQ(blanks(3), "   ");
  EXPECT_EQ(blanks(0), "");
  // Positions count from 1, so TH in MONTHLY is at 4, and 0 means not found. An empty pattern is
  // found at 1, except in an empty text.
  struct Pos {
    const char* text;
    const char* pattern;
    int at;
  } positions[] = {{"MONTHLY", "TH", 4}, {"MONTHLY", "X", 0}, {"", "A", 0},
                   {"ABC", "", 1},       {"", "", 0},         {"ABAB", "AB", 1}};
  for (const Pos& p : positions)
    EXPECT_EQ(position(p.text, p.pattern), p.at) << p.text << "/" << p.pattern;
  // Characters compare as unsigned bytes: \xCD is 205 and sorts after z (122), where a signed char
  // would make it negative.
  struct Cmp {
    const char* a;
    const char* b;
    int sign;
  } compares[] = {{"A", "B", -1}, {"AB", "A", 1}, {"A", "A", 0},
                  {"a", "A", 1},  {"", "A", -1},  {"\xCD", "z", 1}};
  for (const Cmp& c : compares) EXPECT_EQ(compareTexts(c.a, c.b), c.sign) << c.a << "/" << c.b;
}

TEST(TextOperations, ErrorCases) {
  EXPECT_EQ(errorOf([] { leftPart("A", -1); }), 5);
  EXPECT_EQ(errorOf([] { character(256); }), 5);
  EXPECT_EQ(errorOf([] { character(-1); }), 5);
  EXPECT_EQ(errorOf([] { blanks(-1); }), 5);
}

// Division drops the fraction towards zero, so -7 / 2 is -3. -32768 / -1 overflows because 32768
// does not fit.
TEST(IntegerArithmetic, RangeAndDivision) {
  EXPECT_EQ(addIntegers(32766, 1), 32767);
  EXPECT_EQ(subtractIntegers(-32767, 1), -32768);
  EXPECT_EQ(multiplyIntegers(-128, 256), -32768);
  EXPECT_EQ(divideIntegers(-7, 2), -3);
  EXPECT_EQ(errorOf([] { addIntegers(32767, 1); }), 6);
  EXPECT_EQ(errorOf([] { subtractIntegers(-32768, 1); }), 6);
  EXPECT_EQ(errorOf([] { multiplyIntegers(256, 128); }), 6);
  EXPECT_EQ(errorOf([] { divideIntegers(-32768, -1); }), 6);
  EXPECT_EQ(errorOf([] { divideIntegers(1, 0); }), 11);
}

}  // namespace
}  // namespace vel

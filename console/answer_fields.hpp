// A typed answer split into its fields as the line input reads it: texts
// (quoted, or up to the next comma) and numbers (blanks around them), the
// fields separated by commas and nothing after the last one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/numbers.hpp"

namespace vel {

enum class FieldKind : std::uint8_t { Text, Integer, Single, Double };

// One converted field of an accepted answer.
struct FieldValue {
  std::string text;
  std::int16_t integer = 0;
  Single single;
  Double dbl;
};

// Ok; Redo: the line does not hold the fields ("?Redo from start"); Overflow:
// a number beyond the range of its kind.
enum class FieldSplit : std::uint8_t { Ok, Redo, Overflow };

// Splits `line` into fields of `kinds`, into `out`. An empty number field
// reads as 0.
FieldSplit splitFields(std::string_view line, const std::vector<FieldKind>& kinds,
                       std::vector<FieldValue>& out);

}  // namespace vel

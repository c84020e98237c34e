// Fuzz target for the template formatter: arbitrary templates and items of
// every kind. Only errors 5 and 13 may be raised, and the text stays within
// what the template and the items can produce.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/run_error.hpp"
#include "console/templates.hpp"
#include "fuzz/fuzz_check.hpp"

// Input: one byte giving the item count (low 3 bits) and kinds, then for
// each item its bytes (8 for a double, 4 for a single, 2 for an integer, a
// length byte and the text for a string), then the template.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t pos = 1;
  std::size_t count = data[0] & 7;
  std::vector<vel::TemplateItem> items;
  std::size_t longestText = 0;
  auto take = [&](std::size_t n) {
    const std::uint8_t* p = data + pos;
    pos += n;
    return p;
  };
  for (std::size_t k = 0; k < count; ++k) {
    int kind = ((data[0] >> 3) + static_cast<int>(k)) & 3;
    if (kind == 0 && pos + 8 <= size) {
      std::array<std::uint8_t, 8> b;
      std::memcpy(b.data(), take(8), 8);
      items.emplace_back(vel::Double::fromBytes(b));
    } else if (kind == 1 && pos + 4 <= size) {
      std::array<std::uint8_t, 4> b;
      std::memcpy(b.data(), take(4), 4);
      items.emplace_back(vel::Single::fromBytes(b));
    } else if (kind == 2 && pos + 2 <= size) {
      const std::uint8_t* b = take(2);
      items.emplace_back(static_cast<std::int16_t>(b[0] | (b[1] << 8)));
    } else if (pos < size) {
      std::size_t wanted = *take(1) % 40;
      std::size_t n = std::min(wanted, size - pos);
      items.emplace_back(std::string(reinterpret_cast<const char*>(take(n)), n));
      longestText = std::max(longestText, n);
    }
  }
  std::string tmpl(reinterpret_cast<const char*>(data + std::min(pos, size)),
                   size - std::min(pos, size));
  std::string out;
  try {
    vel::formatUsingInto(out, tmpl, items);
  } catch (const vel::RunError& e) {
    check(e.code() == vel::ErrorCode::IllegalFunctionCall ||
          e.code() == vel::ErrorCode::TypeMismatch);
  }
  // Per item: literal text of at most two passes over the template, and a
  // figure of at most "%", sign, "$", 39 digits with 12 commas, point, 24
  // decimals and an exponent, or a text.
  std::size_t perItem = 2 * tmpl.size() + std::max<std::size_t>(90, longestText + tmpl.size());
  check(out.size() <= tmpl.size() + std::max<std::size_t>(items.size(), 1) * perItem);
  return 0;
}

// Output templates: a text whose numeric fields ("#", ",", ".", "$$", "**",
// "+", "-", "^^^^") and text fields ("&", "!", backslash-blanks-backslash)
// receive printed items, with the rest copied as literal text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "console/numbers.hpp"

namespace vel {

using TemplateItem = std::variant<std::string, std::int16_t, Single, Double>;

// The text a print request with template `tmpl` writes for `items`: the
// template is reused from its start while items remain; after the last item
// the literal text up to the next field or the end follows. Raises error 13
// for an item of the wrong kind, error 5 for a template without fields or a
// numeric field wider than 24 positions.
std::string formatUsing(std::string_view tmpl, std::span<const TemplateItem> items);

// As formatUsing, appending to `out`; when it raises, `out` keeps what was
// written before the failing item.
void formatUsingInto(std::string& out, std::string_view tmpl, std::span<const TemplateItem> items);

}  // namespace vel

// Output templates: numeric fields ("#", ",", ".", "$$", "**", "^^^^", signs)
// and text fields ("&", "!", backslash-blanks-backslash) that receive the items
// of a print request; a figure that does not fit is written after a "%" marker.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "console/numbers.hpp"

namespace vel {

using TemplateItem = std::variant<std::string, std::int16_t, Single, Double>;

// The text a print request with template `tmpl` writes for `items`. Errors 5
// (no field in the template) and 13 (an item of the wrong kind for its field).
std::string formatUsing(std::string_view tmpl, std::span<const TemplateItem> items);

}  // namespace vel

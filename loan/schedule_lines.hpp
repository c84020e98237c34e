// The payment row as the screen and the printed schedules write it.
#pragma once

#include <string>
#include <string_view>

#include "loan/schedule_data.hpp"

namespace vel {

// The left margin ("&", five blanks on the screen, the page offset on paper),
// due month abbreviation, due day, ",", year, payment number, principal,
// interest, payment and the balance after it.
inline constexpr std::string_view kRowTemplate =
    "&\\ \\ ##& ####  ### #,###,###.## #,###,###.## #,###,###.##  #,###,###.##";

// The margin of the screen lines in the "&" field.
inline constexpr std::string_view kScreenMargin = "     ";

// Appends the line of `row` after the margin `margin` (without a line end) to `out`.
void formatRow(std::string& out, std::string_view margin, const ScheduleRow& row);

// Appends the screen line of `row` (without a line end) to `out`.
inline void formatScreenRow(std::string& out, const ScheduleRow& row) {
  formatRow(out, kScreenMargin, row);
}

}  // namespace vel

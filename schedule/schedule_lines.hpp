// The payment row as the screen schedule writes it.
#pragma once

#include <string>
#include <string_view>

#include "schedule/schedule_data.hpp"

namespace vel::merivsch {

// Due month abbreviation, due day, ",", year, payment number, principal,
// interest, payment and the balance after it.
inline constexpr std::string_view kScreenRowTemplate =
    "     \\ \\ ##& ####  ### #,###,###.## #,###,###.## #,###,###.##  #,###,###.##";

// Appends the screen line of `row` (without a line end) to `out`.
void formatScreenRow(std::string& out, const ScheduleRow& row);

}  // namespace vel::merivsch

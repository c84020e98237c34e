#include "loan/schedule_lines.hpp"

#include "console/templates.hpp"

namespace vel {

void formatRow(std::string& out, std::string_view margin, const ScheduleRow& row) {
  static const UsingTemplate rowLine(kRowTemplate);
  UsingTemplate::Request(rowLine, out)
      .text(margin)
      .text(monthAbbreviation(row.dueDate.month))
      .number(row.dueDate.day)
      .text(",")
      .number(row.dueDate.year)
      .number(static_cast<std::int16_t>(row.paymentNumber))
      .number(row.principal)
      .number(row.interest)
      .number(row.payment)
      .number(row.balance);
}

}  // namespace vel

/*
 * Turns one payment row into its screen line by handing the row's values to the template in field
 * order.
 */
#include "schedule/schedule_lines.hpp"

#include "console/templates.hpp"

namespace vel::merivsch {

void formatScreenRow(std::string& out, const ScheduleRow& row) {
  // Static, so the template is built on the first call only.
  static const UsingTemplate screenRow(kScreenRowTemplate);
  UsingTemplate::Request(screenRow, out)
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

}  // namespace vel::merivsch

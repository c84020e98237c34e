// The texts of a schedule's header that depend on the loan: the title by
// frequency, the payment line's label and the amount it shows, the payment
// type line. The screen and the printed schedule show them, and an export
// gives the same figures.
#pragma once

#include "loan/schedule_data.hpp"

namespace vel {

// The title of a schedule by its frequency.
struct ScheduleTitle {
  const char* title;  // "SCHEDULE OF MONTHLY PAYMENTS"
  int column;         // its screen column; the underline has its length
};
const ScheduleTitle& scheduleTitle(PaymentFrequency frequency);
// The label of the payment line and the template field after it:
// "MONTHLY PAYMENT AMOUNT:$$###,.##" (types L and S) or
// "INITIAL MONTHLY PAYMENT:$$###,.##" (type D, the initial payment).
const char* paymentLineLabel(PaymentFrequency frequency, PaymentType type);
// "PYMT TYPE: COMPUTED LEVEL PAYMENTS" and the like.
const char* paymentTypeText(PaymentType type);
// The amount the payment line shows: the payment, or the initial payment of
// a decreasing-payment loan (error 11 for a loan of no payments).
Double headerPayment(const LoanRecord& record);

}  // namespace vel

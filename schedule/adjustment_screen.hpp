// The explanation of the interest adjustment for an odd first period, shown
// before a schedule pass, and the computation step that shows it.
#pragma once

#include "console/console.hpp"
#include "loan/schedule_computation.hpp"
#include "loan/schedule_data.hpp"

namespace vel::schedule {

// The explanation screen of an assessed odd first period (kind not None): the
// normal interval of the frequency, both dates, the difference in days, who
// pays whom and the amount before rounding; sounds a tone and waits for any
// key. Console errors and key traps pass through.
void showInterestAdjustment(Console& con, const LoanRecord& record,
                            const AdjustmentAssessment& assessment);

// The interest adjustment of a schedule pass, run after setupSchedule unless
// the annual rate is 0 or the explanation was already shown for this schedule:
// a normal first period changes nothing; an odd one shows the explanation and
// then records the rounded amount in `adjustment` and in the pass's totals.
// Error 51 for dates that did not pass the first-due test.
void computeInterestAdjustment(Console& con, const LoanRecord& record,
                               InterestAdjustment& adjustment, ScheduleSetup& setup);

}  // namespace vel::schedule

#include "schedule/printed_schedule.hpp"

namespace vel::merivsch {

// The schedule is not printed by this program yet: P at the destination
// screen is refused, and a printer error has no copy to continue, so the
// schedule starts again at the destination screen.
ScheduleSink* startPrintedCopy(Merivsch&, bool) { return nullptr; }

ScheduleSink* resumeAfterPrinterError(Merivsch&) { return nullptr; }

}  // namespace vel::merivsch

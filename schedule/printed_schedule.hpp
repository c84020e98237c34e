// The printed schedule as the flow reaches it: the printer branch of the
// output choice and each further copy, and the place where the printer
// recovery continues an interrupted copy.
#pragma once

#include "schedule/merivsch.hpp"
#include "schedule/schedule_computation.hpp"

namespace vel::merivsch {

// Starts a printed copy: for the first copy (P on the destination screen)
// the paper, page offset, copies and ready screens, which set copiesRemaining
// to at least 1; then the printed header of the copy, which binds the
// schedule keys for the printer. Returns the output the copy's rows go to,
// or nullptr when no printed copy is started (the destination question is
// then asked again).
ScheduleSink* startPrintedCopy(Merivsch& p, bool firstCopy);

// After the printer recovery (errors 24 and 27 during a printed copy): the
// ready lines again, a key, the header again; returns the output with which
// the interrupted pass goes on after the output step that failed (the
// producer in p.producer skips it), or nullptr to begin a new pass.
ScheduleSink* resumeAfterPrinterError(Merivsch& p);

}  // namespace vel::merivsch

// What every program and the tool set up first thing in main, before anything
// else runs.
#pragma once

namespace vel::platform {

// A write past the file-size limit (ulimit -f) fails with EFBIG, as a write to a
// full disk fails, instead of ending the process with SIGXFSZ: a printout gets
// the printer's message and is tried again, a save its message, the tool its
// exit code. The setting passes on to the program a hand-off starts.
void ignoreFileSizeSignal();

}  // namespace vel::platform

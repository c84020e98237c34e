/*
 * Sets SIGXFSZ to ignored process-wide, a disposition that, unlike a handler, survives exec.
 */
#include "platform/program_start.hpp"

#include <signal.h>

namespace vel::platform {

void ignoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace vel::platform

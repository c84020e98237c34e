// The standard descriptors 0-2 at program start.
#pragma once

namespace vel::platform {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null (input for 0,
// output for 1 and 2), so that a closed input reads as an empty one and no file
// the program opens later takes their place. Call first thing in main.
void openClosedStandardStreams();

}  // namespace vel::platform

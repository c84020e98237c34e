// Running a loan program on the real devices: the terminal, the printer LPT1,
// the clock, the drive folders and the program hand-off.
#pragma once

#include <functional>

#include "console/console.hpp"

namespace vel {

// Opens closed standard descriptors on /dev/null, checks the settings (exit code
// 2 with a message when one is refused), prepares the data folder, builds a
// console on the real devices and runs `program` on it; the terminal is given
// back whatever happens. Returns the exit code.
int runOnRealMachine(const std::function<int(Console&)>& program);

}  // namespace vel

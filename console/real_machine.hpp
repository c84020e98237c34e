// Running a loan program on the real devices: the terminal, the printer LPT1,
// the clock, the drive folders and the program hand-off.
#pragma once

#include <functional>
#include <string_view>

#include "console/console.hpp"

namespace vel {

// The exit codes of the three loan programs, as their --help gives them.
inline constexpr std::string_view kLoanProgramExitStatus =
    "Exit status:\n"
    "  0    a normal end, also when the keyboard input ends\n"
    "  1    a run error that the program does not recover from\n"
    "  2    a wrong command line, or a refused $VELLANTORO_STEP_US\n"
    "  130  Ctrl-C (CTRL-BREAK) at a prompt\n";

// Opens closed standard descriptors on /dev/null, checks the settings (exit code
// 2 with a message when one is refused), prepares the data folder, builds a
// console on the real devices and runs `program` on it; the terminal is given
// back whatever happens. Returns the exit code.
int runOnRealMachine(const std::function<int(Console&)>& program);

}  // namespace vel

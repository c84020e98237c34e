// Running a loan program on the real devices: the terminal, the printer LPT1,
// the clock, the drive folders and the program hand-off.
#pragma once

#include <functional>
#include <string_view>

#include "console/console.hpp"

namespace vel {

// Opens closed standard descriptors on /dev/null, checks the settings and the
// terminal (exit code 2 with a message when one is refused), prepares the data
// folder, builds a console on the real devices and runs `program` on it; the
// terminal is given back whatever happens. Returns the exit code.
int runOnRealMachine(const std::function<int(Console&)>& program);

// The loan program `name` started with the words `argv`: --help (`about`, then
// what every loan program's help says) and --version answered and any other
// argument refused before anything else, else runOnRealMachine(program).
int runLoanProgram(int argc, const char* const* argv, std::string_view name, std::string_view about,
                   const std::function<int(Console&)>& program);

}  // namespace vel

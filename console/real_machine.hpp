// Running a loan program on the real devices: the terminal, the printer LPT1,
// the clock, the drive folders and the program hand-off.
#pragma once

#include <functional>
#include <string_view>

#include "console/console.hpp"
#include "platform/preparer_file.hpp"

namespace vel {

// Opens closed standard descriptors on /dev/null, checks the settings and the
// terminal (exit code 2 with a message when one is refused), prepares the data
// folder, builds a console on the real devices and runs `program` on it; the
// terminal is given back whatever happens. Returns the exit code. With
// `preparer`, the preparer lines of the data folder (platform/preparer_file.hpp)
// are read into it first, the texts it holds being the built-in ones; a file
// that breaks the rules is refused as a setting is, before anything is touched.
int runOnRealMachine(const std::function<int(Console&)>& program,
                     platform::PreparerTexts* preparer = nullptr);

// The loan program `name` started with the words `argv`: --help (`about`, then
// what every loan program's help says) and --version answered and any other
// argument refused before anything else, else runOnRealMachine(program, preparer).
int runLoanProgram(int argc, const char* const* argv, std::string_view name, std::string_view about,
                   const std::function<int(Console&)>& program,
                   platform::PreparerTexts* preparer = nullptr);

}  // namespace vel

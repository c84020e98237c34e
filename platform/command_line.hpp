// The command line of the four full-screen programs: each takes --help and
// --version and nothing else, checked before the terminal, the data folder or
// the printer is touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vel::platform {

// What a program's --help says of it. The help is its usage line, `about`,
// the options, the paragraphs on the data folder, LPT1 and the environment
// that every program shares, and `exitStatus`.
struct ProgramHelp {
  std::string_view name;        // the program file's name: "MERIVALC"
  std::string_view about;       // what it is, how it is started and left
  std::string_view exitStatus;  // its "Exit status:" paragraph
};

// The whole --help text of `help`.
std::string programHelpText(const ProgramHelp& help);

// Checks the words after the program name. None: nullopt, run the program.
// "-h"/"--help" writes the help and "-V"/"--version" the version line to
// standard output and gives exit code 0, or 1 with a message when that output
// cannot be written. Any other word: one line on standard error, exit code 2.
std::optional<int> takeProgramArguments(int argc, const char* const* argv, const ProgramHelp& help);

// A text the user gave, as a message shows it: control characters as \xNN,
// so that a message stays one line.
std::string shownText(std::string_view text);

}  // namespace vel::platform

// The subcommands of `vellantoro`. Adding one: write its function in a file of
// its own (as print_command.cpp), declare it here, and give it a row in
// kSubcommands (subcommands.cpp).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tool/tool.hpp"

namespace vel::tool {

// A subcommand gets the words after its name and returns the exit code.
using SubcommandMain = int (*)(const std::vector<std::string>& args, ToolIo& io);

struct Subcommand {
  std::string_view name;
  std::string_view summary;  // one line for `vellantoro --help`
  SubcommandMain run;
};

std::span<const Subcommand> subcommands();

// vellantoro print: the LPT1 printout as a PDF (print_command.cpp).
int runPrint(const std::vector<std::string>& args, ToolIo& io);

// vellantoro schedule: a loan's schedule as CSV or JSON (schedule_command.cpp).
int runSchedule(const std::vector<std::string>& args, ToolIo& io);

// vellantoro preparer: the preparer lines of the data folder, shown or set
// (preparer_command.cpp).
int runPreparer(const std::vector<std::string>& args, ToolIo& io);

}  // namespace vel::tool

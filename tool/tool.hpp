// The command-line tool `vellantoro`: git-style subcommands ("vellantoro print
// ..."), each a function found in one table (subcommands.hpp).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vel::tool {

// Where a run of the tool reads and writes; the program passes the standard
// streams, tests their own.
struct ToolIo {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// Exit codes of every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the work could not be done; the message says why
inline constexpr int kExitUsage = 2;   // a wrong command line

// Runs `vellantoro` with `args` (the words after the program name): the
// subcommand named first, or the list of subcommands for "--help".
int runTool(const std::vector<std::string>& args, ToolIo& io);

}  // namespace vel::tool

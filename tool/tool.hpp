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
  // Whether `out` is a terminal, which gets no binary file.
  bool outIsTerminal = false;
};

// Exit codes of every subcommand.
inline constexpr int kExitOk = 0;
// A failure while doing the work (cannot read, cannot write, a full disk);
// the message says why.
inline constexpr int kExitFailed = 1;
// A refused request: a wrong option or value, a missing or invalid input.
inline constexpr int kExitUsage = 2;

// Runs `vellantoro` with `args` (the words after the program name): the
// subcommand named first, or the list of subcommands for "--help".
int runTool(const std::vector<std::string>& args, ToolIo& io);

}  // namespace vel::tool

/*
 * Picks the subcommand named by the first word and hands it the remaining words, its return value
 * becoming the exit code. The general help and version options are answered here, before the table
 * is searched. The same table feeds the command list in the usage text.
 */
#include "tool/tool.hpp"

#include <algorithm>
#include <ostream>

#include "platform/version.hpp"
#include "tool/subcommands.hpp"

namespace vel::tool {

namespace {

void usage(std::ostream& out) {
  out << "usage: vellantoro <command> [arguments]\n"
         "       vellantoro -h | --help | -V | --version\n"
         "\n"
         "The command-line tool of the Vellantoro loan package. Commands:\n"
         "\n";
  std::size_t width = 0;
  for (const Subcommand& s : subcommands()) width = std::max(width, s.name.size());
  for (const Subcommand& s : subcommands()) {
    // Pads each name to the longest plus 3: with "schedule" (8), "print" gets 6 blanks.
    out << "  " << s.name << std::string(width + 3 - s.name.size(), ' ') << s.summary << '\n';
  }
  out << "\n"
         "Options:\n"
         "  -h, --help     show this text and exit\n"
         "  -V, --version  show the version of the package and exit\n"
         "\n"
         "'vellantoro <command> --help' tells what a command does and takes.\n"
         "\n"
         "Exit status of every command: 0 done; 1 a failure while doing it (cannot read,\n"
         "cannot write, a full disk); 2 a refused request (a wrong option or value, a\n"
         "missing or invalid input).\n";
}

}  // namespace

int runTool(const std::vector<std::string>& args, ToolIo& io) {
  if (args.empty()) {
    usage(io.err);
    return kExitUsage;
  }
  const std::string& name = args.front();
  if (name == "--help" || name == "-h" || name == "help") {
    // "help print" runs as "print --help", so the subcommand tells its own help. "help help" ends
    // too: its second pass becomes "--help --help", which prints the general usage.
    if (name == "help" && args.size() > 1) return runTool({args[1], "--help"}, io);
    usage(io.out);
    return kExitOk;
  }
  if (name == "--version" || name == "-V") {
    io.out << "vellantoro " << platform::kPackageVersion << '\n';
    return kExitOk;
  }
  for (const Subcommand& s : subcommands()) {
    if (s.name == name) return s.run(std::vector<std::string>(args.begin() + 1, args.end()), io);
  }
  io.err << "vellantoro: '" << name << "' is not a command; 'vellantoro --help' lists them\n";
  return kExitUsage;
}

}  // namespace vel::tool

// vellantoro: the command-line tool (tool.hpp).
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/program_start.hpp"
#include "platform/temporary_files.hpp"
#include "tool/tool.hpp"

int main(int argc, char** argv) {
  vel::platform::ignoreFileSizeSignal();
  std::ios::sync_with_stdio(false);
  // Ctrl-C, SIGTERM and the like leave no half-written file behind.
  vel::platform::removeTemporariesAtEndSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  vel::tool::ToolIo io{std::cin, std::cout, std::cerr, isatty(STDOUT_FILENO) == 1};
  const int code = vel::tool::runTool(args, io);
  // A help text or a schedule that never reached standard output is a failure;
  // a command that failed has said why already.
  if (!std::cout.flush() && code == vel::tool::kExitOk) {
    std::cerr << "vellantoro: cannot write the standard output\n";
    return vel::tool::kExitFailed;
  }
  return code;
}

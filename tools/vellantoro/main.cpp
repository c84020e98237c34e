// vellantoro: the command-line tool (tool.hpp).
#include <iostream>
#include <string>
#include <vector>

#include "tools/vellantoro/tool.hpp"

int main(int argc, char** argv) {
  // Set before any input or output, because a call after that need not have the same effect.
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  vel::tool::ToolIo io{std::cin, std::cout, std::cerr};
  return vel::tool::runTool(args, io);
}

// The tool run in the test's own process, with its output kept.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tool/tool.hpp"

namespace vel::tool {

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

// `vellantoro` with `args` (the words after the program name), `input` on
// standard input.
inline ToolRun runInProcess(const std::vector<std::string>& args, const std::string& input = {}) {
  std::istringstream in(input);
  std::ostringstream out, err;
  ToolIo io{in, out, err};
  const int code = runTool(args, io);
  return {code, out.str(), err.str()};
}

}  // namespace vel::tool

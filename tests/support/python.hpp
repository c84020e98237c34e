// Python for the tests that read files back with a Python library: the first
// of python3 on PATH and Debian's own /usr/bin/python3 (where the python3-*
// packages install) that has the library.
#pragma once

#include <optional>
#include <string>

#include "support/process.hpp"

namespace vel::testing {

// A Python that can import `module`, or nothing.
inline std::optional<std::string> pythonWith(const std::string& module) {
  for (const char* python : {"python3", "/usr/bin/python3"}) {
    if (runProgram({python, "-c", "import " + module}).status == 0) return std::string(python);
  }
  return std::nullopt;
}

}  // namespace vel::testing

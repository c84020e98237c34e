// Running another program from a test: no shell, standard input from a string,
// standard output and error captured.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vel::testing {

struct ProgramRun {
  int status = -1;  // exit status; -1 when it could not start or ended by a signal
  std::string out;
  std::string err;
};

// Runs `args[0]` (found on PATH) with the variables `env` added to the test's
// own, and `input` as its standard input.
ProgramRun runProgram(const std::vector<std::string>& args, const std::string& input = {},
                      const std::map<std::string, std::string>& env = {});

// Whether `program` is found on PATH.
bool onPath(const std::string& program);

}  // namespace vel::testing

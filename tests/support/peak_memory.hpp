// The peak resident memory of a program run as a process of its own, for the
// benchmarks: read when it is about to exit, stopped there by ptrace (wait4's
// figure would include the memory the parent had before the child's exec).
#pragma once

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

namespace vel::testing {

// The high-water mark of resident memory of process `pid`, in MB (-1 if unknown).
inline double highWaterMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // in kB
  }
  return -1;
}

// Runs the program `args[0]` (a path) with its standard output going to
// /dev/null and returns its peak resident memory in MB (-1 on failure).
inline double peakMegabytes(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return -1;
  double peak = -1;
  int status = 0;
  bool optionsSet = false;
  while (waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? peak : -1;
    if (WIFSIGNALED(status)) return -1;
    int signal = 0;
    if (WIFSTOPPED(status)) {
      if (!optionsSet) {  // the stop at the exec
        ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
        optionsSet = true;
      } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
        peak = highWaterMegabytes(pid);
      } else if (WSTOPSIG(status) != SIGTRAP) {
        signal = WSTOPSIG(status);
      }
    }
    ptrace(PTRACE_CONT, pid, nullptr, signal);
  }
  return -1;
}

}  // namespace vel::testing

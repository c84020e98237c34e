/*
 * Runs a child program with its three standard streams redirected to temporary files, then
 * collects its exit status and what it wrote. The input is written in full before the fork and the
 * output is read only after waitpid has returned. A separate lookup walks PATH to tell whether a
 * program can be executed.
 */
#include "support/process.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace vel::testing {

namespace {

// Files, not pipes, so that no amount of output can block either side.
std::string contents(std::FILE* f) {
  std::string s;
  // The child moved the shared file offset to the end of its output, so reading must start over.
  std::rewind(f);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  return s;
}

}  // namespace

ProgramRun runProgram(const std::vector<std::string>& args, const std::string& input,
                      const std::map<std::string, std::string>& env) {
  ProgramRun run;
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (!in || !out || !err) return run;
  std::fwrite(input.data(), 1, input.size(), in);
  std::fflush(in);
  // The child's descriptor shares this offset; without the rewind it would start at the end of the
  // input and read nothing.
  std::rewind(in);
  pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    dup2(fileno(in), 0);
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // _exit ends the child without running the test's exit handlers or flushing its copied stdio
    // buffers a second time.
    _exit(127);
  }
  if (pid > 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = contents(out);
    run.err = contents(err);
  }
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  return run;
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace vel::testing

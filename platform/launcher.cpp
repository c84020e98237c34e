/*
 * Finds the folder of the running program once, at construction, and later replaces the process by
 * a program file from that folder. A request passes from exec() through exists() to the name
 * check, so a name that would lead out of the folder is refused before any path is built from it.
 */
#include "platform/launcher.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/terminal.hpp"

namespace vel::platform {

namespace {

namespace fs = std::filesystem;

std::string runningProgramFolder(const std::string& argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.parent_path().string();
  if (argv0.find('/') != std::string::npos) {
    fs::path resolved = fs::weakly_canonical(fs::absolute(argv0, ec), ec);
    if (!ec) return resolved.parent_path().string();
  } else if (!argv0.empty()) {
    // Started through PATH: the first folder that holds it.
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
      // An empty entry in PATH stands for the current folder: "/usr/bin::/bin" tries /usr/bin,
      // then ".", then /bin.
      fs::path folder = dir.empty() ? fs::path(".") : fs::path(dir);
      if (access((folder / argv0).c_str(), X_OK) == 0) {
        return fs::weakly_canonical(fs::absolute(folder, ec), ec).string();
      }
    }
  }
  return fs::current_path(ec).string();
}

// Only a plain file name can name a sibling: no folder part, not "." or "..".
bool plainName(const std::string& name) {
  // A NUL is refused because c_str() would end the path there, and the file looked up would not be
  // the one named.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

ExecLauncher::ExecLauncher(const std::string& argv0) : folder_(runningProgramFolder(argv0)) {}

ExecLauncher ExecLauncher::forFolder(std::string folder) {
  return ExecLauncher(FolderTag{}, std::move(folder));
}

std::string ExecLauncher::pathOf(const std::string& name) const {
  return (fs::path(folder_) / name).string();
}

bool ExecLauncher::exists(const std::string& name) {
  if (!plainName(name)) return false;
  std::string path = pathOf(name);
  struct stat st {};
  // The regular-file test is needed beside X_OK, which on a folder means only that it may be
  // searched.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

int ExecLauncher::exec(const std::string& name) {
  if (!exists(name)) return ENOENT;
  std::string path = pathOf(name);
  char* argv[] = {const_cast<char*>(name.c_str()), nullptr};
  keepTerminalForExec();
  execv(path.c_str(), argv);
  // Reached only when execv fails; errno is saved first because the calls inside execFailed() may
  // change it.
  const int error = errno;
  execFailed();
  return error;
}

}  // namespace vel::platform

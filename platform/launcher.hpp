// Program hand-off: the running program replaced by a sibling program file.
#pragma once

#include <string>

#include "platform/devices.hpp"

namespace vel::platform {

// Runs program files from the folder of the running program (/proc/self/exe, or
// `argv0` resolved when that cannot be read).
class ExecLauncher : public Launcher {
 public:
  explicit ExecLauncher(const std::string& argv0 = {});
  // A launcher for the program files of `folder`.
  static ExecLauncher forFolder(std::string folder);

  // Whether `name` (a plain file name) is a regular executable file in the folder.
  bool exists(const std::string& name) override;
  // Execs `name` with argv[0] = name, the terminal kept in the programs' modes
  // for the next program; returns the errno when that fails.
  int exec(const std::string& name) override;

  const std::string& folder() const { return folder_; }

 private:
  struct FolderTag {};
  ExecLauncher(FolderTag, std::string folder) : folder_(std::move(folder)) {}
  std::string pathOf(const std::string& name) const;

  std::string folder_;
};

}  // namespace vel::platform

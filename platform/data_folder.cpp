#include "platform/data_folder.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace vel::platform {

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string resolveDataFolder() {
  namespace fs = std::filesystem;
  if (std::string home = variable("VELLANTORO_HOME"); !home.empty()) return home;
  if (std::string xdg = variable("XDG_DATA_HOME"); !xdg.empty()) {
    return (fs::path(xdg) / "vellantoro").string();
  }
  if (std::string home = variable("HOME"); !home.empty()) {
    return (fs::path(home) / ".local" / "share" / "vellantoro").string();
  }
  throw std::runtime_error("no data folder: set VELLANTORO_HOME or HOME");
}

void prepareDataFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec && !fs::is_directory(folder)) {
    throw std::runtime_error("cannot create the data folder " + folder + ": " + ec.message());
  }
  for (char drive : {'A', 'B', 'C', 'D'}) {
    fs::path p = fs::path(folder) / std::string(1, drive);
    // A drive may be a symbolic link to any folder, even a dangling one (a drive
    // without a disk): an existing entry of any kind is left alone.
    if (fs::exists(fs::symlink_status(p))) continue;
    fs::create_directory(p, ec);
    if (ec)
      throw std::runtime_error("cannot create the drive folder " + p.string() + ": " +
                               ec.message());
  }
}

}  // namespace vel::platform

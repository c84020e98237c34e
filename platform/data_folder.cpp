#include "platform/data_folder.hpp"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vel::platform {

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Says in plain words which folder could not be made and why, and which
// variable chose the data folder.
[[noreturn]] void cannotCreate(const std::string& what, const std::string& path,
                               const std::error_code& ec) {
  std::string why = ec.message();
  if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
  std::string chosen;
  if (!variable("VELLANTORO_HOME").empty())
    chosen = "The data folder is chosen by the variable VELLANTORO_HOME.";
  else if (!variable("XDG_DATA_HOME").empty())
    chosen =
        "The data folder is vellantoro in $XDG_DATA_HOME; the variable VELLANTORO_HOME "
        "chooses another.";
  else
    chosen =
        "The data folder is .local/share/vellantoro in $HOME; the variable "
        "VELLANTORO_HOME chooses another.";
  throw std::runtime_error("Cannot create the " + what + " " + path + " (" + why + "). " + chosen);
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
  std::error_code statusError;
  if (ec && !fs::is_directory(folder, statusError)) cannotCreate("data folder", folder, ec);
  for (char drive : {'A', 'B', 'C', 'D'}) {
    fs::path p = fs::path(folder) / std::string(1, drive);
    // A drive may be a symbolic link to any folder, even a dangling one (a drive
    // without a disk): an existing entry of any kind is left alone.
    if (fs::exists(fs::symlink_status(p, statusError))) continue;
    fs::create_directory(p, ec);
    if (ec) cannotCreate("drive folder", p.string(), ec);
  }
}

}  // namespace vel::platform

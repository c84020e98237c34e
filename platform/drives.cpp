#include "platform/drives.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace vel::platform {

namespace fs = std::filesystem;

std::string drivePath(const std::string& dataFolder, char drive) {
  return (fs::path(dataFolder) / std::string(1, drive)).string();
}

bool driveReady(const std::string& dataFolder, char drive) {
  std::error_code ec;
  return fs::is_directory(drivePath(dataFolder, drive), ec);
}

std::string dosUpper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

namespace {

bool dosNameChar(unsigned char c) {
  if (c >= 128) return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

bool isDosFileName(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : base)
    if (!dosNameChar(static_cast<unsigned char>(c))) return false;
  for (char c : ext)
    if (!dosNameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

bool isDeviceName(std::string_view name) {
  static constexpr std::string_view kDevices[] = {
      "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "LPT1",
      "LPT2", "LPT3", "KYBD", "SCRN", "CAS1", "CLOCK$"};
  std::string_view base = name.substr(0, name.find('.'));
  if (!base.empty() && base.back() == ':') base.remove_suffix(1);
  return std::find(std::begin(kDevices), std::end(kDevices), base) != std::end(kDevices);
}

std::vector<std::pair<std::string, std::string>> driveFiles(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    std::string host = it->path().filename().string();
    std::string dos = dosUpper(host);
    if (!isDosFileName(dos) || isDeviceName(dos)) continue;
    files.emplace_back(dos, host);
  }
  std::sort(files.begin(), files.end());
  // Two host files that upper-case alike are one DOS file: keep the first.
  files.erase(std::unique(files.begin(), files.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              files.end());
  return files;
}

int dosErrorOf(int e, bool writing) {
  switch (e) {
    case ENOENT: return 53;
    case ENOSPC:
    case EDQUOT: return 61;
    case EROFS:
    case EACCES:
    case EPERM: return writing ? 70 : 72;
    default: return 72;
  }
}

}  // namespace vel::platform

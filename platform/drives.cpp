#include "platform/drives.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/screen.hpp"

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
  static constexpr std::string_view kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1",
                                                  "COM2", "COM3", "COM4", "LPT1", "LPT2",
                                                  "LPT3", "KYBD", "SCRN", "CAS1", "CLOCK$"};
  std::string_view base = name.substr(0, name.find('.'));
  if (!base.empty() && base.back() == ':') base.remove_suffix(1);
  return std::find(std::begin(kDevices), std::end(kDevices), base) != std::end(kDevices);
}

namespace {

// The PC characters of a UTF-8 host name; false when a character has none.
bool hostNameToPc(const std::string& host, std::string& pc) {
  pc.clear();
  for (std::size_t i = 0; i < host.size();) {
    unsigned char b = static_cast<unsigned char>(host[i]);
    char32_t cp;
    int length;
    if (b < 0x80)
      cp = b, length = 1;
    else if ((b & 0xE0) == 0xC0)
      cp = b & 0x1F, length = 2;
    else if ((b & 0xF0) == 0xE0)
      cp = b & 0x0F, length = 3;
    else if ((b & 0xF8) == 0xF0)
      cp = b & 0x07, length = 4;
    else
      return false;
    if (i + static_cast<std::size_t>(length) > host.size()) return false;
    for (int k = 1; k < length; ++k) {
      unsigned char c = static_cast<unsigned char>(host[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    int ch = b < 0x80 ? static_cast<int>(b) : unicodeToPc(cp);
    if (ch < 0) return false;
    pc.push_back(static_cast<char>(ch));
  }
  return true;
}

}  // namespace

std::vector<DriveFile> driveFiles(const std::string& folder, std::error_code& error) {
  std::vector<DriveFile> files;
  error.clear();
  fs::directory_iterator it(folder, error);
  for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    std::string host = it->path().filename().string(), pc;
    if (!hostNameToPc(host, pc)) continue;
    std::string dos = dosUpper(pc);
    if (!isDosFileName(dos) || isDeviceName(dos)) continue;
    files.push_back(DriveFile{dos, {host}});
  }
  std::sort(files.begin(), files.end(),
            [](const DriveFile& a, const DriveFile& b) { return a.dosName < b.dosName; });
  // Host files that upper-case alike are one DOS file.
  std::vector<DriveFile> merged;
  for (DriveFile& f : files) {
    if (!merged.empty() && merged.back().dosName == f.dosName)
      merged.back().hostNames.push_back(f.hostNames.front());
    else
      merged.push_back(std::move(f));
  }
  return merged;
}

int dosErrorOf(int e, bool writing) {
  switch (e) {
    case ENOENT:
      return 53;
    case ENOSPC:
    case EDQUOT:
      return 61;
    case EROFS:
    case EACCES:
    case EPERM:
      return writing ? 70 : 72;
    default:
      return 72;
  }
}

}  // namespace vel::platform

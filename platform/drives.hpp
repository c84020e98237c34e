// Drives A: to D: as folders of the data folder, and DOS file names on them.
// Nothing here takes a host path from outside: callers pass validated DOS names.
#pragma once

#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace vel::platform {

// The host folder of a drive (it may be missing: a drive without a disk).
std::string drivePath(const std::string& dataFolder, char drive);
// Whether the drive has a disk, i.e. its folder exists.
bool driveReady(const std::string& dataFolder, char drive);

// Whether `name` (already upper-cased) is a DOS file name: 1-8 name characters,
// optionally "." and 1-3 extension characters, of the characters DOS allows.
bool isDosFileName(std::string_view name);
// Whether a name (without drive, upper-cased, extension dropped) is a device.
bool isDeviceName(std::string_view name);
// DOS upper-casing of a name (letters a-z only).
std::string dosUpper(std::string_view text);

// A file of a drive folder: its DOS name ("NAME.EXT" or "NAME", PC characters)
// and the host file names that upper-case to it (normally one).
struct DriveFile {
  std::string dosName;
  std::vector<std::string> hostNames;
};

// The files of a drive folder whose host names (UTF-8) turn into valid DOS names
// in the PC character set, sorted by DOS name; sub-folders and other names are
// left out. A folder that cannot be read sets `error`.
std::vector<DriveFile> driveFiles(const std::string& folder, std::error_code& error);

// The DOS error a failed host operation gives: 70 write protect (on a write),
// 61 disk full, 53 not found, 72 otherwise.
int dosErrorOf(int errnoValue, bool writing);

}  // namespace vel::platform

// Drives A: to D: behind a seam: each drive a flat set of files named by DOS
// names. FolderDrives keeps them in the drive folders of the data folder;
// FakeDrives (fake.hpp) keeps them in memory and can be told to fail.
// Callers pass validated DOS names (upper case, 8 + 3); nothing here takes a
// host path from outside.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vel::platform {

// The outcome of a drive operation.
enum class DriveStatus : std::uint8_t {
  Ok,
  NotFound,        // no file of that name
  NotReady,        // the drive has no disk (its folder is missing)
  WriteProtected,  // the drive cannot be written
  DiskFull,
  TooManyFiles,  // no further file can be opened or created
  IoError,       // any other failure of the medium or the host
  Refused,       // the host refused the request itself (a file grown too large), not the medium
  BadName,       // not a DOS file name: refused before the host is asked
};

enum class OpenMode : std::uint8_t {
  Existing,  // an existing file; NotFound when there is none
  Create,    // an existing file, or a new empty one
  Replace,   // a new empty file beside the old one, which it replaces at commit()
             // (removed by the end-signal handlers until then)
};

// An open file of a drive, read and written at byte offsets.
class DriveFile {
 public:
  virtual ~DriveFile() = default;
  // Reads up to `count` bytes from `offset` into `out` (fewer at the end of the file).
  virtual DriveStatus read(std::uint64_t offset, std::size_t count, std::string& out) = 0;
  // Writes `bytes` at `offset`; a file grows as needed, a gap reads as zero bytes.
  virtual DriveStatus write(std::uint64_t offset, std::string_view bytes) = 0;
  virtual DriveStatus size(std::uint64_t& bytes) = 0;
  // Makes what was written lasting. A Replace file then takes the place of the
  // old file in one step; a Replace file closed without commit() is dropped and
  // the old file stays as it was.
  virtual DriveStatus commit() = 0;
};

class Drives {
 public:
  virtual ~Drives() = default;
  // The DOS names of the drive's files, sorted.
  virtual DriveStatus list(char drive, std::vector<std::string>& names) = 0;
  // Opens the file `name` of `drive` as `mode` says; `file` is set on Ok.
  virtual DriveStatus open(char drive, std::string_view name, OpenMode mode,
                           std::unique_ptr<DriveFile>& file) = 0;
  // Deletes the file `name`: NotFound when there is none.
  virtual DriveStatus remove(char drive, std::string_view name) = 0;
};

// The drives as the folders A, B, C and D of a data folder (each may be a
// symbolic link; a missing one is a drive without a disk). Host files whose
// names (UTF-8) turn into the same DOS name in the PC character set are one
// file; other host names and sub-folders are not on the drive.
class FolderDrives : public Drives {
 public:
  explicit FolderDrives(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}
  DriveStatus list(char drive, std::vector<std::string>& names) override;
  DriveStatus open(char drive, std::string_view name, OpenMode mode,
                   std::unique_ptr<DriveFile>& file) override;
  DriveStatus remove(char drive, std::string_view name) override;

 private:
  std::string dataFolder_;
};

// The host folder of a drive.
std::string drivePath(const std::string& dataFolder, char drive);

// Whether `name` (already upper-cased) is a DOS file name: 1-8 name characters,
// optionally "." and 1-3 extension characters, of the characters DOS allows.
bool isDosFileName(std::string_view name);
// Whether a name (without drive, upper-cased, extension dropped) is a device.
bool isDeviceName(std::string_view name);
// DOS upper-casing of a name (letters a-z only).
std::string dosUpper(std::string_view text);

// Removes from the drive folders of `dataFolder` the new files that saves left
// beside the files they were to replace when their process ended without
// removing them (SIGKILL, the machine stopped): each is named for the process
// that wrote it (temporary_files.hpp), and only those of a process that no
// longer runs go. For the start of a program.
void removeAbandonedReplacements(const std::string& dataFolder);

// The status a failed host call (errno) gives: a refused write is write
// protection, a refused read a disk failure; a file past the host's size
// limit is a refused request.
DriveStatus driveStatusOf(int errnoValue, bool writing);

}  // namespace vel::platform

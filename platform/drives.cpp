#include "platform/drives.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/pc_text.hpp"
#include "platform/screen.hpp"
#include "platform/temporary_files.hpp"

namespace vel::platform {

namespace fs = std::filesystem;

std::string drivePath(const std::string& dataFolder, char drive) {
  return (fs::path(dataFolder) / std::string(1, drive)).string();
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

// A file of a drive folder: its DOS name and the host file names that
// upper-case to it (normally one), sorted.
struct HostFile {
  std::string dosName;
  std::vector<std::string> hostNames;
};

// The files of a drive folder whose host names turn into valid DOS names,
// sorted by DOS name.
DriveStatus hostFiles(const std::string& folder, std::vector<HostFile>& files) {
  files.clear();
  std::error_code error;
  fs::directory_iterator it(folder, error);
  for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    std::string host = it->path().filename().string();
    // A name that is not UTF-8, or has a character the PC lacks, is no DOS name.
    const std::optional<std::string> pc = utf8ToPcText(host);
    if (!pc) continue;
    std::string dos = dosUpper(*pc);
    if (!isDosFileName(dos) || isDeviceName(dos)) continue;
    files.push_back(HostFile{dos, {host}});
  }
  if (error)
    return error.value() == ENOENT ? DriveStatus::NotReady : driveStatusOf(error.value(), false);
  std::sort(files.begin(), files.end(), [](const HostFile& a, const HostFile& b) {
    return a.dosName != b.dosName ? a.dosName < b.dosName : a.hostNames < b.hostNames;
  });
  // Host files that upper-case alike are one DOS file.
  std::vector<HostFile> merged;
  for (HostFile& f : files) {
    if (!merged.empty() && merged.back().dosName == f.dosName)
      merged.back().hostNames.push_back(f.hostNames.front());
    else
      merged.push_back(std::move(f));
  }
  files = std::move(merged);
  return DriveStatus::Ok;
}

// The host names of the DOS file `name` in `folder` (empty when it has none).
DriveStatus hostNamesOf(const std::string& folder, std::string_view name,
                        std::vector<std::string>& hostNames) {
  hostNames.clear();
  std::vector<HostFile> files;
  if (DriveStatus s = hostFiles(folder, files); s != DriveStatus::Ok) return s;
  for (HostFile& f : files)
    if (f.dosName == name) hostNames = std::move(f.hostNames);
  return DriveStatus::Ok;
}

// The host name a new file of DOS name `name` gets: its PC characters in UTF-8.
std::string newHostName(std::string_view name) { return pcTextToUtf8(name); }

std::string joinPath(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

// An open host file. A Replace file is written under a hidden temporary name
// beside its target (a name that is no DOS name, so no listing shows it) and
// renamed over the target at commit().
class HostDriveFile : public DriveFile {
 public:
  HostDriveFile(int fd, bool readOnly, std::string path, std::string replaceTarget = {},
                std::unique_ptr<RemovedAtEndSignal> removed = nullptr)
      : fd_(fd),
        readOnly_(readOnly),
        path_(std::move(path)),
        target_(std::move(replaceTarget)),
        removed_(std::move(removed)) {}
  ~HostDriveFile() override {
    ::close(fd_);
    if (!target_.empty()) ::unlink(path_.c_str());
  }
  HostDriveFile(const HostDriveFile&) = delete;
  HostDriveFile& operator=(const HostDriveFile&) = delete;

  DriveStatus read(std::uint64_t offset, std::size_t count, std::string& out) override {
    out.assign(count, '\0');
    std::size_t got = 0;
    while (got < count) {
      ssize_t n = ::pread(fd_, out.data() + got, count - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return driveStatusOf(errno, false);
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return DriveStatus::Ok;
  }

  DriveStatus write(std::uint64_t offset, std::string_view bytes) override {
    if (readOnly_) return DriveStatus::WriteProtected;
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                           static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return driveStatusOf(errno, true);
      done += static_cast<std::size_t>(n);
    }
    return DriveStatus::Ok;
  }

  DriveStatus size(std::uint64_t& bytes) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return driveStatusOf(errno, false);
    bytes = static_cast<std::uint64_t>(st.st_size);
    return DriveStatus::Ok;
  }

  DriveStatus commit() override {
    if (readOnly_) return DriveStatus::Ok;
    if (::fsync(fd_) != 0) return driveStatusOf(errno, true);
    if (target_.empty()) return DriveStatus::Ok;
    if (::rename(path_.c_str(), target_.c_str()) != 0) return driveStatusOf(errno, true);
    removed_.reset();
    path_ = std::move(target_);
    target_.clear();
    return DriveStatus::Ok;
  }

 private:
  int fd_;
  bool readOnly_;
  std::string path_;
  std::string target_;                           // a Replace file's final path until commit()
  std::unique_ptr<RemovedAtEndSignal> removed_;  // until then, by the end-signal handlers too
};

// Permissions of a new file: what the user's file creation mask leaves of rw-rw-rw-.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

DriveStatus driveStatusOf(int e, bool writing) {
  switch (e) {
    case ENOENT:
      return DriveStatus::NotFound;
    case ENOSPC:
    case EDQUOT:
      return DriveStatus::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
      return writing ? DriveStatus::WriteProtected : DriveStatus::IoError;
    case EMFILE:
    case ENFILE:
      return DriveStatus::TooManyFiles;
    case EFBIG:
      return DriveStatus::Refused;
    default:
      return DriveStatus::IoError;
  }
}

namespace {

bool driveLetter(char drive) { return drive >= 'A' && drive <= 'D'; }

bool validName(std::string_view name) { return isDosFileName(name) && !isDeviceName(name); }

// Whether the existing host file at `path` may be written: this process has the
// right to write it, and its mode lets someone write it at all. The mode is
// asked as well because root may write any file, and a file whose mode makes it
// read-only is a read-only file for root too.
bool fileWritable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;  // the open that follows tells
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ||
         (errno != EACCES && errno != EPERM && errno != EROFS);
}

// The folder of a ready drive; NotReady when it is missing or not a folder.
DriveStatus readyFolder(const std::string& dataFolder, char drive, std::string& folder) {
  if (!driveLetter(drive)) return DriveStatus::NotReady;
  folder = drivePath(dataFolder, drive);
  std::error_code ec;
  return fs::is_directory(folder, ec) ? DriveStatus::Ok : DriveStatus::NotReady;
}

}  // namespace

DriveStatus FolderDrives::list(char drive, std::vector<std::string>& names) {
  names.clear();
  std::string folder;
  if (DriveStatus s = readyFolder(dataFolder_, drive, folder); s != DriveStatus::Ok) return s;
  std::vector<HostFile> files;
  if (DriveStatus s = hostFiles(folder, files); s != DriveStatus::Ok) return s;
  for (HostFile& f : files) names.push_back(std::move(f.dosName));
  return DriveStatus::Ok;
}

DriveStatus FolderDrives::open(char drive, std::string_view name, OpenMode mode,
                               std::unique_ptr<DriveFile>& file) {
  file.reset();
  if (!validName(name)) return DriveStatus::BadName;
  std::string folder;
  if (DriveStatus s = readyFolder(dataFolder_, drive, folder); s != DriveStatus::Ok) return s;
  std::vector<std::string> hosts;
  if (DriveStatus s = hostNamesOf(folder, name, hosts); s != DriveStatus::Ok) return s;
  if (hosts.empty() && mode == OpenMode::Existing) return DriveStatus::NotFound;
  const std::string path = joinPath(folder, hosts.empty() ? newHostName(name) : hosts.front());

  if (mode == OpenMode::Replace) {
    // A file that cannot be written is not replaced either, though its folder
    // would let a new file take its name.
    if (!hosts.empty() && !fileWritable(path)) return DriveStatus::WriteProtected;
    // The name tells which process writes it, so that one left by a process
    // that was killed can be told and removed (removeAbandonedReplacements).
    TemporaryBeside temp = createTemporaryBeside(path, O_RDWR, 0600);
    if (temp.fd < 0) return errno == EEXIST ? DriveStatus::IoError : driveStatusOf(errno, true);
    struct stat old {};
    ::fchmod(temp.fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode());
    file = std::make_unique<HostDriveFile>(temp.fd, false, std::move(temp.path), path,
                                           std::move(temp.removed));
    return DriveStatus::Ok;
  }
  int fd = -1;
  bool readOnly = false;
  if (hosts.empty()) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return driveStatusOf(errno, true);
  } else {
    // A drive folder that cannot be written is a write-protected disk, even
    // where its files themselves could be written; a file that cannot be
    // written is opened for reading only.
    const bool protectedFile = ::access(folder.c_str(), W_OK) != 0 || !fileWritable(path);
    fd = protectedFile ? -1 : ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (protectedFile || (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))) {
      // A file that cannot be written can still be read; writing it is refused.
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      readOnly = true;
    }
    if (fd < 0) return driveStatusOf(errno, false);
  }
  file = std::make_unique<HostDriveFile>(fd, readOnly, path, std::string());
  return DriveStatus::Ok;
}

DriveStatus FolderDrives::remove(char drive, std::string_view name) {
  if (!validName(name)) return DriveStatus::BadName;
  std::string folder;
  if (DriveStatus s = readyFolder(dataFolder_, drive, folder); s != DriveStatus::Ok) return s;
  std::vector<std::string> hosts;
  if (DriveStatus s = hostNamesOf(folder, name, hosts); s != DriveStatus::Ok) return s;
  if (hosts.empty()) return DriveStatus::NotFound;
  for (const std::string& host : hosts)
    if (::unlink(joinPath(folder, host).c_str()) != 0) return driveStatusOf(errno, true);
  return DriveStatus::Ok;
}

void removeAbandonedReplacements(const std::string& dataFolder) {
  for (char drive : {'A', 'B', 'C', 'D'}) {
    std::string folder;
    if (readyFolder(dataFolder, drive, folder) == DriveStatus::Ok)
      removeAbandonedTemporaries(folder);
  }
}

}  // namespace vel::platform

#include "tool/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace vel::tool {

namespace {

std::runtime_error failure(const std::string& what, int error) {
  return std::runtime_error(what + ": " + std::strerror(error));
}

}  // namespace

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) {
  namespace fs = std::filesystem;
  const fs::path target(path_);
  const std::string base = ".~" + target.filename().string() + "." + std::to_string(getpid());
  for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
    temporary_ = (target.parent_path() / (base + "." + std::to_string(attempt))).string();
    // 0666 less the umask, as for any file the user creates.
    int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw failure("cannot write " + path_, errno);
    }
    file_ = fdopen(fd, "wb");
    if (!file_) {
      int error = errno;
      ::close(fd);
      ::unlink(temporary_.c_str());
      throw failure("cannot write " + path_, error);
    }
  }
  if (!file_) throw std::runtime_error("cannot write " + path_ + ": no free temporary name");
}

ReplacingFile::~ReplacingFile() {
  if (file_) {
    std::fclose(file_);
    ::unlink(temporary_.c_str());
  }
}

void ReplacingFile::commit() {
  int error = 0;
  if (std::fflush(file_) != 0 || ::fsync(fileno(file_)) != 0) error = errno;
  if (std::fclose(file_) != 0 && error == 0) error = errno;
  file_ = nullptr;
  if (error != 0) {
    ::unlink(temporary_.c_str());
    throw failure("cannot write " + path_, error);
  }
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = errno;
    ::unlink(temporary_.c_str());
    throw failure("cannot write " + path_, error);
  }
  // The rename itself is made lasting too.
  const std::string folder = std::filesystem::path(path_).parent_path().string();
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

bool takeFile(const std::string& path, int readFd, std::uint64_t taken, std::string& why) {
  struct stat read {};
  if (::fstat(readFd, &read) != 0) throw failure("cannot empty " + path, errno);
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw failure("cannot empty " + path, errno);
  struct stat now {};
  if (::fstat(fd, &now) != 0 || now.st_dev != read.st_dev || now.st_ino != read.st_ino) {
    ::close(fd);
    why = path + " was replaced meanwhile";
    return false;
  }
  const std::uint64_t size = static_cast<std::uint64_t>(now.st_size);
  if (size < taken) {
    ::close(fd);
    why = path + " was shortened meanwhile";
    return false;
  }
  // What a program printed while the PDF was being made stays in the printer.
  std::vector<char> later(size - taken);
  std::size_t have = 0;
  while (have < later.size()) {
    ssize_t n =
        ::pread(readFd, later.data() + have, later.size() - have, static_cast<off_t>(taken + have));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int error = n < 0 ? errno : EIO;
      ::close(fd);
      throw failure("cannot empty " + path, error);
    }
    have += static_cast<std::size_t>(n);
  }
  bool ok = ::ftruncate(fd, 0) == 0;
  for (std::size_t done = 0; ok && done < later.size();) {
    ssize_t n = ::pwrite(fd, later.data() + done, later.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  int error = errno;
  ::close(fd);
  if (!ok) throw failure("cannot empty " + path, error);
  return true;
}

}  // namespace vel::tool

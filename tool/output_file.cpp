/*
 * Writes a regular file under a temporary name and puts it in place only when whole. The
 * constructor follows links and picks the way: a FIFO or character device is opened where it is,
 * other accepted targets get a temporary file beside them. Bytes pass through a stdio stream into
 * Sink, which writes them to the descriptor and remembers the first error. finish() flushes and
 * closes; commit() calls it and then renames.
 */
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

std::runtime_error failure(const std::string& what, int error) {
  return std::runtime_error(what + ": " + std::strerror(error));
}

namespace {

// `path` with its symbolic links followed to what they name (which need not
// exist); links that go round give ELOOP.
std::string followLinks(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path at(path);
  // A path that cannot be looked up ends the walk too, so a new file is no error here. With 40
  // links followed and no end, the loop gives up with ELOOP.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at.string();
    std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0) throw failure("cannot write " + path, errno);
    const fs::path to(std::string(link.data(), static_cast<std::size_t>(n)));
    // A relative link counts from the folder of the link: /a/b naming ../c gives /a/../c.
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  throw failure("cannot write " + path, ELOOP);
}

}  // namespace

// The file's bytes go through a write that keeps the reason of the first
// failure, which a stdio stream would forget.
struct OutputFile::Sink {
  int fd = -1;
  int error = 0;

  static ssize_t write(void* cookie, const char* data, std::size_t size) {
    Sink& s = *static_cast<Sink*>(cookie);
    // After a failure nothing more is written, so later bytes cannot follow a gap.
    if (s.error != 0) return -1;
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(s.fd, data + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        s.error = n < 0 ? errno : EIO;
        errno = s.error;
        return -1;
      }
      done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
  }
  static int close(void* cookie) {
    Sink& s = *static_cast<Sink*>(cookie);
    const int fd = s.fd;
    // Cleared before closing so that a second call does not close a descriptor number reused
    // meanwhile.
    s.fd = -1;
    if (fd >= 0 && ::close(fd) != 0 && s.error == 0 && errno != EINTR) s.error = errno;
    return s.error == 0 ? 0 : -1;
  }
};

OutputFile::OutputFile(std::string path, Durability durability)
    : path_(std::move(path)), durability_(durability) {
  target_ = followLinks(path_);
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) throw failure("cannot write " + path_, errno);
  sink_ = std::make_unique<Sink>();
  if (exists && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
    // Written where it is: a reader waits on the FIFO, a device takes the bytes.
    inPlace_ = true;
    sink_->fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (sink_->fd < 0) throw failure("cannot write " + path_, errno);
  } else if (exists && !S_ISREG(st.st_mode)) {
    throw OutputRefused(
        "cannot write " + path_ + ": " +
        (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a file, a FIFO or a character device"));
  } else {
    const std::string folder = std::filesystem::path(target_).parent_path().string();
    platform::removeAbandonedTemporaries(folder);
    // 0666 less the umask, as for any file the user creates; an old file's own.
    const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
    platform::TemporaryBeside temporary = platform::createTemporaryBeside(target_, O_WRONLY, mode);
    if (temporary.fd < 0) {
      const int error = errno;
      if (error == EEXIST)
        throw std::runtime_error("cannot write " + path_ + ": no free temporary name");
      throw failure("cannot write " + path_, error);
    }
    // The umask can narrow the mode at creation, 0664 under 022 becoming 0644, so the old file's
    // permissions are set again.
    if (exists) ::fchmod(temporary.fd, st.st_mode & 07777);
    sink_->fd = temporary.fd;
    temporary_ = std::move(temporary.path);
    removed_ = std::move(temporary.removed);
  }
  // The stream holds a bare pointer to the Sink, so sink_ must outlive file_. No seek function is
  // given: the output can only be written in order.
  file_ = fopencookie(sink_.get(), "wb",
                      cookie_io_functions_t{nullptr, Sink::write, nullptr, Sink::close});
  if (!file_) {
    const int error = errno;
    // No destructor runs when a constructor throws, so descriptor and temporary file are cleaned
    // up here.
    Sink::close(sink_.get());
    if (!inPlace_) ::unlink(temporary_.c_str());
    throw failure("cannot write " + path_, error);
  }
}

OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void OutputFile::write(std::string_view bytes) {
  // Bytes may still sit in the buffer on return; their failure then shows up in a later write or
  // in finish().
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    throw failure("cannot write " + path_, errno);
}

void OutputFile::finish() {
  if (file_ == nullptr) return;
  int error = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_)) error = sink_->error ? sink_->error : EIO;
  // What a FIFO or terminal cannot make lasting needs nothing more.
  const bool lasting = durability_ == Durability::Lasting;
  if (error == 0 && lasting && ::fsync(sink_->fd) != 0 && errno != EINVAL && errno != EROFS &&
      errno != ENOTSUP)
    error = errno;
  if (std::fclose(file_) != 0 && error == 0) error = sink_->error ? sink_->error : EIO;
  file_ = nullptr;
  if (error != 0) {
    failed_ = true;
    throw failure("cannot write " + path_, error);
  }
}

void OutputFile::commit() {
  finish();
  // A second finish() returns at once without the earlier error; failed_ keeps a caller that
  // caught it from renaming a broken file.
  if (failed_) throw std::logic_error("commit() of an output that failed: " + path_);
  if (inPlace_) return;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0)
    throw failure("cannot write " + path_, errno);
  const bool lasting = durability_ == Durability::Lasting;
  // Once renamed, the temporary name is forgotten so that the destructor does not unlink it; a
  // failed rename leaves it set for that.
  temporary_.clear();
  removed_.reset();
  if (!lasting) return;
  // The rename itself is made lasting too.
  const std::string folder = std::filesystem::path(target_).parent_path().string();
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace vel::tool

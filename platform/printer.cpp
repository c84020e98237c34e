#include "platform/printer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vel::platform {

namespace {

constexpr int kBusyWaitMs = 1000;

// A FIFO whose reader went away would otherwise end the program with SIGPIPE;
// the write then fails with EPIPE, which is a printer time-out.
void ignoreSigpipe() {
  static const bool done = [] {
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGPIPE, &sa, nullptr);
    return true;
  }();
  (void)done;
}

bool isFifo(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

PrinterStatus printerStatusForError(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return PrinterStatus::OutOfPaper;
    case ENXIO:   // a FIFO opened without a reader
    case EAGAIN:  // a FIFO whose reader does not keep up
    case EPIPE:   // a FIFO whose reader went away
      return PrinterStatus::Timeout;
    default:
      return PrinterStatus::Fault;
  }
}

FilePrinter::FilePrinter(std::string path) : path_(std::move(path)) { ignoreSigpipe(); }

FilePrinter::~FilePrinter() { close(); }

void FilePrinter::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

PrinterStatus FilePrinter::open() {
  if (fd_ >= 0) return PrinterStatus::Ready;
  if (path_.empty()) return PrinterStatus::Fault;
  // Non-blocking for a FIFO: without a reader the open fails with ENXIO at once
  // instead of waiting for one.
  int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY;
  if (isFifo(path_)) flags |= O_NONBLOCK;
  fd_ = ::open(path_.c_str(), flags, 0666);
  if (fd_ < 0) return printerStatusForError(errno);
  struct stat st {};
  regular_ = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  return PrinterStatus::Ready;
}

PrinterStatus FilePrinter::print(std::string_view request) {
  const std::size_t skipped = onPaper_.skip(request);
  std::size_t written = 0;
  const PrinterStatus result = writeAll(request.substr(skipped), written);
  if (result == PrinterStatus::Ready)
    onPaper_.clear();
  else
    onPaper_.keep(request.substr(0, skipped + written));
  return result;
}

PrinterStatus FilePrinter::writeAll(std::string_view bytes, std::size_t& written) {
  written = 0;
  if (bytes.empty()) return PrinterStatus::Ready;
  PrinterStatus opened = open();
  if (opened != PrinterStatus::Ready) return opened;
  bool waited = false;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      waited = false;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && !waited) {
      // A FIFO whose reader is slow: wait a moment as a printer would, then give up.
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, kBusyWaitMs);
      waited = true;
      continue;
    }
    const int error = n < 0 ? errno : EIO;
    if (regular_ && written > 0) {
      // The request stopped part-way (a full disk): the file is cut back to where
      // it began, so that the retry prints the line whole and once. The offset is
      // just after this request's bytes (O_APPEND put them at the end).
      const off_t end = lseek(fd_, 0, SEEK_CUR);
      const off_t start = end - static_cast<off_t>(written);
      if (end >= 0 && start >= 0 && ftruncate(fd_, start) == 0) written = 0;
    }
    // Opened afresh at the next request, so that a printer made ready works again.
    close();
    return printerStatusForError(error);
  }
  return PrinterStatus::Ready;
}

PrinterStatus FilePrinter::status() {
  PrinterStatus opened = open();
  if (opened != PrinterStatus::Ready) return opened;
  // A write of no bytes reports a full disk or /dev/full on most file systems and
  // devices without changing the target; where it reports nothing, Ready stands.
  if (!isFifo(path_) && ::write(fd_, "", 0) < 0) {
    int error = errno;
    close();
    return printerStatusForError(error);
  }
  return PrinterStatus::Ready;
}

std::string lpt1Path(const std::string& dataFolder) {
  const char* env = std::getenv("VELLANTORO_LPT1");
  if (env && *env) return env;
  if (dataFolder.empty()) return "LPT1";
  return dataFolder.back() == '/' ? dataFolder + "LPT1" : dataFolder + "/LPT1";
}

}  // namespace vel::platform

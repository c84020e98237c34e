#include "platform/printer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace vel::platform {

namespace {

constexpr int kBusyWaitMs = 1000;
// Requests held at most, whatever their length (most are lines of 2 to 137 bytes).
constexpr int kMostHeldRequests = 8192;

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

// ftruncate where a failure leaves nothing more to do (async-signal-safe).
void cutTo(int fd, off_t size) {
  if (ftruncate(fd, size) != 0) return;
}

// Form events held at most between two writes (a job makes one or two).
constexpr int kMostMarks = 64;
constexpr std::size_t kMostLogLine = 40;

constexpr const char* kEventNames[] = {"paper-lined-up", "new-sheet"};

// "OFFSET KIND\n" into `out` (async-signal-safe); returns its length.
std::size_t formatMark(char* out, std::uint64_t offset, FormEvent event) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + offset % 10);
    offset /= 10;
  } while (offset > 0);
  std::size_t at = 0;
  while (n > 0) out[at++] = digits[--n];
  out[at++] = ' ';
  for (const char* name = kEventNames[static_cast<int>(event)]; *name; ++name) out[at++] = *name;
  out[at++] = '\n';
  return at;
}

// Appends the marks to the forms log in one write, or nothing (async-signal-
// safe): a log that cannot be written loses its marks, never the printout.
void appendMarks(const char* logPath, off_t base, const std::uint32_t* at,
                 const std::uint8_t* event, int count) {
  if (count <= 0) return;
  char lines[kMostMarks * kMostLogLine];
  std::size_t length = 0;
  for (int k = 0; k < count && k < kMostMarks; ++k)
    length += formatMark(lines + length, static_cast<std::uint64_t>(base) + at[k],
                         static_cast<FormEvent>(event[k]));
  const int fd = ::open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return;
  struct stat st {};
  const bool sized = fstat(fd, &st) == 0;
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(fd, lines + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // A line cut short would be misread: the log is cut back to its lines.
  if (done < length && sized) cutTo(fd, st.st_size);
  ::close(fd);
}

}  // namespace

PrinterStatus printerStatusForError(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // a printer file at the file-size limit has no room either
      return PrinterStatus::OutOfPaper;
    case ENXIO:   // a FIFO opened without a reader
    case EAGAIN:  // a FIFO whose reader does not keep up
    case EPIPE:   // a FIFO whose reader went away
      return PrinterStatus::Timeout;
    default:
      return PrinterStatus::Fault;
  }
}

// Requests taken but not yet written, laid out so that a signal handler can
// write them: their bytes one after another, and where each one ends. A
// request is published (count) only once its bytes are in place; everything
// else that changes them runs with the end signals blocked.
struct FilePrinter::Held {
  Held(const WriteBehind& options, const std::string& target)
      : capacity(std::max<std::size_t>(options.capacity, 1)),
        bytes(new char[capacity]),
        ends(new std::uint32_t[kMostHeldRequests]),
        path(target.c_str()),
        logPathText(formsLogPath(target)),
        logPath(logPathText.c_str()),
        reserveSpace(options.reserveSpace) {}

  std::size_t length() const { return count > 0 ? ends[count - 1] : 0; }

  const std::size_t capacity;
  const std::unique_ptr<char[]> bytes;
  const std::unique_ptr<std::uint32_t[]> ends;
  volatile sig_atomic_t count = 0;          // requests held
  volatile sig_atomic_t fd = -1;            // the open target
  volatile sig_atomic_t spaceReserved = 0;  // disk space may be reserved beyond the end
  const char* const path;
  const std::string logPathText;
  const char* const logPath;
  // The form events noted: each at the length of the held bytes before it.
  std::uint32_t markAt[kMostMarks] = {};
  std::uint8_t markEvent[kMostMarks] = {};
  volatile sig_atomic_t markCount = 0;
  bool failed = false;        // the last write of them failed: the next request writes them first
  bool reserveSpace;          // false once the file system has refused to reserve
  bool chunkRefused = false;  // no room for a whole buffer ahead: each request reserves its own
  off_t fileEnd = 0;          // where our writes have brought the file's end
  off_t reservedEnd = 0;      // space is reserved up to here
};

namespace {

// The write-behind printer whose held requests a dying process writes.
std::atomic<FilePrinter::Held*> gHeld{nullptr};
static_assert(std::atomic<FilePrinter::Held*>::is_always_lock_free);

// The end signals wait while held requests are written and moved, so that a
// handler never writes them twice or half moved. Faults stay deliverable.
class EndSignalsBlocked {
 public:
  EndSignalsBlocked() {
    sigset_t set;
    sigfillset(&set);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
      sigdelset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~EndSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  EndSignalsBlocked(const EndSignalsBlocked&) = delete;
  EndSignalsBlocked& operator=(const EndSignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

// The first held request that did not get through whole when `done` bytes did.
int firstNotThrough(const FilePrinter::Held& h, std::size_t done) {
  int first = 0;
  while (h.ends[first] <= done) ++first;
  return first;
}

std::size_t startOf(const FilePrinter::Held& h, int request) {
  return request == 0 ? 0 : h.ends[request - 1];
}

// How many of the held marks stand before the first `done` bytes: those are
// followed by bytes on the file (a mark at `done` itself still waits for its own).
int marksWithin(const FilePrinter::Held& h, std::size_t done) {
  int marks = 0;
  while (marks < h.markCount && h.markAt[marks] < done) ++marks;
  return marks;
}

bool noRoom(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace

FilePrinter::FilePrinter(std::string path) : path_(std::move(path)) { ignoreSigpipe(); }

FilePrinter::FilePrinter(std::string path, WriteBehind writeBehind) : FilePrinter(std::move(path)) {
  held_ = std::make_unique<Held>(writeBehind, path_);
  gHeld.store(held_.get());
}

FilePrinter::~FilePrinter() {
  flush();
  if (held_) {
    Held* self = held_.get();
    gHeld.compare_exchange_strong(self, nullptr);
  }
  close();
}

void FilePrinter::close() {
  if (fd_ < 0) return;
  if (held_) {
    release();
    held_->fd = -1;
  }
  ::close(fd_);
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
  if (held_) {
    held_->fileEnd = regular_ ? std::max<off_t>(lseek(fd_, 0, SEEK_END), 0) : 0;
    held_->reservedEnd = 0;
    held_->spaceReserved = 0;
    held_->chunkRefused = false;
    held_->fd = fd_;
  }
  return PrinterStatus::Ready;
}

PrinterStatus FilePrinter::print(std::string_view request) {
  if (!held_) return printAtOnce(request);
  if (request.empty()) return PrinterStatus::Ready;
  const PrinterStatus opened = open();
  if (opened != PrinterStatus::Ready) return opened;
  if (!regular_) {
    // A FIFO or device (LPT1 may point elsewhere since requests were held):
    // what is held first, then this request at once.
    const PrinterStatus held = writeHeld();
    return held == PrinterStatus::Ready ? printAtOnce(request) : held;
  }
  Held& h = *held_;
  const bool fits = h.length() + request.size() <= h.capacity && h.count < kMostHeldRequests;
  if (h.count > 0 && (h.failed || !fits)) {
    const PrinterStatus held = writeHeld();
    if (held != PrinterStatus::Ready) return held;
  }
  if (request.size() > h.capacity || !reserve(h.length() + request.size())) {
    // Too long to hold, or the disk may have no room for it: written at once
    // after what is held, so that it fails by itself when it does not fit.
    const PrinterStatus held = writeHeld();
    return held == PrinterStatus::Ready ? printAtOnce(request) : held;
  }
  const std::size_t at = h.length();
  std::memcpy(h.bytes.get() + at, request.data(), request.size());
  h.ends[h.count] = static_cast<std::uint32_t>(at + request.size());
  std::atomic_signal_fence(std::memory_order_release);
  h.count = h.count + 1;
  return PrinterStatus::Ready;
}

PrinterStatus FilePrinter::printAtOnce(std::string_view request) {
  const std::size_t skipped = onPaper_.skip(request);
  const std::string_view rest = request.substr(skipped);
  std::size_t written = 0;
  PrinterStatus result = PrinterStatus::Ready;
  if (!rest.empty()) {
    result = open();
    if (result == PrinterStatus::Ready) {
      const PrinterFileLock lock(regular_ ? fd_ : -1, true);
      // Where the request goes, for a mark before it (under the lock, the end).
      const bool marked = held_ ? held_->markCount > 0 : mark_.has_value();
      const off_t base = regular_ && marked ? lseek(fd_, 0, SEEK_END) : 0;
      result = writeAll(rest, written);
      if (result == PrinterStatus::Ready) {
        followFileEnd();
        // The marks noted before the request are where it begins.
        logMarks(base, rest.size());
      } else if (regular_ && written > 0 && cutBack(written)) {
        // The request stopped part-way (a full disk): the file is cut back to
        // where it began, so that the retry prints the line whole and once.
        written = 0;
      }
    }
    // Opened afresh at the next request, so that a printer made ready works again.
    if (result != PrinterStatus::Ready && fd_ >= 0) close();
  }
  if (result == PrinterStatus::Ready)
    onPaper_.clear();
  else
    onPaper_.keep(request.substr(0, skipped + written));
  return result;
}

bool FilePrinter::cutBack(std::size_t count) {
  // The offset is just after the bytes written last (O_APPEND put them at the end).
  const off_t end = lseek(fd_, 0, SEEK_CUR);
  const off_t start = end - static_cast<off_t>(count);
  return end >= 0 && start >= 0 && ftruncate(fd_, start) == 0;
}

PrinterStatus FilePrinter::writeAll(std::string_view bytes, std::size_t& written) {
  written = 0;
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
    return printerStatusForError(n < 0 ? errno : EIO);
  }
  return PrinterStatus::Ready;
}

PrinterStatus FilePrinter::writeHeld() {
  Held& h = *held_;
  // Marks wait for the bytes that follow them: a log line never comes first.
  if (h.count == 0) return PrinterStatus::Ready;
  const PrinterStatus opened = open();
  if (opened != PrinterStatus::Ready) return opened;
  PrinterStatus result;
  {
    const EndSignalsBlocked blocked;
    const PrinterFileLock lock(regular_ ? fd_ : -1, true);
    result = writeHeldLocked();
  }
  if (result != PrinterStatus::Ready) close();
  return result;
}

PrinterStatus FilePrinter::writeHeldLocked() {
  Held& h = *held_;
  // Under the lock the end of the file is where the held requests go, for the
  // marks among them.
  const off_t base = regular_ && h.markCount > 0 ? lseek(fd_, 0, SEEK_END) : 0;
  const std::size_t length = h.length();
  std::size_t done = 0;
  const PrinterStatus result = writeAll({h.bytes.get(), length}, done);
  if (result == PrinterStatus::Ready) {
    h.count = 0;
    h.failed = false;
    followFileEnd();
    logMarks(base, length);
    return result;
  }
  // Whole requests or nothing: the one cut short is taken back (where a FIFO
  // or device took its start, only the rest of it stays held).
  const int first = firstNotThrough(h, done);
  const std::size_t start = startOf(h, first);
  if (regular_ && done > start && cutBack(done - start)) done = start;
  logMarks(base, done);
  const int left = h.count - first;
  std::memmove(h.bytes.get(), h.bytes.get() + done, length - done);
  for (int i = 0; i < left; ++i) h.ends[i] = static_cast<std::uint32_t>(h.ends[first + i] - done);
  h.count = left;
  h.failed = true;
  return result;
}

void FilePrinter::logMarks(off_t base, std::size_t written) {
  if (!held_) {
    if (regular_ && base >= 0 && written > 0 && mark_) {
      const std::uint32_t at = 0;
      const std::uint8_t event = static_cast<std::uint8_t>(*mark_);
      appendMarks(formsLogPath(path_).c_str(), base, &at, &event, 1);
    }
    if (written > 0) mark_.reset();
    return;
  }
  Held& h = *held_;
  const int logged = marksWithin(h, written);
  // A FIFO or device keeps no log: its marks are let go.
  if (regular_ && base >= 0) appendMarks(h.logPath, base, h.markAt, h.markEvent, logged);
  const int left = h.markCount - logged;
  for (int k = 0; k < left; ++k) {
    h.markAt[k] = h.markAt[logged + k] - static_cast<std::uint32_t>(written);
    h.markEvent[k] = h.markEvent[logged + k];
  }
  h.markCount = left;
}

void FilePrinter::markForm(FormEvent event) {
  // Two events at one place are one: a job that begins is also a new sheet.
  const auto merged = [](FormEvent earlier, FormEvent later) {
    return earlier == FormEvent::PaperLinedUp ? earlier : later;
  };
  if (!held_) {
    mark_ = mark_ ? merged(*mark_, event) : event;
    return;
  }
  Held& h = *held_;
  const std::uint32_t at = static_cast<std::uint32_t>(h.length());
  const EndSignalsBlocked blocked;
  if (h.markCount > 0 && h.markAt[h.markCount - 1] == at) {
    std::uint8_t& last = h.markEvent[h.markCount - 1];
    last = static_cast<std::uint8_t>(merged(static_cast<FormEvent>(last), event));
    return;
  }
  // Each mark but the last has bytes after it: so many are held only when a
  // write of them failed, and then the oldest are those the file needs least.
  if (h.markCount == kMostMarks) {
    std::memmove(h.markAt, h.markAt + 1, sizeof h.markAt - sizeof h.markAt[0]);
    std::memmove(h.markEvent, h.markEvent + 1, sizeof h.markEvent - sizeof h.markEvent[0]);
    h.markCount = kMostMarks - 1;
  }
  h.markAt[h.markCount] = at;
  h.markEvent[h.markCount] = static_cast<std::uint8_t>(event);
  h.markCount = h.markCount + 1;
}

bool FilePrinter::reserve(std::size_t bytes) {
  Held& h = *held_;
  if (!h.reserveSpace) return true;
  if (h.fileEnd + static_cast<off_t>(bytes) <= h.reservedEnd) return true;
  // 0 when the `length` bytes after the file's end are reserved, else the errno.
  const auto reserveAhead = [&](std::size_t length) {
    h.spaceReserved = 1;
    for (;;) {
      if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, h.fileEnd, static_cast<off_t>(length)) == 0) {
        h.reservedEnd = h.fileEnd + static_cast<off_t>(length);
        return 0;
      }
      if (errno != EINTR) return errno;
    }
  };
  // A whole buffer ahead, so that one reservation serves many requests; near
  // a full disk each request reserves what it needs.
  int error = h.chunkRefused ? ENOSPC : reserveAhead(h.capacity);
  if (error != 0 && noRoom(error)) {
    h.chunkRefused = true;
    error = reserveAhead(bytes);
  }
  if (error == 0) return true;
  if (noRoom(error)) return false;
  // This file system cannot reserve: requests are held without, and a full
  // disk is found when they are written.
  h.reserveSpace = false;
  return true;
}

void FilePrinter::release() {
  Held& h = *held_;
  if (h.spaceReserved && fd_ >= 0 && regular_) {
    // Cutting the file to the size it has now frees what lies beyond its end
    // (the size read afresh, under the lock: another program may have added
    // to the file, or emptied it).
    const PrinterFileLock lock(regular_ ? fd_ : -1, true);
    struct stat st {};
    if (fstat(fd_, &st) == 0) cutTo(fd_, st.st_size);
  }
  h.spaceReserved = 0;
  h.reservedEnd = 0;
  h.chunkRefused = false;
}

void FilePrinter::followFileEnd() {
  if (!held_ || !regular_) return;
  const off_t end = lseek(fd_, 0, SEEK_CUR);
  if (end >= 0) held_->fileEnd = end;
}

PrinterStatus FilePrinter::flush() { return held_ ? writeHeld() : PrinterStatus::Ready; }

void FilePrinter::idle() {
  if (held_ && held_->count == 0 && fd_ >= 0) release();
}

PrinterStatus FilePrinter::status() {
  if (held_) {
    const PrinterStatus held = writeHeld();
    if (held != PrinterStatus::Ready) return held;
  }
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

void writeHeldPrinterOutputFromSignal() {
  FilePrinter::Held* h = gHeld.load();
  if (!h) return;
  int fd = h->fd;
  bool opened = false;
  const int count = h->count;
  if (count > 0 && fd < 0) {
    fd = ::open(h->path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    opened = fd >= 0;
  }
  struct stat st {};
  const bool regular = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular) flock(fd, LOCK_EX);
  if (fd >= 0) {
    const off_t base = lseek(fd, 0, SEEK_END);
    const std::size_t length = count > 0 ? h->ends[count - 1] : 0;
    std::size_t done = 0;
    while (done < length) {
      const ssize_t n = ::write(fd, h->bytes.get() + done, length - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (done < length && base >= 0) {
      // Whole requests or nothing, here too.
      const std::size_t start = startOf(*h, firstNotThrough(*h, done));
      if (done > start) cutTo(fd, base + static_cast<off_t>(start));
      done = start;
    }
    h->count = 0;
    if (regular && base >= 0)
      appendMarks(h->logPath, base, h->markAt, h->markEvent, marksWithin(*h, done));
    h->markCount = 0;
  }
  if (regular && h->spaceReserved && fstat(fd, &st) == 0) cutTo(fd, st.st_size);
  if (regular) flock(fd, LOCK_UN);
  if (opened) ::close(fd);
}

PrinterFileLock::PrinterFileLock(int fd, bool exclusive) : fd_(fd) {
  while (fd_ >= 0 && flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno != EINTR) fd_ = -1;
  }
}

PrinterFileLock::~PrinterFileLock() {
  if (fd_ >= 0) flock(fd_, LOCK_UN);
}

std::string formsLogPath(const std::string& printerPath) { return printerPath + ".forms"; }

std::string formsLogLine(const FormMark& mark) {
  char line[kMostLogLine];
  return std::string(line, formatMark(line, mark.offset, mark.event));
}

std::vector<FormMark> parseFormsLog(std::string_view text, long& skipped) {
  std::vector<FormMark> marks;
  skipped = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // A last line without its line end was cut short.
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::size_t blank = line.find(' ');
    std::optional<FormEvent> event;
    if (blank != std::string_view::npos && end != std::string_view::npos) {
      for (int k = 0; k < 2; ++k)
        if (line.substr(blank + 1) == kEventNames[k]) event = static_cast<FormEvent>(k);
    }
    const std::string_view digits = line.substr(0, blank);
    if (!event || digits.empty() || digits.size() > 19 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
      if (!line.empty()) ++skipped;
      continue;
    }
    std::uint64_t offset = 0;
    for (char c : digits) offset = offset * 10 + static_cast<std::uint64_t>(c - '0');
    marks.push_back({offset, *event});
  }
  return marks;
}

std::string lpt1Path(const std::string& dataFolder) {
  const char* env = std::getenv("VELLANTORO_LPT1");
  if (env && *env) return env;
  if (dataFolder.empty()) return "LPT1";
  return dataFolder.back() == '/' ? dataFolder + "LPT1" : dataFolder + "/LPT1";
}

}  // namespace vel::platform

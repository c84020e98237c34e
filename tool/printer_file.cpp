#include "tool/printer_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>

#include "tool/output_file.hpp"

namespace vel::tool {

namespace {

// `length` bytes at `offset` of `fd`.
std::string readAt(int fd, std::uint64_t offset, std::uint64_t length, const std::string& path) {
  std::string bytes(length, '\0');
  std::size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t n =
        ::pread(fd, bytes.data() + have, bytes.size() - have, static_cast<off_t>(offset + have));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw failure("cannot read " + path, n < 0 ? errno : EIO);
    have += static_cast<std::size_t>(n);
  }
  return bytes;
}

// The text of the forms log, or nothing when there is none.
std::optional<std::string> readLog(const std::string& log) {
  Fd fd(::open(log.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw failure("cannot read " + log, errno);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw failure("cannot read " + log, errno);
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return readAt(fd.get(), 0, static_cast<std::uint64_t>(st.st_size), log);
}

}  // namespace

PrinterFileState readPrinterFileState(const std::string& path, int fd) {
  const platform::PrinterFileLock lock(fd, false);
  PrinterFileState state;
  const std::optional<std::string> log = readLog(platform::formsLogPath(path));
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw failure("cannot read " + path, errno);
  state.size = static_cast<std::uint64_t>(st.st_size);
  if (log) {
    for (const platform::FormMark& mark : platform::parseFormsLog(*log, state.skippedLogLines))
      if (mark.offset < state.size) state.marks.push_back(mark);
  }
  return state;
}

bool takePrinterFile(const std::string& path, int readFd, std::uint64_t taken, std::uint64_t digest,
                     std::string& why) {
  const platform::PrinterFileLock lock(readFd, true);
  struct stat read {};
  if (::fstat(readFd, &read) != 0) throw failure("cannot empty " + path, errno);
  const Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) throw failure("cannot empty " + path, errno);
  struct stat now {};
  if (::fstat(fd.get(), &now) != 0 || now.st_dev != read.st_dev || now.st_ino != read.st_ino) {
    why = path + " was replaced meanwhile";
    return false;
  }
  const std::uint64_t size = static_cast<std::uint64_t>(now.st_size);
  // Still the bytes that were read, or the file was taken meanwhile (and has
  // perhaps been printed to again): then none of it is this run's to empty.
  ByteDigest same;
  for (std::uint64_t at = 0; size >= taken && at < taken; at += 1 << 20)
    same.add(readAt(readFd, at, std::min<std::uint64_t>(1 << 20, taken - at), path));
  if (size < taken || same.value() != digest) {
    why = path + " was emptied meanwhile";
    return false;
  }
  // What a program printed while the PDF was being made stays in the printer,
  // and so do its events.
  const std::string later = readAt(readFd, taken, size - taken, path);
  const std::string log = platform::formsLogPath(path);
  std::string keptLog;
  if (const std::optional<std::string> text = readLog(log)) {
    long skipped = 0;
    for (platform::FormMark mark : platform::parseFormsLog(*text, skipped)) {
      if (mark.offset < taken || mark.offset >= size) continue;
      mark.offset -= taken;
      keptLog += platform::formsLogLine(mark);
    }
  }
  // The log of what is kept is whole on the disk before the file is cut (a
  // log that cannot be written leaves both as they were), and in place right
  // after it.
  std::optional<OutputFile> newLog;
  if (!keptLog.empty()) {
    newLog.emplace(log, Durability::Lasting);
    newLog->write(keptLog);
    newLog->finish();
  }
  bool ok = ::ftruncate(fd.get(), 0) == 0;
  for (std::size_t done = 0; ok && done < later.size();) {
    const ssize_t n =
        ::pwrite(fd.get(), later.data() + done, later.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  if (!ok) throw failure("cannot empty " + path, errno);
  if (newLog)
    newLog->commit();
  else if (::unlink(log.c_str()) != 0 && errno != ENOENT)
    throw failure("cannot empty " + log, errno);
  return true;
}

}  // namespace vel::tool

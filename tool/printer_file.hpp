// The printer file as `vellantoro print` reads and takes it, beside the
// programs that may be printing to it meanwhile: the bytes and the forms log
// read as one (platform/printer.hpp), and the take that empties the file of
// what was read and keeps what was printed after it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.hpp"

namespace vel::tool {

// A file descriptor (the printer file, its log), closed with its holder.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(-1); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // Closes the one held, and holds `fd`.
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

// What a printer file holds as one: its size, and the form events of its log
// at offsets below that size (the programs append the log after the bytes,
// both under the lock, so none points past them).
struct PrinterFileState {
  std::uint64_t size = 0;
  std::vector<platform::FormMark> marks;
  long skippedLogLines = 0;  // lines of the log that are no mark
};

// Reads the size of the regular file open on `fd` and the log of `path` under
// a shared lock, so that no write of the programs is halfway. Throws
// std::runtime_error when the log exists and cannot be read.
PrinterFileState readPrinterFileState(const std::string& path, int fd);

// A digest of bytes fed in pieces (FNV-1a, 64 bits): the take knows by it
// that the bytes it empties are those that were read.
class ByteDigest {
 public:
  void add(std::string_view bytes) {
    for (unsigned char c : bytes) value_ = (value_ ^ c) * 0x100000001b3ULL;
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

// Empties the printer file at `path`, which `readFd` was read from, of the
// first `taken` bytes (whose digest is `digest`) and its log of the events
// among them: bytes and events after those are kept, moved to the front. It
// holds the lock on the file while it does, so that the programs write before
// or after it, never in between. The file is left alone when `path` is no
// longer the file read, or no longer begins with the bytes read (taken by
// someone else meanwhile); returns false then, with the reason in `why`.
// Throws std::runtime_error when a read or write fails.
bool takePrinterFile(const std::string& path, int readFd, std::uint64_t taken, std::uint64_t digest,
                     std::string& why);

}  // namespace vel::tool

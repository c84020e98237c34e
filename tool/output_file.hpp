// The files that the tool writes, without ever leaving a partial result.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/temporary_files.hpp"

namespace vel::tool {

// An output that is refused as a request (exit status 2): a directory, a
// block device, a socket.
struct OutputRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The file a command writes (its -o), each kind as a user expects of it:
// - a regular file, new or old, is written beside under a temporary name
//   (platform/temporary_files.hpp) and renamed into place only by commit(),
//   so that it holds either its old content or the whole new one; an old
//   file keeps its permissions;
// - a symbolic link is followed, and its target treated the same way (the
//   link stays a link);
// - a FIFO or a character device is written directly, in order;
// - anything else is refused with OutputRefused.
// Every write, the flush and the close are checked: a failure throws
// std::runtime_error with the reason, and no temporary file is left, also
// when a signal ends the process meanwhile.
class OutputFile {
 public:
  explicit OutputFile(std::string path);
  // Removes the temporary file unless commit() has renamed it.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* file() { return file_; }
  // Writes what is buffered, makes it lasting, closes the file and renames it
  // into place.
  void commit();
  // A FIFO or a device, written in place.
  bool inPlace() const { return inPlace_; }

 private:
  struct Sink;
  std::string path_;    // as given, for messages
  std::string target_;  // the file written: `path_` with its links followed
  std::string temporary_;
  std::unique_ptr<Sink> sink_;
  std::unique_ptr<platform::RemovedAtEndSignal> removed_;
  std::FILE* file_ = nullptr;
  bool inPlace_ = false;
};

}  // namespace vel::tool

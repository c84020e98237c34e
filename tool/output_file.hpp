// The files that the tool writes, without ever leaving a partial result, and
// the failure of any file operation of the tool.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/temporary_files.hpp"

namespace vel::tool {

// The failure "WHAT: REASON" of a file operation, REASON the system's text
// for `error` (an errno value).
std::runtime_error failure(const std::string& what, int error);

// An output that is refused as a request (exit status 2): a directory, a
// block device, a socket.
struct OutputRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Whether a committed file is also made lasting on the disk before commit()
// returns (fsync of the file and of its folder), so that it outlives a crash
// of the system: a file that cannot be made again needs it; an output made
// from a source that stays is renamed into place as soon as it is whole, as
// any program's output is, and a crash at worst costs the run again.
enum class Durability : std::uint8_t {
  Lasting,  // what cannot be made again: a setting, the PDF of a printout then taken out of LPT1
  Remade,   // what its source can make again: a schedule export, the PDF of a printout kept in LPT1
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
  OutputFile(std::string path, Durability durability);
  // Removes the temporary file unless commit() has renamed it.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* file() { return file_; }
  // Writes `bytes` on to the file; a failure throws "cannot write PATH: REASON".
  void write(std::string_view bytes);
  // Writes what is buffered and closes the file, a Lasting file made lasting
  // on the disk: after it, only the rename of commit() is left, so that a
  // caller can know the whole file is written before it changes anything else.
  void finish();
  // finish(), then renames the file into place (a Lasting file's rename made
  // lasting too).
  void commit();

 private:
  struct Sink;
  std::string path_;    // as given, for messages
  std::string target_;  // the file written: `path_` with its links followed
  std::string temporary_;
  std::unique_ptr<Sink> sink_;
  std::unique_ptr<platform::RemovedAtEndSignal> removed_;
  std::FILE* file_ = nullptr;
  Durability durability_;
  bool inPlace_ = false;  // a FIFO or a device, written where it is
  bool failed_ = false;   // finish() failed: nothing is to be renamed
};

}  // namespace vel::tool

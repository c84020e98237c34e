// Files that the tool writes or empties without ever leaving a partial result.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vel::tool {

// A new file written under a temporary name beside `path` and renamed into place
// only by commit(), so that `path` holds either its old content or the whole new
// one. Throws std::runtime_error with the reason when a step fails.
class ReplacingFile {
 public:
  explicit ReplacingFile(std::string path);
  // Removes the temporary file unless commit() has renamed it.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  std::FILE* file() { return file_; }
  // Flushes the file to the disk and renames it to `path`.
  void commit();

 private:
  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
};

// Empties the regular file at `path` that `readFd` was read from, of the first
// `taken` bytes: bytes appended after those are kept (moved to the front). The
// file is left alone when `path` is no longer the file read, or when it has
// become shorter than `taken` (emptied by someone else). Returns false then,
// with the reason in `why`; throws std::runtime_error when a write fails.
bool takeFile(const std::string& path, int readFd, std::uint64_t taken, std::string& why);

}  // namespace vel::tool

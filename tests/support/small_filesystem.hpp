// A small file system of its own (a size-limited tmpfs in a temporary folder)
// for tests of a disk that fills up. Mounting needs the rights to mount; where
// they are missing, mounted() is false and the test skips.
#pragma once

#include <cstddef>
#include <string>

namespace vel::testing {

class SmallFilesystem {
 public:
  // A file system of `bytes` bytes (rounded up to whole pages by the kernel).
  explicit SmallFilesystem(std::size_t bytes);
  // Unmounts it and removes the folder.
  ~SmallFilesystem();
  SmallFilesystem(const SmallFilesystem&) = delete;
  SmallFilesystem& operator=(const SmallFilesystem&) = delete;

  bool mounted() const { return mounted_; }
  // The folder it is mounted on.
  const std::string& path() const { return path_; }
  // Writes `bytes` bytes into the file `name`, so that the space left can be
  // set; returns false when they did not all fit.
  bool fill(const std::string& name, std::size_t bytes) const;

 private:
  std::string path_;
  bool mounted_ = false;
};

}  // namespace vel::testing

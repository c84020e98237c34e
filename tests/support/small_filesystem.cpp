/*
 * Mounts a size-limited tmpfs on a fresh temporary folder and, on destruction, detaches it before
 * deleting the folder; a refused mount throws nothing and shows only in the flag.
 */
#include "support/small_filesystem.hpp"

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vel::testing {

SmallFilesystem::SmallFilesystem(std::size_t bytes) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "vellantoro-smallfs-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallFilesystem::~SmallFilesystem() {
  // MNT_DETACH frees the path even while a file on the mount is still open.
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

bool SmallFilesystem::fill(const std::string& name, std::size_t bytes) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary);
  out << std::string(bytes, 'f');
  // Small writes may still sit in the stream's buffer; flushing makes a full disk show in the
  // stream's state.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace vel::testing

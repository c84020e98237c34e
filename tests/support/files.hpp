// Reading a file whole, for tests that compare what a program wrote, and
// writing one whole, for tests that give a program its input.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vel::testing {

// The bytes of the file at `path`; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file at `path` with `content`, byte for byte.
inline void writeFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace vel::testing

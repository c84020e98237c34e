#include "tool/modules.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace vel::tool {

std::string modulePath(const char* fromPrograms, const std::string& what) {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw std::runtime_error("cannot find the " + what + ": " + ec.message());
  return (program.parent_path() / fromPrograms).lexically_normal().string();
}

void* moduleEntry(const char* fromPrograms, const char* symbol, const std::string& what) {
  const std::string path = modulePath(fromPrograms, what);
  // The module's libraries serve the module alone.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw std::runtime_error("cannot load the " + what + ": " + dlerror());
  void* entry = dlsym(module, symbol);
  if (!entry) throw std::runtime_error("cannot load the " + what + ": " + path + " is no " + what);
  return entry;
}

}  // namespace vel::tool

#include "tool/modules.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/version.hpp"

namespace vel::tool {

namespace {

// The path of the module at `fromPrograms`, its path from the folder of the
// running program. Throws std::runtime_error "cannot find the <what>: ...".
std::string modulePath(const char* fromPrograms, const std::string& what) {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw std::runtime_error("cannot find the " + what + ": " + ec.message());
  return (program.parent_path() / fromPrograms).lexically_normal().string();
}

}  // namespace

void* moduleEntry(const char* fromPrograms, const char* symbol, const std::string& what) {
  const std::string path = modulePath(fromPrograms, what);
  // The module's libraries serve the module alone.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw std::runtime_error("cannot load the " + what + ": " + dlerror());
  void* entry = dlsym(module, symbol);
  if (!entry) throw std::runtime_error("cannot load the " + what + ": " + path + " is no " + what);
  return entry;
}

std::runtime_error moduleOfAnotherVersion(const char* fromPrograms, const std::string& what) {
  return std::runtime_error("cannot load the " + what + ": " + modulePath(fromPrograms, what) +
                            " is of another version than vellantoro " + platform::kPackageVersion);
}

}  // namespace vel::tool

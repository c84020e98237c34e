// Loading the PDF writer module (pdf_printout.hpp) when a PDF is made.
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/version.hpp"
#include "tool/pdf_printout.hpp"

namespace vel::tool {

namespace {

// The module beside the programs: VELLANTORO_PDF_MODULE is its path from the
// folder of the programs, the same in the build folder and where installed.
std::string modulePath() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw std::runtime_error("cannot find the PDF writer: " + ec.message());
  return (program.parent_path() / VELLANTORO_PDF_MODULE).lexically_normal().string();
}

}  // namespace

std::unique_ptr<PdfPrintout> loadPdfPrintout() {
  // Loaded once and kept for the life of the process.
  static PdfModuleEntry entry = nullptr;
  if (!entry) {
    const std::string path = modulePath();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) throw std::runtime_error(std::string("cannot load the PDF writer: ") + dlerror());
    entry = reinterpret_cast<PdfModuleEntry>(dlsym(module, kPdfModuleEntry));
    if (!entry)
      throw std::runtime_error("cannot load the PDF writer: " + path + " is no PDF writer");
  }
  std::unique_ptr<PdfPrintout> printout(entry(platform::kPackageVersion));
  if (!printout)
    throw std::runtime_error("cannot load the PDF writer: " + modulePath() +
                             " is of another version than vellantoro " + platform::kPackageVersion);
  return printout;
}

}  // namespace vel::tool

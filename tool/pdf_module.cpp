// The PDF writer module's entry (pdf_printout.hpp): the one symbol it shows.
#include <cstring>
#include <type_traits>

#include "platform/version.hpp"
#include "tool/pdf_writer.hpp"

extern "C" __attribute__((visibility("default"))) vel::tool::PdfPrintout* vellantoro_pdf_printout(
    const char* version) {
  // The forms cross as C++ objects: only a module of the same build may take them.
  if (std::strcmp(version, vel::platform::kPackageVersion) != 0) return nullptr;
  return vel::tool::makeQpdfPrintout().release();
}

static_assert(std::is_same_v<decltype(&vellantoro_pdf_printout), vel::tool::PdfModuleEntry>);

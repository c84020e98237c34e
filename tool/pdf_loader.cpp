// Loading the PDF writer module (pdf_printout.hpp) when a PDF is made.
#include <stdexcept>
#include <string>

#include "platform/version.hpp"
#include "tool/modules.hpp"
#include "tool/pdf_printout.hpp"

namespace vel::tool {

std::unique_ptr<PdfPrintout> loadPdfPrintout() {
  // Loaded once and kept for the life of the process.
  static const auto entry = reinterpret_cast<PdfModuleEntry>(
      moduleEntry(VELLANTORO_PDF_MODULE, kPdfModuleEntry, "PDF writer"));
  std::unique_ptr<PdfPrintout> printout(entry(platform::kPackageVersion));
  if (!printout)
    throw std::runtime_error(
        "cannot load the PDF writer: " + modulePath(VELLANTORO_PDF_MODULE, "PDF writer") +
        " is of another version than vellantoro " + platform::kPackageVersion);
  return printout;
}

}  // namespace vel::tool

// Loading the PDF writer module (pdf_printout.hpp) when a PDF is made.
#include <stdexcept>
#include <string>

#include "platform/version.hpp"
#include "tool/modules.hpp"
#include "tool/pdf_printout.hpp"

namespace vel::tool {

namespace {

// The module's printout as the commands take it: a failure the module
// reports is thrown here, on the tool's side.
class LoadedPrintout final : public PdfPrintout {
 public:
  explicit LoadedPrintout(std::unique_ptr<PdfModulePrintout> printout)
      : printout_(std::move(printout)) {}

  void addPage(const Form& form) override { check(printout_->addPage(form, why_)); }
  long pages() const override { return printout_->pages(); }
  void write(Paper paper, std::FILE* file, const std::string& description) override {
    check(printout_->write(paper, file, description, why_));
  }
  std::string writeToString(Paper paper) override {
    std::string pdf;
    check(printout_->writeToString(paper, pdf, why_));
    return pdf;
  }

 private:
  void check(bool done) {
    if (!done) throw std::runtime_error(why_);
  }

  std::unique_ptr<PdfModulePrintout> printout_;
  std::string why_;
};

}  // namespace

std::unique_ptr<PdfPrintout> loadPdfPrintout() {
  // Loaded once and kept for the life of the process.
  static const auto entry = reinterpret_cast<PdfModuleEntry>(
      moduleEntry(VELLANTORO_PDF_MODULE, kPdfModuleEntry, "PDF writer"));
  std::string why;
  std::unique_ptr<PdfModulePrintout> printout(entry(platform::kPackageVersion, why));
  if (!printout && why.empty()) throw moduleOfAnotherVersion(VELLANTORO_PDF_MODULE, "PDF writer");
  if (!printout) throw std::runtime_error("cannot start the PDF: " + why);
  return std::make_unique<LoadedPrintout>(std::move(printout));
}

}  // namespace vel::tool

// The PDF writer module's entry (pdf_printout.hpp): the one symbol it shows.
#include <cstring>
#include <exception>
#include <memory>
#include <type_traits>

#include "platform/version.hpp"
#include "tool/pdf_writer.hpp"

namespace {

using vel::tool::Form;
using vel::tool::Paper;
using vel::tool::PdfPrintout;

// The QPDF printout with every failure caught on this side.
class ModulePrintout final : public vel::tool::PdfModulePrintout {
 public:
  explicit ModulePrintout(std::unique_ptr<PdfPrintout> printout) : printout_(std::move(printout)) {}

  bool addPage(const Form& form, std::string& why) noexcept override {
    return guarded(why, [&] { printout_->addPage(form); });
  }
  long pages() const noexcept override { return printout_->pages(); }
  bool write(Paper paper, std::FILE* file, const std::string& description,
             std::string& why) noexcept override {
    return guarded(why, [&] { printout_->write(paper, file, description); });
  }
  bool writeToString(Paper paper, std::string& pdf, std::string& why) noexcept override {
    return guarded(why, [&] { pdf = printout_->writeToString(paper); });
  }

 private:
  template <class F>
  static bool guarded(std::string& why, F&& body) noexcept {
    try {
      body();
      return true;
    } catch (const std::exception& e) {
      why = e.what();
    } catch (...) {
      why = "the PDF writer failed";
    }
    return false;
  }

  std::unique_ptr<PdfPrintout> printout_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) vel::tool::PdfModulePrintout*
vellantoro_pdf_printout(const char* version, std::string& why) {
  why.clear();
  // The forms cross as C++ objects: only a module of the same build may take them.
  if (std::strcmp(version, vel::platform::kPackageVersion) != 0) return nullptr;
  try {
    return new ModulePrintout(vel::tool::makeQpdfPrintout());
  } catch (const std::exception& e) {
    why = e.what();
  } catch (...) {
    why = "the PDF writer failed";
  }
  return nullptr;
}

static_assert(std::is_same_v<decltype(&vellantoro_pdf_printout), vel::tool::PdfModuleEntry>);

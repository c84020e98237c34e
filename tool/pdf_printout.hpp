// The printout as a PDF: each form of the printer becomes a page, its text drawn
// in the standard Courier faces at the exact pitch of each cell, so that it can
// be selected and searched.
//
// The writer (pdf_writer.hpp) needs the QPDF library, which with the TLS
// libraries it brings takes the dynamic loader milliseconds to load: it is a
// module of its own that `vellantoro print` loads when it makes a PDF, so
// that every other command starts without it. A module rather than a helper
// program: the forms pass as they are, in one process, and the command's
// messages, exit codes and signals stay its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "tool/fx_printer.hpp"

namespace vel::tool {

enum class Paper : std::uint8_t {
  Forms,   // pages the size of the forms: 8.5 x 11 in, or 14 7/8 x 11 in for the wide carriage
  Letter,  // each form scaled to fit a letter sheet, whole
  A4,      // each form scaled to fit an A4 sheet, whole
};

class PdfPrintout {
 public:
  virtual ~PdfPrintout() = default;

  // Adds the form as the next page (its drawing compressed at once, so that
  // only the compressed pages are held until the file is written).
  virtual void addPage(const Form& form) = 0;
  virtual long pages() const = 0;

  // Writes the PDF, each page laid out on the sheet of `paper` for its form's
  // carriage. The same pages give the same bytes. Throws std::runtime_error
  // (QPDF's message) when writing fails.
  virtual void write(Paper paper, std::FILE* file, const std::string& description) = 0;
  virtual std::string writeToString(Paper paper) = 0;
};

// A new printout from the PDF writer module, which lies at
// kPdfModuleFromPrograms from the folder of the running program (as built
// and as installed). Throws std::runtime_error saying what is wrong when it
// is missing or of another version.
std::unique_ptr<PdfPrintout> loadPdfPrintout();

// The printout as it crosses from the module: each call says whether it
// worked and gives the reason when not, instead of throwing. The tool carries
// its own copy of the C++ runtime (it starts faster so), the module uses the
// system's, and an exception must not be thrown by one and caught by the
// other.
class PdfModulePrintout {
 public:
  virtual ~PdfModulePrintout() = default;
  virtual bool addPage(const Form& form, std::string& why) noexcept = 0;
  virtual long pages() const noexcept = 0;
  virtual bool write(Paper paper, std::FILE* file, const std::string& description,
                     std::string& why) noexcept = 0;
  virtual bool writeToString(Paper paper, std::string& pdf, std::string& why) noexcept = 0;
};

// The module's one entry, with C linkage: a new printout; nullptr with the
// reason in `why` when it cannot start one, and with `why` empty when
// `version` is not the package version the module was built with.
inline constexpr const char* kPdfModuleEntry = "vellantoro_pdf_printout";
using PdfModuleEntry = PdfModulePrintout* (*)(const char* version, std::string& why);

}  // namespace vel::tool

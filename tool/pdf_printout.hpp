// The printout as a PDF: each form of the printer becomes a page, its text drawn
// in the standard Courier faces at the exact pitch of each cell, so that it can
// be selected and searched. Only the compressed pages are held until the file is
// written.
#pragma once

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

// Where a form lands on the page: the page size and the placement of the form's
// carriage frame (x from the carriage's left end, y from the bottom of the form,
// in points).
struct Sheet {
  double width = 0;
  double height = 0;
  double scale = 1;
  double left = 0;
  double bottom = 0;
};

// The page for `paper` and a job on the narrow or the wide carriage; the carriage
// is centred on its form.
Sheet sheetFor(Paper paper, bool wide);

class PdfPrintout {
 public:
  PdfPrintout();
  ~PdfPrintout();
  PdfPrintout(const PdfPrintout&) = delete;
  PdfPrintout& operator=(const PdfPrintout&) = delete;

  // Adds the form as the next page (its drawing compressed at once).
  void addPage(const Form& form);
  long pages() const;

  // Writes the PDF, each page laid out on the sheet of `paper` for its form's
  // carriage. The same pages give the same bytes. Throws std::runtime_error
  // (QPDF's message) when writing fails.
  void write(Paper paper, std::FILE* file, const std::string& description);
  std::string writeToString(Paper paper);

 private:
  struct Document;
  void prepare(Paper paper);
  std::unique_ptr<Document> doc_;
};

// The drawing of one form in its carriage frame: the content stream of its page,
// uncompressed.
std::string formContent(const Form& form);

}  // namespace vel::tool

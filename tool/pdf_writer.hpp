// The PDF writer of `vellantoro print` on the QPDF library (the module that
// pdf_printout.hpp loads, and the tests and fuzz target that use it as it is).
#pragma once

#include <memory>
#include <string>

#include "tool/fx_printer.hpp"
#include "tool/pdf_printout.hpp"

namespace vel::tool {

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

// The page for `paper` and a form on the narrow or the wide carriage; the
// carriage is centred on its form.
Sheet sheetFor(Paper paper, bool wide);

// A printout written with QPDF.
std::unique_ptr<PdfPrintout> makeQpdfPrintout();

// The drawing of one form in its carriage frame: the content stream of its page,
// uncompressed.
std::string formContent(const Form& form);

}  // namespace vel::tool

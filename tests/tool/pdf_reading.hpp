// Reading the PDFs of `vellantoro print` back as another program would: poppler's
// pdftotext and pdftohtml, and qpdf --check. Tests skip when these are missing.
#pragma once

#include <string>
#include <vector>

namespace vel::tool::testing {

// Whether poppler-utils (pdftotext, pdftohtml) and qpdf are installed.
bool haveReaders();

#define SKIP_WITHOUT_PDF_READERS()                                                     \
  do {                                                                                 \
    if (!::vel::tool::testing::haveReaders())                                          \
      GTEST_SKIP() << "pdftotext, pdftohtml or qpdf is missing (poppler-utils, qpdf)"; \
  } while (0)

// The text of each page as `pdftotext -layout -fixed 7.2` gives it: one column per
// 10-cpi cell, from the page's left edge; one string per line, trailing blanks
// dropped. Pages are separated by form feeds in pdftotext's output.
std::vector<std::vector<std::string>> pageTexts(const std::string& pdf);

// A word as `pdftotext -bbox` places it, in points from the page's top left.
struct Word {
  int page = 0;  // from 1
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::string text;
};
std::vector<Word> words(const std::string& pdf);

struct PageSize {
  double width = 0, height = 0;
  bool operator==(const PageSize&) const = default;
};
// The printer's two continuous forms, 11 in long: the narrow one 8.5 in
// wide, the wide one 14 7/8 in.
inline constexpr PageSize kNarrowForm{612, 792};
inline constexpr PageSize kWideForm{1071, 792};
// The size of every page, in points.
std::vector<PageSize> pageSizes(const std::string& pdf);

// The text elements of `pdftohtml -xml -fontfullname`, one per line of text as
// poppler joins it, with bold parts marked <b>...</b>; and the font families named.
struct HtmlText {
  std::vector<std::string> lines;
  std::vector<std::string> families;
};
HtmlText htmlText(const std::string& pdf);

// Empty when `qpdf --check` finds the file sound, else its report.
std::string qpdfProblems(const std::string& pdf);

}  // namespace vel::tool::testing

/*
 * Runs poppler's and qpdf's command-line programs on a PDF and turns what they print into values
 * that tests can compare. A reader starts its program anew on each call, holds the output in
 * memory and picks it apart with string searches; the only state kept between calls is the cached
 * answer about which programs are installed. A poppler program that ends with a status other than
 * 0 throws, while qpdf's verdict comes back as text for the test to show.
 */
#include "pdf_reading.hpp"

#include <cstring>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "support/process.hpp"

namespace vel::tool::testing {

namespace {

std::string run(const std::vector<std::string>& args) {
  vel::testing::ProgramRun r = vel::testing::runProgram(args);
  if (r.status != 0) throw std::runtime_error(args[0] + " failed: " + r.err);
  return r.out;
}

double attribute(const std::string& element, const std::string& name) {
  std::smatch m;
  // The name goes into the pattern as it stands, so it must hold no regex characters. A value with
  // anything but digits, points and minus signs does not match and throws.
  std::regex re(name + "=\"([-0-9.]+)\"");
  if (!std::regex_search(element, m, re)) throw std::runtime_error("no " + name + " in " + element);
  return std::stod(m[1]);
}

// "&amp;" is undone last: were it first, "&amp;lt;", which stands for the text "&lt;", would end
// up as "<".
std::string unescape(std::string s) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},    {"&gt;", ">"},
                                                          {"&quot;", "\""}, {"&#34;", "\""},
                                                          {"&#39;", "'"},   {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    for (std::size_t at; (at = s.find(from)) != std::string::npos;)
      s.replace(at, std::strlen(from), to);
  }
  return s;
}

}  // namespace

bool haveReaders() {
  // Being static, the search of the PATH is done on the first call only; a PATH changed later in
  // the process is not noticed.
  static const bool found = vel::testing::onPath("pdftotext") && vel::testing::onPath("pdftoppm") &&
                            vel::testing::onPath("pdftohtml") && vel::testing::onPath("qpdf");
  return found;
}

std::vector<std::vector<std::string>> pageTexts(const std::string& pdf) {
  std::string text = run({"pdftotext", "-layout", "-fixed", "7.2", pdf, "-"});
  std::vector<std::vector<std::string>> pages;
  std::stringstream pageStream(text);
  for (std::string page; std::getline(pageStream, page, '\f');) {
    std::vector<std::string> lines;
    std::stringstream lineStream(page);
    for (std::string line; std::getline(lineStream, line);) {
      // On a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
      // whole line is erased.
      line.erase(line.find_last_not_of(' ') + 1);
      lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    pages.push_back(lines);
  }
  // pdftotext ends the last page with a form feed too.
  if (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

std::vector<Word> words(const std::string& pdf) {
  std::string xml = run({"pdftotext", "-bbox", pdf, "-"});
  std::vector<Word> out;
  int page = 0;
  std::stringstream lines(xml);
  for (std::string line; std::getline(lines, line);) {
    // Counted before the words that follow, so those of the first page get 1.
    if (line.find("<page ") != std::string::npos) ++page;
    std::size_t open = line.find("<word ");
    if (open == std::string::npos) continue;
    std::size_t textStart = line.find('>', open) + 1;
    std::size_t textEnd = line.find("</word>", textStart);
    out.push_back(Word{page, attribute(line, "xMin"), attribute(line, "yMin"),
                       attribute(line, "xMax"), attribute(line, "yMax"),
                       unescape(line.substr(textStart, textEnd - textStart))});
  }
  return out;
}

std::vector<PageSize> pageSizes(const std::string& pdf) {
  std::string xml = run({"pdftotext", "-bbox", pdf, "-"});
  std::vector<PageSize> out;
  std::stringstream lines(xml);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page ") != std::string::npos)
      out.push_back(PageSize{attribute(line, "width"), attribute(line, "height")});
  }
  return out;
}

HtmlText htmlText(const std::string& pdf) {
  std::string xml = run({"pdftohtml", "-xml", "-stdout", "-i", "-q", "-fontfullname", pdf});
  HtmlText out;
  // The greedy match runs to the last </text> of the line and so keeps inner <b> tags.
  std::regex text("<text [^>]*>(.*)</text>");
  std::regex family("<fontspec [^>]*family=\"([^\"]*)\"");
  std::stringstream lines(xml);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, text)) out.lines.push_back(unescape(m[1]));
    if (std::regex_search(line, m, family)) out.families.push_back(m[1]);
  }
  return out;
}

std::string qpdfProblems(const std::string& pdf) {
  vel::testing::ProgramRun r = vel::testing::runProgram({"qpdf", "--check", pdf});
  // Status 0 alone is not enough: without qpdf's own sentence its output is returned as a problem.
  if (r.status == 0 && r.out.find("No syntax or stream encoding errors found") != std::string::npos)
    return {};
  return "qpdf --check " + pdf + " (exit " + std::to_string(r.status) + "):\n" + r.out + r.err;
}

}  // namespace vel::tool::testing

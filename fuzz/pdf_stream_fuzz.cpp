// Fuzz target for `vellantoro print`: arbitrary LPT1 bytes (every control code
// with any parameters, cut into reads anywhere) through the printer model and
// the PDF writer. The forms stay within the carriage and the form, and the PDF
// always reads back whole: no warning from QPDF, the pages written, and content
// streams of well-formed drawing operators only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.hpp"
#include "tool/fx_printer.hpp"
#include "tool/pdf_writer.hpp"

namespace {

using namespace vel::tool;

// Checks that a page's content is made of the operators the writer uses, each
// with its number of operands, text objects closed.
class ContentCheck : public QPDFObjectHandle::ParserCallbacks {
 public:
  void handleObject(QPDFObjectHandle object) override {
    if (!object.isOperator()) {
      check(object.isNumber() || object.isName() || object.isString());
      ++operands_;
      return;
    }
    static const std::map<std::string, int> kOperands = {{"BT", 0}, {"ET", 0}, {"Tf", 2},
                                                         {"Tz", 1}, {"Tm", 6}, {"Tj", 1},
                                                         {"re", 4}, {"f", 0},  {"cm", 6}};
    const std::string op = object.getOperatorValue();
    auto found = kOperands.find(op);
    check(found != kOperands.end());
    check(operands_ == found->second);
    if (op == "BT") check(!inText_), inText_ = true;
    if (op == "ET") check(inText_), inText_ = false;
    if (op == "Tj" || op == "Tm" || op == "Tf" || op == "Tz") check(inText_);
    operands_ = 0;
  }
  void handleEOF() override {
    check(operands_ == 0);
    check(!inText_);
  }

 private:
  int operands_ = 0;
  bool inText_ = false;
};

}  // namespace

// Input: one byte for the read size (low 4 bits) and paper (the next two), then
// the stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = (data[0] & 0x0f) + 1;
  const Paper paper = static_cast<Paper>(((data[0] >> 4) & 3) % 3);
  std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::unique_ptr<PdfPrintout> pdf = makeQpdfPrintout();
  long forms = 0;
  FxPrinter printer([&](const Form& form) {
    ++forms;
    for (const TextRun& run : form.runs) {
      check(!run.text.empty());
      check(run.x >= 0);
      check(run.x + static_cast<std::int64_t>(run.text.size()) * run.style.advance <=
            kWideCarriage);
      check(run.top >= 0 && run.top < kFormLength);
      check(run.style.underline || run.text.back() != ' ');
      // A form with print past the narrow carriage is a wide one.
      check(form.wide || run.x + static_cast<std::int64_t>(run.text.size()) * run.style.advance <=
                             kNarrowCarriage);
    }
    pdf->addPage(form);
  });
  for (std::size_t at = 0; at < stream.size(); at += chunk) printer.feed(stream.substr(at, chunk));
  printer.finish();
  check(printer.formsHandedOn() == forms);
  check(printer.unknownBytes() + printer.imageBytes() <= static_cast<long>(stream.size()));
  if (forms == 0) return 0;

  const std::string file = pdf->writeToString(paper);
  QPDF back;
  back.setSuppressWarnings(true);
  back.setAttemptRecovery(false);
  back.processMemoryFile("printout", file.data(), file.size());
  std::vector<QPDFObjectHandle> pages = back.getAllPages();
  check(static_cast<long>(pages.size()) == forms);
  for (QPDFObjectHandle& page : pages) {
    check(page.getKey("/MediaBox").isRectangle());
    ContentCheck content;
    QPDFPageObjectHelper(page).parseContents(&content);
  }
  check(!back.anyWarnings());
  return 0;
}

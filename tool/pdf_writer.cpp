/*
 * Turns printer forms into PDF pages: formContent writes a form's text and underlines as PDF
 * drawing operators, and sheetFor works out where that drawing lands on the chosen paper. The
 * printout object made by makeQpdfPrintout keeps one QPDF document, to which addPage appends
 * compressed drawings without needing to know the paper. Paper is chosen only at writing time,
 * when prepare fills in the two shared placement streams and the page boxes before QPDFWriter
 * runs. The drawings stay in form coordinates, so the same pages can be written again on another
 * paper.
 */
#include "tool/pdf_writer.hpp"

#include <algorithm>
#include <charconv>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

namespace vel::tool {

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kFormHeight = 11 * kPointsPerInch;
// 612 points wide, and the wide form below is 1071; both are 792 points high.
constexpr double kNarrowForm = 8.5 * kPointsPerInch;
constexpr double kWideForm = 14.875 * kPointsPerInch;
// Dividing a horizontal printer position by this gives points; the constant below does the same
// for vertical positions, which have a unit of their own.
constexpr double kUnitsPerPoint = static_cast<double>(kUnitsPerInch) / kPointsPerInch;
constexpr double kLineUnitsPerPoint = kLineUnitsPerInch / kPointsPerInch;

// Courier's glyphs are 0.6 em wide: 12-point Courier is 10 characters per inch.
constexpr double kTextSize = 12;
constexpr double kScriptSize = 8;
constexpr double kGlyphWidth = 0.6;
// The baseline of a line below its top, and of super- and subscript.
constexpr double kBaseline = 9;
// These are distances down from the line's top, so a superscript sits 4 points above the normal
// baseline and a subscript 1.5 points below it.
constexpr double kSuperBaseline = 5;
constexpr double kSubBaseline = 10.5;
// The underline rule: below the baseline, and its thickness.
constexpr double kUnderlineDrop = 1.6;
constexpr double kUnderlineThickness = 0.6;

// Numbers in content streams: at most three decimals, no trailing zeros, the
// same text for the same value everywhere.
void number(std::string& out, double value) {
  char buf[32];
  // Three fixed decimals first, then trimmed: 12 becomes "12.000" and ends as "12", and 7.2 ends
  // as "7.2". to_chars ignores the locale, so the decimal sign is a point everywhere.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
  std::string_view text(buf, static_cast<std::size_t>(end - buf));
  if (text.find('.') != std::string_view::npos) {
    while (text.back() == '0') text.remove_suffix(1);
    if (text.back() == '.') text.remove_suffix(1);
  }
  // A tiny negative value such as -0.0001 is rounded to "-0.000" and trimmed to "-0".
  if (text == "-0") text = "0";
  out += text;
}

// Parentheses delimit a PDF string and the backslash escapes, so these three get a backslash
// before them; "a(b" becomes "(a\(b)".
void literal(std::string& out, const std::string& text) {
  out += '(';
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  out += ')';
}

QPDFObjectHandle font(QPDF& pdf, const char* name) {
  QPDFObjectHandle f = QPDFObjectHandle::newDictionary();
  f.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
  f.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
  f.replaceKey("/BaseFont", QPDFObjectHandle::newName(name));
  // The bytes of each run's text are shown according to this encoding, so run text has to be in it
  // already.
  f.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
  return pdf.makeIndirectObject(f);
}

std::string deflate(const std::string& data) {
  std::string out;
  Pl_String sink("page", nullptr, out);
  Pl_Flate flate("deflate", &sink, Pl_Flate::a_deflate);
  flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  // Without finish the compressor would keep its last data back and the stream in `out` would be
  // cut short.
  flate.finish();
  return out;
}

}  // namespace

Sheet sheetFor(Paper paper, bool wide) {
  const double formWidth = wide ? kWideForm : kNarrowForm;
  const double carriage =
      static_cast<double>(wide ? kWideCarriage : kNarrowCarriage) / kUnitsPerPoint;
  // Blank paper on each side of the carriage; positions in formContent count from the carriage's
  // left end, not the paper's edge.
  const double margin = (formWidth - carriage) / 2;
  if (paper == Paper::Forms) return Sheet{formWidth, kFormHeight, 1, margin, 0};
  // 210 x 297 mm, or 8.5 x 11 in.
  const double width = paper == Paper::A4 ? 210 / 25.4 * kPointsPerInch : kNarrowForm;
  const double height = paper == Paper::A4 ? 297 / 25.4 * kPointsPerInch : kFormHeight;
  // The tighter direction decides, so the whole form fits. A wide form on letter gets min(612 /
  // 1071, 1), about 0.571, and is then centred vertically with about 169.7 points below it.
  const double scale = std::min(width / formWidth, height / kFormHeight);
  return Sheet{width, height, scale, (width - formWidth * scale) / 2 + margin * scale,
               (height - kFormHeight * scale) / 2};
}

std::string formContent(const Form& form) {
  std::string out;
  if (form.runs.empty()) return out;
  out += "BT\n";
  bool bold = false;
  // No font has size 0, so the first run is sure to select one. The locals start afresh for each
  // form because each page starts with a fresh graphics state; 100 is PDF's own default scaling.
  double size = 0;
  double scaling = 100;
  // Underlines are gathered apart, since path operators may not stand between BT and ET.
  std::string rules;
  for (const TextRun& run : form.runs) {
    const bool script = run.style.script != Script::Normal;
    const double fontSize = script ? kScriptSize : kTextSize;
    if (run.style.bold != bold || fontSize != size) {
      bold = run.style.bold;
      size = fontSize;
      out += bold ? "/F2 " : "/F1 ";
      number(out, size);
      out += " Tf\n";
    }
    // Horizontal scaling makes each glyph's advance the cell of its pitch.
    const double advance = run.style.advance / kUnitsPerPoint;
    // A 10-per-inch cell is 7.2 points, just the width of a 12-point glyph, which gives 100. A
    // 6-point cell gives 83.333, and the 8-point script face in a 7.2-point cell gives 150.
    const double wanted = advance / (kGlyphWidth * fontSize) * 100;
    if (wanted != scaling) {
      scaling = wanted;
      number(out, scaling);
      out += " Tz\n";
    }
    const double x = static_cast<double>(run.x) / kUnitsPerPoint;
    // Printer lines count down from the top of the form while PDF's y counts up from the bottom: a
    // run at top 0 has its line top at 792 and its normal baseline at 783.
    const double lineTop = kFormHeight - run.top / kLineUnitsPerPoint;
    const double baseline = lineTop - (run.style.script == Script::Super ? kSuperBaseline
                                       : run.style.script == Script::Sub ? kSubBaseline
                                                                         : kBaseline);
    // Tm sets an absolute position, so rounding in one run does not shift the next.
    out += "1 0 0 1 ";
    number(out, x);
    out += ' ';
    number(out, baseline);
    out += " Tm ";
    literal(out, run.text);
    out += " Tj\n";
    if (run.style.underline) {
      number(rules, x);
      rules += ' ';
      // The rule hangs from the normal baseline even for super- and subscript, so an underline
      // stays level across a line of mixed runs.
      number(rules, lineTop - kBaseline - kUnderlineDrop - kUnderlineThickness);
      rules += ' ';
      number(rules, advance * static_cast<double>(run.text.size()));
      rules += ' ';
      number(rules, kUnderlineThickness);
      rules += " re\n";
    }
  }
  out += "ET\n";
  // One fill paints all the gathered rectangles.
  if (!rules.empty()) out += rules + "f\n";
  return out;
}

namespace {

class QpdfPrintout : public PdfPrintout {
 public:
  QpdfPrintout();
  void addPage(const Form& form) override;
  long pages() const override;
  void write(Paper paper, std::FILE* file, const std::string& description) override;
  std::string writeToString(Paper paper) override;

 private:
  void prepare(Paper paper);

  // Declared before the object handles, so it is destroyed after them.
  QPDF pdf_;
  QPDFObjectHandle resources_;
  // The streams that lay a narrow and a wide form on its sheet, shared by the
  // pages of each.
  QPDFObjectHandle placement_[2];
  std::vector<bool> wide_;  // of each page
};

void configure(QPDFWriter& w) {
  // The file ID then comes from the content rather than the time and file name, which keeps the
  // output the same for the same pages.
  w.setDeterministicID(true);
  w.setObjectStreamMode(qpdf_o_generate);
  w.setCompressStreams(true);
}

QpdfPrintout::QpdfPrintout() {
  pdf_.emptyPDF();
  QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
  fonts.replaceKey("/F1", font(pdf_, "/Courier"));
  fonts.replaceKey("/F2", font(pdf_, "/Courier-Bold"));
  QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
  resources.replaceKey("/Font", fonts);
  resources_ = pdf_.makeIndirectObject(resources);
  for (QPDFObjectHandle& placement : placement_)
    placement = QPDFObjectHandle::newStream(&pdf_, std::string());
}

long QpdfPrintout::pages() const { return static_cast<long>(wide_.size()); }

void QpdfPrintout::addPage(const Form& form) {
  QPDFObjectHandle contents = QPDFObjectHandle::newArray();
  // The placement comes first because the streams of a page are read as one, and its matrix must
  // be in force when the drawing begins. A blank form gets the placement alone.
  contents.appendItem(placement_[form.wide ? 1 : 0]);
  if (!form.runs.empty()) {
    QPDFObjectHandle body = QPDFObjectHandle::newStream(&pdf_);
    body.replaceStreamData(deflate(formContent(form)), QPDFObjectHandle::newName("/FlateDecode"),
                           QPDFObjectHandle::newNull());
    contents.appendItem(body);
  }
  QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
  page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
  page.replaceKey("/Resources", resources_);
  page.replaceKey("/Contents", contents);
  // False appends the page at the end, which keeps wide_ in step with the page order. The page has
  // no MediaBox until prepare.
  pdf_.addPage(pdf_.makeIndirectObject(page), false);
  wide_.push_back(form.wide);
}

// Must run before each write. It replaces what an earlier call set, so the paper may differ from
// one write to the next.
void QpdfPrintout::prepare(Paper paper) {
  QPDFObjectHandle boxes[2];
  for (int wide = 0; wide < 2; ++wide) {
    const Sheet sheet = sheetFor(paper, wide == 1);
    std::string place;
    // The six numbers of the cm matrix: scale, no rotation, then the shift to the sheet's left and
    // bottom.
    for (double v : {sheet.scale, 0.0, 0.0, sheet.scale, sheet.left, sheet.bottom}) {
      number(place, v);
      place += ' ';
    }
    place += "cm\n";
    placement_[wide].replaceStreamData(place, QPDFObjectHandle::newNull(),
                                       QPDFObjectHandle::newNull());
    boxes[wide] = QPDFObjectHandle::newArray();
    boxes[wide].appendItem(QPDFObjectHandle::newInteger(0));
    boxes[wide].appendItem(QPDFObjectHandle::newInteger(0));
    boxes[wide].appendItem(QPDFObjectHandle::newReal(sheet.width, 3));
    boxes[wide].appendItem(QPDFObjectHandle::newReal(sheet.height, 3));
  }
  // Each form on the sheet for its own carriage.
  const std::vector<QPDFObjectHandle> pages = pdf_.getAllPages();
  for (std::size_t k = 0; k < pages.size(); ++k) {
    QPDFObjectHandle page = pages[k];
    page.replaceKey("/MediaBox", boxes[wide_[k] ? 1 : 0]);
  }
  QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
  info.replaceKey("/Title", QPDFObjectHandle::newString("Vellantoro printout"));
  info.replaceKey("/Producer", QPDFObjectHandle::newString("vellantoro print"));
  pdf_.getTrailer().replaceKey("/Info", pdf_.makeIndirectObject(info));
}

void QpdfPrintout::write(Paper paper, std::FILE* file, const std::string& description) {
  prepare(paper);
  // False leaves the file open: closing it stays with the caller.
  QPDFWriter w(pdf_, description.c_str(), file, false);
  configure(w);
  w.write();
}

std::string QpdfPrintout::writeToString(Paper paper) {
  prepare(paper);
  std::string out;
  // Declared ahead of the writer so that it outlives it.
  Pl_String sink("pdf", nullptr, out);
  QPDFWriter w(pdf_);
  w.setOutputPipeline(&sink);
  configure(w);
  w.write();
  return out;
}

}  // namespace

std::unique_ptr<PdfPrintout> makeQpdfPrintout() { return std::make_unique<QpdfPrintout>(); }

}  // namespace vel::tool

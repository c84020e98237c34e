// The PDFs of `vellantoro print` read back with poppler and checked with qpdf:
// text at its columns and lines, pages per form, the faces and pitches of the
// printer's modes, the paper sizes, and the same bytes for the same stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "pdf_reading.hpp"
#include "platform/fake.hpp"
#include "support/files.hpp"
#include "support/merivalc_script.hpp"
#include "support/process.hpp"
#include "support/real_terminal.hpp"
#include "support/script.hpp"
#include "support/tmux.hpp"
#include "tool/tool.hpp"
#include "tool_run.hpp"

namespace vel::tool {
namespace {

using vel::testing::readFile;

using namespace std::string_literals;
using testing::kNarrowForm;
using testing::kWideForm;
using testing::PageSize;
using testing::Word;
using Pages = std::vector<std::vector<std::string>>;

std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

class Printout : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_PDF_READERS(); }

  // Renders `stream` to a PDF in the scratch folder and checks it with qpdf.
  std::string render(const std::string& stream, std::vector<std::string> options = {},
                     const std::string& name = "out.pdf") {
    const std::string input = folder.path() + "/stream.lpt";
    std::ofstream(input, std::ios::binary) << stream;
    const std::string pdf = folder.path() + "/" + name;
    std::vector<std::string> args{"print", input, "-o", pdf};
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun r = runInProcess(args);
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(testing::qpdfProblems(pdf), "");
    return pdf;
  }

  platform::TempDataFolder folder;
};

// The parameter sheet of the loan calculator as it prints it (82 and more
// columns at printer width 135).
const std::vector<std::string> kParameterSheet = {
    "  ================ YOU HAVE ENTERED THE FOLLOWING LOAN PARAMETERS ================",
    "  |                                                                              |",
    "        GROSS LOAN AMOUNT:    $10,000.00    TYPE OF LOAN PAYMENT : LEVEL              ",
    "         Less DOWNPAYMENT: -        0.00    FREQUENCY OF PAYMENTS: MONTHLY              ",
    "  |       NET LOAN AMOUNT:    $10,000.00                                         |",
    "  |                                         AMOUNT OF THE PERIODIC PAYMENTS      |",
    "        ANNUAL INTEREST RATE:  12.000 %             ALL PAYMENTS =      $222.44   ",
    "        LOAN TERM IN YEARS  :   5.00        TOTAL PAYMENTS NECESSARY              ",
    "  |     LOAN TERM IN MONTHS :   60          TO FULLY AMORTIZE LOAN :  60         |",
    "  ================================================================================",
    "  EXPLANATORY NOTE:",
    "    THESE PARAMETERS PRODUCE A COMPUTED LEVEL MONTHLY PAYMENT OF      $222.44",
    "    AND  60 MONTHLY PAYMENTS WILL BE REQUIRED TO FULLY AMORTIZE THIS LOAN.",
    "  ================================================================================",
    "",
    "",
    "",
};

// What pdftotext shows of `lines` printed from the top of a form: each line at
// its columns after the left margin of the page (`margin` 10-cpi columns).
std::vector<std::string> shown(const std::vector<std::string>& lines, int margin) {
  std::vector<std::string> out;
  for (std::string line : lines) {
    line.erase(line.find_last_not_of(' ') + 1);
    out.push_back(line.empty() ? line : std::string(margin, ' ') + line);
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The wide form is 14 7/8 in with the 13.6-in carriage centred: 0.6375 in, 6
// columns, of margin; the narrow one 8.5 in with the 8-in carriage: 0.25 in.
constexpr int kWideMargin = 6;

TEST_F(Printout, ParameterSheetLineForLineAtItsColumnsOnTheWideForm) {
  const std::string pdf = render(crlf(kParameterSheet));
  EXPECT_EQ(testing::pageTexts(pdf), (Pages{shown(kParameterSheet, kWideMargin)}));
  EXPECT_EQ(testing::pageSizes(pdf), std::vector{kWideForm}) << "82 columns need the wide carriage";
  // Exactly at its cells: "$10,000.00" of the third line starts in column 31.
  for (const Word& w : testing::words(pdf)) {
    if (w.text != "$10,000.00") continue;
    EXPECT_NEAR(w.xMin, 45.9 + 30 * 7.2, 0.01);
  }
}

// The whole way: the loan calculator prints its sheet on a real terminal, and
// the program `vellantoro print` finds it in the same data folder.
TEST_F(Printout, TheSheetMerivalcPrintsBecomesThePdf) {
  using vel::testing::TmuxSession;
  SKIP_WITHOUT_REAL_TERMINAL("MERIVALC", "vellantoro");
  const std::string tool = vel::testing::program("vellantoro");
  const std::map<std::string, std::string> env{{"VELLANTORO_HOME", folder.path()},
                                               {"VELLANTORO_STEP_US", "0"}};
  {
    TmuxSession t(vel::testing::program("MERIVALC"), env);
    // A level loan of 10,000.00 at 12 % over 5 years, its sheet printed
    // (option 14), and back at the main menu.
    ASSERT_NO_FATAL_FAILURE(vel::testing::playInTmux(
        t,
        vel::testing::kMerivalcLevelLoan +
            std::vector<vel::testing::Step>{{"15=RETURN TO BEGINNING MENU", "14<ret>"},
                                            {"15=RETURN TO BEGINNING MENU", "15<ret>"},
                                            {"ENTER YOUR SELECTION (A,B,C,D or X):", "x<ret>"}}));
    ASSERT_TRUE(t.waitForExit()) << t.capture();
  }
  const std::string pdf = folder.path() + "/sheet.pdf";
  vel::testing::ProgramRun r = vel::testing::runProgram({tool, "print", "-o", pdf}, "", env);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, pdf + ": 1 page on 14 7/8 x 11 in forms\n");
  EXPECT_EQ(testing::qpdfProblems(pdf), "");
  EXPECT_EQ(testing::pageTexts(pdf), (Pages{shown(kParameterSheet, kWideMargin)}));
}

TEST_F(Printout, KeystrelLineWithF3InTheMiddleIsBoldFromThere) {
  // Keystrel's start-up form feed, "ab" F3 "cd" RETURN, then a plain line.
  const std::string pdf = render(
      "\fab\x1b"
      "Ecd\r\n\x1b"
      "Fplain again\r\n");
  testing::HtmlText html = testing::htmlText(pdf);
  EXPECT_EQ(html.lines, (std::vector<std::string>{"ab<b>cd</b>", "plain again"}));
  EXPECT_NE(std::find(html.families.begin(), html.families.end(), "Courier-Bold"),
            html.families.end());
  EXPECT_NE(std::find(html.families.begin(), html.families.end(), "Courier"), html.families.end());
  EXPECT_EQ(testing::pageSizes(pdf), std::vector{kNarrowForm}) << "one page, no blank one first";
}

TEST_F(Printout, EachModeHasItsPitchAndPlace) {
  const std::string pdf = render(
      "PICA0123456789\r\n\x0f"
      "COMPRESSED0123456789\x12\r\n\x0e"
      "ENLARGED\r\n"
      "x\x1bS\x00"
      "SUPER\x1bT\r\nx\x1bS\x01"
      "SUB\x1bT\r\n"s);
  struct Expected {
    const char* word;
    double pitch;  // points per character
  };
  const Expected expected[] = {{"PICA0123456789", 7.2},
                               {"COMPRESSED0123456789", 72 / 17.16},
                               {"ENLARGED", 14.4},
                               {"SUPER", 7.2},
                               {"SUB", 7.2}};
  std::vector<Word> all = testing::words(pdf);
  auto find = [&](const std::string& text) {
    for (const Word& w : all)
      if (w.text == text) return w;
    ADD_FAILURE() << text << " not found";
    return Word{};
  };
  for (const Expected& e : expected) {
    Word w = find(e.word);
    EXPECT_NEAR((w.xMax - w.xMin) / std::strlen(e.word), e.pitch, 0.001) << e.word;
  }
  // Super- and subscript: smaller, above and below the middle of their line.
  const Word super = find("SUPER"), superLine = find("x");
  const Word sub = find("SUB");
  EXPECT_LT(super.yMax - super.yMin, 0.75 * (superLine.yMax - superLine.yMin));
  EXPECT_LT(super.yMin, 3 * 12 + 1) << "raised within the fourth line";
  EXPECT_GT(sub.yMax, 5 * 12 - 1) << "lowered within the fifth line";
}

TEST_F(Printout, PagesAreFormsOf66Lines) {
  std::vector<std::string> lines;
  for (int k = 1; k <= 67; ++k) lines.push_back("LINE " + std::to_string(k));
  struct Case {
    const char* name;
    std::string stream;
    std::vector<std::string> firstLines;  // the first line of each page
  };
  const Case cases[] = {
      {"66 lines fill one page", crlf({lines.begin(), lines.begin() + 66}), {"LINE 1"}},
      {"67 lines make two pages", crlf(lines), {"LINE 1", "LINE 67"}},
      {"FF starts a new page", "FIRST\r\n\fSECOND\r\n", {"FIRST", "SECOND"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> first;
    for (const auto& page : testing::pageTexts(render(c.stream)))
      first.push_back(page.empty() ? "" : page.front().substr(page.front().find_first_not_of(' ')));
    EXPECT_EQ(first, c.firstLines) << c.name;
  }
  // The 66th line is at the foot of the first page.
  std::vector<std::vector<std::string>> pages = testing::pageTexts(render(crlf(lines)));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].size(), 66u);
  EXPECT_EQ(pages[0].back(), "   LINE 66") << "0.25 in of margin, shown as 3 columns";
}

TEST_F(Printout, A135ColumnLineMakesTheWidePage) {
  const std::string wide = "WIDE" + std::string(127, '.') + "LINE";
  ASSERT_EQ(wide.size(), 135u);
  const std::string pdf = render(crlf({"NARROW", wide}));
  EXPECT_EQ(testing::pageSizes(pdf), std::vector{kWideForm});
  EXPECT_EQ(testing::pageTexts(pdf), (Pages{shown({"NARROW", wide}, kWideMargin)}));
  EXPECT_EQ(testing::pageSizes(render(crlf({std::string(80, 'N')}))), std::vector{kNarrowForm});
}

TEST_F(Printout, EachFormIsWideOnlyWhenItsOwnLinesNeedIt) {
  const std::string wide = std::string(120, 'W');
  const std::string stream = crlf({"FIRST"}) + "\f" + crlf({wide}) + "\f" + crlf({"THIRD"});
  const std::string forms = render(stream);
  EXPECT_EQ(testing::pageSizes(forms), (std::vector{kNarrowForm, kWideForm, kNarrowForm}));
  EXPECT_EQ(testing::pageTexts(forms),
            (Pages{shown({"FIRST"}, 3), shown({wide}, kWideMargin), shown({"THIRD"}, 3)}));
  // On A4 the narrow forms keep nearly their size; only the wide one shrinks.
  const std::string a4 = render(stream, {"--paper", "a4"}, "a4.pdf");
  for (const PageSize& size : testing::pageSizes(a4)) {
    EXPECT_NEAR(size.width, 595.276, 0.01);
    EXPECT_NEAR(size.height, 841.89, 0.01);
  }
  std::map<int, double> pitch;  // of each page, in points per character
  for (const Word& w : testing::words(a4))
    pitch[w.page] = (w.xMax - w.xMin) / static_cast<double>(w.text.size());
  EXPECT_NEAR(pitch[1], 7.2 * 595.276 / 612, 0.01);
  EXPECT_NEAR(pitch[2], 7.2 * 595.276 / 1071, 0.01);
  EXPECT_NEAR(pitch[3], 7.2 * 595.276 / 612, 0.01);
}

TEST_F(Printout, PaperOptionScalesEachFormWholeOntoTheSheet) {
  std::vector<std::string> lines;
  for (int k = 1; k <= 66; ++k) lines.push_back("LINE" + std::to_string(k) + std::string(120, '-'));
  struct Case {
    const char* option;
    PageSize sheet;
  };
  for (const Case& c : {Case{"letter", {612, 792}}, Case{"a4", {595.276, 841.89}}}) {
    const std::string pdf = render(crlf(lines), {"--paper", c.option});
    std::vector<PageSize> sizes = testing::pageSizes(pdf);
    ASSERT_EQ(sizes.size(), 1u) << c.option << ": the 66 lines stay on one page";
    EXPECT_NEAR(sizes[0].width, c.sheet.width, 0.01) << c.option;
    EXPECT_NEAR(sizes[0].height, c.sheet.height, 0.01) << c.option;
    // The 14 7/8-in form fits the sheet's width: the 13.6-in carriage scaled with it.
    const double scale = c.sheet.width / 1071;
    for (const Word& w : testing::words(pdf)) {
      EXPECT_GE(w.xMin, 0) << w.text;
      EXPECT_LE(w.xMax, c.sheet.width) << w.text;
      EXPECT_GE(w.yMin, 0) << w.text;
      EXPECT_LE(w.yMax, c.sheet.height) << w.text;
      EXPECT_NEAR((w.xMax - w.xMin) / static_cast<double>(w.text.size()), 7.2 * scale, 0.01);
    }
  }
}

TEST_F(Printout, TheSameStreamGivesTheSameBytes) {
  const std::string stream = crlf(kParameterSheet) +
                             "\f\x1b"
                             "Ebold\x1b"
                             "F\r\n";
  const std::string first = readFile(render(stream, {}, "first.pdf"));
  const std::string second = readFile(render(stream, {}, "second.pdf"));
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(first == second) << "the PDFs differ";
  EXPECT_EQ(first.find("CreationDate"), std::string::npos);
}

// The rows of a page rendered as an 8-bit grey image, 144 pixels per inch.
std::vector<std::string> greyRows(const std::string& pdf, const std::string& folder) {
  const std::string base = folder + "/page";
  vel::testing::ProgramRun r =
      vel::testing::runProgram({"pdftoppm", "-gray", "-r", "144", "-singlefile", pdf, base});
  EXPECT_EQ(r.status, 0) << r.err;
  std::ifstream in(base + ".pgm", std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  in.get();
  std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(width, '\0'));
  for (std::string& row : rows) in.read(row.data(), width);
  return rows;
}

TEST_F(Printout, UnderlineIsARuleUnderItsCells) {
  const std::string pdf = render("\x1b-\x01UNDER LINED\x1b-\x00 PLAIN TEXT\r\n"s);
  std::vector<std::string> rows = greyRows(pdf, folder.path());
  // The rule lies 10.6 to 11.2 points below the top of the first line: pixel
  // row 21 or 22. Columns: the text starts at 18 points, 36 pixels, 14.4 each.
  auto dark = [&](int fromColumn, int toColumn) {
    int count = 0;
    for (int y = 20; y <= 23; ++y)
      for (int x = 36 + 0 + static_cast<int>(fromColumn * 14.4);
           x < 36 + static_cast<int>(toColumn * 14.4); ++x)
        count += static_cast<unsigned char>(rows.at(y).at(x)) < 128;
    return count;
  };
  EXPECT_GT(dark(0, 11), 11 * 14) << "a rule under \"UNDER LINED\", the blank too";
  EXPECT_EQ(dark(12, 22), 0) << "nothing under \"PLAIN TEXT\"";
}

}  // namespace
}  // namespace vel::tool

// The printer model: where each character of an LPT1 stream lands on which
// form, in which style, and how control codes and their parameters are taken.
#include "tool/fx_printer.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/printer_codes.hpp"

namespace vel::tool {
namespace {

using namespace std::string_literals;
using vel::testing::ESC;

// The tests feed byte streams to an FxPrinter and look at the forms it hands to a callback,
// together with its counts of unknown bytes, missing glyphs and image bytes. print() gathers all
// of that into one value, and picture() turns the positioned runs into lines of text for tests
// where only the layout matters; tests of style compare the runs themselves. A stream counts as
// complete only after finish(), so results are read after that call. Several streams are also fed
// in small pieces, since a code may be split between two reads.
struct Printed {
  std::vector<Form> forms;
  long unknown = 0;
  long missing = 0;
  long image = 0;
  bool wide = false;
};

// Feeds `stream` in pieces of `chunk` bytes (0: all at once).
Printed print(const std::string& stream, std::size_t chunk = 0) {
  Printed p;
  // The callback holds p by reference and copies each form into it, so p has to be declared before
  // the printer and outlive it.
  FxPrinter printer([&](const Form& f) { p.forms.push_back(f); });
  if (chunk == 0) {
    printer.feed(stream);
  } else {
    // The last piece may be shorter than chunk, as substr stops at the end of the stream.
    for (std::size_t at = 0; at < stream.size(); at += chunk)
      printer.feed(std::string_view(stream).substr(at, chunk));
  }
  // finish() comes before the counters are read: it closes the form in progress, and a code cut
  // off by the end is counted as unknown.
  printer.finish();
  EXPECT_EQ(printer.formsHandedOn(), static_cast<long>(p.forms.size()));
  p.unknown = printer.unknownBytes();
  p.missing = printer.missingGlyphs();
  p.image = printer.imageBytes();
  p.wide = printer.wide();
  return p;
}

// The forms as text: one string per 1/6-inch line, each character at its 10-cpi
// column (every run of these streams is in pica), later characters over earlier.
std::vector<std::vector<std::string>> picture(const Printed& p) {
  std::vector<std::vector<std::string>> out;
  for (const Form& form : p.forms) {
    std::vector<std::string> lines;
    for (const TextRun& run : form.runs) {
      // Positions are divided into whole lines and columns below, so a run off that grid would be
      // drawn in the wrong cell; these two checks report it instead. Streams with other pitches or
      // script styles are therefore compared by their runs.
      EXPECT_EQ(run.top % kSixthInch, 0) << run.text;
      EXPECT_EQ(run.x % kPica, 0) << run.text;
      std::size_t line = static_cast<std::size_t>(run.top / kSixthInch);
      // Lines skipped by the stream become empty strings, and a form without runs stays an empty
      // list, which is how a blank page is written in the expected pages.
      if (lines.size() <= line) lines.resize(line + 1);
      std::string& row = lines[line];
      std::size_t column = static_cast<std::size_t>(run.x / kPica);
      // The row is first padded with blanks up to the end of the run, then the run replaces as
      // many characters as it has. For \"abc\\rx\" the second run starts in column 0 and turns abc
      // into xbc.
      if (row.size() < column + run.text.size()) row.resize(column + run.text.size(), ' ');
      row.replace(column, run.text.size(), run.text);
    }
    out.push_back(lines);
  }
  return out;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

using Pages = std::vector<std::vector<std::string>>;

// The expected pages list the lines from the top of each form down to the last printed one; empty
// strings are blank lines.
struct LayoutCase {
  const char* name;
  std::string stream;
  Pages pages;
};

TEST(FxPrinter, LinesFormsAndTheCarriage) {
  std::vector<std::string> fullForm(66, "x");
  std::vector<std::string> wrapped{std::string(136, 'w'), "w"};
  // Blank forms are dropped at either end of a stream but kept between printed ones. ESC J 0x24
  // feeds 36/216 inch, one line, and c stays in column 2; ESC A 0x18 sets 24/72 inch, so b lands
  // two lines down; ESC $ 12 goes to 12/60 inch, column 2 at 10 per inch. Streams holding a zero
  // byte need the s suffix, as a plain literal would end there.
  const LayoutCase cases[] = {
      {"CR LF ends each line", "ab\r\ncd\r\n", {{"ab", "cd"}}},
      {"LF alone also returns the carriage", "ab\ncd\n", {{"ab", "cd"}}},
      {"CR alone prints over the line", "abc\rx", {{"xbc"}}},
      {"blank lines move down", "a\r\n\r\n\r\nb", {{"a", "", "", "b"}}},
      {"FF starts the next form", "a\r\n\fb\r\n", {{"a"}, {"b"}}},
      {"66 lines fill one form", repeat("x\r\n", 66), {fullForm}},
      {"the 67th line is on the next form", repeat("x\r\n", 66) + "y\r\n", {fullForm, {"y"}}},
      // At the top of a form FF still feeds to the next one, as the printer does.
      {"FF right after a full form leaves a blank form",
       repeat("x\r\n", 66) + "\fy",
       {fullForm, {}, {"y"}}},
      {"FF before anything is printed gives no blank page", "\f\fab\r\n", {{"ab"}}},
      {"FF and blank lines at the end give no blank page", "ab\r\n\f\r\n\f", {{"ab"}}},
      {"two FF in a row leave a blank page between", "a\f\fb", {{"a"}, {}, {"b"}}},
      {"VT is a line feed",
       "a\x0b"
       "b",
       {{"a", "b"}}},
      {"a line longer than the carriage wraps", std::string(137, 'w'), {wrapped}},
      {"HT goes to the next of every 8 columns", "a\tb\t\tc", {{"a       b               c"}}},
      {"BS prints over the character before", "a\b_", {{"_"}}},
      {"blanks at the end of a line are not kept", "ab   \r\n", {{"ab"}}},
      {"ESC D sets the tab stops",
       ESC + "D\x03\x0a\x00"
             "a\tb\tc"s,
       {{"a  b      c"}}},
      {"ESC $ goes to a position in 1/60 inch",
       ESC + "$\x0c\x00"
             "a"s,
       {{"  a"}}},
      {"ESC J feeds without returning the carriage",
       "ab" + ESC +
           "J\x24"
           "c",
       {{"ab", "  c"}}},
      {"ESC A sets the line spacing",
       ESC + "A\x18"
             "a\r\nb",
       {{"a", "", "b"}}},
  };
  for (const LayoutCase& c : cases) {
    Printed p = print(c.stream);
    EXPECT_EQ(picture(p), c.pages) << c.name;
    EXPECT_EQ(p.unknown, 0) << c.name;
  }
}

TEST(FxPrinter, EmptyOrBlankStreamsGiveNoForm) {
  // Line feeds, form feeds, blanks and tabs move the position but leave no mark, so no form is
  // handed on even though the paper has moved.
  for (const std::string& stream : {""s, "\r\n\r\n"s, "\f\f\f"s, "   \r\n\t\f"s}) {
    EXPECT_TRUE(print(stream).forms.empty()) << ::testing::PrintToString(stream);
  }
}

TEST(FxPrinter, WideCarriageOnlyWhenALineNeedsMoreThanEightInches) {
  struct Case {
    const char* name;
    std::string stream;
    bool wide;
  };
  // Eight inches hold 80 pica characters. Blanks count although they are not kept as text: 79
  // characters and 2 blanks reach column 81. Enlarged characters take two columns each, so 41 of
  // them need 82.
  const Case cases[] = {
      {"80 columns", std::string(80, 'x'), false},
      {"81 columns", std::string(81, 'x'), true},
      {"blanks count where they reach", std::string(79, 'x') + "  \r\n", true},
      {"135 columns, the wide sheets", std::string(135, 'x'), true},
      {"137 compressed characters fit 8 inches", "\x0f" + std::string(137, 'x'), false},
      {"41 enlarged characters do not", "\x0e" + std::string(41, 'x'), true},
  };
  for (const Case& c : cases) {
    const Printed p = print(c.stream);
    EXPECT_EQ(p.wide, c.wide) << c.name;
    // Stops the test before forms[0] is read if no form came out.
    ASSERT_EQ(p.forms.size(), 1u) << c.name;
    EXPECT_EQ(p.forms[0].wide, c.wide) << c.name;
  }
}

// The paper lined up at the top of a form (a job's start or a new sheet, from
// the forms log), between the bytes before and after it.
TEST(FxPrinter, PaperLinedUpAtTheTopOfAFormStartsTheNextForm) {
  struct Case {
    const char* name;
    std::string before, after;
    Pages pages;
  };
  // 50 line feeds are less than a form, but twice that after END makes 101, well past the 66 lines
  // of the first form. The paper is then lined up on a second form that is still blank, and that
  // form must not come out.
  const std::string fifty = repeat("\r\n", 50);
  // In the last case the text before the call has no line end. It stays on the first form, and the
  // line end that follows already counts on the new one, so NEXT stands on its second line.
  const Case cases[] = {
      {"in the middle of a form", "SHEET\r\n", "JOB\r\n", {{"SHEET"}, {"JOB"}}},
      {"at the top of a form already",
       repeat("x\r\n", 66),
       "JOB\r\n",
       {std::vector<std::string>(66, "x"), {"JOB"}}},
      {"at the very start", "", "JOB\r\n", {{"JOB"}}},
      {"after blank lines run onto the next form: no blank page",
       "END\r\n" + fifty + fifty,
       "NEW SHEET\r\n",
       {{"END"}, {"NEW SHEET"}}},
      {"the line in progress stays on its form",
       "ON THE FIRST",
       "\r\nNEXT\r\n",
       {{"ON THE FIRST"}, {"", "NEXT"}}},
  };
  for (const Case& c : cases) {
    Printed p;
    // print() cannot be used here, as topOfForm() has to fall between two feeds. Only the forms
    // are collected; the counters of p stay zero.
    FxPrinter printer([&](const Form& f) { p.forms.push_back(f); });
    printer.feed(c.before);
    printer.topOfForm();
    printer.feed(c.after);
    printer.finish();
    EXPECT_EQ(picture(p), c.pages) << c.name;
  }
}

TEST(FxPrinter, EachFormHasTheCarriageItsOwnLinesNeed) {
  const std::string narrow = "NARROW\r\n", wide = std::string(100, 'W') + "\r\n";
  struct Case {
    const char* name;
    std::string stream;
    std::vector<bool> wide;  // of each form
  };
  // In the second case 65 narrow lines and the wide one make 66, so the wide line is the last of
  // the first form and the narrow line after it opens the second. In the third the blank form is
  // handed on too, and takes its width from neither neighbour.
  const Case cases[] = {
      {"a wide form between narrow ones",
       narrow + "\f" + wide + "\f" + narrow,
       {false, true, false}},
      {"a wide line at the foot of a form", repeat(narrow, 65) + wide + narrow, {true, false}},
      {"a blank form between is narrow", wide + "\f\f" + wide, {true, false, true}},
  };
  for (const Case& c : cases) {
    std::vector<bool> got;
    for (const Form& f : print(c.stream).forms) got.push_back(f.wide);
    EXPECT_EQ(got, c.wide) << c.name;
  }
}

// Runs are compared whole, with position, style and text, so a run split without a change of style
// fails a case.
struct StyleCase {
  const char* name;
  std::string stream;
  std::vector<TextRun> runs;
};

// The advance is the width of one character in the units of a run's x, so n characters of one
// style move the next run by n times the advance.
TextStyle styled(std::int32_t advance, bool bold = false, bool underline = false,
                 Script script = Script::Normal) {
  return TextStyle{advance, bold, underline, script};
}

TEST(FxPrinter, KeystrelModeCodesChangeTheStyleWithinTheLine) {
  const TextStyle plain = styled(kPica);
  const TextStyle bold = styled(kPica, true);
  // A new run starts where the style changes: with both bold modes on, ESC F alone leaves the text
  // bold, so a and b form one run. ESC ! 0x2c is 4 + 8 + 32, compressed, emphasized and enlarged
  // together, which gives a bold advance of twice kCompressed. After the underline ends, the plain
  // blank is not part of a run, and c starts in column 5.
  const StyleCase cases[] = {
      // F3 in the middle of a line, as Keystrel sends it.
      {"ESC E emphasized",
       "ab" + ESC + "Ecd\r\n",
       {{0, 0, plain, "ab"}, {2 * kPica, 0, bold, "cd"}}},
      {"ESC F ends it",
       ESC + "Eab" + ESC + "Fcd",
       {{0, 0, bold, "ab"}, {2 * kPica, 0, plain, "cd"}}},
      {"ESC G double-strike is bold too",
       ESC + "Gab" + ESC + "Hc",
       {{0, 0, bold, "ab"}, {2 * kPica, 0, plain, "c"}}},
      // F2 then Shift-F3: double-strike stays.
      {"bold stays while either mode is on",
       ESC + "E" + ESC + "Ga" + ESC + "Fb" + ESC + "Hc",
       {{0, 0, bold, "ab"}, {2 * kPica, 0, plain, "c"}}},
      {"SI compressed, DC2 back to pica",
       "\x0f"
       "ab\x12"
       "c",
       {{0, 0, styled(kCompressed), "ab"}, {2 * kCompressed, 0, plain, "c"}}},
      {"SO enlarged, DC4 ends it",
       "\x0e"
       "ab\x14"
       "c",
       {{0, 0, styled(2 * kPica), "ab"}, {4 * kPica, 0, plain, "c"}}},
      {"SO ends with the line",
       "\x0e"
       "a\r\nb",
       {{0, 0, styled(2 * kPica), "a"}, {0, kSixthInch, plain, "b"}}},
      {"compressed and enlarged",
       "\x0f\x0e"
       "a",
       {{0, 0, styled(2 * kCompressed), "a"}}},
      {"ESC S 0 superscript, ESC T ends it",
       "a"s + ESC +
           "S\x00"
           "2"s +
           ESC + "T"s,
       {{0, 0, plain, "a"}, {kPica, 0, styled(kPica, false, false, Script::Super), "2"}}},
      {"ESC S 1 subscript",
       ESC + "S\x01i"s,
       {{0, 0, styled(kPica, false, false, Script::Sub), "i"}}},
      {"ESC S '1' subscript too",
       ESC + "S1i",
       {{0, 0, styled(kPica, false, false, Script::Sub), "i"}}},
      // Keystrel's F7 then F8: the second code wins.
      {"F7 then F8",
       ESC + "S\x00"s + ESC + "S\x01i"s,
       {{0, 0, styled(kPica, false, false, Script::Sub), "i"}}},
      {"ESC - 1 underlines blanks too",
       ESC +
           "-\x01"
           "a b "s +
           ESC + "-\x00 c"s,
       {{0, 0, styled(kPica, false, true), "a b "}, {5 * kPica, 0, plain, "c"}}},
      {"ESC @ ends every mode",
       ESC + "E\x0f"s + ESC +
           "-\x01"
           "a"s +
           ESC + "@b"s,
       {{0, 0, styled(kCompressed, true, true), "a"}, {kCompressed, 0, plain, "b"}}},
      {"ESC W 1 double width lasts past the line",
       ESC +
           "W\x01"
           "a\r\nb"s +
           ESC + "W0c"s,
       {{0, 0, styled(2 * kPica), "a"},
        {0, kSixthInch, styled(2 * kPica), "b"},
        {2 * kPica, kSixthInch, plain, "c"}}},
      {"ESC M elite, ESC P pica",
       ESC + "Ma" + ESC + "Pb",
       {{0, 0, styled(kElite), "a"}, {kElite, 0, plain, "b"}}},
      {"ESC ! selects several modes at once",
       ESC +
           "!\x2c"
           "a"s +
           ESC +
           "!\x00"
           "b"s,
       {{0, 0, styled(2 * kCompressed, true), "a"}, {2 * kCompressed, 0, plain, "b"}}},
  };
  for (const StyleCase& c : cases) {
    Printed p = print(c.stream);
    // The runs of a single form are compared below, so a case whose stream ran onto a second form
    // stops here.
    ASSERT_EQ(p.forms.size(), 1u) << c.name;
    EXPECT_EQ(p.forms[0].runs, c.runs) << c.name;
    EXPECT_EQ(p.unknown, 0) << c.name;
  }
}

TEST(FxPrinter, EveryCodeTakesItsParametersAndNothingMore) {
  // Each code is followed by "ok": a parameter too few prints a byte of the
  // code, a parameter too many takes the "o".
  struct Case {
    std::string code;
    // How many bytes the printer should count as image data; the code and its parameters are not
    // included.
    long image;
  };
  // Lengths are given low byte first: ESC K 03 00 takes three bytes, and the line feed among them
  // must not move the paper. ESC * in mode 39 has three bytes to a column and ESC ^ has two, so
  // two columns take four. ESC & for A to B takes 12 bytes for each of two characters, 24 in all.
  // The lists of ESC D and ESC B run up to their zero byte, and ESC C takes one more byte when its
  // first is zero.
  const Case cases[] = {
      {ESC + "3x", 0},
      {ESC + "A!", 0},
      {ESC + "+x", 0},
      {ESC + "Cx", 0},
      {ESC + "C\x00x"s, 0},
      {ESC + "Nx", 0},
      {ESC + "O", 0},
      {ESC + "Qx", 0},
      {ESC + "lx", 0},
      {ESC + "Rx", 0},
      {ESC + "tx", 0},
      {ESC + "px", 0},
      {ESC + "xx", 0},
      {ESC + "kx", 0},
      {ESC + "Ux", 0},
      {ESC + "sx", 0},
      {ESC + "ix", 0},
      {ESC + "qx", 0},
      {ESC + "rx", 0},
      {ESC + "wx", 0},
      {ESC + "hx", 0},
      {ESC + "ax", 0},
      {ESC + " x", 0},
      {ESC + "%x", 0},
      {ESC + "/x", 0},
      {ESC + "Ix", 0},
      {ESC + "\x19x", 0},
      {ESC + "?Kx", 0},
      {ESC + "cxx", 0},
      {ESC + "exx", 0},
      {ESC + "fxx", 0},
      {ESC + "Xxxx", 0},
      {ESC + ":\x00x\x00"s, 0},
      {ESC + "\\\x00\x00"s, 0},
      {ESC + "$\xff\xff"s, 0},
      {ESC + "jx", 0},
      {ESC + "4", 0},
      {ESC + "5", 0},
      {ESC + "6", 0},
      {ESC + "7", 0},
      {ESC + "8", 0},
      {ESC + "9", 0},
      {ESC + "<", 0},
      {ESC + "=", 0},
      {ESC + ">", 0},
      {ESC + "#", 0},
      {ESC + "g" + ESC + "P", 0},
      {ESC + "0" + ESC + "1" + ESC + "2", 0},
      {ESC + "D\x05\x09\x00"s, 0},
      {ESC + "B\x05\x09\x00"s, 0},
      {ESC + "b\x01\x05\x00"s, 0},
      // Bit-image graphics and downloaded characters: their data is taken too.
      {ESC + "K\x03\x00"
             "o\nk"s,
       3},
      {ESC + "L\x01\x00x"s, 1},
      {ESC + "Y\x00\x00"s, 0},
      {ESC + "Z\x02\x00\r\n"s, 2},
      {ESC + "*\x05\x02\x00xx"s, 2},
      {ESC + "*\x27\x01\x00xxx"s, 3},
      {ESC + "^\x00\x02\x00xxxx"s, 4},
      {ESC +
           "&\x00"
           "AB"s +
           std::string(24, 'x'),
       24},
      {ESC + "(U\x01\x00x"s, 0},
  };
  for (const Case& c : cases) {
    // 0 feeds the stream whole and 1 byte by byte, so each parameter also arrives in a read of its
    // own.
    for (std::size_t chunk : {0, 1}) {
      Printed p = print(c.code + "ok", chunk);
      ASSERT_EQ(p.forms.size(), 1u) << ::testing::PrintToString(c.code);
      EXPECT_EQ(p.forms[0].runs.size(), 1u) << ::testing::PrintToString(c.code);
      // The position is not compared, because some of these codes move the carriage or the paper
      // before \"ok\" is printed.
      EXPECT_EQ(p.forms[0].runs[0].text, "ok") << ::testing::PrintToString(c.code);
      EXPECT_EQ(p.unknown, 0) << ::testing::PrintToString(c.code);
      EXPECT_EQ(p.image, c.image) << ::testing::PrintToString(c.code);
    }
  }
}

TEST(FxPrinter, UnknownBytesAreDroppedAndCounted) {
  struct Case {
    const char* name;
    std::string stream;
    std::string line;
    // Codes that are known but have no effect on the page count 0. An escape code the printer
    // lacks counts 2, ESC and the byte after it.
    long unknown;
  };
  // Two unknown escape codes in one stream give 4, and the c after the second is still printed. A
  // code cut off by the end is not counted by its length: ESC K 05 is three bytes and counts 2.
  const Case cases[] = {
      {"a control code the printer lacks",
       "a\x01\x02\x1c"
       "b",
       "ab", 3},
      {"an escape code it lacks, with the byte after it",
       "a" + ESC +
           "\x7f"
           "b" +
           ESC + "zc",
       "abc", 4},
      {"codes the printer takes without printing",
       "a\x07\x11\x13\x18\x7f"
       "b"s +
           '\0',
       "ab", 0},
      {"a code cut off by the end", "ab" + ESC, "ab", 1},
      {"parameters cut off by the end", "ab" + ESC + "K\x05", "ab", 2},
  };
  for (const Case& c : cases) {
    Printed p = print(c.stream);
    // The text must be unbroken: a dropped byte leaves no gap in the line.
    EXPECT_EQ(picture(p), Pages{{c.line}}) << c.name;
    EXPECT_EQ(p.unknown, c.unknown) << c.name;
  }
}

TEST(FxPrinter, PcCharactersPrintAsTheirLatinTwins) {
  // Code page 437: 0x81 u-umlaut, 0x9c pound, 0xe1 sharp s; 0xc4 is a box line
  // that Courier has no glyph for: an empty cell.
  Printed p = print(
      "M\x81ller \x9c"
      "5 \xe1\xc4x");
  ASSERT_EQ(p.forms.size(), 1u);
  // The text of a run is in Latin-1, where 0x81 becomes 0xfc, 0x9c becomes 0xa3 and 0xe1 becomes
  // 0xdf. The blank for the box line keeps x in its own column. The literals are split because a
  // hex escape would take the digit 5 as part of itself.
  EXPECT_EQ(p.forms[0].runs, (std::vector<TextRun>{{0, 0, styled(kPica),
                                                    "M\xfcller \xa3"
                                                    "5 \xdf x"}}));
  // A character without a glyph is counted apart from unknown bytes, since it was understood and
  // took up its cell.
  EXPECT_EQ(p.missing, 1);
  EXPECT_EQ(p.unknown, 0);
}

TEST(FxPrinter, CodesSplitAcrossReadsActTheSame) {
  // The stream mixes codes with no parameter, with one, with a length and data, and with a list
  // ended by zero, so the cuts fall inside each kind. The opening form feed gives no page, which
  // leaves one form to compare.
  const std::string stream = "\fab"s + ESC + "Ecd"s + ESC +
                             "F\x0f"
                             "e\x12"s +
                             ESC + "K\x04\x00wxyz"s + ESC +
                             "-\x01"
                             "f\r\n"s +
                             ESC + "S\x00g"s + ESC + "T"s + ESC +
                             "D\x02\x00\th\x0e"
                             "i\x14\r\n"s;
  const std::vector<Form> whole = print(stream).forms;
  ASSERT_EQ(whole.size(), 1u);
  // Sizes 2, 3 and 7 put the cuts at different places within the codes, so a code may begin at the
  // end of one read and go on in the next.
  for (std::size_t chunk : {1, 2, 3, 7}) {
    const std::vector<Form> pieces = print(stream, chunk).forms;
    ASSERT_EQ(pieces.size(), 1u) << chunk;
    // Comparing whole runs shows that a cut changes neither position nor style, and does not break
    // a run in two.
    EXPECT_EQ(pieces[0].runs, whole[0].runs) << chunk;
  }
}

}  // namespace
}  // namespace vel::tool

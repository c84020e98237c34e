#include "platform/render.hpp"

#include <gtest/gtest.h>

#include <random>

#include "listing.hpp"
#include "vt_interpreter.hpp"

namespace vel::platform {
namespace {

using testing::asDrawn;
using testing::legend;
using testing::listingLine;
using testing::newLine;
using testing::printLine;
using testing::printListing;
using testing::VtInterpreter;

// What went wrong on the terminal, also a scroll region left set.
std::string errorsOf(const VtInterpreter& vt) {
  std::string all;
  for (const auto& e : vt.errors) all += e + "\n";
  if (vt.top != 0 || vt.bottom != kRows - 1) all += "scroll region left set\n";
  return all;
}

// The colours the interpreter is set to, as the renderer should know them.
Pen penOf(const VtInterpreter& vt) {
  if (!vt.fg || !vt.bg) return std::nullopt;
  return static_cast<std::uint8_t>((vt.blink ? 0x80 : 0) | (*vt.bg << 4) | *vt.fg);
}

void setPen(VtInterpreter& vt, Pen pen) {
  if (!pen) return;
  vt.fg = *pen & 0x0F;
  vt.bg = (*pen >> 4) & 0x07;
  vt.blink = (*pen & 0x80) != 0;
}

// Plays the update from `shown` (its colours `pen`) on a terminal showing `shown`,
// checks it shows `next` and that the renderer knows the colours it left; returns
// the bytes.
std::string expectRenders(const Screen& shown, const Screen& next, Pen pen = std::nullopt) {
  VtInterpreter vt(shown);
  setPen(vt, pen);
  Rendered out = renderFrom(shown, pen, next);
  if (!pen) {
    EXPECT_EQ(out.bytes, render(shown, next));
  }
  vt.play(out.bytes);
  EXPECT_EQ(errorsOf(vt), "");
  EXPECT_EQ(describeDifference(asDrawn(next), asDrawn(vt.screen)), "");
  if (out.pen != penOf(vt)) ADD_FAILURE() << "the renderer lost track of the colours";
  return out.bytes;
}

void expectRendersFull(const Screen& garbage, const Screen& next) {
  for (CursorStyle style : {CursorStyle::Decscusr, CursorStyle::LinuxConsole}) {
    VtInterpreter vt(garbage);
    vt.fg = 3;  // whatever colours the terminal was left in
    vt.bg = 5;
    vt.blink = true;
    vt.play(renderFull(next, style));
    EXPECT_EQ(errorsOf(vt), "");
    EXPECT_EQ(describeDifference(asDrawn(next), asDrawn(vt.screen)), "");
  }
}

class RandomScreens {
 public:
  explicit RandomScreens(unsigned seed) : rng_(seed) {}

  Cell cell() {
    static const std::uint8_t attrs[] = {0x07, 0x07, 0x07, 0x0F, 0x70,
                                         0x1F, 0x9F, 0x8F, 0x4E, 0xF0};
    static const std::uint8_t chars[] = {' ', ' ',  ' ',  ' ',  0x00, 'A',
                                         'z', 0xCD, 0xBA, 0xC9, 0xFF, 0x01};
    Cell c;
    c.attr = attrs[pick(sizeof attrs)];
    c.ch = pick(4) == 0 ? static_cast<std::uint8_t>(pick(256)) : chars[pick(sizeof chars)];
    return c;
  }

  void cursor(Screen& s) {
    s.cursorRow = pick(kRows);
    s.cursorColumn = pick(kColumns);
    s.cursorVisible = pick(2);
    s.cursorShape = pick(2) ? CursorShape::Block : CursorShape::Underline;
  }

  Screen screen() {
    Screen s;
    for (Cell& c : s.cells) c = cell();
    // Blank tails of rows in one attribute, as real screens have them.
    for (int r = 0; r < kRows; ++r) {
      if (pick(2)) {
        Cell blank{' ', cell().attr};
        for (int c = pick(kColumns); c < kColumns; ++c) s.at(r, c) = blank;
      }
    }
    cursor(s);
    return s;
  }

  // `s` with a few cells, runs or row tails changed, or rows 1-24 scrolled.
  Screen edit(Screen s) {
    int edits = pick(12);
    for (int e = 0; e < edits; ++e) {
      int r = pick(kRows), c = pick(kColumns);
      switch (pick(5)) {
        case 4: {  // rows 1-24 up by 1 to 24 lines, blank rows in one attribute at the bottom
          s.scrollUp(pick(kRows - 1) + 1, cell().attr);
          break;
        }
        case 3: {  // the screen cleared from a row down (a window or the whole screen)
          Cell blank{' ', cell().attr};
          for (int k = r * kColumns; k < kColumns * kRows; ++k) s.cells[k] = blank;
          break;
        }
        case 0:
          s.at(r, c) = cell();
          break;
        case 1:
          for (int k = c, n = pick(12); k < kColumns && k < c + n; ++k) s.at(r, k) = cell();
          break;
        default: {
          Cell blank{pick(2) ? std::uint8_t(' ') : std::uint8_t(0), cell().attr};
          for (int k = c; k < kColumns; ++k) s.at(r, k) = blank;
        }
      }
    }
    if (pick(2)) cursor(s);
    return s;
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  std::mt19937 rng_;
};

TEST(Render, RandomScreensAndEditsPlayBackToTheNextScreen) {
  RandomScreens gen(20240601);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    Screen shown = gen.screen();
    Screen next = i % 3 == 0 ? gen.screen() : gen.edit(shown);
    expectRenders(shown, next);
    expectRenders(shown, next, gen.cell().attr);  // colours known from the last update
    if (::testing::Test::HasFailure()) return;
    expectRendersFull(shown, next);
    if (::testing::Test::HasFailure()) return;
    EXPECT_EQ(render(next, next), "");
  }
}

TEST(Render, HandPickedCases) {
  Screen blank;
  struct Case {
    const char* name;
    std::function<void(Screen&)> change;
  };
  const Case cases[] = {
      {"last cell",
       [](Screen& s) {
         s.at(24, 79) = {'X', 0x1F};
       }},
      {"last row filled",
       [](Screen& s) {
         for (int c = 0; c < kColumns; ++c) s.at(24, c) = {'#', 0x70};
       }},
      {"whole screen one colour",
       [](Screen& s) {
         for (Cell& c : s.cells) c = {0xB1, 0x9E};
       }},
      {"column 80 of each row",
       [](Screen& s) {
         for (int r = 0; r < kRows; ++r) s.at(r, 79) = {'|', 0x07};
       }},
      {"screen cleared", [](Screen& s) { s = Screen{}; }},
      {"lower half cleared in blue",
       [](Screen& s) {
         for (int i = 12 * kColumns; i < kColumns * kRows; ++i) s.cells[i] = {' ', 0x1F};
       }},
      {"row cleared in another colour",
       [](Screen& s) {
         for (int c = 10; c < kColumns; ++c) s.at(5, c) = {' ', 0x40};
       }},
      {"cursor to the corner, block, shown",
       [](Screen& s) {
         s.cursorRow = 24;
         s.cursorColumn = 79;
         s.cursorShape = CursorShape::Block;
         s.cursorVisible = true;
       }},
  };
  Screen text = blank;
  for (int c = 0; c < 40; ++c) text.at(3, c) = {static_cast<std::uint8_t>('a' + c % 26), 0x0F};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (const Screen& base : {blank, text}) {
      Screen next = base;
      k.change(next);
      expectRenders(base, next);
      expectRenders(next, base);
      expectRendersFull(base, next);
    }
  }
}

TEST(Render, TypedCharacterIsOneColourAndOneCharacter) {
  Screen shown;
  shown.cursorRow = 10;
  shown.cursorColumn = 20;
  shown.cursorVisible = true;
  Screen next = shown;
  next.at(10, 20) = {'7', 0x07};
  next.cursorColumn = 21;
  EXPECT_EQ(render(shown, next), "\x1b[0;37;40m7");
}

TEST(Render, ColourIsSentOnlyWhenItChanges) {
  Screen shown;
  Screen next;
  for (int c = 0; c < 10; ++c) next.at(2, c) = {'a', 0x1F};
  for (int c = 10; c < 20; ++c) next.at(2, c) = {'b', 0x9F};
  next.at(2, 20) = {'c', 0x1F};
  EXPECT_EQ(render(shown, next), "\x1b[3H\x1b[0;97;44maaaaaaaaaa\x1b[5mbbbbbbbbbb\x1b[25mc\x1b[H");
}

TEST(Render, ShortMovesAndEraseToEnd) {
  Screen shown;
  for (int c = 0; c < kColumns; ++c) shown.at(7, c) = {'x', 0x07};
  Screen next = shown;
  next.at(7, 2) = {'y', 0x07};
  next.at(7, 4) = {'y', 0x07};  // one unchanged cell between: rewritten, no move
  for (int c = 30; c < kColumns; ++c) next.at(7, c) = {' ', 0x07};
  next.cursorRow = 7;
  next.cursorColumn = 30;
  EXPECT_EQ(render(shown, next), "\x1b[8;3H\x1b[0;37;40myxy\x1b[25C\x1b[K");
}

TEST(Render, CursorModesOnlyWhenTheyChange) {
  Screen shown;
  Screen next = shown;
  next.cursorVisible = true;
  EXPECT_EQ(render(shown, next), "\x1b[?25h");
  next.cursorShape = CursorShape::Block;
  EXPECT_EQ(render(shown, next), "\x1b[2 q\x1b[?25h");
  EXPECT_EQ(render(next, shown), "\x1b[?25l\x1b[4 q");
  EXPECT_EQ(render(next, next), "");
  // The Linux console has its own sequence for the shape.
  EXPECT_EQ(render(shown, next, CursorStyle::LinuxConsole), "\x1b[?6c\x1b[?25h");
  EXPECT_EQ(render(next, shown, CursorStyle::LinuxConsole), "\x1b[?25l\x1b[?2c");
  EXPECT_EQ(cursorStyleFor("linux"), CursorStyle::LinuxConsole);
  EXPECT_EQ(cursorStyleFor("xterm-256color"), CursorStyle::Decscusr);
  EXPECT_EQ(cursorStyleFor(nullptr), CursorStyle::Decscusr);
}

TEST(Render, NulCellsLookBlank) {
  Screen shown;
  Screen next;
  for (Cell& c : next.cells) c.ch = 0x00;
  EXPECT_EQ(render(shown, next), "");
}

// --- Scrolling -----------------------------------------------------------------

// A screen full of listing lines in normal text, the cursor on row 24 below the last.
Screen listing(int lines = kRows - 1) {
  Screen s;
  for (int n = 0; n < lines; ++n) printLine(s, listingLine(n).substr(0, 60), 0x07);
  legend(s, " PRESS ESC TO STOP");
  return s;
}

bool scrolls(const std::string& bytes) { return bytes.find("\x1b[1;24r") != std::string::npos; }

TEST(Render, ThousandLinesScrolledPlayBackCellForCell) {
  // One terminal all along: its colours and cursor carry over from update to update,
  // as on a real one. Each line is shown as it is printed, and now and then a
  // burst of lines comes at once; the legend on row 25 counts them.
  Screen model;
  legend(model, " LINES 0");
  VtInterpreter vt(model);
  Screen shown = model;
  Pen pen;
  auto present = [&] {
    Rendered out = renderFrom(shown, pen, model);
    vt.play(out.bytes);
    shown = model;
    pen = out.pen;
    return out.bytes;
  };
  int n = kRows - 1;
  printListing(model, 0, n);
  present();
  const int bursts[] = {2, 5, 22, 24, 30};
  for (int burst = 0; n < kRows - 1 + 1000;) {
    const int lines = n % 50 == 0 ? bursts[burst++ % 5] : 1;
    printListing(model, n, n + lines);
    n += lines;
    if (n % 10 == 0) legend(model, " LINES " + std::to_string(n));
    std::string bytes = present();
    SCOPED_TRACE(n);
    ASSERT_EQ(errorsOf(vt), "");
    ASSERT_EQ(describeDifference(asDrawn(model), asDrawn(vt.screen)), "");
    ASSERT_EQ(pen, penOf(vt));
    // A line sends itself, a scroll and a few moves and colours, not the rows that moved.
    std::size_t lineBytes = 0;
    for (char ch : listingLine(n - 1)) lineBytes += pcToUtf8(static_cast<std::uint8_t>(ch)).size();
    if (lines == 1 && n % 10 != 0) {
      EXPECT_LT(bytes.size(), lineBytes + 40) << ::testing::PrintToString(bytes);
    }
  }
}

TEST(Render, ScrollCases) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> change;
    bool scrolled;  // sent as a scroll of rows 1-24
  };
  auto lines = [](int count, std::uint8_t attr) {
    return [=](Screen& s) {
      for (int n = 0; n < count; ++n) printLine(s, listingLine(100 + n).substr(0, 60), attr);
    };
  };
  const Case cases[] = {
      {"one line", lines(1, 0x07), true},
      {"several lines", lines(5, 0x07), true},
      {"22 lines: one row stays on screen", lines(22, 0x07), true},
      {"24 lines: the whole area is new", lines(24, 0x07), false},
      {"a scroll and a change above it",
       [&](Screen& s) {
         lines(3, 0x07)(s);
         for (int c = 0; c < 10; ++c) s.at(4, 30 + c) = Cell{'*', 0x0F};
       },
       true},
      {"row 25 changes at the same time",
       [&](Screen& s) {
         lines(2, 0x07)(s);
         legend(s, " PAGE 2 OF 9");
       },
       true},
      {"coloured lines blanked in their colour", lines(4, 0x1F), true},
      {"blinking lines on red", lines(3, 0xCE), true},
      {"a line in colour whose rows blank in normal text",
       [&](Screen& s) {
         for (int c = 0; c < 20; ++c) s.at(s.cursorRow, c) = Cell{'#', 0x4E};
         newLine(s, 0x07);
       },
       true},
      {"the cursor shown at the end of an entry that moved up",
       [&](Screen& s) {
         lines(1, 0x07)(s);
         s.cursorColumn = 12;
         s.cursorVisible = true;
       },
       true},
      {"cleared after the scroll",
       [&](Screen& s) {
         lines(3, 0x07)(s);
         for (Cell& c : s.cells) c = Cell{' ', 0x1F};
       },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Screen shown = listing();
    Screen next = shown;
    k.change(next);
    for (Pen pen : {Pen{}, Pen{0x07}, Pen{0x70}}) {
      SCOPED_TRACE(pen ? int(*pen) : -1);
      std::string bytes = expectRenders(shown, next, pen);
      EXPECT_EQ(scrolls(bytes), k.scrolled);
    }
  }
}

TEST(Render, ALinePrintedAtTheBottomIsTheLineThenAScroll) {
  Screen shown = listing();
  Screen next = shown;
  printLine(next, "TOTAL INTEREST PAID", 0x07);
  // Written where the cursor stands on row 24, then rows 1-24 moved up by one: the
  // region of rows 1-24, one line deleted at its top, the region reset; both home
  // the cursor, which goes back to row 24.
  EXPECT_EQ(renderFrom(shown, 0x07, next).bytes,
            "TOTAL INTEREST PAID\x1b[1;24r\x1b[M\x1b[r\x1b[24H");
  // With the colours unknown they are set first.
  EXPECT_EQ(render(shown, next), "\x1b[0;37;40mTOTAL INTEREST PAID\x1b[1;24r\x1b[M\x1b[r\x1b[24H");
}

TEST(Render, ScrollingCellsThatDoNotMoveSendsNoScroll) {
  // Blank rows look alike at any distance: a screen of blank rows with one change
  // gets that change only.
  Screen shown;
  Screen next = shown;
  for (int c = 0; c < 5; ++c) next.at(10, c) = Cell{'a', 0x07};
  for (int c = 0; c < 5; ++c) next.at(12, c) = Cell{'b', 0x07};
  std::string bytes = expectRenders(shown, next, 0x07);
  EXPECT_FALSE(scrolls(bytes));
}

// --- Monochrome ----------------------------------------------------------------

// `s` as a monochrome terminal with `looks` shows it.
Screen inLooks(Screen s, std::uint8_t looks = kAllLooks) {
  for (Cell& c : s.cells) c = monochromeCell(c, looks);
  return s;
}

// The look a monochrome interpreter is set to, as the renderer should know it.
Pen lookOf(const VtInterpreter& vt) { return vt.fg ? Pen(vt.attr()) : std::nullopt; }

// A monochrome terminal showing `shown` in its looks, `pen` the look it is set to.
VtInterpreter monochromeTerminal(const Screen& shown, Pen pen, std::uint8_t looks) {
  VtInterpreter vt(inLooks(shown, looks));
  vt.monochrome = true;
  if (pen) {
    vt.fg = 7;
    vt.bg = 0;
    vt.bold = *pen & 0x08;
    vt.underline = (*pen & 0x77) == 0x01;
    vt.reverse = (*pen & 0x70) == 0x70;
    vt.blink = *pen & 0x80;
  }
  return vt;
}

// expectRenders on a monochrome terminal: no colour is sent, and it shows the looks of `next`.
std::string expectRendersInLooks(const Screen& shown, const Screen& next, Pen pen,
                                 const Dialect& dialect) {
  VtInterpreter vt = monochromeTerminal(shown, pen, dialect.looks);
  Rendered out = renderFrom(shown, pen, next, dialect);
  vt.play(out.bytes);
  EXPECT_EQ(errorsOf(vt), "");
  EXPECT_EQ(describeDifference(asDrawn(inLooks(next, dialect.looks)), asDrawn(vt.screen)), "");
  if (out.pen != lookOf(vt)) ADD_FAILURE() << "the renderer lost track of the look";
  return out.bytes;
}

TEST(Render, MonochromeShowsEachAttributeAsTheMonochromeAdapterDid) {
  struct Case {
    std::uint8_t ch, attr;
    Cell shown;
  };
  const Case cases[] = {
      {'A', 0x07, {'A', 0x07}},  // light grey on black: normal
      {'A', 0x0F, {'A', 0x0F}},  // bright: bold
      {'A', 0x01, {'A', 0x01}},  // blue: the underline attribute
      {'A', 0x09, {'A', 0x09}},  // bright blue: bold underline
      {'A', 0x81, {'A', 0x81}},  // blinking underline
      {'A', 0x70, {'A', 0x70}},  // black on light grey: reverse
      {'A', 0x74, {'A', 0x70}},  // red on light grey: dark on light, reverse
      {'A', 0x78, {'A', 0x78}},  // dark grey on light grey: bold reverse
      {'A', 0xF0, {'A', 0xF0}},  // blinking black on light grey: the loading notice
      {'A', 0x77, {'A', 0x07}},  // light on light: normal
      {'A', 0x7F, {'A', 0x0F}},  // bright white on light grey: bold
      {'A', 0x87, {'A', 0x87}},  // blink
      {'A', 0x8F, {'A', 0x8F}},  // blinking bright
      {'A', 0x02, {'A', 0x07}},  // other colours: normal
      {'A', 0x0A, {'A', 0x0F}},  // ... bright ones bold
      {'A', 0x1F, {'A', 0x0F}},  // bright white on blue
      {'A', 0x11, {'A', 0x07}},  // blue on blue is no underline
      {'A', 0x4E, {'A', 0x0F}},  // yellow on red
      {'A', 0x00, {' ', 0x07}},  // black on black: not shown
      {'A', 0x08, {' ', 0x07}}, {'A', 0x88, {' ', 0x07}},
      {' ', 0x0F, {' ', 0x07}},                            // blanks show no intensity or blink
      {' ', 0x8F, {' ', 0x07}}, {' ', 0x01, {' ', 0x01}},  // but their underline and reverse
      {' ', 0xF0, {' ', 0x70}}, {0x00, 0x70, {0x00, 0x70}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(monochromeCell({c.ch, c.attr}), c.shown) << std::hex << int(c.attr);
  }
  // A terminal without some of the looks: those are left out.
  EXPECT_EQ(monochromeCell({'A', 0x09}, kBold | kReverse), (Cell{'A', 0x0F}));
  EXPECT_EQ(monochromeCell({'A', 0xF0}, kBold | kUnderline), (Cell{'A', 0x07}));
  EXPECT_EQ(monochromeCell({'A', 0x8F}, kReverse), (Cell{'A', 0x07}));
}

TEST(Render, MonochromeSendsLooksNeverColours) {
  const std::pair<std::uint8_t, const char*> sgr[] = {
      {0x07, "0"},   {0x0F, "0;1"},   {0x01, "0;4"},   {0x09, "0;1;4"},
      {0x70, "0;7"}, {0x78, "0;1;7"}, {0xF0, "0;5;7"}, {0x81, "0;4;5"},
  };
  for (const auto& [look, params] : sgr) EXPECT_EQ(sgrForLook(look), params);

  const Dialect mono = Dialect::monochromeOf(CursorStyle::Decscusr);
  Screen shown;
  shown.cursorRow = 11;
  shown.cursorColumn = 22;
  Screen notice = shown;
  const std::string text = " LOADING PROGRAM - PLEASE STAND BY ";
  for (std::size_t i = 0; i < text.size(); ++i)
    notice.at(11, 22 + int(i)) = {static_cast<std::uint8_t>(text[i]), 0xF0};
  notice.cursorColumn = 22 + int(text.size());
  // The blank before the text shows no blink: the blink comes with the letters.
  EXPECT_EQ(render(shown, notice, mono), "\x1b[0;7m \x1b[5m" + text.substr(1));
  // A look added is sent alone; one taken back starts from normal again.
  Screen typed = shown;
  typed.at(11, 22) = {'A', 0x0F};
  typed.cursorColumn = 23;
  EXPECT_EQ(renderFrom(shown, 0x07, typed, mono).bytes, "\x1b[1mA");
  EXPECT_EQ(renderFrom(shown, 0x09, typed, mono).bytes, "\x1b[0;1mA");
  // Attributes that look the same are not drawn again.
  Screen green = typed;
  green.at(11, 22).attr = 0x0A;
  EXPECT_EQ(render(typed, green, mono), "");
}

TEST(Render, MonochromeScreensAndEditsPlayBackInTheirLooks) {
  RandomScreens gen(20250301);
  const Dialect dialects[] = {Dialect::monochromeOf(CursorStyle::Decscusr),
                              Dialect::monochromeOf(CursorStyle::LinuxConsole, kBold | kReverse)};
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    const Dialect& dialect = dialects[i % 2];
    Screen shown = gen.screen();
    Screen next = i % 3 == 0 ? gen.screen() : gen.edit(shown);
    expectRendersInLooks(shown, next, std::nullopt, dialect);
    const Pen known = monochromeCell({'A', gen.cell().attr}, dialect.looks).attr;
    expectRendersInLooks(shown, next, known, dialect);
    VtInterpreter vt = monochromeTerminal(shown, 0x09, dialect.looks);
    vt.play(renderFull(next, dialect));
    EXPECT_EQ(errorsOf(vt), "");
    EXPECT_EQ(describeDifference(asDrawn(inLooks(next, dialect.looks)), asDrawn(vt.screen)), "");
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace vel::platform

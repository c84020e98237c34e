#include "platform/render.hpp"

#include <gtest/gtest.h>

#include <random>

#include "vt_interpreter.hpp"

namespace vel::platform {
namespace {

using testing::asDrawn;
using testing::VtInterpreter;

std::string errorsOf(const VtInterpreter& vt) {
  std::string all;
  for (const auto& e : vt.errors) all += e + "\n";
  return all;
}

// Plays render(shown, next) on a terminal showing `shown` and checks it shows `next`.
void expectRenders(const Screen& shown, const Screen& next) {
  VtInterpreter vt(shown);
  std::string bytes = render(shown, next);
  vt.play(bytes);
  EXPECT_EQ(errorsOf(vt), "");
  EXPECT_EQ(describeDifference(asDrawn(next), asDrawn(vt.screen)), "");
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

  // `s` with a few cells, runs or row tails changed.
  Screen edit(Screen s) {
    int edits = pick(12);
    for (int e = 0; e < edits; ++e) {
      int r = pick(kRows), c = pick(kColumns);
      switch (pick(4)) {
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

}  // namespace
}  // namespace vel::platform

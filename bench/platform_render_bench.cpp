// Renderer cost: bytes written (counter "bytes") and time for the common updates.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/render.hpp"

namespace {

using vel::platform::Cell;
using vel::platform::kColumns;
using vel::platform::kRows;
using vel::platform::Screen;

void print(Screen& s, int row, int column, const std::string& text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size() && column + int(i) < kColumns; ++i) {
    s.at(row, column + int(i)) = Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
}

// A main-menu-like screen: a double-line frame round the screen and ten lines of text.
Screen menuScreen() {
  Screen s;
  s.at(0, 0) = {0xC9, 0x07};
  s.at(0, kColumns - 1) = {0xBB, 0x07};
  s.at(kRows - 1, 0) = {0xC8, 0x07};
  s.at(kRows - 1, kColumns - 1) = {0xBC, 0x07};
  for (int c = 1; c < kColumns - 1; ++c) s.at(0, c) = s.at(kRows - 1, c) = {0xCD, 0x07};
  for (int r = 1; r < kRows - 1; ++r) s.at(r, 0) = s.at(r, kColumns - 1) = {0xBA, 0x07};
  print(s, 3, 30, "M A I N   M E N U", 0x0F);
  const char* lines[] = {"A. LOAN CALCULATOR",
                         "B. PAYMENT SCHEDULE",
                         "C. INTEREST COST",
                         "D. DISK DIRECTORY",
                         "E. DELETE A FILE",
                         "F. EXIT TO DOS",
                         "",
                         "ENTER YOUR CHOICE",
                         "PRESS THE LETTER OF YOUR CHOICE"};
  for (int i = 0; i < 9; ++i) print(s, 6 + i, 20, lines[i], 0x07);
  s.cursorRow = 13;
  s.cursorColumn = 38;
  s.cursorVisible = true;
  return s;
}

void report(benchmark::State& state, const Screen& shown, const Screen& next) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = vel::platform::render(shown, next);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_TypedCharacter(benchmark::State& state) {
  Screen shown = menuScreen();
  Screen next = shown;
  next.at(13, 38) = {'A', 0x07};
  next.cursorColumn = 39;
  report(state, shown, next);
}
BENCHMARK(BM_TypedCharacter);

void BM_UnchangedScreen(benchmark::State& state) {
  Screen shown = menuScreen();
  report(state, shown, shown);
}
BENCHMARK(BM_UnchangedScreen);

void BM_MenuFromClearedScreen(benchmark::State& state) { report(state, Screen{}, menuScreen()); }
BENCHMARK(BM_MenuFromClearedScreen);

void BM_ClearMenu(benchmark::State& state) { report(state, menuScreen(), Screen{}); }
BENCHMARK(BM_ClearMenu);

void BM_MenuInFull(benchmark::State& state) {
  Screen next = menuScreen();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = vel::platform::renderFull(next);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MenuInFull);

// Printing at the bottom as the console does it: the characters from the cursor,
// a new line at column 80 and at the end; a new line on row 24 moves rows 1-24 up
// and blanks row 24.
void newLine(Screen& s) {
  s.cursorColumn = 0;
  if (s.cursorRow < kRows - 2)
    ++s.cursorRow;
  else
    s.scrollUp(1, 0x07);
}

void printLine(Screen& s, const std::string& text) {
  for (char ch : text) {
    s.at(s.cursorRow, s.cursorColumn) = Cell{static_cast<std::uint8_t>(ch), 0x07};
    if (++s.cursorColumn == kColumns) newLine(s);
  }
  newLine(s);
}

std::string listingLine(int n, std::size_t length) {
  std::string s = "LINE " + std::to_string(10000 + n).substr(1) + " ";
  while (s.size() < length) s += static_cast<char>('A' + (n + s.size()) % 26);
  return s.substr(0, length);
}

// A full screen of a listing, the cursor on row 24 below the last line, a legend on row 25.
Screen listingScreen(std::size_t length) {
  Screen s;
  for (int n = 0; n < kRows - 1; ++n) printLine(s, listingLine(n, length));
  print(s, kRows - 1, 0, std::string(kColumns, ' '), 0x70);
  print(s, kRows - 1, 1, "LEGEND: PRESS ESC TO STOP", 0x70);
  return s;
}

// One new line of `range(0)` characters printed at row 24 of a full screen. "bytes":
// what the terminal is sent, which knows its colours from the update before;
// "bytes_colours_unknown": the same from a terminal in unknown colours.
void BM_LinePrintedAtRow24(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  Screen shown = listingScreen(length);
  Screen next = shown;
  printLine(next, listingLine(kRows, length));
  std::size_t bytes = 0;
  for (auto _ : state) {
    vel::platform::Rendered out = vel::platform::renderFrom(shown, 0x07, next);
    bytes = out.bytes.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytes_colours_unknown"] =
      static_cast<double>(vel::platform::render(shown, next).size());
}
BENCHMARK(BM_LinePrintedAtRow24)->Arg(40)->Arg(79)->Arg(80);

}  // namespace

BENCHMARK_MAIN();

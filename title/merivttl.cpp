/*
 * Draws the title, pauses, then shows the preparer lines and hands off to MERIVALC. F5 restarts
 * the body at another place, which bypasses the drawing and goes straight to the hand-off.
 */
#include "title/merivttl.hpp"

#include "console/numbers.hpp"

namespace vel::title {

int centredColumn(int length) {
  // A length of 30 gives (80 - 30) * 0.5 + 1 = column 26. Odd lengths end in a half, which
  // roundToInteger settles; 82 or more gives column 0 or less.
  Single half = (Single::fromInteger(80) - Single::fromInteger(length)) * Single::fromNative(0.5);
  return roundToInteger(half + Single::fromInteger(1));
}

namespace {

// The version and the compatibility line have the letter O where a zero would be.
constexpr PlacedText kTitleScreen[] = {
    {9, 35, "Presents a"},
    {11, 24, "LOAN COMPUTATION AND AMORTIZATION"},
    {12, 22, "PROGRAM WITH PRINTED PAYMENT SCHEDULES"},
    {13, 22, "======================================"},
    {14, 27, "\"VELLANTORO\" - Version 1.OO"},
    {15, 22, "======================================"},
    {19, 26, "Designed to be operated on the"},
    {20, 21, "IBM PC/XT/AT & 1OO% COMPATIBLE COMPUTERS"},
};

void titleSequence(Console& con, const PreparerLines& preparer) {
  con.setKeyLine(false);
  for (int n = 1; n <= 10; ++n) con.setSoftKey(n, "");
  con.onKeyTrap(5, [](Console& c) { c.restartAt(kHandOff); });
  con.setKeyTrap(5, TrapState::On);
  con.clearScreen();
  con.setColor(7, 0);
  con.writeAt(kTitleScreen);
  con.pause(10000);
  con.clearScreen();
  con.setColor(15, 0);
  // Fills rows 21 to 23, so preparer.lines must hold at least three entries.
  for (int i = 0; i < 3; ++i) {
    const std::string& text = preparer.lines[i];
    con.writeAt(21 + i, centredColumn(static_cast<int>(text.size())), text);
  }
}

}  // namespace

int run(Console& con, const PreparerLines& preparer) {
  return con.run([&](int place) {
    if (place == kStart) titleSequence(con, preparer);
    con.handOff("MERIVALC");
  });
}

}  // namespace vel::title

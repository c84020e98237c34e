// MERIVALC: the main menu and loan calculator program.
#pragma once

#include "console/console.hpp"

namespace vel::merivalc {

// Places the program restarts at.
enum Place : int {
  kStartUp = 0,  // start-up sequence: cleared screen, frame, main menu
};

// Runs MERIVALC on a console; returns the exit code.
int run(Console& con);

// The start-up sequence up to the drawn main menu (screen, trap, frame, texts).
void drawMainMenu(Console& con);

}  // namespace vel::merivalc

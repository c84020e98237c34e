// MERIVTTL: the title program. Shows the title and the preparer lines, then
// hands off to the main menu program; F5 skips straight to the hand-off.
#pragma once

#include "console/console.hpp"
#include "loan/preparer.hpp"

namespace vel::title {

enum Place : int {
  kStart = 0,
  kHandOff = 1,  // where F5 leads
};

// Runs MERIVTTL with the preparer lines `preparer` (the built-in ones unless
// the data folder's setting gives others); returns the exit code when the
// hand-off fails.
int run(Console& con, const PreparerLines& preparer = PreparerLines{});

// The column that centres a text of `length` characters on the 80-column row.
int centredColumn(int length);

}  // namespace vel::title

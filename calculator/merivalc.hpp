// MERIVALC: the main menu and loan calculator program.
#pragma once

#include <string>

#include "console/console.hpp"
#include "loan/loan_engine.hpp"

namespace vel::calculator {

// Places the program restarts at.
enum Place : int {
  kStartUp = 0,  // start-up sequence: cleared screen, error trap, frame, main menu
};

// The program-wide state of one run of MERIVALC.
struct Merivalc {
  explicit Merivalc(Console& c) : con(c) {}
  Console& con;
  // Set by the disk utilities; the error recovery reads them for its messages.
  int listingRow = 0;
  std::string fileName;
  std::string drive;
  int deletedFlag = 0;
  // The loan calculator's parameter set; the interest cost calculator keeps its
  // amount and rate in grossAmount and annualRate too.
  LoanParameters loan;
};

// Runs MERIVALC on a console; returns the exit code.
int run(Console& con);

// The start-up sequence up to the drawn main menu (screen, error trap, frame, texts).
void drawMainMenu(Merivalc& p);

// Main-menu choice C: the directory of a drive, then the continue prompt.
void directoryUtility(Merivalc& p);
// Main-menu choice D: list a drive, delete a file on it, list it again.
void deleteUtility(Merivalc& p);

// The program's error recovery: a message by error number, then retry, continue
// or a restart at the main menu.
Resume recoverFromError(Merivalc& p);

// Blanks the message rows 11, 12 and 13.
void clearMessageRows(Console& con);

}  // namespace vel::calculator

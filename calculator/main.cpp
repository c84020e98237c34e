/*
 * Starts MERIVALC as a process: main hands runLoanProgram the arguments, the program name, the
 * about text and calculator::run, which holds the menu loop, and returns its result as the exit
 * status.
 */
#include "calculator/merivalc.hpp"
#include "console/real_machine.hpp"
#include "platform/program_start.hpp"

namespace {

// The adjacent literals join into one string, so each line needs its own newline.
constexpr const char* kAbout =
    "MERIVALC is the main menu and loan calculator of Vellantoro, the loan\n"
    "computation and amortization package. It computes the periodic payment or\n"
    "the term of a loan and shows its parameters to be changed and printed; it\n"
    "computes the cost of interest on an amount for a day up to a year; it lists\n"
    "the files of a drive and deletes a file. Choice B of its main menu hands off\n"
    "to the payment schedule program MERIVSCH, choice X leaves the package.\n"
    "\n"
    "The title program MERIVTTL and MERIVSCH start it; it may also be started on\n"
    "its own. It runs full-screen in a terminal of at least 80 x 25. Answers are\n"
    "typed and confirmed with Enter; Ctrl-C (CTRL-BREAK) at a prompt ends it, and\n"
    "Ctrl-Z suspends it as a shell job until fg.\n";

}  // namespace

int main(int argc, char** argv) {
  // Comes first so that it already holds when runLoanProgram begins its work.
  vel::platform::ignoreFileSizeSignal();
  return vel::runLoanProgram(argc, argv, "MERIVALC", kAbout, vel::calculator::run);
}

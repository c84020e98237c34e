#include "console/real_machine.hpp"
#include "platform/program_start.hpp"
#include "title/merivttl.hpp"

namespace {

constexpr const char* kAbout =
    "MERIVTTL is the title program of Vellantoro, the loan computation and\n"
    "amortization package, and the program that starts it: it shows the title\n"
    "screen and the preparer lines, then hands off to the main menu, MERIVALC,\n"
    "in its own folder. F5 skips to the main menu at once.\n"
    "\n"
    "The package runs full-screen in a terminal of at least 80 x 25. Answers are\n"
    "typed and confirmed with Enter; choice X of the main menu leaves it, and\n"
    "Ctrl-C (CTRL-BREAK) at a prompt ends the program at once; Ctrl-Z at a prompt\n"
    "suspends it as a shell job, and fg brings it back.\n";

}  // namespace

int main(int argc, char** argv) {
  vel::platform::ignoreFileSizeSignal();
  return vel::runLoanProgram(argc, argv, "MERIVTTL", kAbout, vel::title::run);
}

/*
 * Starts the payment schedule program: main owns the preparer lines and passes them to
 * runLoanProgram by pointer and to the schedule flow by reference, so both work on one object.
 */
#include "console/real_machine.hpp"
#include "platform/program_start.hpp"
#include "schedule/merivsch.hpp"

namespace {

// Adjacent literals join into one string, so a line without its \n would run into the next. The
// F1, F3 and F5 sentences restate what bindScheduleKeys binds and must change with it.
constexpr const char* kAbout =
    "MERIVSCH is the payment schedule program of Vellantoro, the loan computation\n"
    "and amortization package. It takes a loan from the keyboard (borrower and\n"
    "lender, amounts, rate, term, the loan date and first due date, a balloon\n"
    "payment) or from a loan file saved on a drive, works out the interest\n"
    "adjustment of an odd first period, and shows the schedule of every payment\n"
    "with the totals of each year and the grand totals on the screen, or prints\n"
    "it on LPT1 in one or more copies; then it saves the loan to a file if asked.\n"
    "During a schedule F1 starts it again, F3 goes on to the save question and\n"
    "F5 back to the main menu.\n"
    "\n"
    "A printed schedule names its preparer in three lines, under PREPARED BY: and\n"
    "after the grand totals: the lines of preparer.txt in the data folder, read at\n"
    "the start ('vellantoro preparer' shows and sets them); a line the file lacks\n"
    "is the built-in one.\n"
    "\n"
    "Choice B of MERIVALC's main menu starts it, and N at its closing menu hands\n"
    "back to MERIVALC; it may also be started on its own. It runs full-screen in\n"
    "a terminal of at least 80 x 25. Answers are typed and confirmed with Enter;\n"
    "Ctrl-C (CTRL-BREAK) at a prompt ends it, and Ctrl-Z suspends it as a shell job\n"
    "until fg.\n";

}  // namespace

// The signal call precedes the runner, so it is in force before any loan file is written. preparer
// must outlive runLoanProgram, since the lambda holds a reference; run copies the lines into its
// Merivsch when called, so later changes to them do not reach that run.
int main(int argc, char** argv) {
  vel::platform::ignoreFileSizeSignal();
  vel::PreparerLines preparer;
  return vel::runLoanProgram(
      argc, argv, "MERIVSCH", kAbout,
      [&preparer](vel::Console& con) { return vel::schedule::run(con, preparer); },
      &preparer.lines);
}

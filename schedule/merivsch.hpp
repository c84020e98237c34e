// MERIVSCH: the payment schedule program. Its program-wide state, the places
// it restarts at, the function-key bindings of each phase, the error recovery
// in force, and the steps of its flow that the dialogues call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "console/console.hpp"
#include "loan/preparer.hpp"
#include "loan/schedule_computation.hpp"
#include "loan/schedule_data.hpp"

namespace vel::schedule {

// Places the program restarts at (the function keys and the recovery unwind to them).
enum Place : int {
  kProgramStart = 0,  // everything reset, then the data-source menu
  kSourceMenu,        // the data-source menu without the reset
  kRestartSchedule,   // a new schedule pass with the same loan data
  kSaveQuestionByF3,  // the save question, reached by F3 during a schedule
  kReturnToMainMenu,  // the loading notice and the hand-off to MERIVALC
  kPrinterReady,      // where the printer recovery continues a printed schedule
};

// Which error recovery is in force.
enum class Recovery : std::uint8_t { None, General, Listing };

// Where a schedule pass goes.
enum class Destination : std::uint8_t { Screen, Printer };

// The paging state of the screen and printed schedules.
struct OutputState {
  int lineCount = 0;         // lines since the last pause (screen) or page top (printer)
  int screenPauseCount = 0;  // screen pauses since the column headings were last shown
  std::string line;          // the screen row being shown, kept for its capacity
};

// A print job: the paper, the left margin, and where the output step being
// printed stands (a printer error resumes it after its lines on paper).
struct PrintJob {
  char paperStock = 'C';      // 'C' continuous forms, 'S' single sheets
  Single pageOffset;          // the printer column of the labels
  std::string offsetPadding;  // pageOffset blanks, rounded
  int stepLines = 0;          // lines of the step in progress met in this attempt
  int linesOnPaper = 0;       // lines of the step in progress that reached the printer
  bool resumingStep = false;  // the next step is the one a printer error interrupted
  std::string line;           // the row line being printed
};

// Everything one run of the program holds; the program start sets it all
// back to zeros and empty texts.
struct ProgramState {
  LoanRecord record;         // the current loan
  std::string sourceChoice;  // the data-source answer as typed
  Single copiesRemaining;    // printed copies still to produce; 0 for the screen
  Single copiesPrinted;
  bool adjustmentShown = false;  // the explanation was shown for this schedule run
  InterestAdjustment adjustment;
  ScheduleSetup setup;
  std::optional<ScheduleProducer> producer;  // the pass being written
  OutputState output;
  PrintJob print;
  std::string drive;  // the drive letter as entered, for the disk-not-ready message
  Recovery recovery = Recovery::None;
  bool saveQuestionByF3 = false;  // F3 has no effect while its save question runs
};

struct Merivsch : ProgramState {
  explicit Merivsch(Console& c, PreparerLines preparerLines = PreparerLines{})
      : con(c), preparer(std::move(preparerLines)) {}
  Console& con;
  // The preparer lines of the printed schedules: the built-in ones unless the
  // data folder's setting gives others; the reset at the program start
  // leaves them.
  PreparerLines preparer;
  void reset() { static_cast<ProgramState&>(*this) = ProgramState{}; }
};

// Runs MERIVSCH on a console with the preparer lines `preparer`; returns the
// exit code.
int run(Console& con, const PreparerLines& preparer = PreparerLines{});

// --- Function keys ----------------------------------------------------------

// F1 restarts the program (everything entered is lost).
void bindRestartProgram(Merivsch& p);
// What drawing a schedule header binds: F1 restarts the schedule (for the
// printer after clearing the screen and dropping the copies still to come),
// F3 goes to the save question, F5 returns to the main menu; and the
// adjustment explanation is not shown again on a restart.
void bindScheduleKeys(Merivsch& p, Destination destination);
// The end of a schedule: F1 off, adjustmentShown cleared, F3 and F5 off.
void releaseScheduleKeys(Merivsch& p);

// --- Error recovery ---------------------------------------------------------

// Puts `recovery` in force (None: an error ends the program with its message).
void selectRecovery(Merivsch& p, Recovery recovery);
// The two recoveries: a message by error number, then a retry, the step after
// the failing one, or a place (printer ready, source menu, main menu).
Resume generalRecovery(Merivsch& p);
Resume listingRecovery(Merivsch& p);

// --- Steps of the flow ------------------------------------------------------

// A schedule pass's output: the destination screen, then the screen header
// (S) or the printed schedule's screens and header (P). Returns the output
// the rows go to: `screen` or `printed`.
ScheduleSink& chooseOutput(Merivsch& p, ScheduleSink& screen, ScheduleSink& printed);

}  // namespace vel::schedule

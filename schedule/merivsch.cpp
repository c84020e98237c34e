// MERIVSCH's flow: program start, the data-source menu, the keyboard path, the
// schedule passes, the save question, the closing menu and the hand-off back
// to MERIVALC, with the function keys of each phase.
#include "schedule/merivsch.hpp"

#include "console/dialogue.hpp"
#include "loan/entry_limits.hpp"
#include "schedule/adjustment_screen.hpp"
#include "schedule/loan_entry.hpp"
#include "schedule/loan_file_dialogue.hpp"
#include "schedule/printed_schedule.hpp"
#include "schedule/screen_schedule.hpp"

namespace vel::schedule {

namespace {

constexpr PlacedText kSourceMenuTexts[] = {
    {2, 14, "PLEASE SPECIFY WHICH METHOD OF DATA INPUT YOU WANT TO USE"},
    {3, 19, "TO PRODUCE YOUR COMPLETE LOAN PAYMENT SCHEDULE."},
    {5, 16, "A = ENTER LOAN INFORMATION AND DATA BY KEYBOARD INPUT"},
    {6, 20, "TO PRINT OR DISPLAY A NEW LOAN PAYMENT SCHEDULE."},
    {8, 16, "B = PRINT OR DISPLAY A LOAN PAYMENT SCHEDULE WITH DATA"},
    {9, 20, "AND INFORMATION ENTERED FROM A PREVIOUSLY SAVED FILE."},
};
constexpr Prompt kSourcePrompt{12, 25, "ENTER YOUR SELECTION (A or B): ", 56, 24};

constexpr PlacedText kDestinationScreen[] = {
    {1, 20, "WHERE DO YOU WANT THE SCHEDULE OF PAYMENTS"},
    {2, 22, "INFORMATION TO BE DISPLAYED OR PRINTED?"},
    {5, 31, "S = SCREEN DISPLAY"},
    {7, 31, "P = PRINTER OUTPUT"},
};
constexpr Prompt kDestinationPrompt{.row = 10,
                                    .column = 25,
                                    .text = "ENTER YOUR SELECTION (S or P): ",
                                    .eraseColumn = 56,
                                    .eraseCount = 24,
                                    .options = kNoQuestionMark};

constexpr Prompt kSavePrompt{.row = 12,
                             .column = 25,
                             .text = "ON A DISK FOR FUTURE USE ? (Y/N) ",
                             .eraseColumn = 58,
                             .eraseCount = 16,
                             .options = kNoQuestionMark};

// The start of the program after its reset, and where the listing recovery
// resumes: a clear screen without the key line, F1 and the general recovery.
void startUp(Merivsch& p) {
  Console& con = p.con;
  con.clearScreen();
  con.setKeyLine(false);
  bindRestartProgram(p);
  selectRecovery(p, Recovery::General);
}

std::string askSource(Merivsch& p) {
  Console& con = p.con;
  con.writeAt(kSourceMenuTexts);
  return askChoice(con, kSourcePrompt, [](const std::string& answer) {
    const bool known = answer == "A" || answer == "a" || answer == "B" || answer == "b";
    return known ? std::optional<std::string>(answer) : std::nullopt;
  });
}

void keyboardPath(Merivsch& p) {
  enterNamesAndAddresses(p);
  enterLoanParameters(p);
  enterDates(p);
  askBalloon(p);
  p.con.clearScreen();
  p.copiesRemaining = Single();
}

// From the data-source menu until the loan data is complete.
void enterLoanData(Merivsch& p) {
  Console& con = p.con;
  startUp(p);
  p.sourceChoice = askSource(p);
  con.clearScreen();
  if (p.sourceChoice == "A" || p.sourceChoice == "a") {
    keyboardPath(p);
    return;
  }
  retrieveLoanFile(p);
  selectRecovery(p, Recovery::General);
  // Retrieved dates that fail the first-due test are entered again; the
  // balloon stays as retrieved.
  if (!firstDuePasses(p.record)) {
    con.clearScreen();
    enterDates(p);
  }
}

// One schedule pass after another while printed copies remain. `resumed`:
// the printed pass that a printer error interrupted goes on where it stopped.
void schedulePasses(Merivsch& p, bool resumed) {
  Console& con = p.con;
  ScreenSchedule screen(p);
  PrintedSchedule printed(p);
  for (;;) {
    ScheduleSink* sink = &printed;
    if (!resumed) {
      con.statement([&] { p.setup = setupSchedule(p.record, p.adjustment); });
      p.output.screenPauseCount = 0;
      if (!p.record.loan.annualRate.isZero() && !p.adjustmentShown)
        computeInterestAdjustment(con, p.record, p.adjustment, p.setup);
      if (p.copiesRemaining > Single())
        startPrintedCopy(p, false);
      else
        sink = &chooseOutput(p, screen, printed);
      // A printed copy without payments is finished as after a last row.
      const auto emptyPass = sink == &printed ? ScheduleProducer::EmptyPass::AsAfterAFinalRow
                                              : ScheduleProducer::EmptyPass::Nothing;
      con.statement([&] { p.producer.emplace(p.record, p.setup, emptyPass); });
    }
    resumed = false;
    while (p.producer->step(*sink)) {
    }
    p.copiesRemaining = p.copiesRemaining - Single::fromInteger(1);
    p.copiesPrinted = p.copiesPrinted + Single::fromInteger(1);
    if (!(p.copiesRemaining > Single())) return;
  }
}

// Asked again after a save that failed: the loan is still held.
void saveQuestion(Merivsch& p) {
  Console& con = p.con;
  for (;;) {
    con.clearScreen();
    bindRestartProgram(p);
    con.writeAt(11, 19, "DO YOU WANT TO SAVE THIS LOAN PAYMENT SCHEDULE");
    if (askLetter(con, kSavePrompt, "YN") == 'N' || saveLoanFile(p)) return;
  }
}

// True for Y (the schedule again), false for N (back to the main menu).
bool closingMenu(Merivsch& p) {
  for (;;) {
    releaseScheduleKeys(p);
    bindRestartProgram(p);
    const std::string answer = showClosingMenu(p.con);
    if (answer == "Y" || answer == "y") return true;
    if (answer == "N" || answer == "n") return false;
    p.con.beep();
  }
}

[[noreturn]] void returnToMainMenu(Merivsch& p) {
  Console& con = p.con;
  con.clearScreen();
  con.setColor(16, 7);
  con.writeAt(12, 23, " LOADING PROGRAM - PLEASE STAND BY ");
  con.setColor(7, 0);
  con.handOff("MERIVALC");
  // Only reached when the hand-off failed and the recovery went on after it.
  con.endProgram();
}

}  // namespace

void bindRestartProgram(Merivsch& p) {
  p.con.onKeyTrap(1, [](Console& c) { c.restartAt(kProgramStart); });
  p.con.setKeyTrap(1, TrapState::On);
}

void bindScheduleKeys(Merivsch& p, Destination destination) {
  Console& con = p.con;
  if (destination == Destination::Screen) {
    con.onKeyTrap(1, [](Console& c) { c.restartAt(kRestartSchedule); });
  } else {
    // The copies still to come are dropped: the restarted schedule asks for
    // its destination again.
    con.onKeyTrap(1, [&p](Console& c) {
      c.clearScreen();
      p.copiesRemaining = Single();
      c.restartAt(kRestartSchedule);
    });
  }
  con.onKeyTrap(3, [&p](Console& c) {
    // Stopped while its own save question runs: a press has no effect.
    if (p.saveQuestionByF3) return;
    p.saveQuestionByF3 = true;
    c.restartAt(kSaveQuestionByF3);
  });
  con.onKeyTrap(5, [](Console& c) { c.restartAt(kReturnToMainMenu); });
  con.setKeyTrap(1, TrapState::On);
  con.setKeyTrap(3, TrapState::On);
  con.setKeyTrap(5, TrapState::On);
  p.adjustmentShown = true;
}

void releaseScheduleKeys(Merivsch& p) {
  Console& con = p.con;
  con.setKeyTrap(1, TrapState::Off);
  p.adjustmentShown = false;
  con.setKeyTrap(3, TrapState::Off);
  con.setKeyTrap(5, TrapState::Off);
  p.saveQuestionByF3 = false;
}

ScheduleSink& chooseOutput(Merivsch& p, ScheduleSink& screen, ScheduleSink& printed) {
  Console& con = p.con;
  con.clearScreen();
  con.writeAt(kDestinationScreen);
  if (askLetter(con, kDestinationPrompt, "SP") == 'S') {
    showScheduleHeader(p);
    return screen;
  }
  startPrintedCopy(p, true);
  return printed;
}

int run(Console& con, const PreparerLines& preparer) {
  Merivsch p(con, preparer);
  return con.run([&p](int place) {
    bool resumed = false;
    bool passes = true;
    switch (place) {
      case kProgramStart:
        p.reset();
        [[fallthrough]];
      case kSourceMenu:
        enterLoanData(p);
        break;
      case kRestartSchedule:
        break;
      case kSaveQuestionByF3:
        p.con.setKeyTrap(3, TrapState::Stopped);
        saveQuestion(p);
        passes = false;
        break;
      case kReturnToMainMenu:
        returnToMainMenu(p);
      case kPrinterReady:
        resumeAfterPrinterError(p);
        resumed = true;
        break;
      default:
        break;
    }
    for (;;) {
      if (passes) {
        schedulePasses(p, resumed);
        releaseScheduleKeys(p);
        saveQuestion(p);
      }
      passes = true;
      resumed = false;
      if (!closingMenu(p)) returnToMainMenu(p);
    }
  });
}

}  // namespace vel::schedule

// MERIVSCH's error recoveries: each code's message and where the program goes
// on, for the general and the listing recovery, no recovery at all, and an
// unlisted error in the flow that returns to MERIVALC.
#include <gtest/gtest.h>

#include "schedule/merivsch_fixture.hpp"

namespace vel::schedule {
namespace {

using testing::screenRow;
using testing::screenTextIs;
using testing::Step;
using testing::TypedLoan;

// One row of the table below: a recovery and the code raised under it, then the row, message, way
// on and waiting time that must follow.
struct RecoveryCase {
  Recovery recovery;
  ErrorCode code;
  int row;  // where the message shows: the cursor's row, or its own
  const char* message;
  std::string outcome;  // "retried", "next" or the place the program restarts at
  // Steps the clock must have waited by the end of the case; 0 demands that the message holds
  // nothing up.
  long pause;
};

const char* const kGeneralMessage =
    "A ERROR HAS BEEN MADE-TRY AGAIN!-THE PROGRAM WILL RETURN TO THE BEGINNING MENU.";
const char* const kPrinterMessage =
    "THE PRINTER IS EITHER NOT TURNED ON OR IS OUT OF PAPER-CHECK PRINTER-TRY AGAIN!";
// The <b> is the drive letter the test puts in p.drive, so the two must change together.
const char* const kNoDisk =
    "THERE IS EITHER NO DISK IN THE <b> DRIVE OR THE DISK DRIVE IS NOT CLOSED.";

// Built the same way as the outcome the test records on a restart, so that the two strings compare
// equal. kCases copies these three while it is initialised, so they must stay above it.
const std::string kReturn = "place " + std::to_string(kReturnToMainMenu);
const std::string kPrinter = "place " + std::to_string(kPrinterReady);
const std::string kSource = "place " + std::to_string(kSourceMenu);

const RecoveryCase kCases[] = {
    {Recovery::General, ErrorCode::TypeMismatch, 5,
     "YOU HAVE MADE AN ERROR ENTERING DATA - SEE EXAMPLES - TRY AGAIN!", "retried", 0},
    {Recovery::General, ErrorCode::FileNotFound, 5, "THERE ARE NO FILES ON THIS DISK.", "next", 0},
    {Recovery::General, ErrorCode::DiskNotReady, 5, kNoDisk, "next", 0},
    {Recovery::General, ErrorCode::OutOfPaper, 18, kPrinterMessage, kPrinter, 0},
    {Recovery::General, ErrorCode::DeviceTimeout, 18, kPrinterMessage, kPrinter, 0},
    {Recovery::General, ErrorCode::DeviceFault, 18, kPrinterMessage, kPrinter, 0},
    {Recovery::General, ErrorCode::DivisionByZero, 5, kGeneralMessage, kReturn, 2500},
    {Recovery::General, ErrorCode::DiskFull, 5, kGeneralMessage, kReturn, 2500},
    {Recovery::Listing, ErrorCode::FileNotFound, 5,
     "THERE ARE NO FILES ON THIS DISK-INSERT A DISK WITH PREVIOUSLY SAVED LOAN FILES", kSource,
     4000},
    {Recovery::Listing, ErrorCode::TypeMismatch, 5,
     "YOU HAVE MADE AN ERROR ENTERING DATA - SEE EXAMPLES - TRY AGAIN!", "retried", 0},
    {Recovery::Listing, ErrorCode::DiskNotReady, 5, kNoDisk, "next", 0},
    {Recovery::Listing, ErrorCode::DeviceTimeout, 18, kPrinterMessage, kPrinter, 0},
    {Recovery::Listing, ErrorCode::DeviceFault, 18, kPrinterMessage, kPrinter, 0},
    {Recovery::Listing, ErrorCode::Overflow, 5, kGeneralMessage, kReturn, 2500},
};

class RecoveryTest : public testing::MerivschTest {};

TEST_F(RecoveryTest, EachCodeShowsItsMessageAndGoesOnWhereItSays) {
  for (const RecoveryCase& c : kCases) {
    SCOPED_TRACE(std::string(c.recovery == Recovery::General ? "general " : "listing ") +
                 std::to_string(static_cast<int>(c.code)));
    // A new console and program for each case keep a recovery from carrying over to the next. The
    // clock belongs to the fixture and is shared, so its count is set back by hand.
    Console console(m.devices());
    Merivsch p(console);
    p.drive = "b";
    m.clock.waitedSteps = 0;
    std::string outcome;
    // The first call gets place 0 and runs the failing statement. A recovery that restarts the
    // program makes run call again with its place number, which is recorded and ends the run.
    const int exitCode = console.run([&](int place) {
      if (place != 0) {
        outcome = "place " + std::to_string(place);
        return;
      }
      selectRecovery(p, c.recovery);
      // Row 5 is where the table expects the messages that follow the cursor; the printer message
      // must show on row 18 in spite of it.
      console.locate(5, 1);
      int tries = 0;
      // Only the first execution raises. A retry runs the statement again and leaves tries at 2,
      // going on to the next statement leaves it at 1, and a restart skips the line that tells
      // these two apart.
      console.statement([&] {
        if (tries++ == 0) raise(c.code);
      });
      outcome = tries == 2 ? "retried" : "next";
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(screenRow(console.screen(), c.row), c.message);
    EXPECT_EQ(m.clock.waitedSteps, c.pause);
  }
}

TEST_F(RecoveryTest, WithoutARecoveryAnErrorEndsTheProgram) {
  Merivsch p(con);
  const int exitCode = con.run([&](int) {
    selectRecovery(p, Recovery::General);
    // This selection must replace the one before it: under the general recovery DiskFull would
    // restart at kReturnToMainMenu instead of ending with exit code 1.
    selectRecovery(p, Recovery::None);
    con.statement([] { raise(ErrorCode::DiskFull); });
    ADD_FAILURE() << "the program went on";
  });
  EXPECT_EQ(exitCode, 1);
  // rfind from position 0 matches only at the start of the row; what follows "in line " is left
  // unchecked.
  EXPECT_EQ(screenRow(con.screen(), 2).rfind("Disk full in line ", 0), 0u) << con.screen().text();
}

TEST_F(RecoveryTest, AnOverflowInTheLoanFiguresReturnsToMerivalc) {
  // 100 % over 1000 years: the payment formula's power overflows (error 6).
  TypedLoan loan;
  loan.rate = "100";
  loan.termOrPayment = "1000";
  auto steps = testing::keyboardEntry(loan);
  // Relies on keyboardEntry putting exactly seven steps after the downpayment; a step added there
  // would move the cut.
  steps.resize(steps.size() - 7);  // up to the downpayment
  script(steps);
  std::string messageRow;
  // By the end the screen holds only the loading line, so the message has to be looked for while
  // the clock waits. The hand-off's later wait cannot clear what was found, as messageRow is only
  // ever set.
  m.clock.onWait = [&](long) {
    for (int r = 1; r <= 24; ++r)
      if (screenRow(con.screen(), r) == kGeneralMessage) messageRow = kGeneralMessage;
  };
  EXPECT_EQ(start().handedOffTo, "MERIVALC");
  EXPECT_EQ(messageRow, kGeneralMessage);
  EXPECT_EQ(m.clock.waitedSteps, 2500 + 4000) << "the message's pause, then the hand-off's hold";
  EXPECT_TRUE(screenTextIs(con.screen(),
                           "\n\n\n\n\n\n\n\n\n\n\n"
                           "                       LOADING PROGRAM - PLEASE STAND BY\n"));
}

}  // namespace
}  // namespace vel::schedule

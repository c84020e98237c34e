// Statements: key traps at step boundaries, the error handler's retry, next and
// place, untrapped reports, program end and hand-off, key codes of pollKey.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "support/console_fixture.hpp"

namespace vel {
namespace {

using testing::ConsoleTest;

// Runs statements on a Console wired to fake devices and checks what shows on the screen, which
// handlers ran and which error numbers they saw. Keys are typed into the fake terminal, and a
// harmless locate often follows just to give a trap a statement boundary to act at. runProgram
// calls its body with place 0 and calls it again with a new place after a restart, so bodies that
// restart test the place first and end there. Its result holds the exit code or the name of the
// program handed off to. Some expected reports are built from __LINE__, so those tests depend on
// the distance between their own lines.
class TrapTest : public ConsoleTest {};

TEST_F(TrapTest, TrappedKeyDuringInputActsOnlyAfterTheAnswerIsAccepted) {
  std::vector<std::string> events;
  con.onKeyTrap(1, [&](Console&) { events.push_back("F1"); });
  con.setKeyTrap(1, TrapState::On);
  // Keys typed while the input waits (type-ahead before it would trap at once).
  m.terminal.type("12");
  // Fires once the typed keys have run out, that is, while the input is already waiting. It clears
  // itself first, since otherwise the same keys would be typed again each time the queue ran dry.
  m.terminal.onEmpty = [](platform::FakeTerminal& t) {
    t.onEmpty = nullptr;
    // The x completes "12x", which is no number, so the input is refused and asked again; the 5 is
    // then accepted. The F1 pressed before the x therefore has to stay pending across a refused
    // answer as well.
    t.type("<f1>x<ret>5<ret>");
  };
  Single n = con.inputSingle("N: ", kNoQuestionMark);
  events.push_back("input done");
  EXPECT_EQ(n.toNative(), 5);
  con.locate(1, 1);  // the next statement's boundary runs the handler
  EXPECT_EQ(events, (std::vector<std::string>{"input done", "F1"}));
  EXPECT_EQ(row(1), "N: 12x");
  EXPECT_EQ(row(2), "?Redo from start");
}

// A keyboard that tells when keys arrive: statements leave it alone until it
// says so, and then a trapped key acts at the next statement, after every
// key typed before it, and two trapped keys both act, in trap order.
class TellingTerminal : public platform::FakeTerminal {
 public:
  // Starts true so that the first boundary looks at the keyboard at least once.
  bool arrived = true;
  int reads = 0;
  bool keyMayBeWaiting() override { return arrived; }
  std::optional<platform::Key> readKey(bool wait) override {
    ++reads;
    std::optional<platform::Key> k = FakeTerminal::readKey(wait);
    // A read that does not wait and finds nothing withdraws the signal. It stays withdrawn until
    // the test sets it again, even if keys are typed meanwhile.
    if (!k && !wait) arrived = false;
    return k;
  }
};

TEST(TrapFlags, TrapsActAtTheStatementAfterTheKeysArrive) {
  TellingTerminal terminal;
  platform::FakeMachine m;
  Console con(platform::Devices{terminal, m.printer, m.clock, m.launcher, m.drives});
  std::vector<std::string> events;
  // F3 is registered first and also typed first, so the expected order F1, F3 can only come from
  // the trap numbers.
  con.onKeyTrap(3, [&](Console&) { events.push_back("F3"); });
  con.onKeyTrap(1, [&](Console&) { events.push_back("F1"); });
  // Number 0 addresses the traps together: neither 1 nor 3 is switched on by itself here, yet both
  // act.
  con.setKeyTrap(0, TrapState::On);
  // This boundary reads until the terminal is empty, which clears the arrival signal. The count of
  // reads must be taken after it, or the loop below would not start from a quiet keyboard.
  con.locate(1, 1);
  const int reads = terminal.reads;
  for (int i = 0; i < 100; ++i) con.locate(1, 1);
  EXPECT_EQ(terminal.reads, reads) << "nothing arrived: the keyboard is not asked";
  terminal.type("a<f3>b<f1>");
  con.locate(1, 1);
  EXPECT_TRUE(events.empty()) << "not told yet";
  terminal.arrived = true;
  con.locate(1, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"F1", "F3"}));
  // Looking for the trapped keys also took "a" and "b" out of the terminal, so the console has to
  // keep them, in order, for later polls.
  EXPECT_EQ(con.pollKey(), "a");
  EXPECT_EQ(con.pollKey(), "b");
  for (int i = 0; i < 10; ++i) con.locate(1, 1);
  EXPECT_EQ(events.size(), 2u) << "each trap once";
}

TEST_F(TrapTest, StoppedTrapKeepsThePressUntilSwitchedOn) {
  int runs = 0;
  con.onKeyTrap(5, [&](Console&) { ++runs; });
  con.setKeyTrap(5, TrapState::Stopped);
  m.terminal.type("<f5>");
  con.locate(1, 1);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(con.pollKey(), "") << "a stopped trap still catches its key";
  con.setKeyTrap(5, TrapState::On);
  con.locate(1, 1);
  EXPECT_EQ(runs, 1);
}

TEST_F(TrapTest, OffTrapLetsTheKeyThroughAndForgetsAPendingPress) {
  int runs = 0;
  con.onKeyTrap(2, [&](Console&) { ++runs; });
  con.setKeyTrap(2, TrapState::Stopped);
  m.terminal.type("<f2>");
  con.locate(1, 1);
  // Off drops the press remembered while stopped. Going straight from Stopped to On would have run
  // the handler, as in the test before.
  con.setKeyTrap(2, TrapState::Off);
  con.setKeyTrap(2, TrapState::On);
  con.locate(1, 1);
  EXPECT_EQ(runs, 0);
  con.setKeyTrap(2, TrapState::Off);
  m.terminal.type("<f2>");
  // With the trap off the key arrives as NUL and a code character. The length 2 is needed because
  // a C string would end at the NUL and compare as empty.
  EXPECT_EQ(con.pollKey(), std::string("\0<", 2));
}

TEST_F(TrapTest, HandlerRunsWithItsOwnTrapStopped) {
  int runs = 0;
  con.onKeyTrap(1, [&](Console& c) {
    ++runs;
    // Each run types a fresh press, so a boundary that kept going until nothing was pending would
    // never finish. The counts 1 and then 2 show that one boundary runs the handler once and
    // leaves the new press for the next.
    m.terminal.type("<f1>");
    c.locate(1, 1);  // a boundary inside the handler: its own trap must not re-enter
  });
  con.setKeyTrap(1, TrapState::On);
  m.terminal.type("<f1>");
  con.locate(2, 2);
  EXPECT_EQ(runs, 1);
  con.locate(2, 2);
  EXPECT_EQ(runs, 2) << "the press caught while stopped acts once the trap is on again";
}

TEST_F(TrapTest, HandlerCanRestartTheProgramAtAPlace) {
  std::vector<int> places;
  m.clock.onWait = [&](long) {
    // The test for equality types the key only because the waited total lands on 500 exactly; a
    // wait taken in one piece of 10000 would step over it.
    if (m.clock.waitedSteps == 500) m.terminal.type("<f5>");
  };
  auto result = runProgram([&](int place) {
    places.push_back(place);
    // This must come before the pause: the second pass, at place 7, would otherwise set the trap
    // and wait all over again.
    if (place == 7) con.endProgram();
    con.onKeyTrap(5, [](Console& c) { c.restartAt(7); });
    con.setKeyTrap(5, TrapState::On);
    con.pause(10000);
    ADD_FAILURE() << "the pause should have been cut short";
  });
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(places, (std::vector<int>{0, 7}));
  EXPECT_EQ(m.clock.waitedSteps, 500) << "the trap acts at the next step of the wait";
}

TEST_F(TrapTest, PausePresentsAndWaitsItsSteps) {
  con.writeAt(1, 1, "SHOWN");
  // Nothing else asks for the screen to be presented between the write and the check, so the pause
  // itself has to do it.
  con.pause(2500);
  EXPECT_EQ(m.clock.waitedSteps, 2500);
  EXPECT_EQ(testing::rowText(m.terminal.shown, 1), "SHOWN");
}

// Keys with a character of their own give one character, the others NUL and a code. F1 to F10 run
// from ';' (59) to 'D' (68), which fits '<' (60) for F2 above. Case holds the text as std::string
// so that the NUL does not cut it short.
TEST_F(TrapTest, PollKeyCodes) {
  struct Case {
    const char* key;
    std::string text;
  } cases[] = {{"a", "a"},
               {"<ret>", "\r"},
               {"<esc>", "\x1b"},
               {"<down>", std::string("\0P", 2)},
               {"<f1>", std::string("\0;", 2)},
               {"<f10>", std::string("\0D", 2)},
               {"<s-f1>", std::string("\0T", 2)},
               {"<c-end>", std::string("\0u", 2)},
               {"<del>", std::string("\0S", 2)}};
  for (const Case& c : cases) {
    m.terminal.type(c.key);
    EXPECT_EQ(con.pollKey(), c.text) << c.key;
  }
  // An empty text means that no key is waiting; pollKey does not block for one.
  EXPECT_EQ(con.pollKey(), "");
  m.terminal.type("q");
  EXPECT_EQ(con.waitKey(), "q");
}

// Input that ends right after its last keys (a pipe, a file): the end is
// seen while keys are still waiting, and every one of them is used first.
TEST_F(TrapTest, KeysBeforeTheEndOfInputAreAllUsed) {
  m.terminal.inputClosed = true;
  m.terminal.type("12<ret>ab");
  con.pause(100);  // takes in every key and meets the end of the input
  EXPECT_EQ(con.inputInteger("N", kQuestionMark), 12);
  EXPECT_EQ(con.waitKey(), "a");
  EXPECT_EQ(con.pollKey(), "b");
  // The end is raised only once the last key has been handed out, and then by each further call,
  // where pollKey would otherwise return an empty text.
  EXPECT_THROW(con.pollKey(), platform::EndOfInput);
  EXPECT_THROW(con.waitKey(), platform::EndOfInput);
}

class ErrorTest : public ConsoleTest {};

TEST_F(ErrorTest, UntrappedErrorReportsItsMessageAndLine) {
  unsigned line = 0;
  auto result = runProgram([&](int) {
    con.locate(5, 1);
    // Names the line of the locate that fails, so that call must stay directly below with nothing
    // in between. The locate to row 5 puts the report on row 6.
    line = __LINE__ + 1;
    con.locate(0, 0);
  });
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(row(6), "Illegal function call in line " + std::to_string(line));
}

TEST_F(ErrorTest, RetryRunsTheFailingStatementAgain) {
  m.printer.state = platform::PrinterStatus::OutOfPaper;
  // Three attempts fail and the fourth succeeds, so the handler sees error 27 three times. The
  // count also bounds the loop, as the handler retries without a limit. A single HELLO in the
  // bytes shows that failed attempts left nothing behind.
  m.printer.failuresLeft = 3;
  std::vector<int> seen;
  con.setErrorHandler([&](Console& c) {
    seen.push_back(c.errorNumber());
    return Resume::retry();
  });
  con.printItems(Target::Printer, {PrintItem("HELLO", Separator::End)});
  EXPECT_EQ(seen, (std::vector<int>{27, 27, 27}));
  EXPECT_EQ(m.printer.bytes, "HELLO\r\n");
}

TEST_F(ErrorTest, NextSkipsTheFailingStatement) {
  con.setErrorHandler([](Console&) { return Resume::next(); });
  con.locate(3, 3);
  // The refused move leaves the cursor at row 3, column 3, which is where the X then lands.
  con.locate(99, 1);
  con.write("X");
  EXPECT_EQ(row(3), "  X");
}

TEST_F(ErrorTest, PlaceRestartsTheProgramThere) {
  std::vector<int> places;
  auto result = runProgram([&](int place) {
    places.push_back(place);
    con.setErrorHandler([](Console&) { return Resume::at(3); });
    // Ends the second pass before the failing statement; without it the handler would restart at 3
    // forever.
    if (place == 3) con.endProgram();
    // Wraps plain code as a statement. Double() is zero, so the division raises its error inside
    // that statement and the handler set above receives it.
    con.statement([] {
      Double one = Double::fromInteger(1);
      (void)(one / Double());
    });
  });
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(places, (std::vector<int>{0, 3}));
}

TEST_F(ErrorTest, ArithmeticErrorOutsideAStatementGoesToTheHandler) {
  int seen = 0;
  auto result = runProgram([&](int place) {
    if (place == 1) con.endProgram();
    con.setErrorHandler([&](Console& c) {
      seen = c.errorNumber();
      return Resume::at(1);
    });
    Double big = Double::fromInteger(1);
    // The full product would be 10 to the power 600, so the overflow, error 6, comes before the
    // loop ends. No statement surrounds the multiplication, and the handler is still asked.
    for (int i = 0; i < 200; ++i) big = big * Double::fromInteger(1000);
  });
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(seen, 6);
}

// The report names the locate(0, 1) inside the handler, not the setColor that called the handler
// in. The expected number is counted back six lines from the check, so nothing may be added or
// removed between the two.
TEST_F(ErrorTest, ErrorInsideTheHandlerEndsTheProgram) {
  auto result = runProgram([&](int) {
    con.setErrorHandler([](Console& c) {
      c.locate(1, 1);
      c.locate(0, 1);
      return Resume::next();
    });
    con.setColor(99, 0);
  });
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(row(2), "Illegal function call in line " + std::to_string(__LINE__ - 6));
}

// A default Resume makes no choice, which is an error of its own and replaces the report of the
// bad colour. The comparison stops after 18 characters, just before the line number.
TEST_F(ErrorTest, HandlerWithoutResumeIsNoResume) {
  auto result = runProgram([&](int) {
    con.setErrorHandler([](Console&) { return Resume{}; });
    con.locate(1, 1);
    con.setColor(99, 0);
  });
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(row(2).substr(0, 18), "No RESUME in line ");
}

TEST_F(ErrorTest, ResumeOutsideAHandlerIsResumeWithoutError) {
  auto result = runProgram([&](int) {
    con.locate(1, 1);
    con.resumeAt(0);
  });
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(row(2).substr(0, 29), "RESUME without error in line ");
}

// With its handler gone the program ends with the error from setColor, even though the handler
// goes on to return next, which would have skipped that statement.
TEST_F(ErrorTest, ClearingTheHandlerInsideItReportsThePendingError) {
  auto result = runProgram([&](int) {
    con.setErrorHandler([](Console& c) {
      c.setErrorHandler(nullptr);
      return Resume::next();
    });
    con.locate(1, 1);
    con.setColor(99, 0);
  });
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(row(2).substr(0, 30), "Illegal function call in line ");
}

TEST_F(ErrorTest, TrapsWaitWhileTheErrorHandlerRuns) {
  int trapRuns = 0;
  con.onKeyTrap(1, [&](Console&) { ++trapRuns; });
  con.setKeyTrap(1, TrapState::On);
  con.setErrorHandler([&](Console& c) {
    // The press arrives while the error is being handled, and the locate after it is a boundary
    // where the trap would normally act. It is kept, not lost: the first boundary after the
    // handler has finished runs it.
    m.terminal.type("<f1>");
    c.locate(1, 1);
    EXPECT_EQ(trapRuns, 0);
    return Resume::next();
  });
  con.setColor(99, 0);
  con.locate(1, 1);
  EXPECT_EQ(trapRuns, 1);
}

// The numbers 1 and 73 have no message of their own and check the fallback text.
TEST_F(ErrorTest, EveryNumberHasItsMessage) {
  struct Case {
    int number;
    const char* message;
  } cases[] = {{5, "Illegal function call"},
               {6, "Overflow"},
               {11, "Division by zero"},
               {13, "Type mismatch"},
               {19, "No RESUME"},
               {20, "RESUME without error"},
               {24, "Device Timeout"},
               {25, "Device Fault"},
               {27, "Out of Paper"},
               {52, "Bad file number"},
               {53, "File not found"},
               {55, "File already open"},
               {61, "Disk full"},
               {64, "Bad file name"},
               {70, "Disk Write Protect"},
               {71, "Disk not Ready"},
               {72, "Disk Media Error"},
               {1, "Unprintable error"},
               {73, "Unprintable error"}};
  for (const Case& c : cases) EXPECT_STREQ(errorMessage(c.number), c.message) << c.number;
}

class EndTest : public ConsoleTest {};

TEST_F(EndTest, EndProgramWritesALineEndAndPresents) {
  auto result = runProgram([&](int) {
    con.locate(3, 5);
    con.write("BYE");
    con.endProgram();
  });
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(con.cursorRow(), 4);
  EXPECT_EQ(testing::rowText(m.terminal.shown, 3), "    BYE");
}

TEST_F(EndTest, HandOffToAProgramFileBesideThisOne) {
  auto result = runProgram([&](int) {
    con.locate(12, 1);
    con.handOff("MERIVSCH");
  });
  EXPECT_EQ(result.handedOffTo, "MERIVSCH");
  EXPECT_EQ(con.cursorRow(), 13) << "one new line on the old screen";
}

// The screen left stays as a PC's load time kept it, before the next program
// starts; keys typed meanwhile are not read by the program that leaves.
TEST_F(EndTest, TheScreenLeftIsHeld4000StepsBeforeTheNextProgramStarts) {
  // Records the state at the moment of the wait, because afterwards the launcher has been called
  // and the order could no longer be told.
  struct Wait {
    long steps;
    std::string row12;
    std::size_t handOffs;
  };
  std::vector<Wait> waits;
  m.clock.onWait = [&](long steps) {
    waits.push_back({steps, testing::rowText(m.terminal.shown, 12), m.launcher.handOffs.size()});
    // A hold that took in keys, as pause does, would remove this one from the pending queue.
    m.terminal.type("x");
  };
  auto result = runProgram([&](int) {
    con.locate(12, 23);
    con.write(" LOADING PROGRAM - PLEASE STAND BY ");
    con.handOff("MERIVSCH");
  });
  EXPECT_EQ(result.handedOffTo, "MERIVSCH");
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits[0].steps, 4000);
  // Column 23 gives 22 blanks and the text's own leading blank makes 23; its trailing blank is
  // dropped from the row text.
  EXPECT_EQ(waits[0].row12, "                       LOADING PROGRAM - PLEASE STAND BY");
  // The shown screen counts its cursor rows from 0, so 12 is the row that con.cursorRow() calls
  // 13.
  EXPECT_EQ(m.terminal.shown.cursorRow, 12) << "the hand-off's new line shown before the hold";
  EXPECT_EQ(waits[0].handOffs, 0u) << "held before the exec";
  EXPECT_EQ(m.terminal.pending.size(), 1u) << "the key typed during the hold is left unread";
}

// Case, outer blanks, a drive letter, a final dot and the .exe ending make no difference to the
// program named.
TEST_F(EndTest, HandOffNamesAreReadTheWayDosReadsThem) {
  for (const char* name : {"merivsch", " MERIVSCH ", "B:MERIVSCH", "MERIVSCH.", "merivsch.exe"}) {
    auto result = runProgram([&](int) { con.handOff(name); });
    EXPECT_EQ(result.handedOffTo, "MERIVSCH") << name;
  }
}

TEST_F(EndTest, ExecFailures) {
  m.launcher.failWith = ENOMEM;
  int seen = 0;
  con.setErrorHandler([&](Console& c) {
    seen = c.errorNumber();
    return Resume::next();
  });
  con.handOff("MERIVSCH");
  EXPECT_EQ(seen, 7);
  // ENOMEM above became error 7 for the handler. ENOEXEC ends the program with exit code 1, and
  // its report carries no line number.
  m.launcher.failWith = ENOEXEC;
  auto result = runProgram([&](int) {
    con.locate(5, 1);
    con.handOff("MERIVSCH");
  });
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(row(6), "Error in EXE file") << "after the hand-off's own line end";
}

// A name that cannot be a program name gives 52: empty, blank, or holding a path, ';' or '*'. A
// well-formed one without a program gives 53, and so does MERIVSCH.COM, as another ending is not
// ignored the way .exe is. The launcher is not reached in any of these cases.
TEST_F(EndTest, HandOffToAMissingOrBadNameIsTrappable) {
  struct Case {
    const char* name;
    int error;
  } cases[] = {{"NOSUCH", 53},       {"", 52},      {"   ", 52},
               {"../MERIVSCH", 52},  {"A/B", 52},   {"MERIV;SCH", 52},
               {"MERIVSCH.COM", 53}, {"LPT1:", 53}, {"MERIV*", 52}};
  for (const Case& c : cases) {
    int seen = 0;
    con.setErrorHandler([&](Console& k) {
      seen = k.errorNumber();
      return Resume::next();
    });
    con.handOff(c.name);
    EXPECT_EQ(seen, c.error) << c.name;
  }
  EXPECT_TRUE(m.launcher.handOffs.empty());
}

}  // namespace
}  // namespace vel

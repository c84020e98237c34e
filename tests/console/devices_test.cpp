// The printer channel, DOS names, directory listings and deletes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/files.hpp"
#include "platform/drives.hpp"
#include "support/console_fixture.hpp"

namespace vel {
namespace {

using testing::ConsoleTest;

// Checks what the console sends to the printer and asks of the drives, and which run error each
// failure becomes. The first printer tests compare the bytes or the separate writes that a fake
// printer received; a later group uses a printer that holds requests until it is flushed, to show
// at which points the console flushes. The remaining tests parse DOS names and list or delete
// files on fake drives. In the tests on the fixture, `trapped` runs a call and gives the number of
// the error it raised, or 0 when there was none.
class PrinterTest : public ConsoleTest {};

// An empty item still ends its line, and a lone carriage return inside the text goes out as a full
// CR LF pair.
TEST_F(PrinterTest, LineEndsAreCrLf) {
  con.printItems(Target::Printer, {PrintItem("A", Separator::End)});
  con.printItems(Target::Printer, {PrintItem("", Separator::End)});
  con.printItems(Target::Printer, {PrintItem("B\r"), PrintItem("C", Separator::End)});
  EXPECT_EQ(m.printer.bytes, "A\r\n\r\nB\r\nC\r\n");
}

// At the initial width of 80 the line is ended once for being full and once by the request itself.
// At 135 only the request's own line end remains.
TEST_F(PrinterTest, FullWidthLineGetsAnAutomaticLineEnd) {
  const std::string line(80, '=');
  con.printItems(Target::Printer, {PrintItem(line, Separator::End)});
  EXPECT_EQ(m.printer.bytes, line + "\r\n\r\n");
  m.printer.bytes.clear();
  con.setPrinterWidth("LPT1:", 135);
  EXPECT_EQ(con.printerWidth(), 135);
  con.printItems(Target::Printer, {PrintItem(line, Separator::End)});
  EXPECT_EQ(m.printer.bytes, line + "\r\n");
  m.printer.bytes.clear();
  // Width 255 stands for no limit, so even 300 characters are not broken.
  con.setPrinterWidth("LPT1:", 255);
  con.printItems(Target::Printer, {PrintItem(std::string(300, 'w'), Separator::End)});
  EXPECT_EQ(m.printer.bytes, std::string(300, 'w') + "\r\n");
}

// The escape character is sent but not counted, so the column is 3 after A, B and E. The tab to
// column 10 therefore needs six blanks. The literal is split because E would otherwise be read as
// another hex digit of the escape.
TEST_F(PrinterTest, ColumnCountsPrintableCharactersOnly) {
  con.printItems(Target::Printer, {PrintItem(std::string("AB\x1b"
                                                         "E"))});
  EXPECT_EQ(con.printerColumn(), 3);
  con.printItems(Target::Printer, {TabTo{10}, PrintItem("X", Separator::End)});
  EXPECT_EQ(m.printer.bytes, std::string("AB\x1b"
                                         "E      X\r\n"));
  EXPECT_EQ(con.printerColumn(), 0);
}

// 75 + 8 is 83, more than the width of 80, so a line end goes out before the item instead of
// splitting it.
TEST_F(PrinterTest, FitRuleUsesThePrinterColumn) {
  con.printItems(Target::Printer, {PrintItem(std::string(75, '.'))});
  con.printItems(Target::Printer, {PrintItem("ABCDEFGH", Separator::End)});
  EXPECT_EQ(m.printer.bytes, std::string(75, '.') + "\r\nABCDEFGH\r\n");
}

TEST_F(PrinterTest, PrinterStatesAreErrors) {
  struct Case {
    platform::PrinterStatus state;
    int error;
  } cases[] = {{platform::PrinterStatus::Timeout, 24},
               {platform::PrinterStatus::Fault, 25},
               {platform::PrinterStatus::OutOfPaper, 27}};
  for (const Case& c : cases) {
    m.printer.state = c.state;
    EXPECT_EQ(trapped([&] { con.printItems(Target::Printer, {PrintItem("X", Separator::End)}); }),
              c.error);
  }
  // A refused request leaves nothing behind on the printer, not even its line end.
  EXPECT_EQ(m.printer.bytes, "");
}

// An automatic line end within a request does not split the write: 100 characters go out as 80, CR
// LF, 20 and CR LF in one piece. The comma after Y, which stands in column 5, pads with nine
// blanks to the end of the 14-column zone and ends no line.
TEST_F(PrinterTest, EachPrintRequestReachesThePrinterInOneWrite) {
  con.printItems(Target::Printer, {PrintItem(std::string(100, 'a'), Separator::End)});
  con.printItems(Target::Printer, {PrintItem("X"), TabTo{5}, PrintItem("Y", Separator::Comma)});
  con.printUsing(Target::Printer, "##.##", {Double::fromInteger(3)}, true);
  EXPECT_EQ(m.printer.writes,
            (std::vector<std::string>{std::string(80, 'a') + "\r\n" + std::string(20, 'a') + "\r\n",
                                      "X   Y" + std::string(9, ' '), " 3.00\r\n"}));
}

TEST_F(PrinterTest, AFailedRequestIsPrintedOnceByItsRetry) {
  // A file takes back what a failed request wrote; a FIFO or device keeps what
  // it took, and the retry sends only the rest.
  struct Case {
    // `accepted` is how many characters the printer takes before it fails; `writes` lists what it
    // is offered at each attempt. With 3 accepted, the retry offers only "DEF" and the line end.
    std::size_t accepted;
    std::vector<std::string> writes;
  } cases[] = {{0, {"ABCDEF\r\n", "ABCDEF\r\n"}}, {3, {"ABCDEF\r\n", "DEF\r\n"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accepted);
    platform::FakePrinter printer;
    printer.state = platform::PrinterStatus::OutOfPaper;
    // Only the first attempt fails, so the handler's retry goes through and the error is seen
    // once.
    printer.failuresLeft = 1;
    printer.acceptedBeforeFailure = c.accepted;
    // Each case has its own printer and console, so no column or unsent rest carries over from the
    // case before.
    Console c2(platform::Devices{m.terminal, printer, m.clock, m.launcher, m.drives});
    std::vector<int> errors;
    c2.setErrorHandler([&](Console& h) {
      errors.push_back(h.errorNumber());
      return Resume::retry();
    });
    c2.printItems(Target::Printer, {PrintItem("ABCDEF", Separator::End)});
    EXPECT_EQ(errors, std::vector<int>{27});
    EXPECT_EQ(printer.bytes, "ABCDEF\r\n");
    EXPECT_EQ(printer.writes, c.writes);
    // The line end resets the column once, although the statement ran twice.
    EXPECT_EQ(c2.printerColumn(), 0);
  }
}

// The column must be rolled back when a request fails and is skipped. From 70, ten more characters
// just fill the 80 columns, which brings the automatic line end as well as the request's own; a
// column left over from the failed text would give a different result.
TEST_F(PrinterTest, ASkippedFailedRequestLeavesTheColumnWhereItWas) {
  con.printItems(Target::Printer, {PrintItem(std::string(70, '.'))});
  m.printer.state = platform::PrinterStatus::Fault;
  EXPECT_EQ(trapped([&] { con.printItems(Target::Printer, {PrintItem("0123456789ABC")}); }), 25);
  EXPECT_EQ(con.printerColumn(), 70);
  m.printer.state = platform::PrinterStatus::Ready;
  con.printItems(Target::Printer, {PrintItem("0123456789", Separator::End)});
  EXPECT_EQ(m.printer.bytes, std::string(70, '.') + "0123456789\r\n\r\n");
}

// A printer that holds requests back as a printer file with write-behind does:
// they reach `paper` when it is flushed, unless `state` fails it; after a
// failure, a request first writes those held and is refused while they fail.
class HoldingPrinter : public platform::Printer {
 public:
  platform::PrinterStatus print(std::string_view request) override {
    // A request refused here is not added to `held`, so the caller can send it again without
    // printing it twice.
    if (failed_ && flush() != platform::PrinterStatus::Ready) return state;
    // The state is not looked at here: a printer out of paper still accepts requests, and the
    // failure comes to light only at a flush.
    held += request;
    return platform::PrinterStatus::Ready;
  }
  platform::PrinterStatus status() override { return state; }
  platform::PrinterStatus flush() override {
    // With nothing held there is nothing to fail, so this reports Ready whatever `state` says.
    if (held.empty()) return platform::PrinterStatus::Ready;
    // A failed flush keeps the held text for a later attempt, and the next one that succeeds
    // clears the flag.
    failed_ = state != platform::PrinterStatus::Ready;
    if (failed_) return state;
    paper += held;
    held.clear();
    return platform::PrinterStatus::Ready;
  }

  // `held` has been accepted but not written; `paper` is what has really been printed. A request
  // moves from one to the other only in `flush`.
  std::string held, paper;
  platform::PrinterStatus state = platform::PrinterStatus::Ready;

 private:
  // Set only by a flush that had text to write and could not, so while it is true `held` is not
  // empty.
  bool failed_ = false;
};

// A console whose printer holds requests back.
struct HoldingMachine {
  platform::FakeMachine m;
  HoldingPrinter printer;
  // Declared last because members are initialised in order, and the console is built from `m` and
  // `printer`.
  Console con{platform::Devices{m.terminal, printer, m.clock, m.launcher, m.drives}};

  void printAB() {
    con.printItems(Target::Printer, {PrintItem("A", Separator::End)});
    con.printItems(Target::Printer, {PrintItem("B", Separator::End)});
  }
};

// Inheriting the machine lets the tests use `con`, `printer` and `m` directly. The table test
// below builds its own machines instead, one for each case.
class WriteBehindTest : public ::testing::Test, protected HoldingMachine {};

TEST(WriteBehind, WhatIsPrintedIsOnPaperBeforeEveryWaitPauseKeyTrapHandOffAndEnd) {
  struct Case {
    const char* name;
    // Prints A and B (printAB), then does what the case is about; `seen` is
    // the paper at the moment that matters.
    std::function<void(HoldingMachine&, std::string& seen)> run;
  };
  // The terminal calls `onEmpty` when the console wants a key and none is there, which is the
  // moment of the wait. The hook records the paper first and only then types the keys that end the
  // wait.
  const auto atWait = [](HoldingMachine& t, std::string& seen, const char* keys) {
    t.m.terminal.onEmpty = [&t, &seen, keys](platform::FakeTerminal& terminal) {
      seen = t.printer.paper;
      terminal.type(keys);
    };
  };
  // `run` comes back after a normal end as well as after an error, Ctrl-C or the end of input, so
  // the paper is read once the program is over.
  const auto asProgram = [](HoldingMachine& t, std::string& seen,
                            const std::function<void()>& after) {
    t.con.run([&](int) {
      t.printAB();
      after();
    });
    seen = t.printer.paper;
  };
  const Case cases[] = {
      {"a key wait",
       [&](HoldingMachine& t, std::string& seen) {
         t.printAB();
         atWait(t, seen, "x");
         t.con.waitKey();
       }},
      {"a line input",
       [&](HoldingMachine& t, std::string& seen) {
         t.printAB();
         atWait(t, seen, "x<ret>");
         t.con.inputText("?", kNoQuestionMark);
       }},
      {"a pause",
       [](HoldingMachine& t, std::string& seen) {
         // The clock's hook fires during the pause itself, so lines written only after the pause
         // would not be seen.
         t.m.clock.onWait = [&](long) { seen = t.printer.paper; };
         t.printAB();
         t.con.pause(100);
       }},
      {"a new printer width",
       [](HoldingMachine& t, std::string& seen) {
         t.printAB();
         t.con.setPrinterWidth("LPT1:", 80);
         seen = t.printer.paper;
       }},
      {"a key trap's handler",
       [](HoldingMachine& t, std::string& seen) {
         t.con.onKeyTrap(1, [&](Console&) { seen = t.printer.paper; });
         t.con.setKeyTrap(1, TrapState::On);
         t.printAB();
         t.m.terminal.type("<f1>");
         // The trap is not run by typing the key: the console notices F1 at this next statement,
         // and the held lines must be out before the handler starts.
         t.con.locate(1, 1);
       }},
      {"10 ms of statements",
       [](HoldingMachine& t, std::string& seen) {
         t.printAB();
         t.con.locate(1, 1);
         EXPECT_EQ(t.printer.paper, "") << "held while less than 10 ms pass";
         // The larger tick makes 10 ms pass by the next statement, which then writes the held
         // lines although nothing waits.
         t.m.clock.tick = 10000;
         t.con.locate(1, 1);
         seen = t.printer.paper;
       }},
      {"a hand-off",
       [](HoldingMachine& t, std::string& seen) {
         t.printAB();
         // The fake launcher throws instead of starting the other program, so the catch sees the
         // paper as it was at the hand-off.
         try {
           t.con.handOff("MERIVSCH");
         } catch (const platform::FakeLauncher::HandedOff&) {
           seen = t.printer.paper;
         }
       }},
      {"the program's end",
       [&](HoldingMachine& t, std::string& seen) { asProgram(t, seen, [] {}); }},
      {"an untrapped run error",
       [&](HoldingMachine& t, std::string& seen) {
         // Row 99 is out of range and no handler is installed, so the error ends the program.
         asProgram(t, seen, [&] { t.con.locate(99, 1); });
       }},
      {"Ctrl-C",
       [&](HoldingMachine& t, std::string& seen) {
         asProgram(t, seen, [&] {
           // As with the key trap, Ctrl-C takes effect at the statement that follows it.
           t.m.terminal.type("<c-c>");
           t.con.locate(1, 1);
         });
       }},
      {"the end of input",
       [&](HoldingMachine& t, std::string& seen) { asProgram(t, seen, [&] { t.con.waitKey(); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HoldingMachine t;
    // This start value tells a hook that never ran from one that ran and found the paper empty.
    std::string seen = "(never)";
    c.run(t, seen);
    EXPECT_EQ(seen, "A\r\nB\r\n");
  }
}

// A failure found when held lines are written at a key wait (the printer took
// them, so no print request failed) is raised once at the wait: the handler's
// own pause and the wait again after its retry do not raise it again, so the
// user can mend the printer; the next print request writes the lines first.
TEST_F(WriteBehindTest, AFailureFoundAtAKeyWaitIsRaisedOnceAndTheWaitThenWaits) {
  std::vector<int> errors;
  con.setErrorHandler([&](Console& c) {
    errors.push_back(c.errorNumber());
    // The pause is itself a point where held lines are written, so it meets the same failing
    // printer from inside the handler and must not raise the error again.
    c.pause(100);
    // Not for ever, should the wait raise it again and again.
    return errors.size() < 5 ? Resume::retry() : Resume::next();
  });
  printAB();
  // The state changes after both lines were accepted, so the failure can only appear when the wait
  // flushes them.
  printer.state = platform::PrinterStatus::OutOfPaper;
  int waits = 0;
  m.terminal.onEmpty = [&](platform::FakeTerminal& t) {
    ++waits;
    t.type("x");
  };
  EXPECT_EQ(con.waitKey(), "x");
  EXPECT_EQ(errors, std::vector<int>{27});
  // The terminal ran empty once: the first attempt at the wait was stopped by the error before
  // asking for a key.
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(printer.paper, "");
  printer.state = platform::PrinterStatus::Ready;
  // The printer remembers the failed flush, so it writes A and B before accepting C. C itself is
  // held until the wait below.
  con.printItems(Target::Printer, {PrintItem("C", Separator::End)});
  EXPECT_EQ(printer.paper, "A\r\nB\r\n");
  con.waitKey();
  EXPECT_EQ(printer.paper, "A\r\nB\r\nC\r\n");
  EXPECT_EQ(errors, std::vector<int>{27});
}

// The end of a sheet (the printer width set back) is a printer statement: its
// failure is raised every time, as a failing line's is, and the retry that
// finds the printer ready writes the held lines once.
TEST_F(WriteBehindTest, AFailureAtANewPrinterWidthIsRaisedEachTimeUntilTheLinesAreWritten) {
  std::vector<int> errors;
  con.setErrorHandler([&](Console& c) {
    errors.push_back(c.errorNumber());
    // The printer is mended during the second error, so the width statement fails twice and its
    // third attempt writes the lines.
    if (errors.size() == 2) printer.state = platform::PrinterStatus::Ready;
    return Resume::retry();
  });
  printAB();
  printer.state = platform::PrinterStatus::Fault;
  con.setPrinterWidth("LPT1:", 80);
  EXPECT_EQ(errors, (std::vector<int>{25, 25}));
  EXPECT_EQ(printer.paper, "A\r\nB\r\n");
}

// A name without a drive gets A, letters become capitals, and a star fills the rest of its part
// with question marks, so "AB*" becomes AB and six of them. Without wildcards, parts that are too
// long are cut to eight and three characters. Paths, control characters, inner blanks, a second
// dot and empty names give no result, nor do wildcards where they are not allowed.
TEST(DosNames, ParsedTheWayDosParsesThem) {
  struct Case {
    const char* text;
    bool wildcards;
    const char* expected;  // "D:NAME.EXT", or "" for a name DOS cannot parse
  } cases[] = {
      {"loan1", false, "A:LOAN1"},
      {"b:Loan.dat", false, "B:LOAN.DAT"},
      {"B:*.*", true, "B:????????.???"},
      {"c:AB*.D?T", true, "C:AB??????.D?T"},
      {"ABCDEFGHIJ", false, "A:ABCDEFGH"},
      {"A.BCDE", false, "A:A.BCD"},
      {"../x", false, ""},
      {"/etc/passwd", false, ""},
      {"A:..\\X", false, ""},
      {"a\x01"
       "b",
       false, ""},
      {"", false, ""},
      {"   ", false, ""},
      {"A.B.C", false, ""},
      {"*.*", false, ""},
      {"a b", false, ""},
  };
  for (const Case& c : cases) {
    auto f = parseDosName(c.text, c.wildcards);
    std::string got = f ? std::string(1, f->drive) + ":" + f->text() : "";
    EXPECT_EQ(got, c.expected) << c.text;
  }
  // Device names are recognised in either case, with or without the colon, and are marked instead
  // of refused; the caller decides what to do with them.
  EXPECT_TRUE(parseDosName("LPT1:", false)->device);
  EXPECT_TRUE(parseDosName("prn", false)->device);
}

TEST(DosNames, NamesTheProgramOpens) {
  // Without a dot, the ninth to eleventh characters become the extension and the rest is dropped.
  EXPECT_EQ(programFileName("ABCDEFGHIJK").text(), "ABCDEFGH.IJK");
  EXPECT_EQ(programFileName("ABCDEFGHIJKLMN").text(), "ABCDEFGH.IJK");
  EXPECT_EQ(programFileName("B:SMITH").text(), "SMITH");
  // With a dot, a name part of nine characters is refused, not cut. An empty name part, a control
  // character and a device are errors too.
  for (const char* bad : {".X", "ABCDEFGHI.X", "A\tB", "LPT1:"}) {
    try {
      // No console is involved, so the error arrives as an exception and not through a handler.
      programFileName(bad);
      ADD_FAILURE() << bad;
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), 52) << bad;
    }
  }
}

class DiskTest : public PrinterTest {
 protected:
  // Puts several files on one drive when only their names matter to the test.
  void files(char drive, std::initializer_list<const char*> names) {
    for (const char* n : names) m.drives.put(drive, n);
  }
};

// Each entry takes 13 columns: eight for the name, four for the dot and extension, and one blank.
// Six entries make 78 of the 80 columns, so the seventh starts a new row.
TEST_F(DiskTest, SevenFilesMakeTwoRows) {
  files('B', {"ALPHA.DAT", "B", "CHARLIE.TXT", "DELTA", "ECHO.X", "FOX.1", "GOLF.LN"});
  con.locate(3, 1);
  listDirectory(con, "B:*.*");
  EXPECT_EQ(row(3), "ALPHA   .DAT B            CHARLIE .TXT DELTA        ECHO    .X   FOX     .1");
  EXPECT_EQ(row(4), "GOLF    .LN");
  EXPECT_EQ(con.cursorRow(), 5);
  EXPECT_EQ(con.cursorColumn(), 1);
}

TEST_F(DiskTest, PatternsSelectNames) {
  files('A', {"SMITH.LN", "SMYTHE.LN", "JONES", "SMITH"});
  con.locate(1, 1);
  // The extension must match as well, so plain SMITH is left out.
  listDirectory(con, "A:SM*.LN");
  EXPECT_EQ(row(1), "SMITH   .LN  SMYTHE  .LN");
  con.locate(5, 1);
  // Without an extension in the pattern only names that have none match, so SMITH.LN is not listed
  // here.
  listDirectory(con, "a:?????");
  EXPECT_EQ(row(5), "JONES        SMITH");
}

// An empty drive and a pattern that matches nothing both give 53, while a drive that is not ready
// gives 71 and one that does not exist 68.
TEST_F(DiskTest, ListingErrors) {
  m.drives.setReady('C', false);
  files('A', {"X.DAT"});
  EXPECT_EQ(trapped([&] { listDirectory(con, "B:*.*"); }), 53);
  EXPECT_EQ(trapped([&] { listDirectory(con, "C:*.*"); }), 71);
  EXPECT_EQ(trapped([&] { listDirectory(con, "A:*.TXT"); }), 53);
  EXPECT_EQ(trapped([&] { listDirectory(con, "E:*.*"); }), 68);
  EXPECT_EQ(trapped([&] { listDirectory(con, "A:*.*"); }), 0);
  // The files are still there, and only this one listing fails. The failure must keep its own
  // number and not pass for an empty directory.
  m.drives.fail(platform::FakeDrives::Op::List, platform::DriveStatus::IoError, 1);
  EXPECT_EQ(trapped([&] { listDirectory(con, "A:*.*"); }), 72) << "not \"no files\"";
}

TEST_F(DiskTest, DeleteRemovesTheNamedFileOnly) {
  m.drives.put('B', "SMITH.LN", "loan");
  files('B', {"OTHER"});
  // The name is matched without regard to case, and a second delete of the same name reports 53.
  deleteFile(con, "b:smith.LN");
  EXPECT_EQ(m.drives.names('B'), std::vector<std::string>{"OTHER"});
  EXPECT_EQ(trapped([&] { deleteFile(con, "B:SMITH.LN"); }), 53);
}

// Names that cannot be parsed give 52, and so do wildcards, so a delete cannot take several files
// at once. Devices give 64 and a drive that does not exist 68.
TEST_F(DiskTest, DeleteOfANameThatIsNoFileOfTheDrive) {
  files('A', {"VICTIM"});
  struct Case {
    std::string name;
    int error;
  } cases[] = {{"../victim", 52},   {"A:../victim", 52}, {"A:..\\VICTIM", 52},
               {"/tmp/victim", 52}, {"VIC\x01TIM", 52},  {"LPT1:", 64},
               {"CON", 64},         {"A:*.*", 52},       {"E:VICTIM", 68}};
  for (const Case& c : cases)
    EXPECT_EQ(trapped([&] { deleteFile(con, c.name); }), c.error) << c.name;
  EXPECT_EQ(m.drives.names('A'), std::vector<std::string>{"VICTIM"});
}

TEST_F(DiskTest, DeleteOnAMissingOrReadOnlyDrive) {
  files('C', {"KEEP"});
  m.drives.setReady('D', false);
  m.drives.setWriteProtected('C', true);
  EXPECT_EQ(trapped([&] { deleteFile(con, "D:X"); }), 71);
  EXPECT_EQ(trapped([&] { deleteFile(con, "C:KEEP"); }), 70);
  // The missing file is reported even though the drive is write-protected, while KEEP on the same
  // drive gets as far as the protection error.
  EXPECT_EQ(trapped([&] { deleteFile(con, "C:GONE"); }), 53) << "looked up before it is deleted";
  EXPECT_EQ(m.drives.names('C'), std::vector<std::string>{"KEEP"});
}

TEST_F(DiskTest, EveryDriveFailureIsItsRunError) {
  using platform::DriveStatus;
  struct Case {
    DriveStatus status;
    int error;
  } cases[] = {{DriveStatus::NotFound, 53},       {DriveStatus::NotReady, 71},
               {DriveStatus::WriteProtected, 70}, {DriveStatus::DiskFull, 61},
               {DriveStatus::TooManyFiles, 67},   {DriveStatus::IoError, 72},
               {DriveStatus::BadName, 64},        {DriveStatus::Refused, 57}};
  // The file must exist, or the lookup before the delete would give 53 in every case and the
  // failure set for the removal would not be reached.
  files('A', {"X"});
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(driveError(c.status)), c.error);
    // The failure is set for one removal, so each case meets only its own status.
    m.drives.fail(platform::FakeDrives::Op::Remove, c.status, 1);
    EXPECT_EQ(trapped([&] { deleteFile(con, "A:X"); }), c.error);
  }
  EXPECT_EQ(m.drives.names('A'), std::vector<std::string>{"X"});
}

}  // namespace
}  // namespace vel

// What the typewriter sends to LPT1, and the mode status line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "keystrel_session.hpp"
#include "platform/printer.hpp"
#include "support/printer_codes.hpp"

namespace vel::typewriter::testing {
namespace {

using namespace std::string_literals;
using vel::testing::ESC;

std::string statusRow(const std::string& names) { return padded("F10 = help.   " + names); }

struct PrinterCase {
  const char* keys;
  std::string printed;  // after the start-up form feed
  std::string names;    // from column 14 of the status line
};

class KeystrelPrinter : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(KeystrelPrinter, SendsTheLineWithItsCodesAndShowsTheModes) {
  const PrinterCase& c = GetParam();
  KeystrelRun k;
  EXPECT_EQ(k.type(c.keys), 0);
  EXPECT_EQ(k.printedAfterStart(), c.printed);
  EXPECT_EQ(k.typing().rowText(24), statusRow(c.names));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, KeystrelPrinter,
    ::testing::Values(
        // The code goes into the line where the cursor stands; the screen
        // cursor does not move.
        PrinterCase{"ab<f3>cd<ret>", "ab" + ESC + "Ecd\r\n", "EMPHASIZED"},
        PrinterCase{"<f2><s-f3><ret>", ESC + "E" + ESC + "G" + ESC + "F\r\n", "DOUBLE-STRIKE"},
        PrinterCase{"<f7><f8>", "", "SUPERSCRIPT  SUBSCRIPT"},
        PrinterCase{"<f7><f8><s-f7><ret>", ESC + "S\x00"s + ESC + "S\x01"s + ESC + "T\r\n"s, ""},
        PrinterCase{"<f8><f7><s-f8><ret>", ESC + "S\x01"s + ESC + "S\x00"s + ESC + "T\r\n"s, ""},
        PrinterCase{"<ret>", "\r\n", ""}, PrinterCase{"<ret><ret>", "\r\n\r\n", ""},
        // The unsent line and its code are dropped; the mode stays on.
        PrinterCase{"<f9>x<end>", "\f", "UNDERLINED"},
        PrinterCase{"<f9>x<home>y<ret>", "y\r\n", "UNDERLINED"},
        PrinterCase{"<f6><f2>wide<ret>", "\x0e" + ESC + "E" + ESC + "Gwide\r\n",
                    "EMPHASIZED  DOUBLE-STRIKE  ENLARGED"},
        // A mode code stays whole when Backspace takes back the character
        // before it.
        PrinterCase{"ab<f9><bs>c<ret>",
                    "a"s + ESC +
                        "-\x01"
                        "c\r\n"s,
                    "UNDERLINED"},
        PrinterCase{"<f5><bs>x<ret>", "\x0fx\r\n", "COMPRESSED"},
        PrinterCase{"<f3><s-f2><f4><ret>", ESC + "E" + ESC + "F" + ESC + "H" + ESC + "G\r\n",
                    "DOUBLE-STRIKE"},
        PrinterCase{"one<ret><f9>two<ret>", "one\r\n"s + ESC + "-\x01two\r\n"s, "UNDERLINED"}));

struct ModeKeyCase {
  const char* key;
  std::string code;
};

class KeystrelModeKey : public ::testing::TestWithParam<ModeKeyCase> {};

TEST_P(KeystrelModeKey, AppendsItsEpsonCodeAndClicks) {
  KeystrelRun k;
  k.type(std::string("x") + GetParam().key + "y<ret>");
  EXPECT_EQ(k.printedAfterStart(), "x" + GetParam().code + "y\r\n");
  EXPECT_EQ(k.machine.terminal.bells, 1);
  EXPECT_EQ(k.machine.clock.waits, std::vector<long>{120}) << "a click: 30 ms at 250 us a step";
}

INSTANTIATE_TEST_SUITE_P(
    Codes, KeystrelModeKey,
    ::testing::Values(ModeKeyCase{"<f2>", ESC + "\x45" + ESC + "\x47"},
                      ModeKeyCase{"<s-f2>", ESC + "\x46" + ESC + "\x48"},
                      ModeKeyCase{"<f3>", ESC + "\x45"}, ModeKeyCase{"<s-f3>", ESC + "\x46"},
                      ModeKeyCase{"<f4>", ESC + "\x47"}, ModeKeyCase{"<s-f4>", ESC + "\x48"},
                      ModeKeyCase{"<f5>", "\x0f"}, ModeKeyCase{"<s-f5>", "\x12"},
                      ModeKeyCase{"<f6>", "\x0e"}, ModeKeyCase{"<s-f6>", "\x14"},
                      ModeKeyCase{"<f7>", ESC + "\x53\x00"s}, ModeKeyCase{"<s-f7>", ESC + "\x54"},
                      ModeKeyCase{"<f8>", ESC + "\x53\x01"}, ModeKeyCase{"<s-f8>", ESC + "\x54"},
                      ModeKeyCase{"<f9>", ESC + "\x2d\x01"},
                      ModeKeyCase{"<s-f9>", ESC + "\x2d\x00"s}));

TEST(KeystrelPrinterControl, StatusShowsTheModeAsSoonAsTheKeyIsPressed) {
  KeystrelRun k;
  k.run({"x", "x", "ab", "<f3>", "cd", "<esc>"});
  EXPECT_EQ(k.screens[3].rowText(24), statusRow(""));
  EXPECT_EQ(k.screens[4].rowText(24), statusRow("EMPHASIZED"));
  EXPECT_EQ(k.screens[4].cursorRow, 2);
  EXPECT_EQ(k.screens[4].cursorColumn, 2);
  EXPECT_TRUE(k.screens[4].cursorVisible);
  EXPECT_EQ(k.screens[5].rowText(2), padded("abcd", kDot));
}

TEST(KeystrelPrinterControl, OnePageAdvanceIsOneFormFeed) {
  KeystrelRun k;
  k.type("a<ret><end>b<ret><pgdn><pgdn>");
  EXPECT_EQ(k.machine.printer.bytes, "\fa\r\n\fb\r\n\f\f");
  // The job begins after the form feed of the start.
  EXPECT_EQ(k.machine.printer.marks,
            (std::vector<platform::FakePrinter::Mark>{{1, platform::FormEvent::PaperLinedUp}}));
}

TEST(KeystrelPrinterControl, StatusNamesThatDoNotFitAreShortened) {
  struct Case {
    const char* keys;
    const char* names;
  };
  const Case cases[] = {
      // Five full names take 60 columns: they fit.
      {"<f2><f5><f6><f7>", "EMPHASIZED  DOUBLE-STRIKE  COMPRESSED  ENLARGED  SUPERSCRIPT"},
      {"<f2><f5><f6><f7><f8>", "EMPH  DBL-STRIKE  COMPR  ENLARGED  SUPER  SUB"},
      {"<f2><f5><f6><f7><f8><f9>", "EMPH  DBL-STRIKE  COMPR  ENLARGED  SUPER  SUB  UNDERLINE"},
      {"<f2><f5><f6><f7><f8><f9><s-f6><s-f7>", "EMPHASIZED  DOUBLE-STRIKE  COMPRESSED  UNDERLINED"},
  };
  for (const Case& c : cases) {
    KeystrelRun k;
    k.type(c.keys);
    EXPECT_EQ(k.typing().rowText(24), statusRow(c.names)) << c.keys;
    // Nothing spilled into the row above.
    EXPECT_EQ(k.typing().rowText(23), std::string(80, kDoubleLine)) << c.keys;
  }
}

TEST(KeystrelPrinterControl, ModeNamesTextKeepsWithinTheStatusColumns) {
  PrintModeTable modes = initialPrintModes();
  for (int entry = 1; entry < 8; ++entry) modes[entry].on = true;
  const std::string all = modeNamesText(modes);
  EXPECT_LE(all.find_last_not_of(' ') + 1, static_cast<std::size_t>(kStatusNameColumns));
  modes = initialPrintModes();
  modes[4].on = true;
  EXPECT_EQ(modeNamesText(modes), "ENLARGED  ");
}

TEST(KeystrelLineBuffer, ACharacterBeyond100BytesIsRefusedWithTheBell) {
  KeystrelRun k;
  const std::string hundred = std::string(78, 'a') + "<f2>" + std::string(18, 'b');
  k.run({"x", "x", hundred, "c", "<ret><esc>"});
  EXPECT_EQ(k.bellsAt[3], 2);  // the click of F2 and the margin bell
  EXPECT_EQ(k.bellsAt[4], 3);
  EXPECT_EQ(k.screens[4], k.screens[3]);
  EXPECT_EQ(k.printedAfterStart(),
            std::string(78, 'a') + ESC + "E" + ESC + "G" + std::string(18, 'b') + "\r\n");
}

TEST(KeystrelLineBuffer, KeysThatDoNotFitAreRefusedWhole) {
  struct Case {
    const char* last;
    std::string printedEnd;  // after the 97 bytes already typed
    const char* names;
  };
  // 97 bytes leave room for 3: F2 (4 bytes) is refused, F9 (3 bytes) fits.
  const Case cases[] = {
      {"<f2>", "", ""},
      {"<f9>", ESC + "-\x01", "UNDERLINED"},
      {"<f3><f5>", ESC + "E\x0f", "EMPHASIZED  COMPRESSED"},
      {"<f3><f3>", ESC + "E", "EMPHASIZED"},
  };
  for (const Case& c : cases) {
    KeystrelRun k;
    k.type(std::string(97, 'a') + c.last + "<ret>");
    EXPECT_EQ(k.printedAfterStart(), std::string(97, 'a') + c.printedEnd + "\r\n") << c.last;
    EXPECT_EQ(k.typing().rowText(24), statusRow(c.names)) << c.last;
  }
}

TEST(KeystrelLineBuffer, ATabThatNeedsMoreRoomThanIsLeftIsRefused) {
  KeystrelRun k;
  // Nine mode codes of 4 bytes fill 36 bytes at column 0; a Tab to column 79
  // would need 79 more.
  std::string keys;
  for (int i = 0; i < 9; ++i) keys += "<f2>";
  k.run({"x", "x", keys, "<tab>", "<right><ret><esc>"});
  EXPECT_EQ(k.screens[4], k.screens[3]);
  EXPECT_EQ(k.bellsAt[4], k.bellsAt[3] + 1);
  EXPECT_EQ(k.screens[4].cursorColumn, 0);
  std::string codes;
  for (int i = 0; i < 9; ++i) codes += ESC + "E" + ESC + "G";
  EXPECT_EQ(k.printedAfterStart(), codes + " \r\n");
}

// The printer stops taking lines while typing: the line that fails stays on
// the screen and in the buffer, the status line says so, and RETURN sends it
// again once the printer works, without what the printer already took. Keys
// that would change the kept line are refused meanwhile.
TEST(KeystrelPrinterControl, ALineThePrinterDoesNotTakeIsKeptForReturn) {
  struct Case {
    platform::PrinterStatus state;
    std::size_t accepted;  // of the failing line, taken before the failure
  } cases[] = {{platform::PrinterStatus::Timeout, 0},
               {platform::PrinterStatus::OutOfPaper, 0},
               {platform::PrinterStatus::Timeout, 2}};
  const std::string notReady = statusRow("PRINTER NOT READY - RETURN TO RESEND");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.state) << " " << c.accepted);
    KeystrelRun k;
    k.machine.printer.acceptedBeforeFailure = c.accepted;
    k.beforeStep = [&](std::size_t step) {
      if (step == 3) k.machine.printer.state = c.state;  // before "one"
      if (step == 6) k.machine.printer.state = platform::PrinterStatus::Ready;
    };
    k.run({"x", "x", "zero<ret>", "one<ret>", "<ret>", "x<f3><bs>", "<ret>", "two<ret>", "<esc>"});
    EXPECT_EQ(k.printedAfterStart(), "zero\r\none\r\ntwo\r\n");
    // The screens at the waits after "one<ret>" and the second RETURN.
    for (std::size_t i : {4u, 5u}) {
      SCOPED_TRACE(i);
      EXPECT_EQ(k.screens[i].rowText(24), notReady);
      EXPECT_EQ(k.screens[i].rowText(3), padded("one", kDot));
      EXPECT_EQ(k.screens[i].rowText(4), padded("", kDot));
      EXPECT_EQ(k.screens[i].cursorRow, 3);
      EXPECT_EQ(k.screens[i].cursorColumn, 3);
      EXPECT_EQ(k.screens[i].rowText(0).substr(68), padded("Line: 2").substr(0, 12));
      EXPECT_EQ(k.bellsAt[i], k.bellsAt[i - 1] + 1);
    }
    EXPECT_EQ(k.screens[6], k.screens[5]) << "typing, a mode key and Backspace refused";
    EXPECT_EQ(k.bellsAt[6], k.bellsAt[5] + 3);
    // Sent: the modes again on the status line and the next line.
    EXPECT_EQ(k.screens[7].rowText(24), statusRow(""));
    EXPECT_EQ(k.screens[7].cursorRow, 4);
    EXPECT_EQ(k.screens[7].rowText(0).substr(68), padded("Line: 3").substr(0, 12));
    EXPECT_EQ(k.screens[8].cursorRow, 5);
  }
}

// LPT1 a FIFO whose spooler goes away for two RETURNs and comes back.
TEST(KeystrelPrinterControl, AFifoWhoseReaderGoesAwayGetsEveryLineOnce) {
  platform::TempDataFolder folder;
  const std::string fifo = folder.path() + "/spool";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string spooled;
  auto drain = [&] {
    char buf[256];
    for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;)
      spooled.append(buf, static_cast<std::size_t>(n));
  };
  platform::FilePrinter printer(fifo);
  KeystrelRun k;
  k.printer = &printer;
  k.beforeStep = [&](std::size_t step) {
    if (step == 3) {
      drain();
      close(reader);
    }
    if (step == 5) reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  };
  EXPECT_EQ(k.run({"x", "x", "zero<ret>", "one<ret>", "<ret>", "<ret>", "two<ret>", "<esc>"}), 0);
  drain();
  close(reader);
  EXPECT_EQ(spooled, "\fzero\r\none\r\ntwo\r\n");
  for (std::size_t i : {4u, 5u}) {
    EXPECT_EQ(k.screens[i].rowText(24), statusRow("PRINTER NOT READY - RETURN TO RESEND")) << i;
    EXPECT_EQ(k.screens[i].rowText(3), padded("one", kDot)) << i;
    EXPECT_EQ(k.bellsAt[i], k.bellsAt[i - 1] + 1) << i;
  }
  EXPECT_EQ(k.screens[6].rowText(24), statusRow(""));
  EXPECT_EQ(k.screens[7].rowText(4), padded("two", kDot));
}

TEST(KeystrelPrinterControl, HomeDropsTheLineThatWasNotSentAndItsMessage) {
  KeystrelRun k;
  k.beforeStep = [&](std::size_t step) {
    if (step == 2) k.machine.printer.state = platform::PrinterStatus::Fault;
    if (step == 3) k.machine.printer.state = platform::PrinterStatus::Ready;
  };
  k.run({"x", "x", "one<ret>", "<home>", "two<ret>", "<esc>"});
  EXPECT_EQ(k.printedAfterStart(), "two\r\n");
  EXPECT_EQ(k.screens[4].rowText(24), statusRow(""));
  EXPECT_EQ(k.screens[4].rowText(2), padded("", kDot));
}

class KeystrelNotReady : public ::testing::TestWithParam<platform::PrinterStatus> {};

TEST_P(KeystrelNotReady, PrinterProblemEndsWithExitCode1AndSendsNothing) {
  KeystrelRun k;
  k.machine.printer.state = GetParam();
  EXPECT_EQ(k.run({"x", "x", "abc<ret><esc>"}), 1);
  ASSERT_EQ(k.screens.size(), 2u);  // intro and help only: no typing screen
  EXPECT_EQ(k.machine.printer.bytes, "");
  EXPECT_EQ(k.machine.terminal.bells, 1);
  const platform::Screen& shown = k.machine.terminal.shown;
  for (int r = 0; r < 25; ++r)
    EXPECT_EQ(shown.rowText(r), padded(r == 5 ? "PRINTER PROBLEM!!   Keystrel aborted." : "")) << r;
}

INSTANTIATE_TEST_SUITE_P(States, KeystrelNotReady,
                         ::testing::Values(platform::PrinterStatus::Timeout,
                                           platform::PrinterStatus::Fault,
                                           platform::PrinterStatus::OutOfPaper));

}  // namespace
}  // namespace vel::typewriter::testing

// MERIVTTL: the title screen, the centred preparer lines, F5 and the hand-off.
#include <gtest/gtest.h>

#include "support/console_fixture.hpp"
#include "support/screen_golden.hpp"
#include "title/merivttl.hpp"

namespace vel {
namespace {

using testing::screenAttributesAre;
using testing::screenTextIs;

// These tests run the title program on a fake machine whose clock, terminal and launcher record
// what happens. A hook on the clock copies the shown screen during each wait, and the launcher
// reports a hand-off by throwing, which ends the run and is caught as its result. The tests then
// compare the copied screens, the sum of waited steps and the program handed to.
const char* const kTitleScreen =
    "\n\n\n\n\n\n\n\n"
    "                                  Presents a\n"
    "\n"
    "                       LOAN COMPUTATION AND AMORTIZATION\n"
    "                     PROGRAM WITH PRINTED PAYMENT SCHEDULES\n"
    "                     ======================================\n"
    "                          \"VELLANTORO\" - Version 1.OO\n"
    "                     ======================================\n"
    "\n\n\n"
    "                         Designed to be operated on the\n"
    "                    IBM PC/XT/AT & 1OO% COMPATIBLE COMPUTERS\n";

const char* const kPreparerScreen =
    "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
    "                    >>--> [YOUR NAME OR FIRM GOES HERE] <--<<\n"
    "                     >>--> [Description/Address No. 1] <--<<\n"
    "                     >>--> [Description/Address No. 2] <--<<\n";

class TitleTest : public testing::ConsoleTest {
 protected:
  platform::Screen atFirstWait;
  platform::Screen atLastWait;  // what the terminal showed during the last wait
  testing::RunResult start() {
    // The hook must be in place before title::run, and it replaces whatever hook the test set
    // earlier. With one wait listed the first screen is kept, while atLastWait is overwritten
    // until the run ends.
    m.clock.onWait = [this](long) {
      if (m.clock.waits.size() == 1) atFirstWait = m.terminal.shown;
      atLastWait = m.terminal.shown;
    };
    testing::RunResult r;
    try {
      r.exitCode = title::run(con);
    } catch (const platform::FakeLauncher::HandedOff& h) {
      // After a hand-off run() never returns, so exitCode keeps its default and only handedOffTo
      // tells how the run ended.
      r.handedOffTo = h.program;
    }
    return r;
  }
};

TEST_F(TitleTest, TitleScreenThenPreparerLinesThenMainMenuProgram) {
  auto r = start();
  EXPECT_EQ(r.handedOffTo, "MERIVALC");
  EXPECT_TRUE(screenTextIs(atFirstWait, kTitleScreen));
  EXPECT_TRUE(screenAttributesAre(atFirstWait, ""));
  EXPECT_FALSE(atFirstWait.cursorVisible);
  // The title's wait, then the preparer screen held while the main menu loads.
  EXPECT_EQ(m.clock.waitedSteps, 10000 + 4000);
  EXPECT_EQ(m.clock.waits.back(), 4000);
  EXPECT_TRUE(screenTextIs(atLastWait, kPreparerScreen));
  EXPECT_TRUE(screenTextIs(con.screen(), kPreparerScreen));
  // One W stands for each bright cell: 41 after 20 blank cells, then 39 after 21, twice, matching
  // the texts of kPreparerScreen.
  std::string bright = std::string(20, '.') + std::string(41, 'W') + "\n" + std::string(21, '.') +
                       std::string(39, 'W') + "\n" + std::string(21, '.') + std::string(39, 'W');
  EXPECT_TRUE(screenAttributesAre(con.screen(), std::string(20, '\n') + bright + "\n"));
  EXPECT_EQ(m.terminal.bells, 0);
}

TEST_F(TitleTest, F5DuringTheWaitHandsOffAtOnce) {
  m.clock.onWait = nullptr;
  // The run is written out here because start() would put its own hook in place of the one that
  // types F5.
  auto r = [&] {
    m.clock.onWait = [this](long) {
      if (m.clock.waitedSteps == 300) m.terminal.type("<f5>");
    };
    testing::RunResult res;
    try {
      res.exitCode = title::run(con);
    } catch (const platform::FakeLauncher::HandedOff& h) {
      res.handedOffTo = h.program;
    }
    return res;
  }();
  EXPECT_EQ(r.handedOffTo, "MERIVALC");
  EXPECT_EQ(m.clock.waitedSteps, 300 + 4000) << "the rest of the wait skipped, not the load";
  EXPECT_TRUE(screenTextIs(con.screen(), kTitleScreen)) << "no preparer screen after F5";
}

TEST_F(TitleTest, OtherKeysAreNotRead) {
  m.terminal.type("abc<ret><f1>");
  auto r = start();
  EXPECT_EQ(r.handedOffTo, "MERIVALC");
  EXPECT_EQ(m.clock.waitedSteps, 10000 + 4000);
}

TEST_F(TitleTest, MissingMainMenuProgramEndsWithFileNotFound) {
  // With only MERIVTTL on the list, the hand-off to MERIVALC fails, so the run returns an exit
  // code instead of throwing.
  m.launcher.programs = {"MERIVTTL"};
  auto r = start();
  EXPECT_EQ(r.exitCode, 1);
  // The report and the end each write a line end, which scroll the screen from row 24.
  EXPECT_EQ(testing::rowText(con.screen(), 22).substr(0, 23), "File not found in line ");
}

TEST(TitleCentring, HalfColumnsRoundUp) {
  // On 80 columns, 39 characters leave 41 blanks; half is 20.5, rounded up to 21, so the text
  // starts in column 22.
  struct Case {
    int length, column;
  } cases[] = {{41, 21}, {39, 22}, {80, 1}, {79, 2}, {0, 41}, {1, 41}, {2, 40}};
  for (const Case& c : cases) EXPECT_EQ(title::centredColumn(c.length), c.column) << c.length;
}

}  // namespace
}  // namespace vel

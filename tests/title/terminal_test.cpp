// MERIVTTL on a real terminal, in tmux: the preparer screen it leaves while
// the main menu loads, with the built-in lines and with those of the data
// folder's preparer.txt, centred as the built-in ones are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake.hpp"
#include "support/held_hand_off.hpp"
#include "support/real_terminal.hpp"
#include "support/screen_golden.hpp"
#include "support/tmux.hpp"

namespace vel {
namespace {

namespace fs = std::filesystem;
using testing::TmuxSession;

TEST(MerivttlTerminal, ThePreparerLinesOfTheDataFolderAreCentredUnderTheTitle) {
  SKIP_WITHOUT_REAL_TERMINAL("MERIVTTL");
  const std::string fiftyTwo = "FIRST NATIONAL LENDING AND TRUST COMPANY OF ILLINOIS";
  const std::string eighty(80, '=');
  ASSERT_EQ(fiftyTwo.size(), 52u);
  const struct {
    const char* what;
    std::optional<std::string> file;
    std::vector<std::string> rows;  // rows 21 to 23
  } cases[] = {
      {"no file",
       std::nullopt,
       {"                    >>--> [YOUR NAME OR FIRM GOES HERE] <--<<",
        "                     >>--> [Description/Address No. 1] <--<<",
        "                     >>--> [Description/Address No. 2] <--<<"}},
      // 52 characters from column 15, 80 from column 1, and 21 (É and ½
      // typed as UTF-8) from column 31: the half column rounded up.
      {"three lines",
       fiftyTwo + "\n" + eighty +
           "\n\xC3\x89"
           "COLE DE CR\xC3\x89"
           "DIT, 12 \xC2\xBD\n",
       {"              " + fiftyTwo, eighty,
        "                              \xC3\x89"
        "COLE DE CR\xC3\x89"
        "DIT, 12 \xC2\xBD"}},
      // The lines the file lacks are the built-in ones.
      {"one line",
       "ACME\n",
       {"                                      ACME",
        "                     >>--> [Description/Address No. 1] <--<<",
        "                     >>--> [Description/Address No. 2] <--<<"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::TempDataFolder data;
    if (c.file) std::ofstream(data.path() + "/preparer.txt", std::ios::binary) << *c.file;
    // The main menu that MERIVTTL hands off to waits for a line on a FIFO, so
    // that the screen it is handed stays as MERIVTTL left it.
    const testing::HeldHandOff handOff(fs::path(data.path()) / "programs", "MERIVTTL", "MERIVALC",
                                       testing::HeldHandOff::Then::Ends);
    TmuxSession t(handOff.start(), {{"VELLANTORO_HOME", data.path()}, {"VELLANTORO_STEP_US", "0"}});
    ASSERT_TRUE(t.waitFor(c.rows[2])) << t.capture();
    const std::vector<std::string> rows = testing::splitRows(t.capture());
    ASSERT_EQ(rows.size(), 25u);
    for (int r = 0; r < 25; ++r) {
      if (r >= 20 && r <= 22)
        EXPECT_EQ(rows[r], c.rows[r - 20]) << "row " << r + 1;
      else
        EXPECT_EQ(rows[r], "") << "row " << r + 1;
    }
    handOff.go();
    EXPECT_TRUE(t.waitForExit()) << t.capture();
  }
}

}  // namespace
}  // namespace vel

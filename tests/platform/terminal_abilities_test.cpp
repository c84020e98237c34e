// What TERM and NO_COLOR make of the terminal: the machine's terminfo entries,
// entries compiled for the test, the dialects known without an entry, and the
// refusals.
#include "platform/terminal_abilities.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/process.hpp"
#include "support/scoped_env.hpp"

namespace vel::platform {
namespace {

using testing::ScopedEnv;

// The expected results differ only in colour: both constants carry the Decscusr cursor style.
const Dialect kColour{CursorStyle::Decscusr};
const Dialect kMonochrome = Dialect::monochromeOf(CursorStyle::Decscusr);

// The message of the refusal, or "" when the terminal is taken.
std::string refusal(const char* term, const char* noColor = nullptr, bool outputIsTerminal = true) {
  try {
    // The dialect is dropped here, so tests that need it call terminalDialect again. Only
    // BadSetting becomes text; another exception would fail the test.
    terminalDialect(term, noColor, outputIsTerminal);
    return "";
  } catch (const BadSetting& e) {
    return e.what();
  }
}

TEST(TerminalAbilities, TheTerminfoEntrySaysWhetherThereAreColours) {
  struct Case {
    const char* term;
    const char* noColor;
    Dialect dialect;
  };
  // TERM picks the cursor style, and a non-empty NO_COLOR takes away only the colours: "linux"
  // with "yes" keeps LinuxConsole but turns monochrome. The two vt entries are monochrome with
  // NO_COLOR unset.
  const Case cases[] = {
      {"xterm-256color", nullptr, kColour},
      {"xterm-256color", "", kColour},  // NO_COLOR set but empty: colours
      {"xterm-256color", "1", kMonochrome},
      {"screen", nullptr, kColour},
      {"tmux-256color", nullptr, kColour},
      {"linux", nullptr, Dialect(CursorStyle::LinuxConsole)},
      {"linux", "yes", Dialect::monochromeOf(CursorStyle::LinuxConsole)},
      {"vt100", nullptr, kMonochrome},
      {"vt220", nullptr, kMonochrome},
      // No entry, but a dialect the renderer knows.
      {"xterm-vellantoro-test", nullptr, kColour},
      {"vt220-vellantoro-test", nullptr, kMonochrome},
  };
  for (const Case& c : cases) {
    // A null noColor must not reach the string concatenation, which would read through it.
    SCOPED_TRACE(std::string(c.term) + " NO_COLOR=" + (c.noColor ? c.noColor : "(unset)"));
    // Asking for the refusal first keeps a BadSetting from leaving the loop, so the remaining
    // cases still run.
    const std::string refused = refusal(c.term, c.noColor);
    EXPECT_EQ(refused, "");
    if (refused.empty()) {
      EXPECT_EQ(terminalDialect(c.term, c.noColor, true), c.dialect);
    }
  }
}

TEST(TerminalAbilities, ATerminalThatCannotPlaceTheCursorTheAnsiWayIsRefused) {
  const std::string suchAs = "such as xterm, tmux or the Linux console.";
  EXPECT_EQ(
      refusal("dumb"),
      "TERM=dumb cannot place the cursor: this program needs an ANSI terminal that can, " + suchAs);
  // Unlike dumb, vt52 has a cursor movement, but not the ANSI one, hence a message of its own.
  EXPECT_EQ(refusal("vt52"),
            "TERM=vt52 places the cursor in a way of its own: this program needs an ANSI "
            "terminal, " +
                suchAs);
  // A missing entry alone does not refuse: "xterm-vellantoro-test" has none either and is accepted
  // above.
  EXPECT_EQ(refusal("no-such-terminal"),
            "TERM=no-such-terminal has no terminfo entry and is not a terminal this program "
            "knows: it needs an ANSI terminal that can place the cursor, " +
                suchAs);
  // What is shown of TERM cannot drive the terminal that shows the message.
  EXPECT_EQ(
      refusal("\x1b]0;x\a"),
      "TERM=\\x1B]0;x\\x07 has no terminfo entry and is not a terminal this program knows: it "
      "needs an ANSI terminal that can place the cursor, " +
          suchAs);
  const std::string unset =
      "TERM is not set: this program needs it to name an ANSI terminal that can place the "
      "cursor, " +
      suchAs;
  // Null and empty TERM count alike as unset.
  EXPECT_EQ(refusal(nullptr), unset);
  EXPECT_EQ(refusal(""), unset);
  // Output that is not a terminal: drawn for xterm.
  EXPECT_EQ(terminalDialect(nullptr, nullptr, false), kColour);
  // NO_COLOR still applies when the xterm dialect is assumed.
  EXPECT_EQ(terminalDialect("", "1", false), kMonochrome);
  EXPECT_EQ(refusal("dumb", nullptr, false), refusal("dumb")) << "a TERM that is set counts";
}

// Entries compiled for the test show that the abilities are read from terminfo,
// not guessed from the name.
TEST(TerminalAbilities, EntriesOfTheirOwnGiveTheirColoursAndLooks) {
  if (!testing::onPath("tic")) GTEST_SKIP() << "tic (ncurses-bin) is not installed";
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "vellantoro-terminfo-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the folder's path may be taken from pattern only after
  // this call.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  {
    // The enclosing block closes the stream, so the whole source is on disk before tic reads it.
    std::ofstream source(folder / "entries.src");
    // In cup, %i adds one to both parameters because ANSI counts from 1: row 2, column 3 gives
    // ESC[3;4H.
    source << "vel-bold-reverse|bold and reverse only,\n"
              "\tcup=\\E[%i%p1%d;%p2%dH, bold=\\E[1m, rev=\\E[7m,\n"
              "vel-sixteen|sixteen colours,\n"
              "\tcup=\\E[%i%p1%d;%p2%dH, colors#16, pairs#256, bold=\\E[1m,\n"
              "vel-two|two colours,\n"
              "\tcup=\\E[%i%p1%d;%p2%dH, colors#2, smul=\\E[4m, blink=\\E[5m,\n"
              "vel-no-cup|colours but no cursor addressing,\n"
              "\tcolors#8, bold=\\E[1m,\n";
  }
  // With -o the compiled entries go to the test's folder; every lookup below depends on them.
  ASSERT_EQ(
      testing::runProgram({"tic", "-o", folder.string(), (folder / "entries.src").string()}).status,
      0);
  {
    ScopedEnv terminfo("TERMINFO", folder.string());
    // No colors capability means monochrome, with just the looks the entry lists.
    EXPECT_EQ(terminalDialect("vel-bold-reverse", nullptr, true),
              Dialect::monochromeOf(CursorStyle::Decscusr, kBold | kReverse));
    EXPECT_EQ(terminalDialect("vel-sixteen", nullptr, true), kColour);
    // Without its colours this entry has only bold left to show.
    EXPECT_EQ(terminalDialect("vel-sixteen", "1", true),
              Dialect::monochromeOf(CursorStyle::Decscusr, kBold));
    // Two colours are too few to count as a colour terminal; smul gives kUnderline.
    EXPECT_EQ(terminalDialect("vel-two", nullptr, true),
              Dialect::monochromeOf(CursorStyle::Decscusr, kUnderline | kBlink));
    // rfind from position 0 matches only a prefix. Having colours does not make up for a missing
    // cup.
    EXPECT_EQ(refusal("vel-no-cup").rfind("TERM=vel-no-cup cannot place the cursor:", 0), 0u)
        << refusal("vel-no-cup");
  }
  std::error_code ec;
  // The error_code overload keeps a failed cleanup from throwing.
  fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace vel::platform

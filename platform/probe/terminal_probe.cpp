// A test program for the real terminal: shows a framed screen (probe_screen.hpp),
// lists the keys it reads, and ends on 'q' (status 0) or at the end of input
// (status 3); a terminal it cannot draw on is refused as the programs refuse it.
// 'x' replaces stdin by an empty pipe, so that input ends while in raw mode;
// 'c' crashes.
// "terminal_probe scroll N" instead prints N listing lines at the bottom of the
// screen as the console prints them, shown line by line and now and then a burst
// at once, with a legend on row 25 that counts them and ends in "DONE"; then it
// waits for 'q'.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/probe/probe_screen.hpp"
#include "platform/terminal.hpp"
#include "platform/terminal_abilities.hpp"

using namespace vel::platform;

namespace {

using probe::frame;
using probe::print;

// A new line as the console does it: on row 24 rows 1-24 move up and row 24 is
// blanked in the attribute of the text.
void newLine(Screen& s, std::uint8_t attr) {
  s.cursorColumn = 0;
  if (s.cursorRow < kRows - 2)
    ++s.cursorRow;
  else
    s.scrollUp(1, attr);
}

// Line n: "LINE n" and frame characters, 9 to 80 characters, in one of eight colours.
void printListingLine(Screen& s, int n) {
  const char fill[] = {'=', '\xCD', ' ', 'x', '\xB3', '.'};
  const std::uint8_t attrs[] = {0x07, 0x07, 0x0F, 0x1F, 0x70, 0x4E, 0x8F, 0x02};
  std::string text = "LINE " + std::to_string(10000 + n).substr(1);
  while (text.size() < 9 + std::size_t(n * 37) % 72) text += fill[(n + text.size()) % 6];
  const std::uint8_t attr = attrs[n % 8];
  for (char ch : text) {
    s.at(s.cursorRow, s.cursorColumn) = Cell{static_cast<std::uint8_t>(ch), attr};
    if (++s.cursorColumn == kColumns) newLine(s, attr);
  }
  newLine(s, attr);
}

void legend(Screen& s, const std::string& text) {
  for (int c = 0; c < kColumns; ++c) s.at(kRows - 1, c) = Cell{' ', 0x70};
  print(s, kRows - 1, 0, text, 0x70);
}

int scroll(RealTerminal& terminal, int lines) {
  Screen screen;
  legend(screen, " LINES 0");
  terminal.present(screen);
  for (int n = 0; n < lines;) {
    const int burst = n % 37 == 36 ? 5 : 1;
    for (int i = 0; i < burst && n < lines; ++i) printListingLine(screen, n++);
    if (n % 10 == 0) legend(screen, " LINES " + std::to_string(n));
    terminal.present(screen);
  }
  legend(screen, " LINES " + std::to_string(lines) + " DONE");
  terminal.present(screen);
  try {
    while (*terminal.readKey(true) != Key::character('q')) {
    }
  } catch (const EndOfInput&) {
    return 3;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Dialect> dialect;
  try {
    dialect = dialectFromEnvironment();
  } catch (const BadSetting& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  RealTerminal terminal(*dialect);
  if (argc == 3 && std::string(argv[1]) == "scroll") return scroll(terminal, std::atoi(argv[2]));
  Screen screen = frame();
  std::string keys;
  terminal.present(screen);
  try {
    for (;;) {
      Key k = *terminal.readKey(true);
      if (k == Key::character('q')) return 0;
      if (k == Key::character('c')) std::raise(SIGSEGV);
      if (k == Key::character('x')) {
        int fds[2];
        if (pipe(fds) == 0) {
          close(fds[1]);
          dup2(fds[0], 0);
          close(fds[0]);
        }
      }
      keys += k.toString();
      print(screen, 4, 8, keys, 0x0F);
      screen.cursorColumn = std::min(8 + int(keys.size()), 78);
      terminal.present(screen);
    }
  } catch (const EndOfInput&) {
    print(screen, 6, 2, "END OF INPUT", 0x07);
    terminal.present(screen);
    return 3;
  }
}

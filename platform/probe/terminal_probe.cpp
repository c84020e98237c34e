// A test program for the real terminal: shows a framed screen, lists the keys it
// reads, and ends on 'q' (status 0) or at the end of input (status 3).
// 'x' replaces stdin by an empty pipe, so that input ends while in raw mode;
// 'c' crashes.
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/terminal.hpp"

using namespace vel::platform;

namespace {

void print(Screen& s, int row, int column, const std::string& text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size() && column + int(i) < kColumns; ++i) {
    s.at(row, column + int(i)) = Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
}

Screen frame() {
  Screen s;
  s.at(0, 0) = {0xC9, 0x07};
  s.at(0, 79) = {0xBB, 0x07};
  s.at(24, 0) = {0xC8, 0x07};
  s.at(24, 79) = {0xBC, 0x07};
  for (int c = 1; c < 79; ++c) s.at(0, c) = s.at(24, c) = {0xCD, 0x07};
  for (int r = 1; r < 24; ++r) s.at(r, 0) = s.at(r, 79) = {0xBA, 0x07};
  print(s, 2, 30, "TERMINAL PROBE", 0x1F);
  print(s, 4, 2, "KEYS:", 0x07);
  s.cursorVisible = true;
  s.cursorRow = 4;
  s.cursorColumn = 8;
  return s;
}

}  // namespace

int main() {
  RealTerminal terminal;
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

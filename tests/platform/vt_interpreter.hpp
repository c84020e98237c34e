// A tiny interpreter of the escape sequences the renderer emits, applied to a
// screen model, for checking renderer output. Scrolling follows the VT rules: a
// scroll region (DECSTBM, which homes the cursor), line feed and wrap at its bottom
// margin, scroll-up (SU) and line delete (DL) move the rows of the region and blank
// the rows that come in with the current colours. Anything else it meets, a scroll
// of the whole screen (it would push row 1 into the terminal's history and move
// row 25), and a sequence one of xterm, tmux and the Linux console lacks or does
// its own way, are recorded as errors.
//
// As a monochrome terminal (`monochrome`) it knows SGR 0, 1, 4, 5 and 7 only, a
// colour being an error; cells take the attribute of their look as
// monochromeCell gives it, and erased and scrolled-in cells are normal blanks.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.hpp"

namespace vel::platform::testing {

class VtInterpreter {
 public:
  // Starts from a terminal showing `shown` with its cursor at shown's cursor and
  // colours unknown (writing before an SGR that sets them is an error).
  explicit VtInterpreter(const Screen& shown) : screen(shown) {}

  void play(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = escape(bytes, i);
      } else if (b == '\r') {
        screen.cursorColumn = 0;
        pendingWrap = false;
        ++i;
      } else if (b == '\n') {
        lineFeed();
        pendingWrap = false;
        ++i;
      } else if (b < 0x20 || b == 0x7f) {
        error("control byte " + std::to_string(b));
        ++i;
      } else {
        i = printable(bytes, i);
      }
    }
  }

  Screen screen;
  std::vector<std::string> errors;
  int top = 0, bottom = kRows - 1;  // the scroll region, 0-based rows
  bool autowrap = true;
  bool pendingWrap = false;
  std::optional<int> fg, bg;  // PC colour numbers, unknown until set
  bool blink = false;
  bool monochrome = false;
  bool bold = false, underline = false, reverse = false;  // monochrome only

  // The attribute the terminal writes in now: the PC colours, or in monochrome
  // the attribute of the look (as monochromeCell gives it).
  std::uint8_t attr() const {
    if (monochrome) {
      const int look = reverse ? 0x70 : underline ? 0x01 : 0x07;
      return static_cast<std::uint8_t>(look | (bold ? 0x08 : 0) | (blink ? 0x80 : 0));
    }
    return static_cast<std::uint8_t>((blink ? 0x80 : 0) | (bg.value_or(0) << 4) | fg.value_or(0));
  }

 private:
  void error(const std::string& what) { errors.push_back(what); }

  bool inRegion() const { return screen.cursorRow >= top && screen.cursorRow <= bottom; }

  // Moves rows from..bottom up by n, blank rows in the current colours coming in.
  void scrollRegionUp(int from, int n) {
    if (from == 0 && bottom == kRows - 1) error("the whole screen scrolls");
    for (int r = from; r <= bottom; ++r) {
      for (int c = 0; c < kColumns; ++c)
        screen.at(r, c) = r + n <= bottom ? screen.at(r + n, c) : blank();
    }
  }

  // At the bottom margin the region scrolls; below it, at the last row, nothing moves.
  void lineFeed() {
    if (screen.cursorRow == bottom)
      scrollRegionUp(top, 1);
    else if (screen.cursorRow < kRows - 1)
      ++screen.cursorRow;
  }

  std::size_t printable(const std::string& bytes, std::size_t i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    int len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    char32_t cp = len == 1 ? b : b & (0x3F >> (len - 1));
    for (int k = 1; k < len && i + k < bytes.size(); ++k) cp = (cp << 6) | (bytes[i + k] & 0x3F);
    int pc = unicodeToPc(cp);
    if (pc < 0) error("not a PC character: U+" + std::to_string(cp));
    if (!fg || !bg) error("character written before the colours were set");
    if (pendingWrap) {
      lineFeed();
      screen.cursorColumn = 0;
      pendingWrap = false;
    }
    // A monochrome blank shows no intensity or blink.
    const std::uint8_t look =
        monochrome && pc == ' ' ? static_cast<std::uint8_t>(attr() & 0x77) : attr();
    screen.at(screen.cursorRow, screen.cursorColumn) = Cell{static_cast<std::uint8_t>(pc), look};
    if (screen.cursorColumn == kColumns - 1) {
      if (autowrap) {
        if (screen.cursorRow == kRows - 1) error("last cell written with autowrap on");
        pendingWrap = true;
      }
    } else {
      ++screen.cursorColumn;
    }
    return i + len;
  }

  // What an erase or a scroll leaves: a monochrome terminal erases in no look.
  Cell blank() const { return Cell{' ', monochrome ? std::uint8_t(0x07) : attr()}; }

  static std::optional<int> colour(int p, int base) {
    static const int ansiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (p >= base && p < base + 8) return ansiToPc[p - base];
    return std::nullopt;
  }

  void sgr(const std::vector<int>& params) {
    for (int p : params) {
      if (monochrome && p == 0) {
        fg = 7;  // known: the normal look
        bg = 0;
        blink = bold = underline = reverse = false;
      } else if (monochrome && (p == 1 || p == 4 || p == 7)) {
        (p == 1 ? bold : p == 4 ? underline : reverse) = true;
      } else if (monochrome && p != 5) {
        error("SGR " + std::to_string(p) + " in monochrome");
      } else if (p == 0) {
        fg.reset();
        bg.reset();
        blink = false;
      } else if (p == 5) {
        blink = true;
      } else if (p == 25) {
        blink = false;
      } else if (auto c = colour(p, 30)) {
        fg = *c;
      } else if (auto c2 = colour(p, 90)) {
        fg = *c2 + 8;
      } else if (auto c3 = colour(p, 40)) {
        bg = *c3;
      } else {
        error("SGR " + std::to_string(p));
      }
    }
  }

  std::size_t escape(const std::string& bytes, std::size_t i) {
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      error("ESC not followed by [");
      return i + 1;
    }
    std::size_t j = i + 2;
    bool question = j < bytes.size() && bytes[j] == '?';
    if (question) ++j;
    std::string body;
    while (j < bytes.size() &&
           ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';' || bytes[j] == ' ')) {
      body += bytes[j++];
    }
    if (j >= bytes.size()) {
      error("unfinished sequence");
      return j;
    }
    char final = bytes[j];
    std::vector<int> params;
    bool space = !body.empty() && body.back() == ' ';
    if (space) body.pop_back();
    if (!body.empty()) {
      std::size_t start = 0;
      while (true) {
        std::size_t semi = body.find(';', start);
        std::string part = body.substr(start, semi - start);
        params.push_back(part.empty() ? 0 : std::stoi(part));
        if (semi == std::string::npos) break;
        start = semi + 1;
      }
    }
    auto param = [&](std::size_t k, int dflt) {
      return k < params.size() && params[k] != 0 ? params[k] : dflt;
    };
    auto relative = [&](int dr, int dc) {
      if (pendingWrap) error("relative move from a pending wrap");
      // Up and down stop at the margins when the cursor is inside the region.
      int lo = inRegion() ? top : 0, hi = inRegion() ? bottom : kRows - 1;
      screen.cursorRow = std::clamp(screen.cursorRow + dr, lo, hi);
      screen.cursorColumn = std::clamp(screen.cursorColumn + dc, 0, kColumns - 1);
    };
    if (question && !space && (final == 'l' || final == 'h') && params.size() == 1) {
      bool on = final == 'h';
      if (params[0] == 25)
        screen.cursorVisible = on;
      else if (params[0] == 7)
        autowrap = on;
      else
        error("mode " + std::to_string(params[0]));
      if (params[0] == 7) pendingWrap = false;
    } else if (question && final == 'c' && params.size() == 1 &&
               (params[0] == 2 || params[0] == 6)) {
      // The Linux console's cursor shape
      screen.cursorShape = params[0] == 6 ? CursorShape::Block : CursorShape::Underline;
    } else if (question) {
      error("private sequence");
    } else if (space) {
      if (final != 'q' || params.size() != 1 || (params[0] != 2 && params[0] != 4))
        error("cursor style");
      else
        screen.cursorShape = params[0] == 2 ? CursorShape::Block : CursorShape::Underline;
    } else if (final == 'H') {
      screen.cursorRow = std::min(param(0, 1), kRows) - 1;
      screen.cursorColumn = std::min(param(1, 1), kColumns) - 1;
      pendingWrap = false;
    } else if (final == 'A') {
      relative(-param(0, 1), 0);
    } else if (final == 'B') {
      relative(param(0, 1), 0);
    } else if (final == 'C') {
      relative(0, param(0, 1));
    } else if (final == 'D') {
      relative(0, -param(0, 1));
    } else if (final == 'K' && params.empty()) {
      if (pendingWrap) error("erase from a pending wrap");
      if (!bg) error("erase before the background was set");
      for (int c = screen.cursorColumn; c < kColumns; ++c) screen.at(screen.cursorRow, c) = blank();
    } else if (final == 'J' && (params.empty() || (params.size() == 1 && params[0] == 0))) {
      if (pendingWrap) error("erase from a pending wrap");
      if (!bg) error("erase before the background was set");
      for (int i = screen.cursorRow * kColumns + screen.cursorColumn; i < kColumns * kRows; ++i) {
        screen.cells[i] = blank();
      }
    } else if (final == 'J' && params.size() == 1 && params[0] == 2) {
      if (!bg) error("clear before the background was set");
      for (Cell& c : screen.cells) c = blank();
    } else if (final == 'm') {
      sgr(params.empty() ? std::vector<int>{0} : params);
    } else if (final == 'r') {
      int t = param(0, 1), b = std::min(param(1, kRows), kRows);
      if (t < b) {
        top = t - 1;
        bottom = b - 1;
        screen.cursorRow = screen.cursorColumn = 0;  // homes the cursor
        pendingWrap = false;
      } else {
        error("scroll region " + std::to_string(t) + ";" + std::to_string(b));
      }
    } else if (final == 'S') {
      error("scroll-up: the Linux console has none");
      scrollRegionUp(top, std::min(param(0, 1), bottom - top + 1));
    } else if (final == 'M') {
      if (!inRegion()) {
        error("line delete outside the scroll region");
      } else {
        // xterm moves the cursor to the first column, the Linux console does not.
        if (screen.cursorColumn != 0) error("line delete away from the first column");
        scrollRegionUp(screen.cursorRow, std::min(param(0, 1), bottom - screen.cursorRow + 1));
        screen.cursorColumn = 0;
      }
      pendingWrap = false;
    } else {
      error(std::string("sequence ending in ") + final);
    }
    return j + 1;
  }
};

// A copy of `s` with 0x00 cells shown as the blanks a terminal draws for them.
inline Screen asDrawn(Screen s) {
  for (Cell& c : s.cells) {
    if (c.ch == 0) c.ch = ' ';
  }
  return s;
}

}  // namespace vel::platform::testing

#include "platform/render.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace vel::platform {

namespace {

// ANSI colour numbers of the PC colours in PC order: black, blue, green, cyan, red,
// magenta, brown, light grey, then the bright eight.
constexpr std::array<int, 16> kForeground = {30, 34, 32, 36, 31, 35, 33, 37,
                                             90, 94, 92, 96, 91, 95, 93, 97};
// Background: three bits of the attribute, the dark eight only (bit 7 is blink).
constexpr std::array<int, 8> kBackground = {40, 44, 42, 46, 41, 45, 43, 47};

constexpr int foregroundOf(std::uint8_t attr) { return kForeground[attr & 0x0F]; }
constexpr int backgroundOf(std::uint8_t attr) { return kBackground[(attr >> 4) & 0x07]; }
constexpr bool blinkOf(std::uint8_t attr) { return (attr & 0x80) != 0; }

// The monochrome adapter's normal look, and the looks of its attributes as
// MonochromeLook bits (for the attributes monochromeCell gives).
constexpr std::uint8_t kNormalLook = 0x07;
constexpr std::uint8_t looksOf(std::uint8_t look) {
  return static_cast<std::uint8_t>(
      ((look & 0x08) ? kBold : 0) | ((look & 0x77) == 0x01 ? kUnderline : 0) |
      ((look & 0x70) == 0x70 ? kReverse : 0) | ((look & 0x80) ? kBlink : 0));
}

// The SGR parameter of each look, in the order they are sent.
struct LookCode {
  std::uint8_t look;
  int sgr;
};
constexpr LookCode kLookCodes[] = {{kBold, 1}, {kUnderline, 4}, {kBlink, 5}, {kReverse, 7}};

constexpr int kLastRow = kRows - 1;
constexpr int kLastColumn = kColumns - 1;
constexpr int kScrollRows = kRows - 1;  // rows 1-24 scroll; row 25 stays

bool isBlank(std::uint8_t ch) { return ch == ' ' || ch == 0x00; }

// The screen as a monochrome terminal shows it: each cell in its look.
Screen monochromeView(const Screen& s, std::uint8_t looks) {
  Screen view = s;
  for (Cell& c : view.cells) c = monochromeCell(c, looks);
  return view;
}

// Two cells look the same on a terminal: 0x00 is drawn as a blank like 0x20.
bool looksSame(const Cell& a, const Cell& b) {
  return a.attr == b.attr && (a.ch == b.ch || (isBlank(a.ch) && isBlank(b.ch)));
}

std::string csi(int n, char final) {
  return "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + final;
}

// Builds the output, keeping track of what the terminal's cursor and colours are.
// Cells are drawn from the target screen.
class Writer {
 public:
  Writer(Pen sgr, bool monochrome) : sgr_(sgr), monochrome_(monochrome) {}

  void setTarget(const Screen& next) { next_ = &next; }
  Pen pen() const { return sgr_; }

  void setCursor(int row, int column) {
    row_ = row;
    column_ = column;
    known_ = true;
    pendingWrap_ = false;
  }

  void moveTo(int row, int column) {
    if (known_ && !pendingWrap_ && row == row_ && column == column_) return;
    std::string best = cup(row, column);
    if (known_) {
      auto consider = [&](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
      };
      if (!pendingWrap_) {
        std::string vertical;
        if (row < row_) vertical = csi(row_ - row, 'A');
        if (row > row_) vertical = csi(row - row_, 'B');
        consider(vertical + horizontal(row_ == row, column_, column));
      }
      // CR clears a pending wrap on every terminal; CR LF goes to the next row
      // whether or not the tty adds a CR to LF itself.
      if (row == row_) consider("\r" + horizontal(false, 0, column));
      if (row == row_ + 1) consider("\r\n" + horizontal(false, 0, column));
    }
    out_ += best;
    setCursor(row, column);
  }

  void setAttribute(std::uint8_t attr) {
    if (sgr_ && *sgr_ == attr) return;
    if (monochrome_) {
      setLook(attr);
      return;
    }
    std::string full = "\x1b[" + sgrForAttribute(attr) + "m";
    if (sgr_) {
      std::string params;
      auto add = [&](int p) {
        if (!params.empty()) params += ';';
        params += std::to_string(p);
      };
      if (blinkOf(*sgr_) != blinkOf(attr)) add(blinkOf(attr) ? 5 : 25);
      if (foregroundOf(*sgr_) != foregroundOf(attr)) add(foregroundOf(attr));
      if (backgroundOf(*sgr_) != backgroundOf(attr)) add(backgroundOf(attr));
      std::string partial = "\x1b[" + params + "m";
      if (partial.size() < full.size()) full = partial;
    }
    out_ += full;
    sgr_ = attr;
  }

  // Whether an erase leaves blanks in `attr`: terminals erase in the current
  // background colour, and in no look but the normal one.
  bool canErase(std::uint8_t attr) const { return !monochrome_ || attr == kNormalLook; }

  // The attribute of the blank rows a scroll brings in with `attr` set.
  std::uint8_t scrolledIn(std::uint8_t attr) const { return monochrome_ ? kNormalLook : attr; }

  // Writes next's cell at (row, column) and everything that needs.
  void writeCell(int row, int column) {
    moveTo(row, column);
    const Cell& cell = next_->at(row, column);
    // A monochrome blank looks the same in any intensity and blink.
    const bool penShowsIt =
        monochrome_ && isBlank(cell.ch) && sgr_ && monochromeCell({' ', *sgr_}).attr == cell.attr;
    if (!penShowsIt) setAttribute(cell.attr);
    bool lastCell = row == kLastRow && column == kLastColumn;
    // The last cell is written with autowrap off so that the screen cannot scroll.
    if (lastCell) out_ += "\x1b[?7l";
    out_ += pcToUtf8(cell.ch);
    if (lastCell) {
      out_ += "\x1b[?7h";
      known_ = false;
    } else if (column == kLastColumn) {
      pendingWrap_ = true;  // the cursor stays on the last column until the next character
    } else {
      ++column_;
    }
  }

  // Erases from (row, column) to the end of the row in next's attribute there.
  // Terminals erase with the current background (BCE): the attribute is set first.
  void eraseToEnd(int row, int column) {
    moveTo(row, column);
    setAttribute(next_->at(row, column).attr);
    out_ += "\x1b[K";
  }

  // Erases from the start of `row` to the end of the screen in next's attribute there.
  void eraseBelow(int row) {
    moveTo(row, 0);
    setAttribute(next_->at(row, 0).attr);
    out_ += "\x1b[J";
  }

  // Moves rows 1-24 up by `lines` (1-23), row 25 staying: lines deleted at the top
  // of a scroll region of rows 1-24, then the region set back to the whole screen.
  // Setting the region homes the cursor, so the lines are deleted at row 1, and the
  // cursor ends at home. The lines that come in at row 24 are blank in `attr`:
  // terminals blank them in the current background, so it is set first. (The
  // Linux console has no scroll-up sequence; line delete works on all three.)
  void scrollUp(int lines, std::uint8_t attr) {
    setAttribute(scrolledIn(attr));
    out_ += "\x1b[1;" + std::to_string(kScrollRows) + "r" + csi(lines, 'M') + "\x1b[r";
    setCursor(0, 0);
  }

  void append(const std::string& bytes) { out_ += bytes; }
  std::string take() { return std::move(out_); }

 private:
  // A look added to those in force is sent alone; one taken back needs a reset
  // (SGR 22, 24, 25 and 27 are not in every monochrome terminal).
  void setLook(std::uint8_t look) {
    const std::uint8_t now = sgr_ ? looksOf(*sgr_) : 0, wanted = looksOf(look);
    std::string params;
    if (!sgr_ || (now & ~wanted) != 0) {
      params = sgrForLook(look);
    } else {
      for (const LookCode& code : kLookCodes) {
        if ((wanted & ~now) & code.look) {
          if (!params.empty()) params += ';';
          params += std::to_string(code.sgr);
        }
      }
    }
    out_ += "\x1b[" + params + "m";
    sgr_ = look;
  }

  static std::string cup(int row, int column) {
    if (row == 0 && column == 0) return "\x1b[H";
    std::string s = "\x1b[" + std::to_string(row + 1);
    if (column != 0) s += ";" + std::to_string(column + 1);
    return s + "H";
  }

  // A move along the current row from `from` to `to`; on the same row where the
  // cells between are already right in the current colour, rewriting them may be shorter.
  std::string horizontal(bool sameRow, int from, int to) const {
    if (to == from) return {};
    if (to < from) return to == 0 ? std::string("\r") : csi(from - to, 'D');
    std::string best = csi(to - from, 'C');
    if (sameRow && sgr_) {
      std::string rewrite;
      for (int c = from; c < to && rewrite.size() < best.size(); ++c) {
        const Cell& cell = next_->at(row_, c);
        if (cell.attr != *sgr_) return best;
        rewrite += pcToUtf8(cell.ch);
      }
      if (rewrite.size() < best.size()) best = rewrite;
    }
    return best;
  }

  const Screen* next_ = nullptr;
  Pen sgr_;
  bool monochrome_;
  std::string out_;
  int row_ = 0;
  int column_ = 0;
  bool known_ = false;
  bool pendingWrap_ = false;
};

const char* visibilityCode(bool visible) { return visible ? "\x1b[?25h" : "\x1b[?25l"; }
const char* shapeCode(CursorShape shape, CursorStyle style) {
  if (style == CursorStyle::LinuxConsole) {
    return shape == CursorShape::Block ? "\x1b[?6c" : "\x1b[?2c";
  }
  return shape == CursorShape::Block ? "\x1b[2 q" : "\x1b[4 q";
}

int clampRow(int row) { return std::clamp(row, 0, kLastRow); }
int clampColumn(int column) { return std::clamp(column, 0, kLastColumn); }

// Draws the cells of `next` that differ from `terminal`, row by row, with an erase
// to the end of the row where the rest of the row is blank in one attribute and
// more than a few of its cells change, and an erase below for blank bottom rows.
void drawChanges(Writer& w, const Screen& terminal, const Screen& next) {
  w.setTarget(next);
  // Rows at the bottom that are wholly blank in one attribute are erased together
  // when more than one of them changes (a cleared screen or window).
  auto rowBlankIn = [&](int r, std::uint8_t attr) {
    if (!w.canErase(attr)) return false;
    for (int c = 0; c < kColumns; ++c) {
      if (!isBlank(next.at(r, c).ch) || next.at(r, c).attr != attr) return false;
    }
    return true;
  };
  auto rowChanges = [&](int r) {
    for (int c = 0; c < kColumns; ++c) {
      if (!looksSame(terminal.at(r, c), next.at(r, c))) return true;
    }
    return false;
  };
  const std::uint8_t bottomAttr = next.at(kRows - 1, 0).attr;
  int below = kRows;
  while (below > 0 && rowBlankIn(below - 1, bottomAttr)) --below;
  int changedBelow = 0;
  for (int r = below; r < kRows; ++r) changedBelow += rowChanges(r);
  const int drawnRows = changedBelow > 1 ? below : kRows;

  for (int r = 0; r < drawnRows; ++r) {
    if (std::memcmp(&terminal.at(r, 0), &next.at(r, 0), kColumns * sizeof(Cell)) == 0) continue;
    int tail = kColumns;
    while (tail > 0 && isBlank(next.at(r, tail - 1).ch) && w.canErase(next.at(r, tail - 1).attr) &&
           (tail == kColumns || next.at(r, tail - 1).attr == next.at(r, tail).attr)) {
      --tail;
    }
    int firstInTail = -1, lastInTail = -1;
    for (int c = tail; c < kColumns; ++c) {
      if (!looksSame(terminal.at(r, c), next.at(r, c))) {
        if (firstInTail < 0) firstInTail = c;
        lastInTail = c;
      }
    }
    bool erase = firstInTail >= 0 &&
                 (lastInTail - firstInTail + 1 > 3 || (r == kLastRow && lastInTail == kLastColumn));
    int end = erase ? firstInTail : kColumns;
    for (int c = 0; c < end; ++c) {
      if (!looksSame(terminal.at(r, c), next.at(r, c))) w.writeCell(r, c);
    }
    if (erase) w.eraseToEnd(r, firstInTail);
  }
  if (drawnRows < kRows) w.eraseBelow(drawnRows);
}

// A row's cells as a number, equal for equal rows (0x00 and blank differ here,
// which only makes a scroll harder to find, never wrong).
std::uint64_t rowHash(const Cell* row) {
  static_assert(sizeof(Cell) == 2 && kColumns * sizeof(Cell) % 8 == 0);
  std::uint64_t h = 0;
  for (std::size_t i = 0; i < kColumns * sizeof(Cell); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(row) + i, 8);
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  return h;
}

// How far rows 1-24 of `next` stand above where `shown` has them, and about how
// many bytes that saves.
struct Scroll {
  int lines = 0;
  int gain = 0;
};

// A scroll that saves more than this is taken without drawing the plain update
// to compare (more than the scroll and a few moves and colours cost).
constexpr int kDecisiveGain = 64;

// Finds the scroll of rows 1-24 that leaves the most of `next` in place: for each
// distance, the rows that the scroll puts right count for, and the rows that are
// right already and that it would spoil count against, each row by about what
// drawing it costs. Cheap: one hash per row, and none when fewer than two rows
// changed (typing, a field redrawn).
Scroll findScroll(const Screen& shown, const Screen& next, std::uint8_t scrolledIn) {
  int changed = 0;
  for (int r = 0; r < kScrollRows; ++r)
    changed += std::memcmp(&shown.at(r, 0), &next.at(r, 0), kColumns * sizeof(Cell)) != 0;
  if (changed < 2) return {};
  std::array<std::uint64_t, kScrollRows> was{}, now{};
  for (int r = 0; r < kScrollRows; ++r) {
    was[r] = rowHash(&shown.at(r, 0));
    now[r] = rowHash(&next.at(r, 0));
  }
  std::array<int, kScrollRows> cost{};
  for (int r = 0; r < kScrollRows; ++r) {
    cost[r] = 3;  // a move or an erase
    for (int c = 0; c < kColumns; ++c) cost[r] += !isBlank(next.at(r, c).ch);
  }
  // The rows that come in at the bottom are blank in `scrolledIn`; they gain
  // nothing (blank rows are erased cheaply anyway), but rows that are right and
  // that a scroll blanks are lost.
  std::array<Cell, kColumns> blankRow;
  blankRow.fill(Cell{' ', scrolledIn});
  const std::uint64_t blank = rowHash(blankRow.data());
  Scroll best;
  for (int k = 1; k < kScrollRows; ++k) {
    int gain = 0;
    for (int r = 0; r < kScrollRows; ++r) {
      const bool rightNow = now[r] == was[r];
      if (r + k < kScrollRows) {
        const bool moved = now[r] == was[r + k];
        if (moved && !rightNow) gain += cost[r];
        if (rightNow && !moved) gain -= cost[r];
      } else if (rightNow && now[r] != blank) {
        gain -= cost[r];
      }
    }
    if (gain > best.gain) best = {k, gain};
  }
  return best;
}

// The update from `shown` to `next`, with rows 1-24 scrolled up by `scroll` lines
// when that is not 0. The rows that the scroll keeps are drawn after it, or with
// `drawFirst` before it, where they stand until it moves them (which saves a move
// when the new line is where the cursor is).
Rendered draw(const Screen& shown, Pen pen, const Screen& next, const Dialect& dialect, int scroll,
              bool drawFirst) {
  Writer w(pen, dialect.monochrome);
  bool cursorInRange = shown.cursorRow >= 0 && shown.cursorRow < kRows && shown.cursorColumn >= 0 &&
                       shown.cursorColumn < kColumns;
  if (cursorInRange) w.setCursor(shown.cursorRow, shown.cursorColumn);
  // Hide before drawing so that the cursor does not flicker across the screen.
  if (shown.cursorVisible && !next.cursorVisible) w.append(visibilityCode(false));
  if (scroll == 0) {
    drawChanges(w, shown, next);
  } else {
    const std::uint8_t blank = next.at(kScrollRows - 1, kLastColumn).attr;
    Screen before = shown;  // the terminal when the scroll happens
    if (drawFirst) {
      std::copy(next.cells.begin(), next.cells.begin() + (kScrollRows - scroll) * kColumns,
                before.cells.begin() + scroll * kColumns);
      drawChanges(w, shown, before);
    }
    w.scrollUp(scroll, blank);
    before.scrollUp(scroll, w.scrolledIn(blank));
    drawChanges(w, before, next);
  }
  w.moveTo(clampRow(next.cursorRow), clampColumn(next.cursorColumn));
  if (shown.cursorShape != next.cursorShape) w.append(shapeCode(next.cursorShape, dialect.cursor));
  if (!shown.cursorVisible && next.cursorVisible) w.append(visibilityCode(true));
  return {w.take(), w.pen()};
}

Rendered renderUpdate(const Screen& shown, Pen pen, const Screen& next, const Dialect& dialect) {
  const std::uint8_t scrolledIn =
      Writer(pen, dialect.monochrome).scrolledIn(next.at(kScrollRows - 1, kLastColumn).attr);
  const Scroll scroll = findScroll(shown, next, scrolledIn);
  if (scroll.lines == 0) return draw(shown, pen, next, dialect, 0, false);
  Rendered best = draw(shown, pen, next, dialect, scroll.lines, false);
  Rendered drawnFirst = draw(shown, pen, next, dialect, scroll.lines, true);
  if (drawnFirst.bytes.size() < best.bytes.size()) best = std::move(drawnFirst);
  // Where the scroll saves little, drawing the rows where they stand may be shorter.
  if (scroll.gain <= kDecisiveGain) {
    Rendered plain = draw(shown, pen, next, dialect, 0, false);
    if (plain.bytes.size() <= best.bytes.size()) best = std::move(plain);
  }
  return best;
}

std::string drawFull(const Screen& next, const Dialect& dialect) {
  // Clear in the attribute most blank cells have, so that few need drawing
  // (in monochrome the normal look: the only one an erase gives).
  std::array<int, 256> blanks{};
  for (const Cell& c : next.cells) {
    if (isBlank(c.ch)) ++blanks[c.attr];
  }
  std::uint8_t clearAttr = kNormalLook;
  for (int a = 0; a < 256 && !dialect.monochrome; ++a) {
    if (blanks[a] > blanks[clearAttr]) clearAttr = static_cast<std::uint8_t>(a);
  }
  Screen cleared;
  for (Cell& c : cleared.cells) c = Cell{' ', clearAttr};

  Writer w(clearAttr, dialect.monochrome);
  w.append(std::string(visibilityCode(false)) + "\x1b[" +
           (dialect.monochrome ? sgrForLook(clearAttr) : sgrForAttribute(clearAttr)) +
           "m\x1b[H\x1b[2J");
  w.setCursor(0, 0);
  drawChanges(w, cleared, next);
  w.moveTo(clampRow(next.cursorRow), clampColumn(next.cursorColumn));
  w.append(shapeCode(next.cursorShape, dialect.cursor));
  if (next.cursorVisible) w.append(visibilityCode(true));
  return w.take();
}

}  // namespace

std::string sgrForAttribute(std::uint8_t attr) {
  std::string s = "0;";
  if (blinkOf(attr)) s += "5;";
  return s + std::to_string(foregroundOf(attr)) + ";" + std::to_string(backgroundOf(attr));
}

CursorStyle cursorStyleFor(const char* term) {
  return term && std::strncmp(term, "linux", 5) == 0 ? CursorStyle::LinuxConsole
                                                     : CursorStyle::Decscusr;
}

const char* cursorShapeReset(CursorStyle style) {
  return style == CursorStyle::LinuxConsole ? "\x1b[?0c" : "\x1b[0 q";
}

std::string sgrForLook(std::uint8_t look) {
  std::string s = "0";
  for (const LookCode& code : kLookCodes) {
    if (looksOf(look) & code.look) s += ";" + std::to_string(code.sgr);
  }
  return s;
}

Cell monochromeCell(Cell cell, std::uint8_t looks) {
  const std::uint8_t attr = cell.attr;
  const int foreground = attr & 0x07, background = (attr >> 4) & 0x07;
  if ((attr & 0x77) == 0) return {' ', kNormalLook};  // black on black is not shown
  const bool reverse = (looks & kReverse) && background == 7 && foreground != 7;
  const bool underline = (looks & kUnderline) && background == 0 && foreground == 1;
  // A blank shows neither intensity nor blink.
  const bool blank = isBlank(cell.ch);
  const bool bold = (looks & kBold) && (attr & 0x08) && !blank;
  const bool blink = (looks & kBlink) && blinkOf(attr) && !blank;
  std::uint8_t look = reverse ? 0x70 : underline ? 0x01 : kNormalLook;
  if (bold) look |= 0x08;
  if (blink) look |= 0x80;
  return {cell.ch, look};
}

std::string render(const Screen& shown, const Screen& next, const Dialect& dialect) {
  return renderFrom(shown, std::nullopt, next, dialect).bytes;
}

Rendered renderFrom(const Screen& shown, Pen pen, const Screen& next, const Dialect& dialect) {
  if (!dialect.monochrome) return renderUpdate(shown, pen, next, dialect);
  return renderUpdate(monochromeView(shown, dialect.looks), pen,
                      monochromeView(next, dialect.looks), dialect);
}

std::string renderFull(const Screen& next, const Dialect& dialect) {
  if (!dialect.monochrome) return drawFull(next, dialect);
  return drawFull(monochromeView(next, dialect.looks), dialect);
}

}  // namespace vel::platform

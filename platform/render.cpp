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

constexpr int kLastRow = kRows - 1;
constexpr int kLastColumn = kColumns - 1;

bool isBlank(std::uint8_t ch) { return ch == ' ' || ch == 0x00; }

// Two cells look the same on a terminal: 0x00 is drawn as a blank like 0x20.
bool looksSame(const Cell& a, const Cell& b) {
  return a.attr == b.attr && (a.ch == b.ch || (isBlank(a.ch) && isBlank(b.ch)));
}

std::string csi(int n, char final) {
  return "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + final;
}

// Builds the output, keeping track of what the terminal's cursor and colours are.
class Writer {
 public:
  Writer(const Screen& next, std::optional<std::uint8_t> sgr) : next_(next), sgr_(sgr) {}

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

  // Writes next's cell at (row, column) and everything that needs.
  void writeCell(int row, int column) {
    moveTo(row, column);
    const Cell& cell = next_.at(row, column);
    setAttribute(cell.attr);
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
    setAttribute(next_.at(row, column).attr);
    out_ += "\x1b[K";
  }

  // Erases from the start of `row` to the end of the screen in next's attribute there.
  void eraseBelow(int row) {
    moveTo(row, 0);
    setAttribute(next_.at(row, 0).attr);
    out_ += "\x1b[J";
  }

  void append(const std::string& bytes) { out_ += bytes; }
  std::string take() { return std::move(out_); }

 private:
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
        const Cell& cell = next_.at(row_, c);
        if (cell.attr != *sgr_) return best;
        rewrite += pcToUtf8(cell.ch);
      }
      if (rewrite.size() < best.size()) best = rewrite;
    }
    return best;
  }

  const Screen& next_;
  std::optional<std::uint8_t> sgr_;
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
  // Rows at the bottom that are wholly blank in one attribute are erased together
  // when more than one of them changes (a cleared screen or window).
  auto rowBlankIn = [&](int r, std::uint8_t attr) {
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
    int tail = kColumns;
    while (tail > 0 && isBlank(next.at(r, tail - 1).ch) &&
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

std::string render(const Screen& shown, const Screen& next, CursorStyle style) {
  Writer w(next, std::nullopt);
  bool cursorInRange = shown.cursorRow >= 0 && shown.cursorRow < kRows && shown.cursorColumn >= 0 &&
                       shown.cursorColumn < kColumns;
  if (cursorInRange) w.setCursor(shown.cursorRow, shown.cursorColumn);
  // Hide before drawing so that the cursor does not flicker across the screen.
  if (shown.cursorVisible && !next.cursorVisible) w.append(visibilityCode(false));
  drawChanges(w, shown, next);
  w.moveTo(clampRow(next.cursorRow), clampColumn(next.cursorColumn));
  if (shown.cursorShape != next.cursorShape) w.append(shapeCode(next.cursorShape, style));
  if (!shown.cursorVisible && next.cursorVisible) w.append(visibilityCode(true));
  return w.take();
}

std::string renderFull(const Screen& next, CursorStyle style) {
  // Clear in the attribute most blank cells have, so that few need drawing.
  std::array<int, 256> blanks{};
  for (const Cell& c : next.cells) {
    if (isBlank(c.ch)) ++blanks[c.attr];
  }
  std::uint8_t clearAttr = 0x07;
  for (int a = 0; a < 256; ++a) {
    if (blanks[a] > blanks[clearAttr]) clearAttr = static_cast<std::uint8_t>(a);
  }
  Screen cleared;
  for (Cell& c : cleared.cells) c = Cell{' ', clearAttr};

  Writer w(next, clearAttr);
  w.append(std::string(visibilityCode(false)) + "\x1b[" + sgrForAttribute(clearAttr) +
           "m\x1b[H\x1b[2J");
  w.setCursor(0, 0);
  drawChanges(w, cleared, next);
  w.moveTo(clampRow(next.cursorRow), clampColumn(next.cursorColumn));
  w.append(shapeCode(next.cursorShape, style));
  if (next.cursorVisible) w.append(visibilityCode(true));
  return w.take();
}

}  // namespace vel::platform

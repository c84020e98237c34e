// The line input: prompt and the editing keys; the accepted line is split into
// its fields by splitFields.
#include <algorithm>
#include <vector>

#include "console/console.hpp"

namespace vel {

using platform::Key;
using platform::KeyCode;

namespace {

constexpr std::size_t kMaxLine = 255;

bool isRefusedControl(std::uint8_t ch) {
  switch (ch) {
    case 2:
    case 6:
    case 10:
    case 11:
    case 12:
    case 30:
    case 31:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The entry being typed: where it starts on the screen and on which row each
// of its lines stands (an entry longer than the row continues below; at the
// bottom the screen scrolls and the lines above move up with it).
struct Console::Entry {
  Console& c;
  std::vector<int> lineRows;  // screen row of each line of the entry; 0 once scrolled off
  int startColumn;
  std::string buffer;
  std::size_t cursor = 0;

  int offset(std::size_t i) const { return startColumn - 1 + static_cast<int>(i); }
  // Adds the line after the last one, scrolling rows 1-24 when the last line
  // stands on row 24 or 25 (row 25 itself never scrolls).
  void addLine() {
    int last = lineRows.back();
    if (last >= 1 && last < 24) {
      lineRows.push_back(last + 1);
      return;
    }
    c.scrollUp();
    for (int& r : lineRows)
      if (r >= 1 && r <= 24) --r;
    lineRows.push_back(24);
  }
  void moveTo(std::size_t i) {
    std::size_t line = static_cast<std::size_t>(offset(i) / c.width_);
    while (line >= lineRows.size()) addLine();
    c.row_ = std::max(lineRows[line], 1);
    c.column_ = offset(i) % c.width_ + 1;
  }
  // Rewrites the buffer from position i, then `blanks` spaces, and puts the
  // cursor back. A new line is started only for entry text or for the cursor
  // standing after a full last column, never for the blanks alone.
  void redrawFrom(std::size_t i, int blanks) {
    const std::size_t end = buffer.size() + static_cast<std::size_t>(blanks);
    for (std::size_t j = i; j < end; ++j) {
      std::size_t line = static_cast<std::size_t>(offset(j) / c.width_);
      if (line >= lineRows.size()) {
        if (j >= buffer.size()) break;
        addLine();
      }
      int row = lineRows[line];
      if (row < 1) continue;
      std::uint8_t ch = j < buffer.size() ? static_cast<std::uint8_t>(buffer[j]) : ' ';
      c.screen_.at(row - 1, offset(j) % c.width_) = platform::Cell{ch, c.attribute_};
    }
    moveTo(cursor);
  }
};

std::string Console::editLine() {
  Entry e{*this, {row_}, column_, {}, 0};
  auto refuse = [&] { tones({{1000, 1}, {500, 1}}); };
  auto insertChar = [&](char ch) {
    if (insertMode_) {
      if (e.buffer.size() >= kMaxLine) return refuse();
      e.buffer.insert(e.buffer.begin() + static_cast<long>(e.cursor), ch);
    } else if (e.cursor < e.buffer.size()) {
      e.buffer[e.cursor] = ch;
    } else {
      if (e.buffer.size() >= kMaxLine) return refuse();
      e.buffer.push_back(ch);
    }
    ++e.cursor;
    e.redrawFrom(e.cursor - 1, 0);
  };

  for (;;) {
    Key k;
    if (!softKeyText_.empty()) {
      k = Key::character(static_cast<std::uint8_t>(softKeyText_.front()));
      softKeyText_.erase(0, 1);
    } else {
      screen_.cursorVisible = true;
      screen_.cursorShape =
          insertMode_ ? platform::CursorShape::Block : platform::CursorShape::Underline;
      std::optional<Key> got;
      try {
        got = nextKey(true);
      } catch (...) {
        screen_.cursorVisible = false;
        throw;
      }
      screen_.cursorVisible = false;
      k = *got;
    }
    const bool plain = k.modifiers == 0;
    switch (k.code) {
      case KeyCode::Char:
        if (isRefusedControl(k.ch))
          refuse();
        else
          insertChar(static_cast<char>(k.ch));
        continue;
      case KeyCode::Tab: {
        int col = e.offset(e.cursor) % width_ + 1;
        do {
          insertChar(' ');
          ++col;
        } while ((col - 1) % 8 != 0 && e.buffer.size() < kMaxLine);
        continue;
      }
      case KeyCode::Enter:
        insertMode_ = false;
        e.cursor = e.buffer.size();
        e.moveTo(e.cursor);
        return e.buffer;
      case KeyCode::Backspace:
        if (e.cursor == 0) continue;
        --e.cursor;
        e.buffer.erase(e.cursor, 1);
        e.redrawFrom(e.cursor, 1);
        continue;
      case KeyCode::Del:
        if (!plain) break;
        if (e.cursor < e.buffer.size()) {
          e.buffer.erase(e.cursor, 1);
          e.redrawFrom(e.cursor, 1);
        }
        continue;
      case KeyCode::Left:
        if (!plain) break;
        insertMode_ = false;
        if (e.cursor > 0) --e.cursor;
        e.moveTo(e.cursor);
        continue;
      case KeyCode::Right:
        if (!plain) break;
        insertMode_ = false;
        if (e.cursor < e.buffer.size()) ++e.cursor;
        e.moveTo(e.cursor);
        continue;
      case KeyCode::Ins:
        if (!plain) break;
        insertMode_ = !insertMode_;
        continue;
      case KeyCode::End:
        if (k.modifiers == platform::kCtrl) {
          insertMode_ = false;
          int removed = static_cast<int>(e.buffer.size() - e.cursor);
          e.buffer.erase(e.cursor);
          e.redrawFrom(e.cursor, removed);
          continue;
        }
        if (!plain) break;
        insertMode_ = false;
        e.cursor = e.buffer.size();
        e.moveTo(e.cursor);
        continue;
      case KeyCode::Esc: {
        insertMode_ = false;
        int len = static_cast<int>(e.buffer.size());
        e.buffer.clear();
        e.cursor = 0;
        e.redrawFrom(0, len);
        continue;
      }
      case KeyCode::F1:
      case KeyCode::F2:
      case KeyCode::F3:
      case KeyCode::F4:
      case KeyCode::F5:
      case KeyCode::F6:
      case KeyCode::F7:
      case KeyCode::F8:
      case KeyCode::F9:
      case KeyCode::F10: {
        if (!plain) break;
        const std::string& soft =
            softKeys_[static_cast<int>(k.code) - static_cast<int>(KeyCode::F1)];
        if (soft.empty()) break;
        softKeyText_ = soft;
        continue;
      }
      default:
        break;
    }
    refuse();
  }
}

std::optional<std::vector<FieldValue>> Console::readAnswer(std::string_view prompt,
                                                           unsigned options,
                                                           const std::vector<FieldKind>& fields) {
  textRequest(Target::Screen, prompt, false);
  if (!(options & kNoQuestionMark)) putText("? ");
  std::string line = editLine();
  if (!(options & kStayOnLine)) newLine();
  std::vector<FieldValue> values;
  switch (splitFields(line, fields, values)) {
    case FieldSplit::Ok:
      return values;
    case FieldSplit::Overflow:
      putText("Overflow");
      newLine();
      [[fallthrough]];
    case FieldSplit::Redo:
      putText("?Redo from start");
      newLine();
      return std::nullopt;
  }
  return std::nullopt;
}

std::vector<FieldValue> Console::inputLine(std::string_view prompt, unsigned options,
                                           const std::vector<FieldKind>& fields, Where w) {
  return guarded(w, [&] {
    for (;;) {
      if (auto values = readAnswer(prompt, options, fields)) return *values;
    }
  });
}

// A skipped input (an error handler's "next") leaves the variable at its empty value.
static FieldValue firstField(std::vector<FieldValue> v) { return v.empty() ? FieldValue{} : v[0]; }

std::string Console::inputText(std::string_view prompt, unsigned options, Where w) {
  return firstField(inputLine(prompt, options, {FieldKind::Text}, w)).text;
}

Single Console::inputSingle(std::string_view prompt, unsigned options, Where w) {
  return firstField(inputLine(prompt, options, {FieldKind::Single}, w)).single;
}

Double Console::inputDouble(std::string_view prompt, unsigned options, Where w) {
  return firstField(inputLine(prompt, options, {FieldKind::Double}, w)).dbl;
}

std::int16_t Console::inputInteger(std::string_view prompt, unsigned options, Where w) {
  return firstField(inputLine(prompt, options, {FieldKind::Integer}, w)).integer;
}

}  // namespace vel

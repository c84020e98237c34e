#include "typewriter/typewriter.hpp"

#include <algorithm>

namespace vel::typewriter {

using platform::CursorShape;
using platform::kColumns;
using platform::Key;
using platform::KeyCode;
using platform::kRows;

namespace {

constexpr std::uint8_t kNormal = 0x07;
constexpr std::uint8_t kBright = 0x0F;
constexpr std::uint8_t kBlinking = 0x87;
constexpr std::uint8_t kDoubleLine = 0xCD;
constexpr std::uint8_t kDot = 0xFA;
constexpr std::uint8_t kTabMark = 0x1F;

constexpr int kFirstTypingRow = 2;
constexpr int kLastTypingRow = 22;
constexpr int kLastColumn = 79;
constexpr int kMarginBellColumn = 72;
constexpr int kLinesBeforeScrolling = 20;

const char* const kHelpText[] = {
    "Keystrel emulates a correcting, electric typewriter allowing you to",
    "quickly and easily write short memos, letters, and labels without",
    "the hassle of using a word processor.  In addition, you can easily",
    "control some of the special features of the Epson family of dot-matrix",
    "printers.",
};

// The key summary, rows 13 to 22: function key, its shifted form, and the
// editing keys in a third column.
const char* const kKeySummary[] = {
    "F1:tab set           S1:tab clear            Home,PgUp: clear screen only ",
    "F2:bold on           S2:bold off ",
    "F3:emphasized on     S3:emphasized off       End, PgDn: advance printer page ",
    "F4:double-strike on  S4:double-strike off ",
    "F5:compressed on     S5:compressed off       RETURN: print the line ",
    "F6:enlarged on       S6:enlarged off         Backspace,Left: correct ",
    "F7:superscript on    S7:super/subscript off  Right: space ",
    "F8:subscript on      S8:super/subscript off  Tab: to the next tab stop ",
    "F9:underline on      S9:underline off        Esc: end Keystrel ",
    "F10:help (this screen) ",
};

}  // namespace

Typewriter::Typewriter(platform::Devices& devices) : devices_(devices) {}

int Typewriter::run() {
  try {
    showIntroScreen();
    buildHelpScreen();
    if (!setUpTypingScreen()) {
      devices_.terminal.present(screen_);
      return 1;
    }
    runKeyLoop();
  } catch (const platform::EndOfInput&) {
    // No more keys can come: end as after Esc.
  }
  return endTypewriter();
}

void Typewriter::showIntroScreen() {
  clearScreen();
  writeCentred(1, "Keystrel", kBright);
  writeCentred(3, "An electronic typewriter", kNormal);
  writeCentred(4, "program for the IBM PC", kNormal);
  writeCentred(6, "Version 1.3", kNormal);
  writeCentred(24, "Hit any key", kBlinking);
  hideCursor();
  waitForKey();
  showNormalCursor();
}

void Typewriter::buildHelpScreen() {
  clearScreen();
  writeCentred(1, "Keystrel", kBright);
  for (int i = 0; i < 5; ++i) writeText(3 + i, 5, kHelpText[i]);
  writeCentred(11, "F1 means Function key 1, S1 means shift-Function key 1  ", kNormal);
  for (int i = 0; i < 10; ++i) writeText(13 + i, 0, kKeySummary[i]);
  writeCentred(24, "Hit any key to start typing", kBlinking);
  hideCursor();
  helpImage = screen_;
  waitForKey();
  showNormalCursor();
}

bool Typewriter::setUpTypingScreen() {
  clearScreen();
  printModes = initialPrintModes();
  if (!checkPrinterAtStart()) return false;

  fillRow(0, ' ');
  writeText(0, 0, "Keystrel  v1.3", kBright);
  writeText(0, 68, "Line: ");
  fillRow(1, kDoubleLine);
  for (int row = kFirstTypingRow; row <= kLastTypingRow; ++row) fillRow(row, kDot);
  fillRow(23, kDoubleLine);
  showStatusLine();

  typingRow = kFirstTypingRow;
  typingColumn = 0;
  lineLength = 0;
  printedLineNumber = 1;
  linesOnScreen = 0;
  marginBellRung = false;
  tabStops.fill(false);
  showLineNumber();
  putCursor(kFirstTypingRow, 0);
  screen_.cursorVisible = true;
  screen_.cursorShape = CursorShape::Block;
  return true;
}

void Typewriter::runKeyLoop() {
  for (;;) {
    ringMarginBell();
    setCursorShapeByCapsLock();
    std::optional<Key> key = pollKey();
    // Nothing else can change while no key is pressed, so the loop waits for
    // the next key instead of spinning.
    if (!key) key = waitForKey();
    if (actOnKey(*key) == Step::Leave) return;
  }
}

int Typewriter::endTypewriter() {
  clearScreen();
  putCursor(0, 0);
  showNormalCursor();
  devices_.terminal.present(screen_);
  return 0;
}

Typewriter::Step Typewriter::actOnKey(const Key& key) {
  const bool shifted = (key.modifiers & platform::kShift) != 0;
  // Ctrl-C ends the program as Esc does.
  if (key.code == KeyCode::Break) return Step::Leave;
  // Ctrl and Alt combinations are keys of their own, none of them in use.
  if (key.modifiers & (platform::kCtrl | platform::kAlt)) return Step::Continue;
  // A line the printer did not take waits for RETURN as it is: the printer may
  // hold its start already, so it must not change.
  if (printerNotReady && changesLine(key)) {
    refuseKey();
    return Step::Continue;
  }
  switch (key.code) {
    case KeyCode::Char:
      if (key.ch >= 0x20 && key.ch <= 0x7E) typeCharacter(key.ch);
      break;
    case KeyCode::Backspace:
    case KeyCode::Left:
      backspace();
      break;
    case KeyCode::Right:
      cursorRight();
      break;
    case KeyCode::Tab:
      if (!shifted) tab();  // Shift-Tab is not in use
      break;
    case KeyCode::F1:
      setTabStop(!shifted);
      break;
    case KeyCode::F2:
    case KeyCode::F3:
    case KeyCode::F4:
    case KeyCode::F5:
    case KeyCode::F6:
    case KeyCode::F7:
    case KeyCode::F8:
    case KeyCode::F9:
      modeKey(2 + static_cast<int>(key.code) - static_cast<int>(KeyCode::F2), shifted);
      break;
    case KeyCode::F10:
      if (!shifted) showHelp();
      break;
    case KeyCode::Enter:
      if (sendLine()) newLine();
      break;
    case KeyCode::Home:
    case KeyCode::PgUp:
      clearTypingArea();
      break;
    case KeyCode::End:
    case KeyCode::PgDn:
      advancePage();
      break;
    case KeyCode::Esc:
      return Step::Leave;
    default:
      break;  // any other key is ignored without a sound
  }
  return Step::Continue;
}

bool Typewriter::changesLine(const Key& key) {
  switch (key.code) {
    case KeyCode::Char:
      return key.ch >= 0x20 && key.ch <= 0x7E;
    case KeyCode::Backspace:
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::F2:
    case KeyCode::F3:
    case KeyCode::F4:
    case KeyCode::F5:
    case KeyCode::F6:
    case KeyCode::F7:
    case KeyCode::F8:
    case KeyCode::F9:
      return true;
    case KeyCode::Tab:
      return (key.modifiers & platform::kShift) == 0;
    default:
      return false;
  }
}

void Typewriter::typeCharacter(std::uint8_t ch) {
  if (!append(&ch, 1, ByteKind::Character)) return;
  // At the last column further characters keep coming and overwrite the cell.
  writeText(typingRow, typingColumn, std::string(1, static_cast<char>(ch)));
  if (typingColumn < kLastColumn) ++typingColumn;
  putCursorOnTypingPlace();
}

void Typewriter::backspace() {
  // Removes the last character or blank. Printer codes typed after it stay in
  // the line, so a mode stays as complete as the status line shows it.
  int last = lineLength - 1;
  while (last >= 0 && byteKinds[last] == ByteKind::PrinterCode) --last;
  if (last < 0) return;
  std::copy(lineBuffer.begin() + last + 1, lineBuffer.begin() + lineLength,
            lineBuffer.begin() + last);
  std::copy(byteKinds.begin() + last + 1, byteKinds.begin() + lineLength, byteKinds.begin() + last);
  --lineLength;
  lineBuffer[lineLength] = 0;
  byteKinds[lineLength] = ByteKind::Character;

  // Characters typed over the last cell are taken back one by one there,
  // showing what was in the cell before (a blank of cursor-right shows as a
  // dot); below that the cell gets its dot again.
  const int characters = characterCount();
  typingColumn = std::min(characters, kLastColumn);
  std::uint8_t shown = kDot;
  if (characters > kLastColumn) {
    for (int i = lineLength - 1; i >= 0; --i) {
      if (byteKinds[i] == ByteKind::Character) {
        shown = lineBuffer[i];
        break;
      }
      if (byteKinds[i] == ByteKind::Blank) break;
    }
  }
  writeText(typingRow, typingColumn, std::string(1, static_cast<char>(shown)));
  putCursorOnTypingPlace();
}

void Typewriter::cursorRight() {
  const std::uint8_t blank = ' ';
  if (!append(&blank, 1, ByteKind::Blank)) return;
  writeText(typingRow, typingColumn, std::string(1, static_cast<char>(kDot)));
  // At the last column the blank goes into the line and the cursor stays.
  if (typingColumn < kLastColumn) ++typingColumn;
  putCursorOnTypingPlace();
}

void Typewriter::tab() {
  if (typingColumn >= kLastColumn) {
    refuseKey();
    return;
  }
  int target = typingColumn + 1;
  while (target < kLastColumn && !tabStops[target]) ++target;
  const int blanks = target - typingColumn;
  if (lineLength + blanks > kLineBufferSize) {
    refuseKey();
    return;
  }
  for (; typingColumn < target; ++typingColumn) {
    const std::uint8_t blank = ' ';
    append(&blank, 1, ByteKind::Blank);
    writeText(typingRow, typingColumn, std::string(1, static_cast<char>(kDot)));
  }
  putCursorOnTypingPlace();
}

void Typewriter::setTabStop(bool set) {
  tabStops[typingColumn] = set;
  writeText(1, typingColumn, std::string(1, static_cast<char>(set ? kTabMark : kDoubleLine)));
  click();
  putCursorOnTypingPlace();
}

void Typewriter::newLine() {
  typingColumn = 0;
  lineLength = 0;
  ++printedLineNumber;
  showLineNumber();
  if (linesOnScreen >= kLinesBeforeScrolling) {
    for (int row = kFirstTypingRow; row < kLastTypingRow; ++row)
      for (int column = 0; column < kColumns; ++column)
        screen_.at(row, column) = screen_.at(row + 1, column);
    typingRow = kLastTypingRow;
    for (int column = 0; column < kColumns; ++column)
      screen_.at(kLastTypingRow, column) = {kDot, kNormal};
  } else {
    ++typingRow;
  }
  putCursor(typingRow, 0);
  ++linesOnScreen;
  marginBellRung = false;
}

void Typewriter::ringMarginBell() {
  if (typingColumn >= kMarginBellColumn && !marginBellRung) {
    marginBellRung = true;
    tone(2000, 10);
  }
}

void Typewriter::setCursorShapeByCapsLock() {
  // Caps Lock on: a full block; off: the smaller typing cursor. A terminal
  // offers block and underline, so the smaller one is the underline.
  screen_.cursorVisible = true;
  screen_.cursorShape = devices_.terminal.capsLock() ? CursorShape::Block : CursorShape::Underline;
}

void Typewriter::clearTypingArea() {
  if (printerNotReady) {
    // The line that could not be sent is dropped with the rest.
    printerNotReady = false;
    showStatusLine();
  }
  linesOnScreen = 0;
  typingColumn = 0;
  lineLength = 0;
  lineBuffer.fill(0);
  byteKinds.fill(ByteKind::Character);
  typingRow = kFirstTypingRow;
  showLineNumber();
  marginBellRung = false;
  hideCursor();
  for (int row = kFirstTypingRow; row <= kLastTypingRow; ++row) fillRow(row, kDot);
  putCursor(kFirstTypingRow, 0);
}

void Typewriter::showHelp() {
  hideCursor();
  savedScreen = screen_;
  screen_.cells = helpImage.cells;
  waitForKey();
  screen_ = savedScreen;
}

void Typewriter::showLineNumber() {
  hideCursor();
  blankToEndOfRow(0, 74);
  writeText(0, 74, std::to_string(printedLineNumber));
  putCursorOnTypingPlace();
}

// Screen writing.

void Typewriter::clearScreen() {
  screen_.cells.fill(platform::Cell{' ', kNormal});
  putCursor(0, 0);
}

void Typewriter::writeText(int row, int column, const std::string& text,
                           std::optional<std::uint8_t> attr) {
  for (char c : text) {
    if (column > kLastColumn) break;
    platform::Cell& cell = screen_.at(row, column++);
    cell.ch = static_cast<std::uint8_t>(c);
    if (attr) cell.attr = *attr;
  }
}

void Typewriter::writeCentred(int row, const std::string& text, std::uint8_t attr) {
  writeText(row, (kColumns - static_cast<int>(text.size())) / 2, text, attr);
}

void Typewriter::fillRow(int row, std::uint8_t ch) {
  for (int column = 0; column < kColumns; ++column) screen_.at(row, column).ch = ch;
}

void Typewriter::blankToEndOfRow(int row, int column) {
  for (; column < kColumns; ++column) screen_.at(row, column) = {' ', kNormal};
}

void Typewriter::putCursor(int row, int column) {
  screen_.cursorRow = row;
  screen_.cursorColumn = column;
}

void Typewriter::putCursorOnTypingPlace() { putCursor(typingRow, typingColumn); }

void Typewriter::hideCursor() { screen_.cursorVisible = false; }

void Typewriter::showNormalCursor() {
  screen_.cursorVisible = true;
  screen_.cursorShape = CursorShape::Underline;
}

// Sound and keys.

void Typewriter::tone([[maybe_unused]] int frequency, int duration) {
  // The terminal has one bell sound; the frequency only tells the tones apart
  // in the program.
  devices_.terminal.present(screen_);
  devices_.terminal.bell();
  devices_.clock.wait(duration * kToneUnitSteps);
}

void Typewriter::click() { tone(5000, 3); }

void Typewriter::refuseKey() { devices_.terminal.bell(); }

std::optional<Key> Typewriter::pollKey() {
  devices_.terminal.present(screen_);
  return devices_.terminal.readKey(false);
}

Key Typewriter::waitForKey() {
  devices_.terminal.present(screen_);
  return *devices_.terminal.readKey(true);
}

// The line buffer.

int Typewriter::characterCount() const {
  return static_cast<int>(lineLength - std::count(byteKinds.begin(), byteKinds.begin() + lineLength,
                                                  ByteKind::PrinterCode));
}

bool Typewriter::append(const std::uint8_t* bytes, int count, ByteKind kind) {
  if (lineLength + count > kLineBufferSize) {
    refuseKey();
    return false;
  }
  for (int i = 0; i < count; ++i) {
    lineBuffer[lineLength] = bytes[i];
    byteKinds[lineLength] = kind;
    ++lineLength;
  }
  return true;
}

int runKeystrel(platform::Devices& devices) {
  Typewriter typewriter(devices);
  return typewriter.run();
}

}  // namespace vel::typewriter

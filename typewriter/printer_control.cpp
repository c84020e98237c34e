// Everything Keystrel sends to the printer: the start-up check and form feed,
// the mode keys with their Epson codes, the mode status line, the typed line
// and the page advance.
#include <string>
#include <string_view>
#include <vector>

#include "typewriter/typewriter.hpp"

namespace vel::typewriter {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::string_view kFormFeed = "\f";
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kStatusRow = 24;
constexpr int kStatusNamesColumn = 14;
// In place of the mode names while a line could not be sent.
const char* const kNotReadyText = "PRINTER NOT READY - RETURN TO RESEND";

enum Entry {
  kEmphasized = 1,
  kDoubleStrike,
  kCompressed,
  kEnlarged,
  kSuperscript,
  kSubscript,
  kUnderlined
};

const char* const kModeTexts[8] = {
    "",           "EMPHASIZED  ",  "DOUBLE-STRIKE  ", "COMPRESSED  ",
    "ENLARGED  ", "SUPERSCRIPT  ", "SUBSCRIPT  ",     "UNDERLINED  ",
};
// Used when the full names of the modes switched on do not fit on the row;
// all seven together take 58 columns.
const char* const kShortModeTexts[8] = {
    "", "EMPH  ", "DBL-STRIKE  ", "COMPR  ", "ENLARGED  ", "SUPER  ", "SUB  ", "UNDERLINE  ",
};

// What one mode key does: the Epson code it puts into the line and the table
// entries it switches on or off.
struct ModeKeyAction {
  std::vector<std::uint8_t> code;
  std::vector<int> entries;
  bool switchesOn;
};

// Indexed by function key 2 to 9; [0] plain, [1] shifted.
const ModeKeyAction kModeKeys[10][2] = {
    {},
    {},
    {{{kEsc, 'E', kEsc, 'G'}, {kEmphasized, kDoubleStrike}, true},  // bold: ESC E, ESC G
     {{kEsc, 'F', kEsc, 'H'}, {kEmphasized, kDoubleStrike}, false}},
    {{{kEsc, 'E'}, {kEmphasized}, true}, {{kEsc, 'F'}, {kEmphasized}, false}},
    {{{kEsc, 'G'}, {kDoubleStrike}, true}, {{kEsc, 'H'}, {kDoubleStrike}, false}},
    {{{0x0F}, {kCompressed}, true}, {{0x12}, {kCompressed}, false}},  // SI, DC2
    {{{0x0E}, {kEnlarged}, true}, {{0x14}, {kEnlarged}, false}},      // SO, DC4
    // ESC T ends superscript and subscript alike.
    {{{kEsc, 'S', 0x00}, {kSuperscript}, true}, {{kEsc, 'T'}, {kSuperscript, kSubscript}, false}},
    {{{kEsc, 'S', 0x01}, {kSubscript}, true}, {{kEsc, 'T'}, {kSuperscript, kSubscript}, false}},
    {{{kEsc, '-', 0x01}, {kUnderlined}, true}, {{kEsc, '-', 0x00}, {kUnderlined}, false}},
};

std::string joinedNames(const PrintModeTable& modes, const char* const* texts) {
  std::string joined;
  for (int entry = 1; entry < 8; ++entry)
    if (modes[entry].on) joined += texts[entry];
  return joined;
}

std::string withoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

PrintModeTable initialPrintModes() {
  PrintModeTable modes;
  for (int entry = 0; entry < 8; ++entry) modes[entry] = {false, kModeTexts[entry]};
  return modes;
}

std::string modeNamesText(const PrintModeTable& modes) {
  std::string full;
  for (int entry = 1; entry < 8; ++entry)
    if (modes[entry].on) full += modes[entry].text;
  // The blanks after the last name need no room.
  if (withoutTrailingBlanks(full).size() <= static_cast<std::size_t>(kStatusNameColumns))
    return full;
  return joinedNames(modes, kShortModeTexts);
}

bool Typewriter::checkPrinterAtStart() {
  if (devices_.printer.status() != platform::PrinterStatus::Ready) {
    putCursor(5, 0);
    devices_.terminal.bell();
    const std::string message = "PRINTER PROBLEM!!   Keystrel aborted.";
    writeText(5, 0, message);
    putCursor(5, static_cast<int>(message.size()));
    return false;
  }
  devices_.printer.print(kFormFeed);
  // What is typed from here on is a print job from the top of a form.
  devices_.printer.markForm(platform::FormEvent::PaperLinedUp);
  return true;
}

void Typewriter::modeKey(int functionNumber, bool shifted) {
  const ModeKeyAction& action = kModeKeys[functionNumber][shifted ? 1 : 0];
  // A code that does not fit in the line is refused whole, and the modes stay
  // as they are, so the status line keeps telling what the printer will get.
  if (!append(action.code.data(), static_cast<int>(action.code.size()), ByteKind::PrinterCode))
    return;
  click();
  for (int entry : action.entries) printModes[entry].on = action.switchesOn;
  showStatusLine();
}

void Typewriter::showStatusLine() {
  hideCursor();
  writeText(kStatusRow, 0, "F10 = help.  ");
  blankToEndOfRow(kStatusRow, kStatusNamesColumn);
  writeText(kStatusRow, kStatusNamesColumn,
            printerNotReady ? kNotReadyText : modeNamesText(printModes));
  putCursorOnTypingPlace();
}

bool Typewriter::sendLine() {
  std::string request(lineBuffer.begin(), lineBuffer.begin() + lineLength);
  request += kLineEnd;
  if (devices_.printer.print(request) != platform::PrinterStatus::Ready) {
    // The line stays in the buffer and on the screen; RETURN sends it again,
    // and the printer does not get again what it already took of it.
    printerNotReady = true;
    showStatusLine();
    devices_.terminal.present(screen_);
    devices_.terminal.bell();
    return false;
  }
  lineBuffer.fill(0);
  byteKinds.fill(ByteKind::Character);
  if (printerNotReady) {
    printerNotReady = false;
    showStatusLine();
  }
  return true;
}

void Typewriter::advancePage() {
  devices_.printer.print(kFormFeed);
  printedLineNumber = 1;
  clearTypingArea();
}

}  // namespace vel::typewriter

// Keystrel, the typewriter utility: the PC and an Epson-family dot-matrix
// printer used as an electronic typewriter. One typed line at a time goes to
// the printer on RETURN; function keys switch printer modes.
//
// Limits of the typed line and the screen:
// - The line holds 100 bytes. A key whose bytes do not all fit (a character,
//   the blank of cursor-right, the blanks of a Tab, a mode key's code) is
//   refused whole with the bell; nothing changes, and a refused mode key
//   leaves the mode flags and the status line as they were.
// - Backspace (and cursor-left) takes back the last character or blank, never
//   a printer code: codes typed after it stay whole in the line, so the
//   printer still gets every mode the status line shows.
// - At column 79 characters keep coming and each is shown in the last cell;
//   cursor-right there adds its blank and stays in column 79, and Tab is
//   refused with the bell. Backspace takes the characters typed over the last
//   cell back one by one, showing the one typed before it.
// - When the full names of the modes switched on need more than the 66
//   columns of the status line, all of them are shown in short forms
//   (EMPH, DBL-STRIKE, COMPR, ENLARGED, SUPER, SUB, UNDERLINE), which always fit.
// - A line the printer does not take (FIFO reader gone, disk full) is kept:
//   the bell rings, the status line shows "PRINTER NOT READY - RETURN TO
//   RESEND" instead of the mode names, and RETURN sends the line again once
//   the printer works, without what the printer already took of it. Keys
//   that would change the kept line (characters, Backspace, the cursor keys,
//   Tab, mode keys) are refused with the bell meanwhile, since the printer
//   may hold its start already; Home, PgUp, End and PgDn drop it as they drop
//   any unsent line, and the other keys act as usual.
// - Ctrl-C ends the program as Esc does; other Ctrl and Alt combinations and
//   Shift-Tab are ignored.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/devices.hpp"

namespace vel::typewriter {

// Bytes one typed line can hold: characters, blanks and printer codes.
inline constexpr int kLineBufferSize = 100;
// Columns of the status line that the mode names may use (14 to 79).
inline constexpr int kStatusNameColumns = 66;
// Steps of one tone duration unit (about 10 ms on the PC): 40 steps of the
// common wait scale, so a click of 3 units holds 30 ms and the margin bell of
// 10 units 100 ms at the default step.
inline constexpr long kToneUnitSteps = 40;

// One entry of the printer-mode table: whether the user switched the mode on,
// and the name shown for it on the status line.
struct PrintMode {
  bool on = false;
  std::string text;
};
using PrintModeTable = std::array<PrintMode, 8>;

// The mode table as it is at start: every flag off, entries 1 to 7 named.
PrintModeTable initialPrintModes();

// The mode names written from column 14 of the status line: the full names
// when they fit in 66 columns, else the short names (which always fit).
std::string modeNamesText(const PrintModeTable& modes);

// One run of the typewriter on the given devices. Not copyable: it holds the
// screen and the line being typed.
class Typewriter {
 public:
  explicit Typewriter(platform::Devices& devices);
  Typewriter(const Typewriter&) = delete;
  Typewriter& operator=(const Typewriter&) = delete;

  // The whole program: intro, help, typing screen, key loop, end. Returns the
  // exit code: 0 after Esc (or the end of keyboard input), 1 when the printer
  // is not ready at start.
  int run();

  // The title screen; waits for a key.
  void showIntroScreen();
  // Draws the help screen, keeps it as `helpImage`, waits for a key.
  void buildHelpScreen();
  // Checks the printer and draws the typing screen; false (with the printer
  // message on screen) when the printer is not ready.
  bool setUpTypingScreen();
  // Acts on keys until Esc.
  void runKeyLoop();
  // Clears the screen and restores the normal cursor; returns exit code 0.
  int endTypewriter();

  // Empties the typing area; the line number, modes and tab stops stay.
  void clearTypingArea();
  // Shows the help image until a key is pressed, then the screen as it was.
  void showHelp();
  // Writes `printedLineNumber` after "Line: " on row 0.
  void showLineNumber();

  // Not ready (status time-out, I/O error or out of paper): the bell, the
  // message on row 5, false. Ready: sends the start-up form feed, true.
  bool checkPrinterAtStart();
  // Writes the help hint and the names of the modes switched on on row 24.
  void showStatusLine();
  // Sends the typed line and CR LF as one request; the buffer is emptied. When
  // the printer does not take it: the bell, the not-ready text on the status
  // line, the line kept for RETURN to send again, and false.
  bool sendLine();
  // Sends a form feed, drops the unsent line, restarts the line count and
  // clears the typing area.
  void advancePage();

 private:
  enum class Step { Continue, Leave };

  Step actOnKey(const platform::Key& key);
  // Whether the key would add to the line or take from it.
  static bool changesLine(const platform::Key& key);
  void typeCharacter(std::uint8_t ch);
  void backspace();
  void cursorRight();
  void tab();
  void setTabStop(bool set);
  // F2..F9 (shifted when `shifted`): append the code, click, update the table.
  void modeKey(int functionNumber, bool shifted);
  void newLine();
  void ringMarginBell();
  void setCursorShapeByCapsLock();

  // Screen writing: every write is clipped to its row.
  void clearScreen();
  void writeText(int row, int column, const std::string& text,
                 std::optional<std::uint8_t> attr = {});
  void writeCentred(int row, const std::string& text, std::uint8_t attr);
  void fillRow(int row, std::uint8_t ch);
  void blankToEndOfRow(int row, int column);
  void putCursor(int row, int column);
  void putCursorOnTypingPlace();
  void hideCursor();
  void showNormalCursor();

  // A tone: the screen is shown, the bell rings, and the program waits for
  // `duration` units. Refusing a key rings the bell without a wait.
  void tone(int frequency, int duration);
  void click();
  void refuseKey();
  std::optional<platform::Key> pollKey();
  platform::Key waitForKey();

  // Characters and blanks in `lineBuffer` (printer codes take no column).
  int characterCount() const;
  // What a held byte is, and so what Backspace shows when it takes back the
  // byte after it over the last cell.
  enum class ByteKind : std::uint8_t { Character, Blank, PrinterCode };
  // Appends whole or not at all: a key whose bytes do not fit is refused with
  // the bell and false.
  bool append(const std::uint8_t* bytes, int count, ByteKind kind);

  platform::Devices& devices_;
  platform::Screen screen_;

  std::array<std::uint8_t, kLineBufferSize> lineBuffer{};
  // The kind of each held byte: a typed character, a blank of Tab or
  // cursor-right (shown as a dot), or part of a printer code.
  std::array<ByteKind, kLineBufferSize> byteKinds{};
  int lineLength = 0;
  int typingRow = 2;
  int typingColumn = 0;
  std::array<bool, 101> tabStops{};
  int printedLineNumber = 1;
  int linesOnScreen = 0;
  bool marginBellRung = false;
  platform::Screen helpImage;
  platform::Screen savedScreen;
  PrintModeTable printModes = initialPrintModes();
  // The last line sent failed: the status line says so until a line gets
  // through or the unsent line is dropped (Home, PgUp, End, PgDn).
  bool printerNotReady = false;
};

// Runs Keystrel on the given devices and returns its exit code.
int runKeystrel(platform::Devices& devices);

}  // namespace vel::typewriter

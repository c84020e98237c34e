// The console the loan programs are written against: the 80 x 25 PC text screen
// with attributes, print requests to the screen or the printer, the line input
// through which every answer is typed, key waits, function-key traps, pauses,
// and the run-error mechanism. Every public operation is a statement: pending
// key traps run before it, and it is the unit an error handler retries or skips.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "console/answer_fields.hpp"
#include "console/numbers.hpp"
#include "console/printer_channel.hpp"
#include "console/run_error.hpp"
#include "platform/devices.hpp"

namespace vel {

using Where = std::source_location;

enum class Target : std::uint8_t { Screen, Printer };
enum class Separator : std::uint8_t { Semicolon, Comma, End };

// `tabTo` (n) inside a print request.
struct TabTo {
  int column;
};

// One item of a print request and the separator after it.
struct PrintItem {
  using Value = std::variant<std::string, std::int16_t, Single, Double, TabTo>;
  Value value;
  Separator separator = Separator::Semicolon;

  PrintItem(std::string text, Separator sep = Separator::Semicolon)
      : value(std::move(text)), separator(sep) {}
  PrintItem(const char* text, Separator sep = Separator::Semicolon)
      : value(std::string(text)), separator(sep) {}
  PrintItem(std::int16_t n, Separator sep = Separator::Semicolon) : value(n), separator(sep) {}
  PrintItem(Single n, Separator sep = Separator::Semicolon) : value(n), separator(sep) {}
  PrintItem(Double n, Separator sep = Separator::Semicolon) : value(n), separator(sep) {}
  PrintItem(TabTo t, Separator sep = Separator::Semicolon) : value(t), separator(sep) {}
};

// A text at a fixed place of the screen; screens are given as tables of these.
struct PlacedText {
  int row;
  int column;
  const char* text;
};

// Options of the line input.
enum InputOption : unsigned {
  kQuestionMark = 0,
  kNoQuestionMark = 1,  // no "? " after the prompt
  kStayOnLine = 2,      // no new line after RETURN
};

enum class TrapState : std::uint8_t { Off, On, Stopped };

// Where a program goes on after its error handler.
struct Resume {
  enum class Kind : std::uint8_t { None, Retry, Next, Place };
  Kind kind = Kind::None;  // None: the handler ended without choosing (error 19)
  int place = 0;
  static Resume retry() { return {Kind::Retry, 0}; }
  static Resume next() { return {Kind::Next, 0}; }
  static Resume at(int place) { return {Kind::Place, place}; }
};

// Thrown to unwind to the program's main loop, which continues at `place`.
struct Restart {
  int place;
};

// Thrown when the program ends (endProgram, an untrapped error, CTRL-BREAK, end of input).
struct ProgramEnded {
  int exitCode;
};

class Console;
class FileChannels;
class UsingTemplate;
using ErrorHandler = std::function<Resume(Console&)>;
using TrapHandler = std::function<void(Console&)>;

class Console {
 public:
  explicit Console(platform::Devices devices);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // --- Screen -------------------------------------------------------------

  // Moves the cursor (1-based; an omitted value keeps the current one). Error 5
  // outside the screen, row 25 only while the key line is hidden.
  void locate(std::optional<int> row, std::optional<int> column, Where w = Where::current());
  // Sets the attribute from foreground 0-31 and background 0-15 (error 5 outside).
  void setColor(std::optional<int> foreground, std::optional<int> background,
                Where w = Where::current());
  void clearScreen(Where w = Where::current());
  void setKeyLine(bool shown, Where w = Where::current());
  // Stores the first 15 characters of `text` for key Fn (n 1-10, error 5 outside).
  void setSoftKey(int n, std::string_view text, Where w = Where::current());
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  int width() const { return width_; }
  std::uint8_t attribute() const { return attribute_; }
  // 800 Hz for 4 ticks; the program continues while it sounds.
  void beep(Where w = Where::current());
  // Sounds a tone (frequency 37-32767, ticks 0 to below 65536; error 5 outside).
  void playTone(int frequency, double ticks, Where w = Where::current());

  // --- Print requests -----------------------------------------------------

  // Prints the items to the screen or the printer; a request whose last item
  // has Separator::End finishes with a new line. With a template in force the
  // items are formatted through it (errors 5 and 13 from the template).
  void printItems(Target target, const std::vector<PrintItem>& items, Where w = Where::current());
  void printUsing(Target target, std::string_view templ, const std::vector<PrintItem>& items,
                  bool endLine, Where w = Where::current());
  // One text and a new line, a request of a single plain item ended by
  // Separator::End (errors 24, 25, 27 from the printer).
  void printLine(Target target, std::string_view text, Where w = Where::current());
  // A line formatted through a template beforehand (formatRow and the like),
  // written and ended as printUsing writes and ends its text.
  void printFormattedLine(Target target, std::string_view text, Where w = Where::current());
  // Shorthands: text and a new line; text with the cursor left after it.
  void print(std::string_view text, Where w = Where::current());
  void write(std::string_view text, Where w = Where::current());
  // locate (row, column) then write (text): the programs' most common pair.
  void writeAt(int row, int column, std::string_view text, Where w = Where::current());
  // writeAt for each text of a table, in order.
  void writeAt(std::span<const PlacedText> texts, Where w = Where::current());

  // --- Printer channel ----------------------------------------------------

  // Characters per printed line before an automatic line end (255: none).
  void setPrinterWidth(std::string_view device, int width, Where w = Where::current());
  int printerWidth() const { return printer_.width(); }
  int printerColumn() const { return printer_.column(); }
  // Notes on a printer file's forms log that a print job begins here at the
  // top of a form (the paper lined up), or goes on on a new sheet. Prints
  // nothing, raises nothing and is no statement of the program.
  void markPrinterForm(platform::FormEvent event) { printer_.markForm(event); }

  // --- Keyboard -----------------------------------------------------------

  // Empty text when no key is waiting; a character; or character 0 and a scan code.
  std::string pollKey(Where w = Where::current());
  // Waits (cursor hidden) until a key arrives and returns it as pollKey would.
  std::string waitKey(Where w = Where::current());
  // Reads one typed line and converts it into the fields.
  std::vector<FieldValue> inputLine(std::string_view prompt, unsigned options,
                                    const std::vector<FieldKind>& fields,
                                    Where w = Where::current());
  std::string inputText(std::string_view prompt, unsigned options, Where w = Where::current());
  Single inputSingle(std::string_view prompt, unsigned options, Where w = Where::current());
  Double inputDouble(std::string_view prompt, unsigned options, Where w = Where::current());
  std::int16_t inputInteger(std::string_view prompt, unsigned options, Where w = Where::current());

  // --- Key traps (1-10 = F1-F10, 11 up, 12 left, 13 right, 14 down) ---------

  void onKeyTrap(int n, TrapHandler handler, Where w = Where::current());
  // n 0 = all traps; state on, off or stopped. Error 5 outside 0-14.
  void setKeyTrap(int n, TrapState state, Where w = Where::current());

  // --- Time ---------------------------------------------------------------

  // An empty loop of `steps` steps; traps pressed meanwhile act at once.
  void pause(long steps, Where w = Where::current());

  // --- Errors, program end, hand-off --------------------------------------

  // Installs the program's error handler (an empty function: none). Setting none
  // while the handler runs reports the pending error.
  void setErrorHandler(ErrorHandler handler, Where w = Where::current());
  int errorNumber() const { return errorNumber_; }
  // The trapped error by its name, for handlers that decide by code.
  ErrorCode errorCode() const { return static_cast<ErrorCode>(errorNumber_); }
  bool inErrorHandler() const { return inErrorHandler_; }
  // Leaves a running error handler for a place (error 20 when none is running).
  [[noreturn]] void resumeAt(int place, Where w = Where::current());
  // Unwinds to the program's main loop at `place` (trap handlers use it).
  [[noreturn]] void restartAt(int place);

  // Runs `body` as one statement: a run error in it goes to the error handler,
  // which may retry it, skip it or restart elsewhere.
  void statement(const std::function<void()>& body, Where w = Where::current());

  // Ends the program and returns to the operating system.
  [[noreturn]] void endProgram(Where w = Where::current());
  // Ends this program and starts the sibling program file `name`; errors 52 and 53.
  // The screen it leaves stays 4000 counted steps before the next program starts.
  void handOff(std::string_view name, Where w = Where::current());

  // Runs a program: `body` (place) runs from place 0 and again from every place
  // a handler restarts at; returns the exit code.
  int run(const std::function<void(int place)>& body);

  // --- For the layers above and for tests -----------------------------------

  const platform::Screen& screen() const { return screen_; }
  platform::Devices& devices() { return dev_; }
  // The file channels of this run (console/record_files.hpp); the program end
  // and the hand-off close them all.
  FileChannels& fileChannels() { return *files_; }
  // Shows the screen on the terminal now.
  void present();
  // The line of the statement that is running (for error reports).
  unsigned currentLine() const { return line_; }

  // Writes text at the cursor by the character-write rules (no statement boundary).
  void putText(std::string_view text);
  void newLine();

 private:
  struct Trap {
    TrapHandler handler;
    TrapState state = TrapState::Off;
    bool pending = false;
  };
  class Output;

  void boundary(const Where& w);
  template <class F>
  auto guarded(const Where& w, F&& body) -> decltype(body());
  [[noreturn]] void reportAndEnd(int number, unsigned line);
  // Hands a run error raised at `line` to the program's handler and returns its
  // choice; with no handler in force, or inside the handler, ends the program.
  Resume handleError(int number, unsigned line);
  void takeKey(const platform::Key& key);
  void drainKeys();
  // Waits for one key; throws EndOfInput when input has ended.
  void readKeyWaiting();
  std::optional<platform::Key> nextKey(bool wait);
  void runPendingTraps();
  void maybePresent();
  [[noreturn]] void breakProgram();

  void putChar(std::uint8_t ch);
  void scrollUp();
  void blankRow(int row);
  void drawKeyLine();
  void syncCursor();
  // One print request: `format(Output&)` writes it, to the printer as a whole.
  template <class Format>
  void printRequest(Target target, Format&& format);
  void printText(Output& out, std::string_view text);
  // A request of one plain text, with or without the line end.
  void textRequest(Target target, std::string_view text, bool endLine);
  void formatItems(Output& out, const std::vector<PrintItem>& items, bool endLine);
  void formatUsing(Output& out, std::string_view templ, const std::vector<PrintItem>& items,
                   bool endLine);
  // The template of that text, scanned once and kept.
  const UsingTemplate& scannedTemplate(std::string_view text);
  // The printer channel's flush with the error handler's state.
  void flushPrinter(PrinterFlush how) { printer_.flush(how, inErrorHandler_); }

  struct Entry;
  std::optional<std::vector<FieldValue>> readAnswer(std::string_view prompt, unsigned options,
                                                    const std::vector<FieldKind>& fields);
  std::string editLine();
  void tones(std::initializer_list<std::pair<int, double>> notes);

  platform::Devices dev_;
  std::unique_ptr<FileChannels> files_;
  platform::Screen screen_;
  int width_ = 80;
  int row_ = 1;
  int column_ = 1;
  std::uint8_t attribute_ = 0x07;
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
  bool keyLineShown_ = false;
  std::array<std::string, 10> softKeys_;
  std::array<Trap, 15> traps_;  // index 1-14
  bool trapPending_ = false;    // some trap may have a key pending
  bool insertMode_ = false;
  std::deque<platform::Key> typeAhead_;
  bool inputEnded_ = false;  // the keyboard's input has ended (keys may still be queued)
  std::string softKeyText_;  // the rest of a soft key being typed

  PrinterChannel printer_;
  struct TemplateEntry {
    const char* data;  // where the text lay when it was scanned
    std::string text;
    std::unique_ptr<UsingTemplate> scanned;
  };
  static constexpr std::size_t kTemplatesKept = 16;
  std::vector<TemplateEntry> templates_;
  std::string usingText_;  // a templated request's text, kept for its capacity

  ErrorHandler errorHandler_;
  bool inErrorHandler_ = false;
  int errorNumber_ = 0;
  unsigned errorLine_ = 0;
  unsigned line_ = 0;
  int statementDepth_ = 0;
  std::int64_t lastPresent_ = 0;
};

// A console operation as one statement: the step boundary first, then the
// operation; a run error goes to the handler, which retries it, skips it (the
// result is then empty) or restarts the program elsewhere.
template <class F>
inline auto Console::guarded(const Where& w, F&& body) -> decltype(body()) {
  using R = decltype(body());
  for (;;) {
    line_ = w.line();
    try {
      boundary(w);
      return body();
    } catch (const RunError& e) {
      const Resume r = handleError(e.number(), w.line());
      switch (r.kind) {
        case Resume::Kind::Retry:
          continue;
        case Resume::Kind::Next:
          if constexpr (std::is_void_v<R>)
            return;
          else
            return R{};
        case Resume::Kind::Place:
          throw Restart{r.place};
        case Resume::Kind::None:
          reportAndEnd(static_cast<int>(ErrorCode::NoResume), w.line());
      }
    }
  }
}

}  // namespace vel

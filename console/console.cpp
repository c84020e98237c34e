#include "console/console.hpp"

#include <algorithm>
#include <cerrno>
#include <type_traits>

#include "console/files.hpp"
#include "console/pc_keys.hpp"
#include "console/record_files.hpp"
#include "console/templates.hpp"

namespace vel {

using platform::Key;
using platform::KeyCode;

namespace {

constexpr int kScrollBottom = 24;  // rows 1-24 scroll; row 25 stays
constexpr long kPauseChunk = 100;  // steps between trap checks during a pause
constexpr std::int64_t kPresentEveryMicros = 10000;
// How long the screen a hand-off leaves stays before the next program draws:
// about what a PC took to load a program (1 s at the default step).
constexpr long kHandOffHoldSteps = 4000;

// A number item as a plain print shows it: its plain form and a blank.
std::string plainNumberItem(const PrintItem::Value& v) {
  if (auto i = std::get_if<std::int16_t>(&v)) return plainNumberText(*i) + " ";
  if (auto f = std::get_if<Single>(&v)) return plainNumberText(*f) + " ";
  return plainNumberText(std::get<Double>(v)) + " ";
}

}  // namespace

Console::Console(platform::Devices devices)
    : dev_(devices), files_(std::make_unique<FileChannels>(dev_.drives)), printer_(dev_.printer) {
  for (auto& c : screen_.cells) c = platform::Cell{' ', 0x07};
  syncCursor();
}

Console::~Console() = default;

// --- Statements -------------------------------------------------------------

void Console::statement(const std::function<void()>& body, Where w) { guarded(w, body); }

void Console::boundary(const Where&) {
  drainKeys();
  runPendingTraps();
  maybePresent();
}

void Console::reportAndEnd(int number, unsigned line) {
  files_->closeAll();
  flushPrinter(PrinterFlush::Quiet);
  inErrorHandler_ = false;
  errorHandler_ = nullptr;
  newLine();
  putText(errorMessage(number));
  putText(" in line ");
  putText(std::to_string(line));
  newLine();
  newLine();
  present();
  throw ProgramEnded{1};
}

Resume Console::handleError(int number, unsigned line) {
  if (!errorHandler_ || inErrorHandler_) reportAndEnd(number, line);
  inErrorHandler_ = true;
  errorNumber_ = number;
  errorLine_ = line;
  Resume r = errorHandler_(*this);
  inErrorHandler_ = false;
  return r;
}

void Console::setErrorHandler(ErrorHandler handler, Where w) {
  line_ = w.line();
  if (!handler && inErrorHandler_) reportAndEnd(errorNumber_, errorLine_);
  errorHandler_ = std::move(handler);
}

void Console::resumeAt(int place, Where w) {
  if (!inErrorHandler_) {
    guarded(w, [] { raise(ErrorCode::ResumeWithoutError); });
  }
  inErrorHandler_ = false;
  throw Restart{place};
}

void Console::restartAt(int place) {
  inErrorHandler_ = false;
  throw Restart{place};
}

void Console::endProgram(Where) {
  files_->closeAll();
  flushPrinter(PrinterFlush::Quiet);
  newLine();
  present();
  throw ProgramEnded{0};
}

void Console::breakProgram() {
  files_->closeAll();
  flushPrinter(PrinterFlush::Quiet);
  newLine();
  putText("*Break*");
  newLine();
  present();
  throw ProgramEnded{130};
}

int Console::run(const std::function<void(int)>& body) {
  int place = 0;
  for (;;) {
    try {
      try {
        body(place);
        if (inErrorHandler_) reportAndEnd(static_cast<int>(ErrorCode::NoResume), line_);
        endProgram();
      } catch (const RunError& e) {
        // An error of program arithmetic outside any console statement: the
        // handler can only restart elsewhere.
        const Resume r = handleError(e.number(), line_);
        if (r.kind != Resume::Kind::Place) reportAndEnd(e.number(), line_);
        place = r.place;
      }
    } catch (const Restart& r) {
      place = r.place;
    } catch (const ProgramEnded& e) {
      return e.exitCode;
    } catch (const platform::EndOfInput&) {
      files_->closeAll();
      flushPrinter(PrinterFlush::Quiet);
      present();
      return 0;
    }
  }
}

// --- Keys and traps ---------------------------------------------------------

void Console::takeKey(const Key& key) {
  if (key.code == KeyCode::Break) breakProgram();
  int n = trapNumber(key);
  if (n != 0 && traps_[n].handler && traps_[n].state != TrapState::Off) {
    traps_[n].pending = true;
    trapPending_ = true;
    return;
  }
  typeAhead_.push_back(key);
}

void Console::drainKeys() {
  // The end of input is kept until every key read before it has been used.
  // A terminal that is told when keys arrive is asked only then.
  if (inputEnded_ || !dev_.terminal.keyMayBeWaiting()) return;
  try {
    while (auto k = dev_.terminal.readKey(false)) takeKey(*k);
  } catch (const platform::EndOfInput&) {
    inputEnded_ = true;
  }
}

void Console::readKeyWaiting() {
  if (inputEnded_) throw platform::EndOfInput();
  if (auto k = dev_.terminal.readKey(true)) takeKey(*k);
}

std::optional<Key> Console::nextKey(bool wait) {
  drainKeys();
  while (typeAhead_.empty()) {
    // Polling once every key is used and input has ended ends the program,
    // as waiting would.
    if (inputEnded_) throw platform::EndOfInput();
    if (!wait) return std::nullopt;
    flushPrinter(PrinterFlush::Report);
    present();
    readKeyWaiting();
  }
  Key k = typeAhead_.front();
  typeAhead_.pop_front();
  return k;
}

void Console::runPendingTraps() {
  // Set when a trapped key arrives: the traps are looked through only then.
  if (inErrorHandler_ || !trapPending_) return;
  trapPending_ = false;
  for (int n = 1; n <= 14; ++n) {
    Trap& t = traps_[n];
    if (!t.pending) continue;
    if (t.state != TrapState::On || !t.handler) {
      trapPending_ = true;  // stopped: it acts once the trap is on again
      continue;
    }
    // What was printed before the key is on paper before its handler acts (a
    // failure goes to the error handler first, as it would have at once).
    flushPrinter(PrinterFlush::Report);
    t.pending = false;
    // Keys of the traps after this one are still looked at when its handler
    // unwinds to another place.
    for (int k = n + 1; k <= 14; ++k) trapPending_ = trapPending_ || traps_[k].pending;
    t.state = TrapState::Stopped;
    struct Reenable {
      Trap& t;
      ~Reenable() {
        if (t.state == TrapState::Stopped) t.state = TrapState::On;
      }
    } reenable{t};
    TrapHandler handler = t.handler;
    handler(*this);
  }
}

void Console::onKeyTrap(int n, TrapHandler handler, Where w) {
  guarded(w, [&] {
    if (n < 1 || n > 14) raise(ErrorCode::IllegalFunctionCall);
    traps_[n].handler = std::move(handler);
  });
}

void Console::setKeyTrap(int n, TrapState state, Where w) {
  guarded(w, [&] {
    if (n < 0 || n > 14) raise(ErrorCode::IllegalFunctionCall);
    for (int i = (n == 0 ? 1 : n); i <= (n == 0 ? 14 : n); ++i) {
      traps_[i].state = state;
      if (state == TrapState::Off) traps_[i].pending = false;
      // A key that came while the trap was stopped acts now that it is on.
      if (state == TrapState::On && traps_[i].pending) trapPending_ = true;
    }
  });
}

std::string Console::pollKey(Where w) {
  return guarded(w, [&] {
    auto k = nextKey(false);
    return k ? keyText(*k) : std::string();
  });
}

std::string Console::waitKey(Where w) {
  return guarded(w, [&] {
    screen_.cursorVisible = false;
    for (;;) {
      drainKeys();
      runPendingTraps();
      if (!typeAhead_.empty()) {
        Key k = typeAhead_.front();
        typeAhead_.pop_front();
        return keyText(k);
      }
      flushPrinter(PrinterFlush::Report);
      present();
      readKeyWaiting();
      runPendingTraps();
    }
  });
}

void Console::pause(long steps, Where w) {
  guarded(w, [&] {
    flushPrinter(PrinterFlush::Quiet);
    present();
    for (long left = steps; left > 0; left -= kPauseChunk) {
      dev_.clock.wait(std::min(left, kPauseChunk));
      drainKeys();
      runPendingTraps();
    }
  });
}

// --- Screen -----------------------------------------------------------------

void Console::maybePresent() {
  if (dev_.clock.nowMicros() - lastPresent_ < kPresentEveryMicros) return;
  // Output shown at least every 10 ms, on the printer as on the screen.
  flushPrinter(PrinterFlush::Periodic);
  present();
}

void Console::present() {
  syncCursor();
  dev_.terminal.present(screen_);
  lastPresent_ = dev_.clock.nowMicros();
}

void Console::syncCursor() {
  screen_.cursorRow = std::clamp(row_, 1, platform::kRows) - 1;
  screen_.cursorColumn = std::clamp(column_, 1, platform::kColumns) - 1;
}

void Console::blankRow(int row) {
  for (int c = 0; c < platform::kColumns; ++c)
    screen_.at(row - 1, c) = platform::Cell{' ', attribute_};
}

void Console::scrollUp() { screen_.scrollUp(1, attribute_); }

void Console::newLine() {
  column_ = 1;
  if (row_ < kScrollBottom) {
    ++row_;
  } else {
    scrollUp();
    row_ = kScrollBottom;
  }
}

void Console::putChar(std::uint8_t ch) {
  switch (ch) {
    case 13:
    case 10:
      newLine();
      return;
    case 9:
      do putChar(' ');
      while ((column_ - 1) % 8 != 0);
      return;
    case 7:
      dev_.terminal.bell();
      return;
    case 12: {
      for (int r = 1; r <= platform::kRows; ++r) blankRow(r);
      if (keyLineShown_) drawKeyLine();
      row_ = column_ = 1;
      return;
    }
    case 28:
      if (column_ < width_)
        ++column_;
      else if (row_ < kScrollBottom)
        row_++, column_ = 1;
      return;
    case 29:
      if (column_ > 1)
        --column_;
      else if (row_ > 1)
        --row_, column_ = width_;
      return;
    default:
      break;
  }
  screen_.at(row_ - 1, column_ - 1) = platform::Cell{ch, attribute_};
  if (++column_ > width_) newLine();
}

void Console::putText(std::string_view text) {
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
}

void Console::drawKeyLine() {
  // Each of the ten keys gets 8 columns: its number, then the start of its text
  // in reverse video.
  const std::uint8_t saved = attribute_;
  for (int n = 0; n < 10; ++n) {
    int col = n * 8;
    std::string label = std::to_string(n + 1);
    std::string text = softKeys_[n].substr(0, 6);
    for (int i = 0; i < 8; ++i) {
      platform::Cell cell{' ', saved};
      if (i < static_cast<int>(label.size()))
        cell.ch = static_cast<std::uint8_t>(label[i]);
      else if (i - static_cast<int>(label.size()) < 6) {
        std::size_t t = i - label.size();
        std::uint8_t ch = t < text.size() ? static_cast<std::uint8_t>(text[t]) : ' ';
        cell = platform::Cell{ch < 32 ? std::uint8_t(' ') : ch, 0x70};
      }
      if (col + i < platform::kColumns) screen_.at(platform::kRows - 1, col + i) = cell;
    }
  }
}

void Console::locate(std::optional<int> row, std::optional<int> column, Where w) {
  guarded(w, [&] {
    int r = row.value_or(row_), c = column.value_or(column_);
    const int lastRow = keyLineShown_ ? platform::kRows - 1 : platform::kRows;
    if (r < 1 || r > lastRow || c < 1 || c > width_) raise(ErrorCode::IllegalFunctionCall);
    row_ = r;
    column_ = c;
  });
}

void Console::setColor(std::optional<int> foreground, std::optional<int> background, Where w) {
  guarded(w, [&] {
    int f = foreground.value_or(foreground_), b = background.value_or(background_);
    if (f < 0 || f > 31 || b < 0 || b > 15) raise(ErrorCode::IllegalFunctionCall);
    foreground_ = f;
    background_ = b;
    attribute_ = static_cast<std::uint8_t>((f & 15) | (f >= 16 ? 0x80 : 0) | ((b & 7) << 4));
  });
}

void Console::clearScreen(Where w) {
  guarded(w, [&] { putChar(12); });
}

void Console::setKeyLine(bool shown, Where w) {
  guarded(w, [&] {
    if (shown) {
      keyLineShown_ = true;
      drawKeyLine();
      if (row_ == platform::kRows) row_ = kScrollBottom;
    } else if (keyLineShown_) {
      keyLineShown_ = false;
      blankRow(platform::kRows);
    }
  });
}

void Console::setSoftKey(int n, std::string_view text, Where w) {
  guarded(w, [&] {
    if (n < 1 || n > 10) raise(ErrorCode::IllegalFunctionCall);
    softKeys_[n - 1] = std::string(text.substr(0, 15));
    if (keyLineShown_) drawKeyLine();
  });
}

void Console::tones(std::initializer_list<std::pair<int, double>> notes) {
  for (std::size_t i = 0; i < notes.size(); ++i) dev_.terminal.bell();
}

void Console::beep(Where w) {
  guarded(w, [&] { tones({{800, 4}}); });
}

void Console::playTone(int frequency, double ticks, Where w) {
  guarded(w, [&] {
    if (frequency < 37 || frequency > 32767 || ticks < 0 || ticks >= 65536)
      raise(ErrorCode::IllegalFunctionCall);
    tones({{frequency, ticks}});
  });
}

// --- Print requests ---------------------------------------------------------

// The screen or the printer as a print request sees it: a column, a line width,
// a character write and a line end.
class Console::Output {
 public:
  Output(Console& c, Target t) : c_(c), t_(t) {}
  int column() const { return t_ == Target::Screen ? c_.column_ : c_.printer_.column() + 1; }
  // 0 means no line width (a printer width of 255).
  int width() const {
    if (t_ == Target::Screen) return c_.width_;
    return c_.printer_.width() == 255 ? 0 : c_.printer_.width();
  }
  int spaceLeft() const { return width() == 0 ? 1 << 20 : width() - column() + 1; }
  void put(std::uint8_t ch) {
    if (t_ == Target::Screen)
      c_.putChar(ch);
    else
      c_.printer_.put(ch);
  }
  void text(std::string_view s) {
    if (t_ == Target::Printer) {
      c_.printer_.text(s);
      return;
    }
    for (char ch : s) put(static_cast<std::uint8_t>(ch));
  }
  void newLine() {
    if (t_ == Target::Screen)
      c_.newLine();
    else
      c_.printer_.put(13);
  }

 private:
  Console& c_;
  Target t_;
};

template <class Format>
void Console::printRequest(Target target, Format&& format) {
  if (target == Target::Screen) {
    Output out(*this, target);
    format(out);
    return;
  }
  // The printer gets the request in one piece once it is formatted; what a
  // failing template item left formatted before it is printed too.
  printer_.beginRequest();
  try {
    Output out(*this, target);
    format(out);
  } catch (const RunError&) {
    printer_.send();
    throw;
  }
  printer_.send();
}

// A plain text item: on a new line when it does not fit the rest of this one.
void Console::printText(Output& out, std::string_view text) {
  if (static_cast<int>(text.size()) > out.spaceLeft() && out.column() != 1) out.newLine();
  out.text(text);
}

const UsingTemplate& Console::scannedTemplate(std::string_view text) {
  // A program prints through a handful of templates, most of them again and
  // again (a row, a totals line): each is scanned once. Found by where its
  // text lies and then by the text itself, so that a template built anew at
  // the same place is never taken for another.
  for (std::size_t i = 0; i < templates_.size(); ++i) {
    TemplateEntry& e = templates_[i];
    if (e.data == text.data() && e.text == text) {
      if (i > 0) std::swap(templates_[i], templates_[i - 1]);  // the most used move to the front
      return *templates_[i > 0 ? i - 1 : 0].scanned;
    }
  }
  if (templates_.size() == kTemplatesKept) templates_.pop_back();
  templates_.push_back({text.data(), std::string(text), std::make_unique<UsingTemplate>(text)});
  return *templates_.back().scanned;
}

void Console::formatUsing(Output& out, std::string_view templ, const std::vector<PrintItem>& items,
                          bool endLine) {
  const UsingTemplate& scanned = scannedTemplate(templ);
  // What was formatted before a failing item is written, as it would have been
  // printed by then.
  std::string& text = usingText_;
  text.clear();
  try {
    UsingTemplate::Request request(scanned, text);
    for (const PrintItem& item : items) {
      std::visit(
          [&request](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
              request.text(v);
            } else if constexpr (!std::is_same_v<V, TabTo>) {
              request.number(v);
            }
          },
          item.value);
    }
  } catch (const RunError&) {
    out.text(text);
    throw;
  }
  out.text(text);
  if (endLine) out.newLine();
}

void Console::formatItems(Output& out, const std::vector<PrintItem>& items, bool endLine) {
  for (const auto& item : items) {
    if (auto tab = std::get_if<TabTo>(&item.value)) {
      int w = out.width() == 0 ? 255 : out.width();
      int target = (std::max(tab->column, 1) - 1) % w + 1;
      if (out.column() > target) out.newLine();
      while (out.column() < target) out.put(' ');
    } else if (auto text = std::get_if<std::string>(&item.value)) {
      printText(out, *text);
    } else {
      printText(out, plainNumberItem(item.value));
    }
    if (item.separator == Separator::Comma) {
      int next = ((out.column() - 1) / 14 + 1) * 14 + 1;
      if (out.width() != 0 && next + 13 > out.width()) {
        out.newLine();
      } else {
        while (out.column() < next) out.put(' ');
      }
    }
  }
  if (endLine) out.newLine();
}

void Console::printItems(Target target, const std::vector<PrintItem>& items, Where w) {
  guarded(w, [&] {
    bool endLine = items.empty() || items.back().separator == Separator::End;
    printRequest(target, [&](Output& out) { formatItems(out, items, endLine); });
  });
}

void Console::printUsing(Target target, std::string_view templ, const std::vector<PrintItem>& items,
                         bool endLine, Where w) {
  guarded(w, [&] {
    printRequest(target, [&](Output& out) { formatUsing(out, templ, items, endLine); });
  });
}

void Console::textRequest(Target target, std::string_view text, bool endLine) {
  printRequest(target, [&](Output& out) {
    printText(out, text);
    if (endLine) out.newLine();
  });
}

void Console::printLine(Target target, std::string_view text, Where w) {
  guarded(w, [&] { textRequest(target, text, true); });
}

void Console::printFormattedLine(Target target, std::string_view text, Where w) {
  guarded(w, [&] {
    printRequest(target, [&](Output& out) {
      out.text(text);
      out.newLine();
    });
  });
}

void Console::print(std::string_view text, Where w) { printLine(Target::Screen, text, w); }

void Console::write(std::string_view text, Where w) {
  guarded(w, [&] { textRequest(Target::Screen, text, false); });
}

void Console::writeAt(int row, int column, std::string_view text, Where w) {
  locate(row, column, w);
  write(text, w);
}

void Console::writeAt(std::span<const PlacedText> texts, Where w) {
  for (const PlacedText& t : texts) writeAt(t.row, t.column, t.text, w);
}

// --- Printer channel --------------------------------------------------------

void Console::setPrinterWidth(std::string_view device, int width, Where w) {
  guarded(w, [&] {
    if (device != "LPT1:" || width < 1 || width > 255) raise(ErrorCode::IllegalFunctionCall);
    // A failure to write what was printed is this statement's, which a
    // printer recovery retries.
    printer_.setWidth(width);
  });
}

}  // namespace vel

namespace vel {

void Console::handOff(std::string_view name, Where w) {
  guarded(w, [&] {
    // The name as DOS reads it; a program file has the default extension EXE,
    // which the sibling program files here do not carry.
    const std::optional<DosFileName> parsed = parseDosName(name, false);
    if (!parsed) raise(ErrorCode::BadFileNumber);
    const std::string& program = parsed->name;
    if (parsed->device || !(parsed->extension.empty() || parsed->extension == "EXE") ||
        !dev_.launcher.exists(program))
      raise(ErrorCode::FileNotFound);
    // The printer's file is closed by the hand-off too: what it holds is
    // written first, and a failure not yet told is told now.
    flushPrinter(PrinterFlush::Report);
    files_->closeAll();
    newLine();
    present();
    // No keys are read meanwhile: what is typed waits for the next program.
    dev_.clock.wait(kHandOffHoldSteps);
    const int error = dev_.launcher.exec(program);
    if (error == ENOEXEC) {
      // Not a program file after all: the report of DOS, then back to the system.
      putText("Error in EXE file");
      newLine();
      present();
      throw ProgramEnded{1};
    }
    if (error == ENOMEM || error == E2BIG) raise(ErrorCode::OutOfMemory);
    raise(ErrorCode::FileNotFound);
  });
}

}  // namespace vel

#include "tool/fx_printer.hpp"

#include <algorithm>
#include <array>

#include "platform/screen.hpp"

namespace vel::tool {

namespace {

constexpr std::uint8_t ESC = 0x1b;

// What follows an escape code's parameter bytes.
enum class Tail : std::uint8_t {
  None,
  Image,         // nL nH: n bytes of bit-image data
  ImageMode,     // m nL nH: n columns of bit-image data of mode m
  NinePin,       // m nL nH: n columns of two bytes
  Download,      // 0 n1 n2: characters n1 to n2, 12 bytes each
  Extended,      // c nL nH: n bytes of data
  TabList,       // column values up to a NUL
  VerticalTabs,  // line values up to a NUL
};

struct EscapeCode {
  std::uint8_t code;
  std::uint8_t parameters;  // bytes after the code, before any tail
  Tail tail = Tail::None;
};

// The escape codes of the FX family and its successors, with the number of
// bytes each takes, so that a code the model does not act on is still taken
// whole and never prints its parameters. ESC C takes one more byte when its
// first is 0 (form length in inches).
constexpr EscapeCode kEscapeCodes[] = {
    {0x0e, 0},  // SO: enlarged for the line
    {0x0f, 0},  // SI: compressed
    {0x19, 1},  // EM n: sheet feeder
    {' ', 1},   // character spacing
    {'!', 1},   // master select
    {'#', 0},   // eighth bit as sent
    {'$', 2},   // absolute position in 1/60 inch
    {'%', 1},   // character set in RAM or ROM
    {'&', 3, Tail::Download},
    {'(', 3, Tail::Extended},
    {'*', 3, Tail::ImageMode},
    {'+', 1},  // line spacing n/360 inch
    {'-', 1},  // underline
    {'/', 1},  // vertical tab channel
    {'0', 0},  // line spacing 1/8 inch
    {'1', 0},  // line spacing 7/72 inch
    {'2', 0},  // line spacing 1/6 inch
    {'3', 1},  // line spacing n/216 inch
    {'4', 0},  // italic on
    {'5', 0},  // italic off
    {'6', 0},  // codes 128-159 printable
    {'7', 0},  // codes 128-159 control codes
    {'8', 0},  // paper-out sensor off
    {'9', 0},  // paper-out sensor on
    {':', 3},  // copy ROM characters to RAM
    {'<', 0},  // one line left to right
    {'=', 0},  // eighth bit 0
    {'>', 0},  // eighth bit 1
    {'?', 2},  // reassign bit-image mode
    {'@', 0},  // reset
    {'A', 1},  // line spacing n/72 inch
    {'B', 0, Tail::VerticalTabs},
    {'C', 1},  // form length
    {'D', 0, Tail::TabList},
    {'E', 0},  // emphasized on
    {'F', 0},  // emphasized off
    {'G', 0},  // double-strike on
    {'H', 0},  // double-strike off
    {'I', 1},  // printable control codes
    {'J', 1},  // feed n/216 inch now
    {'K', 2, Tail::Image},
    {'L', 2, Tail::Image},
    {'M', 0},  // elite
    {'N', 1},  // skip over perforation
    {'O', 0},  // no skip over perforation
    {'P', 0},  // pica
    {'Q', 1},  // right margin
    {'R', 1},  // international character set
    {'S', 1},  // superscript (0) or subscript (1)
    {'T', 0},  // superscript and subscript off
    {'U', 1},  // unidirectional printing
    {'W', 1},  // double width on (1) or off (0)
    {'X', 3},  // font by pitch and point
    {'Y', 2, Tail::Image},
    {'Z', 2, Tail::Image},
    {'\\', 2},  // relative position in 1/120 inch
    {'^', 3, Tail::NinePin},
    {'a', 1},  // justification
    {'b', 1, Tail::VerticalTabs},
    {'c', 2},  // horizontal motion index
    {'e', 2},  // tab unit
    {'f', 2},  // horizontal or vertical skip
    {'g', 0},  // 15 cpi
    {'h', 1},  // enlarged height
    {'i', 1},  // immediate print
    {'j', 1},  // reverse feed n/216 inch
    {'k', 1},  // typeface
    {'l', 1},  // left margin
    {'p', 1},  // proportional
    {'q', 1},  // character style
    {'r', 1},  // colour
    {'s', 1},  // half speed
    {'t', 1},  // character table
    {'w', 1},  // double height
    {'x', 1},  // letter quality
};

const EscapeCode* findEscape(std::uint8_t code) {
  for (const EscapeCode& e : kEscapeCodes)
    if (e.code == code) return &e;
  return nullptr;
}

// The WinAnsi code of a PC character (code page 437), or 0 when the Courier
// faces have no glyph for it.
char winAnsi(std::uint8_t pc) {
  if (pc >= 0x20 && pc < 0x7f) return static_cast<char>(pc);
  char32_t u = platform::pcToUnicode(pc);
  if (u >= 0xa0 && u <= 0xff) return static_cast<char>(u);
  if (u == 0x192) return static_cast<char>(0x83);  // florin
  return 0;
}

bool isOn(std::uint8_t n) { return n == 1 || n == '1'; }
bool isOff(std::uint8_t n) { return n == 0 || n == '0'; }

std::vector<int> defaultTabs() {
  std::vector<int> tabs;
  for (int column = 8; column <= 136 * 2; column += 8) tabs.push_back(column);
  return tabs;
}

}  // namespace

FxPrinter::FxPrinter(std::function<void(const Form&)> onForm)
    : onForm_(std::move(onForm)), tabs_(defaultTabs()) {}

void FxPrinter::feed(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    if (state_ == State::Skip) {
      // Bit-image data is taken in bulk.
      std::int64_t n = std::min<std::int64_t>(skip_, static_cast<std::int64_t>(bytes.size() - at));
      skip_ -= n;
      if (skipImage_) image_ += n;
      at += static_cast<std::size_t>(n);
      if (skip_ == 0) state_ = State::Text;
      continue;
    }
    byte(static_cast<std::uint8_t>(bytes[at++]));
  }
}

void FxPrinter::finish() {
  // A code cut off by the end of the stream is dropped with what it had taken.
  if (state_ == State::Escape) unknown_ += 1;
  if (state_ == State::Parameters) unknown_ += 1 + have_;
  state_ = State::Text;
  trimLastRun();
  if (!form_.runs.empty()) {
    finishForm();
  }
}

void FxPrinter::topOfForm() {
  trimLastRun();
  const std::int64_t top = formIndex_ * kFormLength;
  if (!form_.runs.empty()) {
    finishForm();
  } else if (paper_ > top) {
    // The form in the printer has nothing on it: it is not a page.
    ++formIndex_;
    rightmost_ = 0;
  }
  paper_ = formIndex_ * kFormLength;
  blankForms_ = 0;
}

void FxPrinter::byte(std::uint8_t b) {
  switch (state_) {
    case State::Text:
      if (b < 0x20 || b == 0x7f)
        control(b);
      else
        printable(b);
      return;
    case State::Escape:
      escape(b);
      return;
    case State::Parameters:
      parameters_[have_++] = b;
      if (have_ == need_) parametersDone();
      return;
    case State::UntilNul:
      if (b == 0) {
        untilNulDone();
        return;
      }
      if (nulLeft_ == 0) {
        // More values than the printer keeps: the list ends, the byte is read afresh.
        untilNulDone();
        byte(b);
        return;
      }
      --nulLeft_;
      newTabs_.push_back(b);
      return;
    case State::Skip:  // taken in bulk by feed(), never a byte at a time
      return;
  }
}

void FxPrinter::control(std::uint8_t b) {
  switch (b) {
    case 0x00:  // NUL: nothing
    case 0x07:  // BEL: the printer beeps
    case 0x11:  // DC1, DC3: select and deselect the printer
    case 0x13:
    case 0x18:  // CAN, DEL: drop text not yet printed (none is held back here)
    case 0x7f:
      return;
    case 0x08:  // BS
      x_ = std::max<std::int64_t>(0, x_ - advance());
      return;
    case 0x09: {  // HT: to the next tab stop, if there is one on the carriage
      const std::int32_t pitch = advance();
      for (int column : tabs_) {
        const std::int64_t stop = static_cast<std::int64_t>(column) * pitch;
        if (stop > x_) {
          if (stop < kWideCarriage) x_ = stop;
          return;
        }
      }
      return;
    }
    case 0x0a:  // LF
    case 0x0b:  // VT: with no vertical tabs set, a line feed
      lineFeed(lineSpacing_);
      return;
    case 0x0c:
      formFeed();
      return;
    case 0x0d:
      carriageReturn();
      return;
    case 0x0e:
    case 0x0f:
      shift(b);
      return;
    case 0x12:
      compressed_ = false;
      return;
    case 0x14:
      enlargedLine_ = false;
      return;
    case ESC:
      state_ = State::Escape;
      return;
    default:
      ++unknown_;
      return;
  }
}

void FxPrinter::shift(std::uint8_t code) {
  if (code == 0x0e)
    enlargedLine_ = true;
  else
    compressed_ = true;
}

void FxPrinter::escape(std::uint8_t b) {
  const EscapeCode* code = findEscape(b);
  if (!code) {
    // The printer ignores an escape code it does not have, and the byte after ESC.
    unknown_ += 2;
    state_ = State::Text;
    return;
  }
  command_ = b;
  tail_ = static_cast<std::uint8_t>(code->tail);
  have_ = 0;
  need_ = code->parameters;
  if (need_ == 0) {
    parametersDone();
    return;
  }
  state_ = State::Parameters;
}

void FxPrinter::parametersDone() {
  state_ = State::Text;
  const std::uint8_t* p = parameters_;
  // A 16-bit count or distance, low byte first, from parameter `at` on.
  auto word = [&](int at) -> std::int64_t { return p[at] + 256 * p[at + 1]; };
  auto skipData = [&](std::int64_t count, bool image) {
    skipImage_ = image;
    if (count > 0) {
      skip_ = count;
      state_ = State::Skip;
    }
  };
  const Tail tail = static_cast<Tail>(tail_);
  switch (tail) {
    case Tail::Image:
      skipData(word(0), true);
      return;
    case Tail::ImageMode: {
      // 8-dot modes take a byte per column, 24- and 48-dot modes three and six.
      const int perColumn = p[0] >= 64 ? 6 : p[0] >= 32 ? 3 : 1;
      skipData(word(1) * perColumn, true);
      return;
    }
    case Tail::NinePin:
      skipData(2 * word(1), true);
      return;
    case Tail::Download: {
      const int first = p[1], last = p[2];
      skipData(last >= first ? (last - first + 1) * 12 : 0, true);
      return;
    }
    case Tail::Extended:
      skipData(word(1), false);
      return;
    case Tail::TabList:       // ESC D: the columns follow up to a NUL
    case Tail::VerticalTabs:  // ESC B, and ESC b after its channel: the lines up to a NUL
      state_ = State::UntilNul;
      nulLeft_ = tail == Tail::TabList ? 32 : 16;
      newTabs_.clear();
      return;
    case Tail::None:
      break;
  }
  switch (command_) {
    case 0x0e:
    case 0x0f:
      shift(command_);
      return;
    case '!':
      elite_ = p[0] & 0x01;
      compressed_ = p[0] & 0x04;
      emphasized_ = p[0] & 0x08;
      doubleStrike_ = p[0] & 0x10;
      doubleWidth_ = p[0] & 0x20;
      underline_ = p[0] & 0x80;
      fifteen_ = false;
      return;
    case '$': {
      const std::int64_t to = word(0) * (kUnitsPerInch / 60);
      if (to < kWideCarriage) x_ = to;
      return;
    }
    case '+':
      lineSpacing_ = 3 * p[0];
      return;
    case '-':
      if (isOn(p[0])) underline_ = true;
      if (isOff(p[0])) underline_ = false;
      return;
    case '0':
      lineSpacing_ = kLineUnitsPerInch / 8;
      return;
    case '1':
      lineSpacing_ = 7 * kLineUnitsPerInch / 72;
      return;
    case '2':
      lineSpacing_ = kSixthInch;
      return;
    case '3':
      lineSpacing_ = 5 * p[0];
      return;
    case 'A':
      lineSpacing_ = 15 * p[0];
      return;
    case '@':
      reset();
      return;
    case 'C':
      if (have_ == 1 && p[0] == 0) {  // ESC C NUL n: the length in inches follows
        need_ = 2;
        state_ = State::Parameters;
      }
      return;
    case 'E':
      emphasized_ = true;
      return;
    case 'F':
      emphasized_ = false;
      return;
    case 'G':
      doubleStrike_ = true;
      return;
    case 'H':
      doubleStrike_ = false;
      return;
    case 'J':
      moveDown(5 * p[0]);
      return;
    case 'M':
      elite_ = true;
      fifteen_ = false;
      return;
    case 'P':
      elite_ = false;
      fifteen_ = false;
      return;
    case 'g':
      fifteen_ = true;
      return;
    case 'S':
      if (isOff(p[0])) script_ = Script::Super;
      if (isOn(p[0])) script_ = Script::Sub;
      return;
    case 'T':
      script_ = Script::Normal;
      return;
    case 'W':
      if (isOn(p[0])) doubleWidth_ = true;
      if (isOff(p[0])) doubleWidth_ = false;
      return;
    case '\\': {
      const std::int64_t to = x_ + static_cast<std::int16_t>(word(0)) * (kUnitsPerInch / 120);
      if (to >= 0 && to < kWideCarriage) x_ = to;
      return;
    }
    case 'j': {
      // Backwards, but not past the top of the form in the printer.
      const std::int64_t top = formIndex_ * kFormLength;
      paper_ = std::max(top, paper_ - 5 * p[0]);
      return;
    }
    default:
      return;  // taken whole, no effect on the printout
  }
}

void FxPrinter::untilNulDone() {
  state_ = State::Text;
  if (command_ == 'D') {
    tabs_.clear();
    for (int column : newTabs_)
      if (tabs_.empty() || column > tabs_.back()) tabs_.push_back(column);
  }
  newTabs_.clear();
}

void FxPrinter::reset() {
  emphasized_ = doubleStrike_ = compressed_ = elite_ = fifteen_ = false;
  enlargedLine_ = doubleWidth_ = underline_ = false;
  script_ = Script::Normal;
  lineSpacing_ = kSixthInch;
  tabs_ = defaultTabs();
}

std::int32_t FxPrinter::advance() const {
  std::int32_t pitch = fifteen_ ? kFifteen
                       : elite_ ? (compressed_ ? kCompressedElite : kElite)
                                : (compressed_ ? kCompressed : kPica);
  return enlargedLine_ || doubleWidth_ ? 2 * pitch : pitch;
}

TextStyle FxPrinter::style() const {
  return TextStyle{advance(), emphasized_ || doubleStrike_, underline_, script_};
}

void FxPrinter::printable(std::uint8_t pc) {
  char glyph = winAnsi(pc);
  if (glyph == 0) ++missingGlyphs_;
  if (x_ + advance() > kWideCarriage) {
    // The line is full: the printer ends it and goes on on the next line.
    lineFeed(lineSpacing_);
  }
  cell(glyph);
}

void FxPrinter::cell(char glyph) {
  const TextStyle s = style();
  const std::int32_t top = static_cast<std::int32_t>(paper_ - formIndex_ * kFormLength);
  TextRun* last = form_.runs.empty() ? nullptr : &form_.runs.back();
  const bool continues = last && last->style == s && last->top == top &&
                         last->x + static_cast<std::int64_t>(last->text.size()) * s.advance == x_;
  const bool blank = glyph == ' ' || glyph == 0;
  if (continues) {
    last->text += blank && !s.underline ? ' ' : (glyph == 0 ? ' ' : glyph);
  } else if (!blank || s.underline) {
    trimLastRun();
    form_.runs.push_back(TextRun{x_, top, s, std::string(1, blank ? ' ' : glyph)});
  }
  x_ += s.advance;
  rightmost_ = std::max(rightmost_, x_);
}

void FxPrinter::trimLastRun() {
  if (form_.runs.empty()) return;
  TextRun& last = form_.runs.back();
  if (last.style.underline) return;
  const std::size_t end = last.text.find_last_not_of(' ');
  if (end == std::string::npos)
    form_.runs.pop_back();
  else
    last.text.resize(end + 1);
}

void FxPrinter::carriageReturn() {
  x_ = 0;
  enlargedLine_ = false;
}

void FxPrinter::lineFeed(std::int32_t distance) {
  // The head goes back to the left margin with every line feed, as on Epson printers.
  carriageReturn();
  moveDown(distance);
}

void FxPrinter::formFeed() {
  carriageReturn();
  moveDown((formIndex_ + 1) * kFormLength - paper_);
}

void FxPrinter::moveDown(std::int64_t distance) {
  paper_ += distance;
  while (paper_ >= (formIndex_ + 1) * kFormLength) finishForm();
}

void FxPrinter::finishForm() {
  trimLastRun();
  form_.wide = rightmost_ > kNarrowCarriage;
  anyWide_ = anyWide_ || form_.wide;
  rightmost_ = 0;
  if (form_.runs.empty()) {
    if (started_) ++blankForms_;
  } else {
    const Form blank;
    for (; blankForms_ > 0; --blankForms_) {
      onForm_(blank);
      ++handedOn_;
    }
    onForm_(form_);
    ++handedOn_;
    started_ = true;
    form_.runs.clear();
  }
  ++formIndex_;
}

}  // namespace vel::tool

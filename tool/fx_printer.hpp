// A model of an Epson FX-class 9-pin dot-matrix printer on continuous forms: it
// takes the bytes of an LPT1 stream, acts on the control codes as the printer
// would, and lays out what it prints on 11-inch forms, handing each form on as
// it comes out of the printer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vel::tool {

// Horizontal positions are in 1/205920 inch, so that every pitch the printer has
// (10, 12, 15, 17.16 and 20 characters per inch, and each at double width) is a
// whole number of units.
inline constexpr std::int64_t kUnitsPerInch = 205920;
inline constexpr std::int32_t kPica = kUnitsPerInch / 10;             // 10 cpi
inline constexpr std::int32_t kElite = kUnitsPerInch / 12;            // 12 cpi
inline constexpr std::int32_t kFifteen = kUnitsPerInch / 15;          // 15 cpi
inline constexpr std::int32_t kCompressed = 12000;                    // 17.16 cpi
inline constexpr std::int32_t kCompressedElite = kUnitsPerInch / 20;  // 20 cpi
// The 80-column carriage (8 in) and the wide one (13.6 in, 136 columns).
inline constexpr std::int64_t kNarrowCarriage = 8 * kUnitsPerInch;
inline constexpr std::int64_t kWideCarriage = 136 * kPica;

// Vertical positions are in 1/1080 inch, so that line spacings of n/72, n/216
// and n/360 inch are whole numbers of units.
inline constexpr std::int32_t kLineUnitsPerInch = 1080;
inline constexpr std::int32_t kSixthInch = kLineUnitsPerInch / 6;    // the normal line
inline constexpr std::int32_t kFormLength = 11 * kLineUnitsPerInch;  // 66 normal lines

enum class Script : std::uint8_t { Normal, Super, Sub };

struct TextStyle {
  std::int32_t advance = kPica;  // width of one character cell, double when enlarged
  bool bold = false;             // emphasized or double-strike
  bool underline = false;
  Script script = Script::Normal;
  bool operator==(const TextStyle&) const = default;
};

// Characters printed in one style in consecutive cells of one line.
struct TextRun {
  std::int64_t x = 0;    // left edge of the first cell, from the carriage's left end
  std::int32_t top = 0;  // top of the line, from the top of the form
  TextStyle style;
  std::string text;  // in the PDF's WinAnsi encoding; no trailing blanks unless underlined
  bool operator==(const TextRun&) const = default;
};

// One 11-inch form as it leaves the printer.
struct Form {
  std::vector<TextRun> runs;
  // A line on it reached past the 8-inch carriage: it needs the 13.6-inch one.
  bool wide = false;
};

class FxPrinter {
 public:
  // `onForm` gets the forms of the job in order. Blank forms before the first
  // form with print on it, and after the last, are not handed on (paper fed
  // through the printer empty before and after the job); blank forms between
  // are (a page left empty on purpose).
  explicit FxPrinter(std::function<void(const Form&)> onForm);

  // Feeds bytes of the stream; a control code may be split across calls.
  void feed(std::string_view bytes);
  // Ends the job: the form in the printer is handed on if it has print on it.
  void finish();
  // The paper is lined up at the top of a form (a print job begins, or a new
  // sheet goes in): the form in the printer is handed on if it has print on
  // it, and printing goes on at the top of the next, unless the paper is at
  // the top of a form with nothing on it already. Blank forms fed since the
  // last one with print are paper run out, not pages: they are let go.
  void topOfForm();

  // Whether a line of the job reached past the 8-inch carriage, on any form
  // (each form tells its own). Lines longer than the 13.6-inch carriage wrap.
  bool wide() const { return anyWide_; }
  // Bytes that are no code of the printer (dropped), and printable PC characters
  // that the Courier faces have no glyph for (left as empty cells).
  long unknownBytes() const { return unknown_; }
  long missingGlyphs() const { return missingGlyphs_; }
  // Bit-image graphics and downloaded character data taken and not drawn.
  long imageBytes() const { return image_; }
  long formsHandedOn() const { return handedOn_; }

 private:
  enum class State : std::uint8_t { Text, Escape, Parameters, Skip, UntilNul };

  void byte(std::uint8_t b);
  void control(std::uint8_t b);
  // SO (0x0E) and SI (0x0F), alone or after ESC: enlarged print for the rest
  // of the line, compressed print.
  void shift(std::uint8_t code);
  void escape(std::uint8_t b);
  void parametersDone();
  void untilNulDone();
  void printable(std::uint8_t pc);
  void cell(char glyph);
  void carriageReturn();
  void lineFeed(std::int32_t distance);
  void formFeed();
  void moveDown(std::int64_t distance);
  void finishForm();
  void trimLastRun();
  void reset();
  std::int32_t advance() const;
  TextStyle style() const;

  std::function<void(const Form&)> onForm_;
  State state_ = State::Text;
  std::uint8_t command_ = 0;
  std::uint8_t tail_ = 0;  // what follows the parameters (fx_printer.cpp)
  std::uint8_t parameters_[3] = {};
  int have_ = 0;
  int need_ = 0;
  std::int64_t skip_ = 0;
  bool skipImage_ = false;  // whether the bytes skipped are counted as graphics
  int nulLeft_ = 0;
  std::vector<int> newTabs_;

  // Modes.
  bool emphasized_ = false;
  bool doubleStrike_ = false;
  bool compressed_ = false;
  bool elite_ = false;
  bool fifteen_ = false;
  bool enlargedLine_ = false;  // SO: to the end of the line
  bool doubleWidth_ = false;   // ESC W 1: until ESC W 0
  bool underline_ = false;
  Script script_ = Script::Normal;
  std::int32_t lineSpacing_ = kSixthInch;
  std::vector<int> tabs_;  // columns, in cells of the pitch in force

  // Position: the head across the carriage, the paper from the top of the first form.
  std::int64_t x_ = 0;
  std::int64_t paper_ = 0;
  std::int64_t formIndex_ = 0;
  Form form_;
  std::int64_t rightmost_ = 0;  // on the form in the printer
  bool anyWide_ = false;

  bool started_ = false;
  long blankForms_ = 0;  // blank forms since the last one handed on
  long unknown_ = 0;
  long missingGlyphs_ = 0;
  long image_ = 0;
  long handedOn_ = 0;
};

}  // namespace vel::tool

// The dialogue pieces both loan programs are built from: prompts asked at a
// fixed place until their answer is accepted (a refused answer beeps and is
// blanked), templated prints at a place, printer lines, blanked areas, and the
// frame lines drawn a character at a time from the middle outward or from the
// ends inward. Each helper is made of console statements, so a run error in
// one goes to the program's handler like any other; `w` names the program
// line that asked for it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/text.hpp"

namespace vel {

// The line input options of a prompt answered on its own line: no "? " after
// the prompt, and the cursor stays on the line after RETURN.
inline constexpr unsigned kAskOnLine = kNoQuestionMark | kStayOnLine;

// Code 205 of the PC character set, the double horizontal line of the frames.
inline constexpr std::uint8_t kDoubleLine = 205;

// Writes `count` blanks from (row, column).
void blankAt(Console& con, int row, int column, int count, Where w = Where::current());

// Prints the items through the output template at (row, column), leaving the
// cursor after them (errors 5 and 13 from the template).
void printUsingAt(Console& con, int row, int column, std::string_view templ,
                  const std::vector<PrintItem>& items, Where w = Where::current());

// One printed line, a statement of its own so that a printer error retries the
// whole line: the text, or the items through a template; errors 24, 25, 27.
void printerLine(Console& con, std::string_view text, Where w = Where::current());
void printerLine(Console& con, std::string_view templ, const std::vector<PrintItem>& items,
                 Where w = Where::current());

// A prompt at a fixed place and what a refused answer leaves there.
struct Prompt {
  int row = 1;
  int column = 1;
  std::string_view text;
  // A refused answer is blanked with `eraseCount` blanks from `eraseColumn` of
  // the prompt's row, or overwritten there with `eraseText` when it is set.
  int eraseColumn = 1;
  int eraseCount = 0;
  std::string_view eraseText = {};
  // A message written after the beep of a refusal, before the entry is blanked.
  PlacedText message = {0, 0, nullptr};
  unsigned options = kAskOnLine;
};

// Refuses an answer to `p`: the beep, the message if any, the entry blanked.
void refuseAnswer(Console& con, const Prompt& p, Where w = Where::current());

// Locates the prompt and reads one text answer.
std::string askText(Console& con, const Prompt& p, Where w = Where::current());

// Asks `p` until `choose` turns the typed text into a choice (a std::optional
// that is set); each refused answer is refused as refuseAnswer does. Returns
// the choice.
template <class Choose>
auto askChoice(Console& con, const Prompt& p, Choose choose, Where w = Where::current()) {
  for (;;) {
    auto choice = choose(askText(con, p, w));
    if (choice) return std::move(*choice);
    refuseAnswer(con, p, w);
  }
}

// Asks `p` until the answer is one of `letters` (upper case), typed alone in
// either case; returns it in upper case.
char askLetter(Console& con, const Prompt& p, std::string_view letters, Where w = Where::current());

// Asks `p` for a number (Single or Double) until `refused(value)` is false.
template <class Number, class Refused>
Number askNumber(Console& con, const Prompt& p, Refused refused, Where w = Where::current()) {
  static_assert(std::is_same_v<Number, Single> || std::is_same_v<Number, Double>);
  for (;;) {
    con.locate(p.row, p.column, w);
    Number value;
    if constexpr (std::is_same_v<Number, Single>)
      value = con.inputSingle(p.text, p.options, w);
    else
      value = con.inputDouble(p.text, p.options, w);
    if (!refused(value)) return value;
    refuseAnswer(con, p, w);
  }
}

// A menu of numbered options: asks `p` for a number, blanks the entry after
// every answer, and beeps and asks again while the number is below `lowest`
// or above `highest`. Returns the number as typed (a fraction kept).
Single askOption(Console& con, const Prompt& p, int lowest, int highest,
                 Where w = Where::current());

// A line of one character drawn one character per half per step, as the
// frames and dividers are: the left half from column `leftFrom` to `leftTo`,
// the right half from `rightFrom` to `rightTo`, each counting up or down
// toward its end, the left character of a step first. A half that has
// reached its end writes no more while the other goes on.
struct SteppedLine {
  int leftFrom;
  int leftTo;
  int rightFrom;
  int rightTo;
};

enum class LineCharacters : std::uint8_t {
  Written,    // each character written with the cursor left after it
  EachALine,  // each character printed as a line of its own: the cursor ends
              // at the start of the row below
};

// Draws `line` of `ch` on each of `rows` in step: every row gets its two
// characters of a step before the next step begins.
void drawSteppedLine(Console& con, std::initializer_list<int> rows, SteppedLine line,
                     std::uint8_t ch = kDoubleLine,
                     LineCharacters characters = LineCharacters::Written,
                     Where w = Where::current());

}  // namespace vel

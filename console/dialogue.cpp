/*
 * Builds prompts, placed prints and frame lines out of Console calls, keeping no state between
 * calls. Each helper hands its `w` to every call it makes, so a run error carries the line of the
 * program that asked. The helpers that ask for a restricted answer loop until one is accepted.
 */
#include "console/dialogue.hpp"

#include <cctype>

namespace vel {

void blankAt(Console& con, int row, int column, int count, Where w) {
  con.writeAt(row, column, blanks(count), w);
}

void printUsingAt(Console& con, int row, int column, std::string_view templ,
                  const std::vector<PrintItem>& items, Where w) {
  con.locate(row, column, w);
  con.printUsing(Target::Screen, templ, items, false, w);
}

void printerLine(Console& con, std::string_view text, Where w) {
  con.printLine(Target::Printer, text, w);
}

void printerLine(Console& con, std::string_view templ, const std::vector<PrintItem>& items,
                 Where w) {
  con.printUsing(Target::Printer, templ, items, true, w);
}

void refuseAnswer(Console& con, const Prompt& p, Where w) {
  con.beep(w);
  // The default message has null text, which cannot be turned into the string_view writeAt takes.
  if (p.message.text) con.writeAt(p.message.row, p.message.column, p.message.text, w);
  if (!p.eraseText.empty())
    con.writeAt(p.row, p.eraseColumn, p.eraseText, w);
  else
    blankAt(con, p.row, p.eraseColumn, p.eraseCount, w);
}

std::string askText(Console& con, const Prompt& p, Where w) {
  con.locate(p.row, p.column, w);
  return con.inputText(p.text, p.options, w);
}

char askLetter(Console& con, const Prompt& p, std::string_view letters, Where w) {
  return askChoice(
      con, p,
      [&](const std::string& answer) -> std::optional<char> {
        // Refuses an empty answer as well as a longer one such as "YES", and so makes answer[0]
        // valid below.
        if (answer.size() != 1) return std::nullopt;
        // toupper is undefined for negative values, which a plain char above code 127 can be.
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
        if (letters.find(upper) == std::string_view::npos) return std::nullopt;
        return upper;
      },
      w);
}

Single askOption(Console& con, const Prompt& p, int lowest, int highest, Where w) {
  for (;;) {
    con.locate(p.row, p.column, w);
    const Single option = con.inputSingle(p.text, p.options, w);
    blankAt(con, p.row, p.eraseColumn, p.eraseCount, w);
    // Both bounds are accepted and fractions are not rounded: for 1 to 3, 2.5 is returned while
    // 3.5 beeps.
    if (option >= Single::fromInteger(lowest) && option <= Single::fromInteger(highest))
      return option;
    con.beep(w);
  }
}

void drawSteppedLine(Console& con, std::initializer_list<int> rows, SteppedLine line,
                     std::uint8_t ch, LineCharacters characters, Where w) {
  const std::string text = character(ch);
  auto put = [&](int row, int column) {
    con.locate(row, column, w);
    if (characters == LineCharacters::EachALine)
      con.print(text, w);
    else
      con.write(text, w);
  };
  // Equal ends count as upward, so such a half still writes its one character.
  const int leftStep = line.leftTo >= line.leftFrom ? 1 : -1;
  const int rightStep = line.rightTo >= line.rightFrom ? 1 : -1;
  int left = line.leftFrom, right = line.rightFrom;
  // The product stays non-negative up to and including the end column: from 40 to 38 the step is
  // -1, columns 40, 39 and 38 are written, and 37 gives -1 and stops.
  auto leftLeft = [&] { return (line.leftTo - left) * leftStep >= 0; };
  auto rightLeft = [&] { return (line.rightTo - right) * rightStep >= 0; };
  while (leftLeft() || rightLeft()) {
    // Decided once per step, so all rows agree. With left 40 to 38 and right 41 to 45, three steps
    // write both halves and two more only the right.
    const bool writeLeft = leftLeft(), writeRight = rightLeft();
    for (int row : rows) {
      if (writeLeft) put(row, left);
      if (writeRight) put(row, right);
    }
    if (writeLeft) left += leftStep;
    if (writeRight) right += rightStep;
  }
}

}  // namespace vel

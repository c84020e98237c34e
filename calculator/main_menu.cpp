/*
 * Drives the program from its main menu. One Merivalc is built before the loop starts, so the loan
 * values and the drive letter carry over from one choice to the next. Each pass draws the menu,
 * which also installs the error recovery, then reads a letter and calls the routine for it. A, C
 * and D return to the loop and the menu is drawn again, while B hands off to the schedule program
 * and X ends the run.
 */
#include <cctype>
#include <string>

#include "calculator/loan_calculator.hpp"
#include "calculator/merivalc.hpp"
#include "console/dialogue.hpp"

namespace vel::calculator {

namespace {

const std::string kVertical = character(186);

// Short enough that the 17 blanks erasing a wrong entry end before the frame.
constexpr std::string_view kMainPromptText = "ENTER YOUR SELECTION (A,B,C,D or X): ";
constexpr Prompt kMainPrompt{.row = 20,
                             .column = 24,
                             .text = kMainPromptText,
                             .eraseColumn = 24 + static_cast<int>(kMainPromptText.size()),
                             .eraseCount = 17,
                             .options = kNoQuestionMark};
// The text fills columns 24 to 54, so the answer starts at 55 and the 19 blanks end at column 73.
constexpr Prompt kComputePrompt{.row = 20,
                                .column = 24,
                                .text = "ENTER YOUR SELECTION (A or B): ",
                                .eraseColumn = 55,
                                .eraseCount = 19,
                                .options = kNoQuestionMark};

constexpr PlacedText kMainOptions[] = {
    {8, 24, "A = COMPUTE VARIOUS PERIODIC PAYMENT"},
    {9, 28, "AMOUNTS OR VARIOUS LOAN TERMS"},
    {11, 24, "B = COMPUTE AND PRINT OR DISPLAY A"},
    {12, 28, "COMPLETE LOAN PAYMENT SCHEDULE"},
    {14, 24, "C = DISPLAY DISK DRIVE FILE DIRECTORY"},
    {16, 24, "D = DELETE FILES FROM THE DISK DRIVES"},
    {18, 24, "X = EXIT TO DISK OPERATING SYSTEM (DOS)"},
};

constexpr PlacedText kComputeOptions[] = {
    {5, 22, "PLEASE INDICATE WHAT YOU WANT TO COMPUTE"},
    {8, 20, "A = COMPUTE ALL LOAN PARAMETERS: LOAN AMOUNT,"},
    {9, 24, "LOAN TERM, INTEREST RATE, PAYMENT AMOUNT,"},
    {10, 24, "PAYMENT TYPE, AND FREQUENCY OF PAYMENT"},
    {12, 20, "B = COMPUTE INTEREST COSTS ONLY ON ANY"},
    {13, 24, "AMOUNT FOR VARIOUS TIME PERIODS"},
};

void drawFrame(Console& con) {
  con.setColor(15, 0);
  // Rows 1 and 3 from the middle outward, in step; columns 40 and 41 twice.
  drawSteppedLine(con, {1, 3}, {41, 1, 40, 80});
  // The corners come after the line, whose ends have just filled columns 1 and 80 of row 1.
  con.writeAt(1, 1, character(201));
  con.writeAt(1, 80, character(187));
  for (int row = 2; row <= 20; ++row) {
    con.writeAt(row, 1, kVertical);
    con.writeAt(row, 80, kVertical);
  }
  con.writeAt(21, 1, character(200));
  con.writeAt(21, 80, character(188));
  // Row 21 from both ends toward the middle.
  drawSteppedLine(con, {21}, {2, 40, 79, 41});
  // These joints must follow the loop over rows 2 to 20, which has put a plain vertical at both
  // ends of row 3; drawn earlier, they would be overwritten.
  con.writeAt(3, 1, character(204));
  con.writeAt(3, 80, character(185));
}

void exitToDos(Console& con) {
  con.clearScreen();
  con.setColor(7, 0);
  con.locate(1, 1);
  con.print("YOU ARE NOW IN THE DISK OPERATING SYSTEM (DOS)");
  con.setColor(7, 0);
  con.print("");
  con.endProgram();
}

void handOffToSchedule(Console& con) {
  con.clearScreen();
  // Foreground 16 is black with blinking on, here against background 7.
  con.setColor(16, 7);
  con.writeAt(12, 23, " LOADING PROGRAM - PLEASE STAND BY ");
  con.setColor(7, 0);
  con.handOff("MERIVSCH");
  // Only reached when the hand-off failed and the error handler went on after it.
  con.endProgram();
}

// The computation menu; returns when the chosen calculator is done.
void computationMenu(Merivalc& p) {
  Console& con = p.con;
  con.setColor(7, 0);
  con.writeAt(kComputeOptions);
  // The whole entry must be the one letter.
  const char choice = askLetter(con, kComputePrompt, "AB");
  con.clearScreen();
  // askLetter was given only A and B to accept, so the else branch stands for B.
  if (choice == 'A')
    runLoanCalculator(p);
  else
    runInterestCostCalculator(p);
}

}  // namespace

void drawMainMenu(Merivalc& p) {
  Console& con = p.con;
  con.clearScreen();
  con.setKeyLine(false);
  // The handler keeps a reference to p, which run creates before con.run and which therefore
  // outlives the loop. It is set before the menu is drawn, so that errors from here on reach
  // recoverFromError.
  con.setErrorHandler([&p](Console&) { return recoverFromError(p); });
  drawFrame(con);
  con.setColor(7, 0);
  con.writeAt(1, 69, " IBM PC ");
  con.setColor(15, 0);
  con.writeAt(2, 32, "\"VELLANTORO PROGRAM\"");
  con.writeAt(4, 26, ">>---> BEGINNING MAIN MENU <---<<");
  con.setColor(7, 0);
  con.writeAt(6, 15, "WHICH OF THE FOLLOWING OPTIONS DO YOU WANT TO PERFORM ?");
  con.writeAt(kMainOptions);
}

int run(Console& con) {
  Merivalc p(con);
  // The callback ignores its argument, so each time it is entered it begins with a freshly drawn
  // main menu.
  return con.run([&](int) {
    for (;;) {
      drawMainMenu(p);
      // Only the first character of the entry counts.
      const char choice = askChoice(con, kMainPrompt, [](const std::string& entry) {
        // An empty entry becomes the character 0, which is not among the five letters and is
        // refused; "delete" gives D. The cast to unsigned char is needed because toupper is
        // undefined for negative values.
        const char first =
            entry.empty() ? 0
                          : static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
        return std::string_view("ABCDX").find(first) != std::string_view::npos
                   ? std::optional<char>(first)
                   : std::nullopt;
      });
      con.clearScreen();
      switch (choice) {
        case 'A':
          computationMenu(p);
          break;
        case 'B':
          handOffToSchedule(con);
          break;
        case 'C':
          directoryUtility(p);
          break;
        case 'D':
          deleteUtility(p);
          break;
        case 'X':
          exitToDos(con);
          break;
      }
    }
  });
}

}  // namespace vel::calculator

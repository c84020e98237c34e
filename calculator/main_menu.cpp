#include <cctype>
#include <string>

#include "calculator/loan_calculator.hpp"
#include "calculator/merivalc.hpp"

namespace vel::merivalc {

namespace {

const std::string kDoubleLine(1, static_cast<char>(205));
const std::string kVertical(1, static_cast<char>(186));

std::string pc(int code) { return std::string(1, static_cast<char>(code)); }

// Short enough that the 17 blanks erasing a wrong entry end before the frame.
constexpr const char* kMainPrompt = "ENTER YOUR SELECTION (A,B,C,D or X): ";
constexpr const char* kComputePrompt = "ENTER YOUR SELECTION (A or B): ";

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
  // Rows 1 and 3 from the middle outward.
  int left1 = 41, right1 = 40, left3 = 41, right3 = 40;
  do {
    con.writeAt(1, left1, kDoubleLine);
    --left1;
    con.writeAt(1, right1, kDoubleLine);
    ++right1;
    con.writeAt(3, left3, kDoubleLine);
    --left3;
    con.writeAt(3, right3, kDoubleLine);
    ++right3;
  } while (left1 > 0 || right1 < 81);
  con.writeAt(1, 1, pc(201));
  con.writeAt(1, 80, pc(187));
  for (int row = 2; row <= 20; ++row) {
    con.writeAt(row, 1, kVertical);
    con.writeAt(row, 80, kVertical);
  }
  con.writeAt(21, 1, pc(200));
  con.writeAt(21, 80, pc(188));
  // Row 21 from both ends toward the middle.
  int left = 2, right = 79;
  do {
    con.writeAt(21, left, kDoubleLine);
    ++left;
    con.writeAt(21, right, kDoubleLine);
    --right;
  } while (left < 41 || right > 40);
  con.writeAt(3, 1, pc(204));
  con.writeAt(3, 80, pc(185));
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
  for (;;) {
    con.locate(20, 24);
    std::string choice = con.inputText(kComputePrompt, kNoQuestionMark);
    if (choice == "A" || choice == "a") {
      con.clearScreen();
      runLoanCalculator(p);
      return;
    }
    if (choice == "B" || choice == "b") {
      con.clearScreen();
      runInterestCostCalculator(p);
      return;
    }
    con.beep();
    con.writeAt(20, 55, std::string(19, ' '));
  }
}

}  // namespace

void drawMainMenu(Merivalc& p) {
  Console& con = p.con;
  con.clearScreen();
  con.setKeyLine(false);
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
  return con.run([&](int) {
    for (;;) {
      drawMainMenu(p);
      char choice = 0;
      for (;;) {
        con.locate(20, 24);
        std::string entry = con.inputText(kMainPrompt, kNoQuestionMark);
        choice = entry.empty()
                     ? 0
                     : static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
        if (choice == 'A' || choice == 'B' || choice == 'C' || choice == 'D' || choice == 'X')
          break;
        con.beep();
        con.writeAt(20, 24 + static_cast<int>(std::string_view(kMainPrompt).size()),
                    std::string(17, ' '));
      }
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

}  // namespace vel::merivalc

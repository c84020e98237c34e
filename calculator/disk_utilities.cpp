// Main-menu choices C and D: the directory and delete utilities.
#include <cctype>
#include <string>

#include "calculator/merivalc.hpp"
#include "console/dialogue.hpp"
#include "console/files.hpp"

namespace vel::calculator {

namespace {

constexpr const char* kContinue = ">>----> PUSH ANY KEY TO CONTINUE <----<<";

struct DriveQuestion {
  int row, column;
  const char* text;
  int inputColumn;
};

constexpr DriveQuestion kDirectoryQuestion{
    1, 4, "ON WHICH DISK DRIVE DO YOU WANT THE DIRECTORY DISPLAYED (A,B,C, or D):", 74};
constexpr DriveQuestion kDeleteQuestion{
    1, 1, "ON WHICH DISK DRIVE IS THE FILE YOU WANT TO DELETE LOCATED? (A,B,C, or D):", 75};

// Asks for the drive; RETURN alone is drive B. Keeps the letter as typed.
void askDrive(Merivalc& p, const DriveQuestion& q) {
  Console& con = p.con;
  con.locate(q.row, q.column);
  con.print(q.text);
  con.print("        Hitting the RETURN/ENTER Key will select the default B Drive.");
  const Prompt input{.row = q.row,
                     .column = q.inputColumn,
                     .text = " ",
                     .eraseColumn = q.inputColumn,
                     .eraseCount = 5,
                     .options = kNoQuestionMark};
  p.drive = askChoice(con, input, [](const std::string& answer) -> std::optional<std::string> {
    if (answer.empty()) return std::string("B");
    if (answer.size() == 1 &&
        std::string_view("AaBbCcDd").find(answer[0]) != std::string_view::npos)
      return answer;
    return std::nullopt;
  });
}

// Code 205 from the middle of the listing row outward, columns 2 to 79. The
// closing divider of a listing that reached row 24 stands on row 23.
void divider(Merivalc& p, bool closing) {
  if (closing && p.listingRow == 24) p.listingRow = 23;
  drawSteppedLine(p.con, {p.listingRow}, {40, 2, 40, 79});
}

void listingBlock(Merivalc& p) {
  Console& con = p.con;
  divider(p, false);
  con.locate(p.listingRow + 1, 18);
  con.print("DIRECTORY LISTING OF THE FILES ON THE <" + p.drive + "> DRIVE:");
  con.print("");
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(p.drive[0])));
  listDirectory(con, std::string(1, letter) + ":*.*");
  p.listingRow = con.cursorRow();
  divider(p, true);
}

// Two empty lines, then the blinking continue prompt and a key. The delete
// utility goes back to colour 7 on 0 before the key; the directory utility
// leaves the blinking colour in force.
void continuePrompt(Console& con, bool normalColourAfter) {
  con.print("");
  con.print("");
  con.setColor(31, 0);
  con.locate(con.cursorRow(), 22);
  con.write(kContinue);
  if (normalColourAfter) con.setColor(7, 0);
  con.waitKey();
}

}  // namespace

void directoryUtility(Merivalc& p) {
  Console& con = p.con;
  con.clearScreen();
  askDrive(p, kDirectoryQuestion);
  con.print("");
  con.print("");
  p.listingRow = con.cursorRow();
  listingBlock(p);
  continuePrompt(con, false);
}

void deleteUtility(Merivalc& p) {
  Console& con = p.con;
  for (;;) {  // step 1: a new drive question
    con.clearScreen();
    p.deletedFlag = 0;
    con.setColor(7, 0);
    askDrive(p, kDeleteQuestion);
    for (;;) {  // step 2: list the drive
      con.print("");
      con.print("");
      p.listingRow = 4;
      listingBlock(p);
      con.print("");
      if (p.deletedFlag == 10) {
        continuePrompt(con, true);
        return;
      }
      p.listingRow = con.cursorRow();
      const Prompt listed{
          .row = p.listingRow,
          .column = 3,
          .text = "IS THE FILE YOU WANT DELETED ON THE DIRECTORY OF THIS DISK DRIVE? (Y/N): ",
          .eraseColumn = 76,
          .eraseCount = 4};
      if (askLetter(con, listed, "YN") == 'N') break;
      con.print("");
      con.print("");
      con.locate(con.cursorRow(), 16);
      con.print("PLEASE SPECIFY THE NAME OF THE FILE YOU WANT DELETED.");
      con.print("");
      p.listingRow = con.cursorRow();
      const Prompt fileName{.row = p.listingRow,
                            .column = 31,
                            .text = "ENTER FILE NAME: ",
                            .eraseColumn = 48,
                            .eraseText = "[      ]                        "};
      p.fileName = askChoice(con, fileName, [](const std::string& name) {
        return !name.empty() && name.size() <= 8 ? std::optional(name) : std::nullopt;
      });
      deleteFile(con, p.drive + ":" + p.fileName);
      p.deletedFlag = 10;
      con.pause(3000);
      con.clearScreen();
    }
  }
}

}  // namespace vel::calculator

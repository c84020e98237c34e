#include "schedule/loan_file_dialogue.hpp"

#include <cctype>
#include <optional>
#include <string_view>

#include "console/dialogue.hpp"
#include "console/files.hpp"
#include "console/record_files.hpp"
#include "loan/loan_file.hpp"
#include "loan/schedule_computation.hpp"
#include "schedule/loan_file_channel.hpp"

namespace vel::schedule {

namespace {

constexpr int kChannel = 1;

// A message that the program writes over itself N times is written once and
// held for N times this many steps.
constexpr long kStepsPerWrite = 50;

constexpr PlacedText kRetrieveTexts[] = {
    {1, 10, "PLEASE SPECIFY THE DISK DRIVE WHERE THE FILE TO BE USED IS LOCATED."},
    {2, 26, "The Default Drive is the B Drive."},
    {3, 16, "Hitting the RETURN/ENTER Key will select the B Drive."},
};
constexpr Prompt kRetrieveDrivePrompt{
    .row = 5,
    .column = 16,
    .text = "ENTER DISK DRIVE WHERE FILE IS LOCATED (A,B,C,or D): ",
    .eraseColumn = 71,
    .eraseCount = 6,
    .options = kNoQuestionMark};

constexpr PlacedText kSaveTexts[] = {
    {1, 13, "PLEASE SPECIFY THE DISK DRIVE WHERE THE FILE IS TO BE SAVED."},
    {2, 26, "The Default Drive is the B Drive."},
    {3, 16, "Hitting the RETURN/ENTER Key will select the B Drive."},
};
constexpr Prompt kSaveDrivePrompt{
    .row = 5,
    .column = 14,
    .text = "ENTER DISK DRIVE WHERE FILE IS TO BE SAVED (A,B,C,or D): ",
    .eraseColumn = 71,
    .eraseCount = 6,
    .options = kNoQuestionMark};
constexpr PlacedText kSaveNameTexts[] = {
    {19, 24, "PLEASE SPECIFY THE NAME OF THE FILE"},
    {20, 18, "YOU WANT TO USE TO SAVE THE LOAN PAYMENT SCHEDULE."},
    {21, 17, "(File Name must not exceed 8 characters in length.)"},
};

constexpr std::string_view kNameRefused = "[      ]                       ";

// The file name question at `row`; the cursor keeps its line.
Prompt fileNamePrompt(int row, unsigned options) {
  return Prompt{.row = row,
                .column = 28,
                .text = "ENTER FILE NAME: ",
                .eraseColumn = 45,
                .eraseText = kNameRefused,
                .options = options};
}

// RETURN alone is drive B; any other answer is one of A to D in either case.
std::optional<std::string> driveLetter(const std::string& answer) {
  if (answer.empty()) return std::string("B");
  if (answer.size() == 1 && std::string_view("AaBbCcDd").find(answer[0]) != std::string_view::npos)
    return answer;
  return std::nullopt;
}

std::string upperCased(const std::string& letter) {
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0]))));
}

// A file name of 1 to 8 characters, taken as typed (no extension is added).
std::string askFileName(Console& con, const Prompt& prompt) {
  return askChoice(con, prompt, [](const std::string& name) {
    return !name.empty() && name.size() <= 8 ? std::optional(name) : std::nullopt;
  });
}

// Opens the loan file `spec` as `mode`, has `use` read or write record 1 of
// its channel, and closes it, catching the errors met meanwhile; with
// `onlyFileErrors` only those of files and disks (52 to 72), any other ending
// the program with its message as it would with no recovery at all. Returns
// the first error caught, 0 when none. A file that an error left open is
// closed with every channel (the program uses no other), which drops a
// replacement. No recovery is in force afterwards.
template <class Use>
int throughLoanFile(Merivsch& p, const std::string& spec, RandomOpen mode, bool onlyFileErrors,
                    Use use) {
  Console& con = p.con;
  int failure = 0;
  con.setErrorHandler([&failure, onlyFileErrors](Console& c) {
    const int code = c.errorNumber();
    if (onlyFileErrors && (code < 52 || code > 72)) c.setErrorHandler(nullptr);
    if (failure == 0) failure = code;
    return Resume::next();
  });
  openRandomFile(con, "R", kChannel, spec, kLoanRecordLength, mode);
  if (failure == 0) use(con);
  if (failure == 0) closeFile(con, kChannel);
  if (failure != 0 && con.fileChannels().isOpen(kChannel)) con.fileChannels().closeAll();
  selectRecovery(p, Recovery::None);
  return failure;
}

// --- Retrieve ---------------------------------------------------------------

// The drive question, the drive's listing and whether the file is listed on
// it, until the answer is Y. Returns the drive as typed.
std::string chooseListedDrive(Merivsch& p) {
  Console& con = p.con;
  for (;;) {
    con.clearScreen();
    con.writeAt(kRetrieveTexts);
    const std::string drive = askChoice(con, kRetrieveDrivePrompt, driveLetter);
    p.drive = drive;
    selectRecovery(p, Recovery::Listing);
    listDrive(p, drive);
    selectRecovery(p, Recovery::None);
    const Prompt listed{.row = con.cursorRow(),
                        .column = 4,
                        .text =
                            "IS THE FILE YOU WANT LISTED ON THE DIRECTORY OF THIS DISK DRIVE? "
                            "(Y/N): ",
                        .eraseColumn = 76,
                        .eraseCount = 5};
    if (askLetter(con, listed, "YN") == 'Y') {
      con.print("");
      con.print("");
      return drive;
    }
  }
}

// The question for the name of the file, on the cursor's row after its two
// lines of explanation.
std::string askRetrieveName(Console& con) {
  con.locate(con.cursorRow(), 10);
  con.print("PLEASE SPECIFY THE NAME OF THE FILE WHICH CONTAINS THE DATA AND");
  con.locate(con.cursorRow(), 9);
  con.print("INFORMATION YOU WANT TO USE TO PRODUCE YOUR LOAN PAYMENT SCHEDULE.");
  con.print("");
  return askFileName(con, fileNamePrompt(con.cursorRow(), kAskOnLine));
}

// What became of reading a loan file.
enum class ReadOutcome : std::uint8_t { Read, Missing, BadName, Unreadable };

// Reads record 1 of the file `spec` into `read`. The errors of files and
// disks make the outcome: a name the drive does not hold (nothing is
// created), a name that is no file name, a file that cannot be read; any
// other error ends the program.
ReadOutcome readLoanFile(Merivsch& p, const std::string& spec, LoanFileContents& read) {
  const int failure = throughLoanFile(p, spec, RandomOpen::Existing, true,
                                      [&](Console& con) { read = getLoanRecord(con, kChannel); });
  switch (failure) {
    case 0:
      return ReadOutcome::Read;
    case static_cast<int>(ErrorCode::FileNotFound):
      return ReadOutcome::Missing;
    case static_cast<int>(ErrorCode::BadFileNumber):
    case static_cast<int>(ErrorCode::BadFileName):
      return ReadOutcome::BadName;
    default:
      return ReadOutcome::Unreadable;
  }
}

// Why the file cannot be used, told on the retrieving screen.
void tellNotRetrieved(Console& con, const std::string& message) {
  con.beep();
  con.writeAt(12, 10, message);
  con.pause(4000);
}

// --- Save -------------------------------------------------------------------

// Writes the loan as record 1 of a replacement of the file `spec`; the first
// error met, 0 when the file was written and closed. A replacement that is
// not closed whole is dropped: the drive keeps what it held.
int writeLoanFile(Merivsch& p, const std::string& spec) {
  return throughLoanFile(p, spec, RandomOpen::Replacement, false,
                         [&p](Console& con) { putLoanRecord(con, kChannel, p.record); });
}

// The failed save told on the saving screen with the error's number and
// message, until a key is pressed.
void tellNotSaved(Console& con, const std::string& name, const std::string& drive, int error) {
  con.beep();
  printUsingAt(con, 12, 13, "THE FILE <&> COULD NOT BE SAVED ON THE <&> DRIVE.", {name, drive});
  con.writeAt(13, 13, "ERROR " + std::to_string(error) + ": " + errorMessage(error));
  con.writeAt(15, 13, "THE DISK IS AS IT WAS AND THE LOAN IS KEPT: SAVE IT AGAIN,");
  con.writeAt(16, 13, "ON ANOTHER DISK OR UNDER ANOTHER NAME.");
  con.writeAt(18, 1, "                            PRESS ANY KEY TO CONTINUE");
  con.waitKey();
}

}  // namespace

void drawDoubleLine(Console& con, int row) {
  drawSteppedLine(con, {row}, {40, 1, 40, 79}, kDoubleLine, LineCharacters::EachALine);
}

void listDrive(Merivsch& p, const std::string& drive) {
  Console& con = p.con;
  con.print("");
  drawDoubleLine(con, con.cursorRow());
  con.locate(con.cursorRow(), 20);
  con.print("DIRECTORY LISTING OF FILES ON THE <" + drive + "> DRIVE:");
  con.print("");
  listDirectory(con, upperCased(drive) + ":*.*");
  drawDoubleLine(con, con.cursorRow() == 24 ? 23 : con.cursorRow());
  con.print("");
}

void retrieveLoanFile(Merivsch& p) {
  Console& con = p.con;
  const std::string drive = chooseListedDrive(p);
  for (;;) {
    const std::string name = askRetrieveName(con);
    con.clearScreen();
    printUsingAt(con, 10, 10, "THE COMPUTER IS RETRIEVING THE FILE <&> FROM THE <&> DRIVE.",
                 {name, drive});
    LoanFileContents read;
    const ReadOutcome outcome = readLoanFile(p, drive + ":" + name, read);
    const std::string file = "THE FILE <" + name + ">";
    const std::string onDrive = " THE <" + drive + "> DRIVE-TRY AGAIN!";
    if (outcome == ReadOutcome::Missing) {
      tellNotRetrieved(con, file + " CANNOT BE FOUND ON" + onDrive);
    } else if (outcome == ReadOutcome::BadName) {
      tellNotRetrieved(con, file + " IS NOT A VALID FILE NAME-TRY AGAIN!");
    } else if (outcome == ReadOutcome::Unreadable) {
      tellNotRetrieved(con, file + " CANNOT BE READ ON" + onDrive);
    } else {
      con.pause(2000);
      if (read.isLoanFile()) {
        p.record = read.record;
        con.clearScreen();
        con.playTone(1047, 1);
        printUsingAt(con, 15, 17, "THE DATA FROM THE FILE <&> HAS BEEN RETRIEVED.", {name});
        con.pause(20 * kStepsPerWrite);
        con.statement([&] { deriveLoanQuantities(p.record); });
        trimRetrievedTexts(p.record);
        return;
      }
      tellNotRetrieved(con, file + " ON THE <" + drive + "> DRIVE IS NOT A LOAN FILE-TRY AGAIN!");
    }
    // The name is asked again below the drive's listing drawn anew.
    con.clearScreen();
    selectRecovery(p, Recovery::Listing);
    listDrive(p, drive);
    selectRecovery(p, Recovery::None);
  }
}

bool saveLoanFile(Merivsch& p) {
  Console& con = p.con;
  con.clearScreen();
  con.writeAt(kSaveTexts);
  const std::string drive = upperCased(askChoice(con, kSaveDrivePrompt, driveLetter));
  p.drive = drive;
  listDrive(p, drive);
  for (int i = 0; i < 4; ++i) con.print("");
  selectRecovery(p, Recovery::None);
  con.writeAt(kSaveNameTexts);
  const std::string name = askFileName(con, fileNamePrompt(23, kNoQuestionMark));
  con.clearScreen();
  printUsingAt(con, 10, 13, "THE COMPUTER IS SAVING THE FILE <&> ON THE <&> DRIVE.", {name, drive});
  const int failure = writeLoanFile(p, drive + ":" + name);
  selectRecovery(p, Recovery::General);
  if (failure != 0) {
    tellNotSaved(con, name, drive, failure);
    return false;
  }
  con.pause(1500);
  con.clearScreen();
  con.playTone(1047, 1);
  printUsingAt(con, 15, 19, "SAVING OF THE FILE <&> HAS BEEN COMPLETED.", {name});
  con.pause(25 * kStepsPerWrite);
  return true;
}

}  // namespace vel::schedule

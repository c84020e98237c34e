// The loan file dialogues as the user sees them: the retrieve and save
// screens with their listings, the drive and file name answers, empty and
// missing drives, a hand-written loan file retrieved to its schedule, a loan
// saved and retrieved again, names not on the drive and files that are no
// loan files, saves that fail, and the recovery in force in each period.
#include "schedule/loan_file_dialogue.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "console/record_files.hpp"
#include "loan/loan_file.hpp"
#include "loan/schedule_computation.hpp"
#include "schedule/merivsch_fixture.hpp"
#include "support/entry_rows.hpp"
#include "support/loan_file_fixture.hpp"
#include "support/loans.hpp"

namespace vel::schedule {
namespace {

using platform::DriveStatus;
using Op = platform::FakeDrives::Op;
using testing::dbl;
using testing::erasedRow;
using testing::keyboardEntry;
using testing::loanFileFixture;
using testing::pad;
using testing::raw;
using testing::RunResult;
using testing::screenRow;
using testing::screenTextIs;
using testing::sgl;
using testing::Step;
using testing::TypedLoan;

using testing::kSourcePrompt;
// The steps recognise a screen by these pieces of its text. The file name question reads the same
// when retrieving and when saving, so one constant serves both.
const char* const kRetrieveDrive = "ENTER DISK DRIVE WHERE FILE IS LOCATED (A,B,C,or D):";
const char* const kListed = "ON THE DIRECTORY OF THIS DISK DRIVE? (Y/N):";
const char* const kFileName = "ENTER FILE NAME:";
const char* const kDestination = "ENTER YOUR SELECTION (S or P):";
using testing::kPause;
using testing::kSavePrompt;
const char* const kSaveDrive = "ENTER DISK DRIVE WHERE FILE IS TO BE SAVED (A,B,C,or D):";
const char* const kAnyKey = "PRESS ANY KEY TO CONTINUE";
// The last question of the program: in these tests N hands over to MERIVALC and F1 goes back to
// the source menu.
const char* const kClosing = "(Y/F1/N)?";

const char* const kTrailer = "bytes after the record";

// The line character takes more than one byte in a std::string, so the 79 columns are put together
// piece by piece and not with a repeated char.
std::string doubleLine() {
  std::string line;
  for (int i = 0; i < 79; ++i) line += "\u2550";
  return line;
}

// The source menu's B and the retrieve dialogue up to the file name.
std::vector<Step> retrieve(const std::string& drive, const std::string& name) {
  // Four steps, so the screen that follows them is shots[4]; the tests below count from there. An
  // empty drive is RETURN alone.
  return {{kSourcePrompt, "b<ret>"},
          {kRetrieveDrive, drive + "<ret>"},
          {kListed, "y<ret>"},
          {kFileName, name + "<ret>"}};
}

// The loan of the hand-written file as a retrieval leaves it.
LoanRecord fixtureLoan() {
  // The texts are trimmed as a retrieval trims them, so that the result can be compared byte for
  // byte with a loan that was retrieved and saved again. A failed check here is only an EXPECT,
  // since ASSERT cannot be used in a function that returns a value.
  LoanRecord r = decodeLoanRecord(loanFileFixture()).record;
  EXPECT_EQ(deriveLoanQuantities(r), LoanOutcome::Done);
  trimRetrievedTexts(r);
  return r;
}

// A screen held by a pause, for how many steps, and the bells rung before it.
struct Held {
  platform::Screen screen;
  long steps = 0;
  int bells = 0;
};

// Tests run either the whole program through start(), or one dialogue alone through dialogue(),
// where the record, the drive and the result can be looked at afterwards. In both cases the pauses
// are gathered in held.
class LoanFileDialogueTest : public testing::MerivschTest {
 protected:
  Merivsch p{con};
  int restartedAt = -1;  // the place a recovery restarted a dialogue at
  bool saved = false;
  std::vector<Held> held;

  void SetUp() override {
    m.clock.onWait = [this](long steps) {
      // Waits that follow each other on an unchanged screen are added to one entry, so an entry is
      // a pause as the user sees it. The bells are noted when the entry begins, which shows
      // whether the beep came before the pause.
      if (held.empty() || !(held.back().screen == con.screen()))
        held.push_back({con.screen(), 0, m.terminal.bells});
      held.back().steps += steps;
    };
  }

  // Runs one dialogue on its own, as the flow calls it, with generalRecovery
  // in force; a restart at a place ends the run.
  RunResult dialogue(const std::function<void()>& body) {
    return start([&] {
      return con.run([&](int place) {
        // A place other than 0 means that a recovery asked for a restart. The body is not run
        // again, or the script would be asked for steps it does not have.
        if (place != 0) {
          restartedAt = place;
          return;
        }
        // Set before the body, because the dialogue relies on its caller having a recovery in
        // force.
        selectRecovery(p, Recovery::General);
        body();
      });
    });
  }
  RunResult saveDialogue(const LoanRecord& loan) {
    p.record = loan;
    return dialogue([this] { saved = saveLoanFile(p); });
  }

  // The pause that held a screen showing `text`.
  Held heldWith(const std::string& text) const {
    // The first match is returned, by value, so it stays valid if held grows or is cleared.
    for (const Held& h : held)
      if (h.screen.text().find(text) != std::string::npos) return h;
    // This failure does not stop the test; the empty entry returned then makes the caller's own
    // checks fail as well.
    ADD_FAILURE() << "no pause held " << text;
    return {};
  }
  std::vector<long> heldSteps() const {
    std::vector<long> steps;
    for (const Held& h : held) steps.push_back(h.steps);
    return steps;
  }
};

// In the listing a name is padded to 8 characters before its extension, and each entry takes 13
// columns: LOAN1 is followed by 8 spaces, and OTHER by 3 before .DAT.
const std::string kRetrieveScreen =
    "         PLEASE SPECIFY THE DISK DRIVE WHERE THE FILE TO BE USED IS LOCATED.\n"
    "                         The Default Drive is the B Drive.\n"
    "               Hitting the RETURN/ENTER Key will select the B Drive.\n"
    "\n"
    "               ENTER DISK DRIVE WHERE FILE IS LOCATED (A,B,C,or D):\n"
    "\n" +
    doubleLine() +
    "\n"
    "                   DIRECTORY LISTING OF FILES ON THE <B> DRIVE:\n"
    "\n"
    "LOAN1        OTHER   .DAT\n" +
    doubleLine() +
    "\n"
    "\n"
    "   IS THE FILE YOU WANT LISTED ON THE DIRECTORY OF THIS DISK DRIVE? (Y/N): y\n"
    "\n"
    "         PLEASE SPECIFY THE NAME OF THE FILE WHICH CONTAINS THE DATA AND\n"
    "        INFORMATION YOU WANT TO USE TO PRODUCE YOUR LOAN PAYMENT SCHEDULE.\n"
    "\n"
    "                           ENTER FILE NAME:\n";

// The level payment of 888.49 pays off 10,000.00 at 1 percent a month in 12 payments. The balloon
// after half a year ends the schedule earlier, on 1 July 1985.
const char* const kRetrievedHeader =
    "\n"
    "\n"
    "                          SCHEDULE OF MONTHLY PAYMENTS\n"
    "                          ============================\n"
    "\n"
    "    BORROWER: JOHN Q. PUBLIC              DATE OF LOAN: JANUARY  1, 1985\n"
    "              12 ELM STREET               TOTAL LOAN AMOUNT:   $10,000.00\n"
    "              SPRINGFIELD                 ANNUAL INTEREST RATE: 12 %\n"
    "              ILLINOIS                    INTEREST COMPUTED ON: 365 DAY YEAR\n"
    "              62701                       AMORTIZATION TERM: 1 YEARS\n"
    "                                          MONTHLY PAYMENT AMOUNT:  $888.49\n"
    "    LENDER:   FIRST                       MONTHLY DUE DATE:  1st\n"
    "              1 BANK PLAZA                FINAL PAYMENT DATE: JUL  1, 1985\n"
    "              CHICAGO                     BALLOON PAYMENT DUE IN .5 YEARS\n"
    "              ILLINOIS                    PYMT TYPE: COMPUTED LEVEL PAYMENTS\n"
    "              606031234\n"
    "\n"
    "    PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE\n"
    "    MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT\n"
    "    ========================================================================\n"
    "     Loan Amount     X         X            X            X       $10,000.00\n"
    "\n"
    "                     >>----> PUSH ANY KEY TO CONTINUE <----<<\n"
    "\n"
    "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n";

// The first nine lines are the lower part of the header, scrolled up by the rows. Payment 1 has 1
// percent of 10,000.00 as interest, 100.00, which leaves 788.49 of 888.49 as principal and
// 9,211.51 unpaid. The sixth is the balloon: the remaining 5,977.91 plus 59.78 interest is
// 6,037.69.
const char* const kRetrievedRows =
    "              1 BANK PLAZA                FINAL PAYMENT DATE: JUL  1, 1985\n"
    "              CHICAGO                     BALLOON PAYMENT DUE IN .5 YEARS\n"
    "              ILLINOIS                    PYMT TYPE: COMPUTED LEVEL PAYMENTS\n"
    "              606031234\n"
    "\n"
    "    PYMT.DUE DATE  PYMT.                              TOTAL   UNPAID BALANCE\n"
    "    MONTH/DAY/YEAR  No.    PRINCIPAL    INTEREST     PAYMENT   AFTER PAYMENT\n"
    "    ========================================================================\n"
    "     Loan Amount     X         X            X            X       $10,000.00\n"
    "     FEB  1, 1985    1       788.49       100.00       888.49      9,211.51\n"
    "     MAR  1, 1985    2       796.37        92.12       888.49      8,415.14\n"
    "     APR  1, 1985    3       804.34        84.15       888.49      7,610.80\n"
    "     MAY  1, 1985    4       812.38        76.11       888.49      6,798.42\n"
    "     JUN  1, 1985    5       820.51        67.98       888.49      5,977.91\n"
    "     JUL  1, 1985    6     5,977.91        59.78     6,037.69          0.00\n"
    "    ------------------------------------------------------------------------\n"
    "    TOTALS FOR 1985       10,000.00       480.14    10,480.14\n"
    "    ------------------------------------------------------------------------\n"
    "    ========================================================================\n"
    "    GRAND TOTALS          10,000.00       480.14    10,480.14\n"
    "    ========================================================================\n"
    "\n"
    "                     >>----> PUSH ANY KEY TO CONTINUE <----<<\n"
    "\n"
    "    F1=TO RESTART SCHEDULE    F3=SAVE LOAN SCHEDULE    F5=RETURN TO MAIN MENU\n";

TEST_F(LoanFileDialogueTest, AHandWrittenFileIsRetrievedToItsScheduleOnTheScreen) {
  m.drives.put('B', "LOAN1", loanFileFixture());
  m.drives.put('B', "OTHER.DAT", "not a loan");
  // RETURN alone is drive B; the name is opened as typed, in small letters.
  script(retrieve("", "loan1") + std::vector<Step>{{kDestination, "s<ret>"},
                                                   {kPause, "x"},
                                                   {kPause, "x"},
                                                   {kSavePrompt, "n<ret>"},
                                                   {kClosing, "n<ret>"}});
  EXPECT_EQ(start().handedOffTo, "MERIVALC");
  EXPECT_TRUE(screenTextIs(shotOf(kFileName), kRetrieveScreen));
  // The length is asserted before the entries are used by index.
  ASSERT_EQ(held.size(), 3u);  // the last: the loading screen the hand-off holds
  EXPECT_EQ(screenRow(held[0].screen, 10),
            "         THE COMPUTER IS RETRIEVING THE FILE <loan1> FROM THE <B> DRIVE.");
  EXPECT_TRUE(screenTextIs(held[1].screen,
                           "\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
                           "                THE DATA FROM THE FILE <loan1> HAS BEEN RETRIEVED.\n"));
  // The pauses in order: 2000 while the file is being retrieved, 1000 on the message that it has
  // been, 4000 on the loading screen.
  EXPECT_EQ(heldSteps(), (std::vector<long>{2000, 1000, 4000}));
  // The screens of the schedule: no balloon question came, the balloon is the
  // file's, and the lender's name typed with two spaces shows its first word.
  EXPECT_TRUE(screenTextIs(shots[5], kRetrievedHeader));
  EXPECT_TRUE(screenTextIs(shots[6], kRetrievedRows));
  EXPECT_EQ(m.drives.content('B', "LOAN1"), loanFileFixture()) << "reading changes nothing";
}

TEST_F(LoanFileDialogueTest, RetrievedTextsAreTrimmedAtTheirFirstDoubleSpace) {
  std::string bytes = loanFileFixture();
  // The replacements keep the field widths, so the fields after them stay at their offsets.
  bytes.replace(126, 26, pad("ANN  MARIE SMITH", 26));        // the lender's name
  // The month is stored twice, as a text of 9 characters and as a two-byte number, and both are
  // changed to agree.
  bytes.replace(271, 11, pad("DECEMBER", 9) + raw({12, 0}));  // made 1 DEC 1984
  // Low byte first: 0x07C0 is 1984.
  bytes.replace(284, 2, raw({0xC0, 0x07}));
  m.drives.put('A', "TRIM", bytes);
  script({{kRetrieveDrive, "a<ret>"}, {kListed, "y<ret>"}, {kFileName, "TRIM<ret>"}});
  EXPECT_EQ(dialogue([this] { retrieveLoanFile(p); }).exitCode, 0);
  const LoanRecord& r = p.record;
  EXPECT_EQ(r.borrower.name, "JOHN Q. PUBLIC") << "one space between its words: unpadded";
  EXPECT_EQ(r.lender.name, "ANN") << "two spaces: cut to its first word";
  EXPECT_EQ(r.borrower.street, pad("12 ELM STREET", 26)) << "a street keeps its padding";
  EXPECT_EQ(r.lender.city, pad("CHICAGO", 26));
  EXPECT_EQ(r.loan.frequencyName, "MONTHLY");
  // DECEMBER has 8 letters in a field of 9, so there is no double space to cut at.
  EXPECT_EQ(r.loanDate.monthText, "DECEMBER ") << "a single trailing space stays";
  EXPECT_EQ(r.firstDueDate.monthText, pad("FEB", 9)) << "not one of the four";
  // One year of monthly payments. The count is worked out on retrieval, so a caller gets a record
  // ready for the schedule.
  EXPECT_EQ(r.loan.paymentCount, sgl("12")) << "the derived quantities are worked out";
  EXPECT_EQ(p.drive, "a");
}

TEST_F(LoanFileDialogueTest, RetrieveKeepsTheDriveAsTypedAndTakesNamesOfUpToEightCharacters) {
  m.drives.put('B', "LOAN.DAT", loanFileFixture());
  // Nine characters with the dot. The dot and the extension count towards the limit, so LOAN.DAT
  // with its eight just fits.
  const std::string tooLong = "LOAN.DATA";
  const std::string wrongDrive = testing::fillTo80(69, "x", 'x', "|");
  // Four answers are refused: the drive filled up to column 80, the q, the name that is too long
  // and the empty name. A drive or a name needs a right answer before the next question comes.
  script({{kRetrieveDrive, wrongDrive + "<ret>"},
          {kRetrieveDrive, "b<ret>"},
          {kListed, "q<ret>"},
          {kListed, "y<ret>"},
          {kFileName, tooLong + "<ret>"},
          {kFileName, "<ret>"},
          {kFileName, "LOAN.DAT<ret>"}});
  EXPECT_EQ(dialogue([this] { retrieveLoanFile(p); }).exitCode, 0);
  // The answer starts in column 69 and the six blanks cover 71 to 76, so two typed characters stay
  // before them and four after.
  EXPECT_EQ(
      screenRow(shots[1], 5),
      erasedRow(16, "ENTER DISK DRIVE WHERE FILE IS LOCATED (A,B,C,or D): ", wrongDrive, 71, 6))
      << "the blanks start past the answer";
  EXPECT_EQ(screenRow(shots[2], 8),
            "                   DIRECTORY LISTING OF FILES ON THE <b> DRIVE:");
  EXPECT_EQ(screenRow(shots[2], 10), "LOAN    .DAT");
  EXPECT_EQ(screenRow(shots[3], 13),
            "   IS THE FILE YOU WANT LISTED ON THE DIRECTORY OF THIS DISK DRIVE? (Y/N):");
  // The brackets are eight columns wide, the longest name that is taken.
  EXPECT_EQ(screenRow(shots[5], 18), "                           ENTER FILE NAME: [      ]");
  EXPECT_EQ(m.terminal.bells, 4 + 1) << "four refusals and the tone";
  EXPECT_EQ(screenRow(held[0].screen, 10),
            "         THE COMPUTER IS RETRIEVING THE FILE <LOAN.DAT> FROM THE <b> DRIVE.");
  EXPECT_EQ(p.record.loan.grossAmount, dbl("10000")) << "opened as b:LOAN.DAT, no extension added";
  EXPECT_EQ(m.drives.names('B'), std::vector<std::string>{"LOAN.DAT"});
}

TEST_F(LoanFileDialogueTest, NotOnTheDriveOrNotALoanFileIsToldAndTheNameAskedAgain) {
  m.drives.put('B', "LOAN1", loanFileFixture());
  m.drives.put('B', "EMPTY");
  // Longer than a record, so it is the content and not the length that gives it away.
  m.drives.put('B', "TEXT", std::string(600, 'x'));
  script({{kRetrieveDrive, "<ret>"},
          {kListed, "y<ret>"},
          {kFileName, "NOSUCH<ret>"},
          {kFileName, "empty<ret>"},
          {kFileName, "TEXT<ret>"},
          {kFileName, "LOAN1<ret>"}});
  EXPECT_EQ(dialogue([this] { retrieveLoanFile(p); }).exitCode, 0);
  // NOSUCH has one pause, its message, because a missing file is told before the retrieving
  // screen. The two files that are no loan files have two pauses each, and so does LOAN1: 1 + 2 +
  // 2 + 2 = 7.
  ASSERT_EQ(held.size(), 7u);
  EXPECT_EQ(screenRow(held[0].screen, 12),
            "         THE FILE <NOSUCH> CANNOT BE FOUND ON THE <B> DRIVE-TRY AGAIN!");
  EXPECT_EQ(screenRow(held[2].screen, 12),
            "         THE FILE <empty> ON THE <B> DRIVE IS NOT A LOAN FILE-TRY AGAIN!")
      << "an empty file reads as zeros: no loan, no division by zero";
  EXPECT_EQ(screenRow(held[4].screen, 12),
            "         THE FILE <TEXT> ON THE <B> DRIVE IS NOT A LOAN FILE-TRY AGAIN!");
  EXPECT_EQ(heldSteps(), (std::vector<long>{4000, 2000, 4000, 2000, 4000, 2000, 1000}));
  // The name is asked again below the listing drawn anew.
  EXPECT_TRUE(
      screenTextIs(shots[3], "\n" + doubleLine() +
                                 "\n"
                                 "                   DIRECTORY LISTING OF FILES ON THE <B> DRIVE:\n"
                                 "\n"
                                 "EMPTY        LOAN1        TEXT\n" +
                                 doubleLine() +
                                 "\n"
                                 "\n"
                                 "         PLEASE SPECIFY THE NAME OF THE FILE WHICH CONTAINS THE "
                                 "DATA AND\n"
                                 "        INFORMATION YOU WANT TO USE TO PRODUCE YOUR LOAN PAYMENT "
                                 "SCHEDULE.\n"
                                 "\n"
                                 "                           ENTER FILE NAME:\n"));
  EXPECT_EQ(m.terminal.bells, 3 + 1) << "a beep with each message, and the tone";
  EXPECT_EQ(m.drives.names('B'), (std::vector<std::string>{"EMPTY", "LOAN1", "TEXT"}))
      << "a name not on the drive is not created";
  EXPECT_EQ(p.record.borrower.name, "JOHN Q. PUBLIC");
}

// A typed name that is no file name, and a file that cannot be opened or
// read, are told on row 12 with a beep and a pause like a name not on the
// drive; the listing and the name question come again and the program goes
// on with the next name. Nothing is created on the drive.
TEST_F(LoanFileDialogueTest, NoFileNameOrAnUnreadableFileIsToldAndTheNameAskedAgain) {
  // A null arrange means that the drive is left in order and the typed name alone is at fault. The
  // other cases type a good name and make the drive fail once, so that the same name can succeed
  // on the next try.
  const struct {
    const char* typed;
    std::function<void(platform::FakeDrives&)> arrange;
    const char* message;
  } cases[] = {
      {"LOAN?", nullptr, "THE FILE <LOAN?> IS NOT A VALID FILE NAME-TRY AGAIN!"},
      {"*", nullptr, "THE FILE <*> IS NOT A VALID FILE NAME-TRY AGAIN!"},
      {"..", nullptr, "THE FILE <..> IS NOT A VALID FILE NAME-TRY AGAIN!"},
      {"CON", nullptr, "THE FILE <CON> IS NOT A VALID FILE NAME-TRY AGAIN!"},
      {"C:GOOD", nullptr, "THE FILE <C:GOOD> IS NOT A VALID FILE NAME-TRY AGAIN!"},
      {"GO OD", nullptr, "THE FILE <GO OD> IS NOT A VALID FILE NAME-TRY AGAIN!"},
      {"LOAN1", [](auto& d) { d.fail(Op::Open, DriveStatus::IoError, 1); },
       "THE FILE <LOAN1> CANNOT BE READ ON THE <B> DRIVE-TRY AGAIN!"},
      {"loan1", [](auto& d) { d.fail(Op::Read, DriveStatus::IoError, 1); },
       "THE FILE <loan1> CANNOT BE READ ON THE <B> DRIVE-TRY AGAIN!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // New drives also drop a failure still waiting from the case before. LOAN1 has to be put back
    // before arrange runs, or the failure could strike the preparation.
    m.drives = platform::FakeDrives{};
    m.drives.put('B', "LOAN1", loanFileFixture());
    if (c.arrange) c.arrange(m.drives);
    held.clear();
    m.terminal.bells = 0;
    script(retrieve("", c.typed) + std::vector<Step>{{kFileName, "LOAN1<ret>"},
                                                     {kDestination, "s<ret>"},
                                                     {kPause, "<f5>"}});
    EXPECT_EQ(start().handedOffTo, "MERIVALC");
    const Held told = heldWith(c.message);
    EXPECT_EQ(screenRow(told.screen, 12), std::string(9, ' ') + c.message);
    EXPECT_EQ(told.steps, 4000);
    // One bell had rung by the time the pause began, so the beep comes with the message and not
    // after it.
    EXPECT_EQ(told.bells, 1);
    // The four steps of retrieve() end with the bad name, so this is the screen where the name is
    // asked again.
    const platform::Screen& again = shots[4];
    EXPECT_EQ(screenRow(again, 5), "LOAN1") << again.text();
    // The cursor's row is counted from 0 and screenRow from 1. The question is found by the cursor
    // because its row depends on the length of the listing.
    EXPECT_EQ(screenRow(again, again.cursorRow + 1), "                           ENTER FILE NAME:");
    EXPECT_EQ(m.drives.names('B'), std::vector<std::string>{"LOAN1"});
  }
}

TEST_F(LoanFileDialogueTest, AnEmptyDriveReturnsToTheSourceMenuWhenRetrieving) {
  // Nothing was put on D. The dialogue gives up without asking for a name, and the source menu is
  // the next question.
  script({{kSourcePrompt, "b<ret>"}, {kRetrieveDrive, "d<ret>"}, {kSourcePrompt, ""}});
  EXPECT_EQ(start().exitCode, 0);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(screenRow(held[0].screen, 10),
            "THERE ARE NO FILES ON THIS DISK-INSERT A DISK WITH PREVIOUSLY SAVED LOAN FILES");
  EXPECT_EQ(held[0].steps, 4000);
}

TEST_F(LoanFileDialogueTest, AMissingDriveIsToldAndNAsksForTheDriveAgain) {
  m.drives.setReady('C', false);
  m.drives.put('B', "LOAN1", loanFileFixture());
  // A drive that is not ready does not end the dialogue as an empty one does: the question about
  // the listing still comes, and N is the way to another drive.
  script({{kRetrieveDrive, "c<ret>"},
          {kListed, "n<ret>"},
          {kRetrieveDrive, "<ret>"},
          {kListed, "y<ret>"},
          {kFileName, "LOAN1<ret>"}});
  EXPECT_EQ(dialogue([this] { retrieveLoanFile(p); }).exitCode, 0);
  const platform::Screen& listed = shots[1];
  EXPECT_EQ(screenRow(listed, 10),
            "THERE IS EITHER NO DISK IN THE <c> DRIVE OR THE DISK DRIVE IS NOT CLOSED.");
  EXPECT_EQ(screenRow(listed, 11), doubleLine());
  EXPECT_EQ(screenRow(listed, 13),
            "   IS THE FILE YOU WANT LISTED ON THE DIRECTORY OF THIS DISK DRIVE? (Y/N):");
  EXPECT_EQ(screenRow(shots[2], 5),
            "               ENTER DISK DRIVE WHERE FILE IS LOCATED (A,B,C,or D):")
      << "N starts the dialogue again on a cleared screen";
  EXPECT_EQ(screenRow(shots[2], 10), "");
  EXPECT_EQ(p.record.loan.grossAmount, dbl("10000"));
}

TEST_F(LoanFileDialogueTest, ALongListingHasItsClosingLineOnRow23) {
  // Names F100 to F183, six to a row, fill 14 rows, from row 10 to row 23.
  for (int i = 0; i < 84; ++i) m.drives.put('B', "F" + std::to_string(100 + i));
  script({{kRetrieveDrive, "<ret>"}, {kListed, "n<ret>"}, {kRetrieveDrive, "<f1><ret>"}});
  dialogue([this] { retrieveLoanFile(p); });
  // Fourteen rows of names from row 10 end on row 23; the closing line is
  // drawn over the last of them and the empty line after it scrolls once.
  const platform::Screen& s = shots[1];
  // F172 is the 73rd name and starts the 13th row of names, on row 22, which the scroll moves up
  // to 21. The 14th row, F178 to F183, is the one overwritten by the closing line.
  EXPECT_EQ(screenRow(s, 21),
            "F172         F173         F174         F175         F176         F177");
  EXPECT_EQ(screenRow(s, 22), doubleLine());
  EXPECT_EQ(screenRow(s, 23), "");
  EXPECT_EQ(screenRow(s, 24),
            "   IS THE FILE YOU WANT LISTED ON THE DIRECTORY OF THIS DISK DRIVE? (Y/N):");
}

TEST_F(LoanFileDialogueTest, RetrievedDatesThatFailTheFirstDueTestAreEnteredAgain) {
  std::string bytes = loanFileFixture();
  // Only the year is changed, at offset 299, low byte first. The file is still a loan file; it is
  // the order of its two dates that is refused.
  bytes.replace(299, 2, raw({0xC0, 0x07}));  // first due 1 FEB 1984, before the loan
  m.drives.put('B', "EARLY", bytes);
  // The dates typed are the ones the fixture held before the change, so the schedule must come out
  // with the same header.
  script(retrieve("", "EARLY") + testing::dates({"1", "1", "1985"}, {"2", "1", "1985"}) +
         std::vector<Step>{{kDestination, "s<ret>"}, {kPause, "<f5>"}});
  EXPECT_EQ(start().handedOffTo, "MERIVALC");
  const platform::Screen& dateScreen = shotOf("MONTH:              --> (Example: JANUARY");
  EXPECT_EQ(screenRow(dateScreen, 10), "ENTER DATE WHEN LOAN WAS MADE:");
  EXPECT_EQ(screenRow(dateScreen, 1), "") << "the date screen starts on a cleared screen";
  // No balloon question: the schedule keeps the file's balloon.
  EXPECT_TRUE(screenTextIs(shots.back(), kRetrievedHeader));
}

// --- Save -------------------------------------------------------------------

TEST_F(LoanFileDialogueTest, SaveScreensAndTheFileWritten) {
  m.drives.put('B', "LOAN1", loanFileFixture());
  const LoanRecord loan = fixtureLoan();
  // Nine characters, one more than a name may have.
  const std::string tooLong = "NEWLOAN12";
  // The first two questions have the indices 0 and 1, so shots[2] is the name asked again after
  // the refusal.
  script({{kSaveDrive, "b<ret>"}, {kFileName, tooLong + "<ret>"}, {kFileName, "new.dat<ret>"}});
  EXPECT_EQ(saveDialogue(loan).exitCode, 0);
  EXPECT_TRUE(saved);
  EXPECT_TRUE(
      screenTextIs(shots[1],
                   "            PLEASE SPECIFY THE DISK DRIVE WHERE THE FILE IS TO BE SAVED.\n"
                   "                         The Default Drive is the B Drive.\n"
                   "               Hitting the RETURN/ENTER Key will select the B Drive.\n"
                   "\n"
                   "             ENTER DISK DRIVE WHERE FILE IS TO BE SAVED (A,B,C,or D): b\n"
                   "\n" +
                       doubleLine() +
                       "\n"
                       "                   DIRECTORY LISTING OF FILES ON THE <B> DRIVE:\n"
                       "\n"
                       "LOAN1\n" +
                       doubleLine() +
                       "\n"
                       "\n\n\n\n\n\n\n"
                       "                       PLEASE SPECIFY THE NAME OF THE FILE\n"
                       "                 YOU WANT TO USE TO SAVE THE LOAN PAYMENT SCHEDULE.\n"
                       "                (File Name must not exceed 8 characters in length.)\n"
                       "\n"
                       "                           ENTER FILE NAME:\n"));
  EXPECT_EQ(screenRow(shots[2], 23), "                           ENTER FILE NAME: [      ]");
  ASSERT_EQ(held.size(), 2u);
  EXPECT_TRUE(
      screenTextIs(held[0].screen,
                   "\n\n\n\n\n\n\n\n\n"
                   "            THE COMPUTER IS SAVING THE FILE <new.dat> ON THE <B> DRIVE.\n"));
  EXPECT_TRUE(screenTextIs(held[1].screen,
                           "\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
                           "                  SAVING OF THE FILE <new.dat> HAS BEEN COMPLETED.\n"));
  // 1500 on the saving screen and 1250 on the message that it is completed.
  EXPECT_EQ(heldSteps(), (std::vector<long>{1500, 1250}));
  EXPECT_EQ(m.terminal.bells, 1 + 1) << "the refused name and the tone";
  EXPECT_EQ(m.drives.names('B'), (std::vector<std::string>{"LOAN1", "NEW.DAT"}))
      << "saved under the name typed, with no extension added";
  // The name shows on the screen as typed but is stored in capitals.
  EXPECT_EQ(m.drives.content('B', "NEW.DAT"), encodeLoanRecord(loan));
  EXPECT_EQ(m.drives.content('B', "LOAN1"), loanFileFixture());
}

TEST_F(LoanFileDialogueTest, SavingOverAFileReplacesRecordOneAndKeepsTheBytesAfterIt) {
  m.drives.put('B', "LOAN1", loanFileFixture() + kTrailer);
  LoanRecord record = fixtureLoan();
  record.borrower.name = "MARY DOE";
  record.loan.grossAmount = dbl("20000");
  // The payment and the other derived quantities still belong to the old amount until they are
  // worked out again, and they are part of what is saved.
  ASSERT_EQ(deriveLoanQuantities(record), LoanOutcome::Done);
  script({{kSaveDrive, "<ret>"}, {kFileName, "LOAN1<ret>"}});
  EXPECT_EQ(saveDialogue(record).exitCode, 0);
  EXPECT_TRUE(saved);
  EXPECT_EQ(m.drives.content('B', "LOAN1"), encodeLoanRecord(record) + kTrailer);
  EXPECT_EQ(m.drives.names('B'), std::vector<std::string>{"LOAN1"});
}

TEST_F(LoanFileDialogueTest, AnEmptyDiskIsToldAndTheLoanIsSavedOnIt) {
  // Nothing was put on A. When retrieving, an empty drive ends the dialogue; when saving it is a
  // fit place for the file, so the name is asked.
  script({{kSaveDrive, "a<ret>"}, {kFileName, "FIRST<ret>"}});
  EXPECT_EQ(saveDialogue(fixtureLoan()).exitCode, 0);
  EXPECT_TRUE(saved);
  EXPECT_EQ(screenRow(shots[1], 10), "THERE ARE NO FILES ON THIS DISK.");
  EXPECT_EQ(screenRow(shots[1], 11), doubleLine()) << "the dialogue goes on with the closing line";
  EXPECT_EQ(screenRow(shots[1], 19), "                       PLEASE SPECIFY THE NAME OF THE FILE");
  EXPECT_EQ(m.drives.content('A', "FIRST"), encodeLoanRecord(fixtureLoan()));
}

// A save that fails: the earlier file stays as it was, nothing is left beside
// it, and the error is told with its number and message.
struct FailedSave {
  const char* what;
  // Puts the drive into the state that makes the save fail. It is called once LOAN1 is on the
  // drive.
  std::function<void(platform::FakeDrives&)> arrange;
  const char* error;  // the line that tells it
};

// The text for a write-protected disk, the first case of the test below. The other cases differ
// from it in the error line, row 13.
const char* const kFailureScreen =
    "\n\n\n\n\n\n\n\n\n"
    "            THE COMPUTER IS SAVING THE FILE <LOAN1> ON THE <B> DRIVE.\n"
    "\n"
    "            THE FILE <LOAN1> COULD NOT BE SAVED ON THE <B> DRIVE.\n"
    "            ERROR 70: Disk Write Protect\n"
    "\n"
    "            THE DISK IS AS IT WAS AND THE LOAN IS KEPT: SAVE IT AGAIN,\n"
    "            ON ANOTHER DISK OR UNDER ANOTHER NAME.\n"
    "\n"
    "                            PRESS ANY KEY TO CONTINUE\n";

TEST_F(LoanFileDialogueTest, AFailedSaveKeepsTheEarlierFileAndTellsTheError) {
  const std::string old = loanFileFixture() + kTrailer;
  std::vector<FailedSave> cases{
      {"write protected", [](auto& d) { d.setWriteProtected('B', true); },
       "ERROR 70: Disk Write Protect"},
      {"no disk", [](auto& d) { d.setReady('B', false); }, "ERROR 71: Disk not Ready"},
      {"disk full", [](auto& d) { d.fail(Op::Write, DriveStatus::DiskFull); },
       "ERROR 61: Disk full"},
      {"rename refused", [](auto& d) { d.fail(Op::Commit, DriveStatus::IoError, 1); },
       "ERROR 72: Disk Media Error"},
      {"rename on a full disk", [](auto& d) { d.fail(Op::Commit, DriveStatus::DiskFull, 1); },
       "ERROR 61: Disk full"},
  };
  // A failure at each write the save makes: the copy of the old file, the record.
  m.drives.put('B', "LOAN1", old);
  // The log is emptied after the file is put and before the save, so that it holds the accesses of
  // the save alone.
  m.drives.accesses.clear();
  script({{kSaveDrive, "<ret>"}, {kFileName, "LOAN1<ret>"}});
  ASSERT_EQ(saveDialogue(fixtureLoan()).exitCode, 0);
  int writes = 0;
  for (const auto& a : m.drives.accesses) writes += a.op == Op::Write;
  // Two writes at least, the copy of the old bytes and the record; with fewer the loop below would
  // leave out one of them.
  ASSERT_GE(writes, 2);
  // The lambda keeps its own copy of k, because it is called long after the loop has ended.
  for (int k = 0; k < writes; ++k)
    cases.push_back({"write failing",
                     [k](auto& d) { d.fail(Op::Write, DriveStatus::IoError, 1, k); },
                     "ERROR 72: Disk Media Error"});

  for (const FailedSave& c : cases) {
    SCOPED_TRACE(c.what);
    // The trial save above changed LOAN1, and each case leaves a drive in trouble, so every case
    // begins with new drives and the old bytes.
    m.drives = platform::FakeDrives{};
    m.drives.put('B', "LOAN1", old);
    c.arrange(m.drives);
    held.clear();
    // Set to true beforehand, so that the false checked below must come from the dialogue and not
    // from the initial value.
    saved = true;
    script({{kSaveDrive, "<ret>"}, {kFileName, "LOAN1<ret>"}, {kAnyKey, "x"}});
    EXPECT_EQ(saveDialogue(fixtureLoan()).exitCode, 0);
    EXPECT_FALSE(saved);
    EXPECT_EQ(screenRow(shots[2], 13), std::string("            ") + c.error);
    // The trouble set by arrange is taken away before the drive is looked at; for the other cases
    // these two calls change nothing.
    m.drives.setReady('B', true);
    m.drives.setWriteProtected('B', false);
    EXPECT_EQ(m.drives.content('B', "LOAN1"), old);
    EXPECT_EQ(m.drives.names('B'), std::vector<std::string>{"LOAN1"});
    EXPECT_FALSE(con.fileChannels().isOpen(1));
    // The screen constant carries the text of error 70, so the write-protected case has to stay
    // first in the list.
    if (&c == &cases.front()) {
      EXPECT_TRUE(screenTextIs(shots[2], kFailureScreen));
    }
  }
}

TEST_F(LoanFileDialogueTest, AfterAFailedSaveTheSaveQuestionComesAgainAndTheLoanCanBeSaved) {
  m.drives.put('B', "LOAN1", loanFileFixture());
  m.drives.setWriteProtected('B', true);  // it can still be read
  // Four steps of retrieve() and six more, up to the key after the failed save, make the save
  // question that comes again shots[10].
  script(retrieve("", "LOAN1") + std::vector<Step>{{kDestination, "s<ret>"},
                                                   {kPause, "<f3>"},
                                                   {kSavePrompt, "y<ret>"},
                                                   {kSaveDrive, "<ret>"},
                                                   {kFileName, "LOAN2<ret>"},
                                                   {kAnyKey, "x"},
                                                   {kSavePrompt, "y<ret>"},
                                                   {kSaveDrive, "c<ret>"},
                                                   {kFileName, "LOAN2<ret>"},
                                                   {kClosing, "n<ret>"}});
  EXPECT_EQ(start().handedOffTo, "MERIVALC");
  EXPECT_TRUE(screenTextIs(shots[10],
                           "\n\n\n\n\n\n\n\n\n\n"
                           "                  DO YOU WANT TO SAVE THIS LOAN PAYMENT SCHEDULE\n"
                           "                        ON A DISK FOR FUTURE USE ? (Y/N)\n"));
  EXPECT_EQ(m.drives.names('B'), std::vector<std::string>{"LOAN1"});
  // The loan is still whole after the failure: the file on C has the bytes of a loan fresh from
  // retrieval.
  EXPECT_EQ(m.drives.content('C', "LOAN2"), encodeLoanRecord(fixtureLoan()));
}

TEST_F(LoanFileDialogueTest, ALoanSavedAndRetrievedGivesTheSameSchedule) {
  TypedLoan loan;
  loan.frequency = "Q";
  loan.gross = "25000";
  loan.rate = "13.75";
  loan.termOrPayment = "3";
  loan.downpayment = "2500.50";
  loan.loanDate = {"OCT", "1", "1984"};
  loan.firstDue = {"JAN", "15", "1985"};
  loan.balloonYears = "2.5";
  const char* const explanation = "AS A <REFUND> IF IT IS OWED";
  std::vector<Step> schedule{{explanation, "x"}, {kDestination, "s<ret>"}};
  // Four pauses for the header and the pages of rows. With the explanation that makes the five
  // screens compared below.
  for (int i = 0; i < 4; ++i) schedule.push_back({kPause, "x"});
  // The loan is typed, shown and saved; F1 at the closing question leads back to the source menu,
  // where the same loan is retrieved and shown again with the same steps.
  script(keyboardEntry(loan) + schedule +
         std::vector<Step>{{kSavePrompt, "y<ret>"},
                           {kSaveDrive, "<ret>"},
                           {kFileName, "LOAN1<ret>"},
                           {kClosing, "<f1><ret>"}} +
         retrieve("", "LOAN1") + schedule +
         std::vector<Step>{{kSavePrompt, "n<ret>"}, {kClosing, "n<ret>"}});
  EXPECT_EQ(start().handedOffTo, "MERIVALC");
  // The explanation, the header and every page of rows alike, to the cent.
  auto pagesOf = [&](std::size_t from) {
    std::vector<platform::Screen> pages;
    for (std::size_t i = from; i < shots.size(); ++i) {
      const std::string text = shots[i].text();
      // The text of the pause alone is not enough, as it can still be on the screen while a
      // question is asked. A hidden cursor marks the pause itself.
      if (text.find(explanation) != std::string::npos ||
          (text.find(kPause) != std::string::npos && !shots[i].cursorVisible))
        pages.push_back(shots[i]);
      // Stops after one run of the schedule, so that the search from the typed loan does not go on
      // into the retrieved one.
      if (pages.size() == 5) break;
    }
    return pages;
  };
  const std::size_t typed = keyboardEntry(loan).size();
  // Past the typed schedule's 6 steps come 4 for saving and the closing question and 4 for
  // retrieving; the next screen is the second explanation.
  const std::size_t retrieved = typed + schedule.size() + 4 + 4;
  const auto before = pagesOf(typed), after = pagesOf(retrieved);
  // Both lengths are asserted first, since the loop indexes the two lists together and two empty
  // lists would compare as equal.
  ASSERT_EQ(before.size(), 5u);
  ASSERT_EQ(after.size(), 5u);
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_TRUE(screenTextIs(after[i], before[i].text())) << "page " << i;
  // Page 0 is the explanation and page 1 the header. This makes sure that the balloon was in the
  // schedule at all and not lost alike in both runs.
  EXPECT_NE(before[1].text().find("BALLOON PAYMENT DUE IN 2.5 YEARS"), std::string::npos);
}

// An error in each period of the dialogues goes to the recovery in force then.
// The listings have their recoveries; from the end of the retrieve listing
// to the closed file no recovery is in force, and the failures of the file
// itself are told by the dialogue (above).
TEST_F(LoanFileDialogueTest, EachListingHasItsRecovery) {
  const char* const general =
      "A ERROR HAS BEEN MADE-TRY AGAIN!-THE PROGRAM WILL RETURN TO THE BEGINNING MENU.";
  // The steps end with the drive of the save dialogue, as the listing is drawn right after that
  // answer.
  const std::vector<Step> toTheSaveListing =
      retrieve("", "LOAN1") + std::vector<Step>{{kDestination, "s<ret>"},
                                                {kPause, "<f3>"},
                                                {kSavePrompt, "y<ret>"},
                                                {kSaveDrive, "a<ret>"}};
  const struct {
    const char* what;
    // The save dialogue is reached through a retrieval, which lists a drive once itself. Skipping
    // one listing lets that one succeed and makes the second fail.
    int skip;  // listings that succeed first
    std::vector<Step> steps;
  } cases[] = {
      {"retrieve listing: listingRecovery",
       0,
       {{kSourcePrompt, "b<ret>"}, {kRetrieveDrive, "<ret>"}}},
      {"save listing: generalRecovery", 1, toTheSaveListing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m.drives = platform::FakeDrives{};
    m.drives.put('B', "LOAN1", loanFileFixture());
    m.drives.fail(Op::List, DriveStatus::IoError, 1, c.skip);
    held.clear();
    script(c.steps);
    EXPECT_EQ(start().handedOffTo, "MERIVALC");
    // Both listings end in the same message and pause, and the program then hands over to
    // MERIVALC.
    EXPECT_EQ(heldWith(general).steps, 2500);
    EXPECT_EQ(m.drives.names('B'), std::vector<std::string>{"LOAN1"});
  }
}

}  // namespace
}  // namespace vel::schedule

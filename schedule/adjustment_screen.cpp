/*
 * Works out the interest adjustment for a first period of unusual length, explains it to the user
 * and then records it. One assessment feeds both the screen and the recording, so they start from
 * the same days and amount. The screen comes first and waits for a key, so an error or key trap
 * that leaves it also leaves the adjustment unrecorded.
 */
#include "schedule/adjustment_screen.hpp"

#include "loan/calendar.hpp"

namespace vel::schedule {

namespace {

void printTemplateLine(Console& con, std::string_view templ, std::string text) {
  con.printUsing(Target::Screen, templ, {PrintItem(std::move(text))}, true);
}

}  // namespace

void showInterestAdjustment(Console& con, const LoanRecord& record,
                            const AdjustmentAssessment& assessment) {
  const IntervalInfo& interval = intervalInfo(record.loan.frequencyCode);
  // Any kind other than ExtraDays is worded as fewer days, so a kind of None must be ruled out by
  // the caller.
  const bool extra = assessment.interval.kind == AdjustmentKind::ExtraDays;
  const EntryDate& made = record.loanDate;
  const EntryDate& due = record.firstDueDate;
  con.clearScreen();
  con.playTone(1047, 2);
  printTemplateLine(con, "YOU HAVE SELECTED & PAYMENTS. THIS WOULD NORMALLY REQUIRE THE 1ST",
                    record.loan.frequencyName);
  printTemplateLine(con, "PAYMENT TO BE MADE WITHIN & DAYS OF THE DATE THE LOAN WAS MADE. THE",
                    interval.rangeText);
  printTemplateLine(con, "COMPUTER COMPUTES THE FIRST & INTEREST ON THE LOAN PAYMENT SCHEDULE",
                    interval.periodText);
  printTemplateLine(con, "ASSUMING THAT A FULL & DAY TIME INTERVAL WILL OCCUR. THIS WILL NOT",
                    interval.rangeText);
  // The first part is padded to exactly 80 characters, so that on an 80-column screen ADJUSTMENT
  // starts the next row.
  con.print(
      "HAPPEN WITH THE DATES THAT YOU HAVE SPECIFIED. THEREFORE AN INTEREST PAYMENT    "
      "ADJUSTMENT BETWEEN THE PARTIES IS REQUIRED AS SET FORTH BELOW:");
  con.print("");
  con.printItems(Target::Screen, {"YOU LOAN DATE IS:", made.month, "/", made.day, "/", made.year,
                                  "     YOUR 1ST PAYMENT DATE IS:", due.month, "/", due.day, "/",
                                  PrintItem(due.year, Separator::End)});
  con.print("");
  con.printItems(
      Target::Screen,
      {"THIS IS A NET DIFFERENCE OF", assessment.dayCount, "DAYS, WHICH IS",
       assessment.interval.days, extra ? "DAYS MORE THAN " : "DAYS LESS THAN ",
       extra ? interval.highText : interval.lowText, PrintItem(" DAYS.", Separator::End)});
  con.print("");
  // Extra days mean the borrower has the money longer than a normal period, so the borrower pays;
  // with fewer days the lender pays.
  if (extra) {
    printTemplateLine(con, "THEREFORE THE BORROWER: &,", record.borrower.name);
    printTemplateLine(con, "SHOULD PAY THE LENDER: &,", record.lender.name);
  } else {
    printTemplateLine(con, "THEREFORE THE LENDER: &,", record.lender.name);
    printTemplateLine(con, "SHOULD PAY THE BORROWER: &,", record.borrower.name);
  }
  // The last argument is false here, unlike in printTemplateLine: the sentence goes on with FOR
  // THE from the next statement.
  con.printUsing(Target::Screen, "THE SUM OF:$$#,###.## AS AN INTEREST ADJUSTMENT ",
                 {assessment.amount}, false);
  con.printItems(Target::Screen,
                 {"FOR THE", assessment.interval.days,
                  PrintItem(extra ? "EXTRA DAYS THE" : "FEWER DAYS THE", Separator::End)});
  con.print("MONEY IS ACTUALLY BORROWED BEFORE THE 1ST PAYMENT IS DUE.");
  con.print("");
  // The first part fills 80 columns by itself, which is why no space stands between WHO and
  // BEFORE.
  con.print(
      "YOU MAY WANT TO WRITE DOWN THIS INTEREST ADJUSTMENT FIGURE AND WHO IS TO PAY WHO"
      "BEFORE YOU CONTINUE BECAUSE THE LOAN PAYMENT SCHEDULE WILL ONLY SHOW THE");
  con.print(
      "INTEREST ADJUSTMENT FIGURE AS A PAYMENT IF IT IS OWED BY BORROWER TO THE LENDER AND "
      "AS A <REFUND> IF IT IS OWED BY THE LENDER TO THE BORROWER.");
  con.print("");
  con.print("");
  con.print("                            PUSH ANY KEY TO CONTINUE");
  con.waitKey();
}

void computeInterestAdjustment(Console& con, const LoanRecord& record,
                               InterestAdjustment& adjustment, ScheduleSetup& setup) {
  const AdjustmentAssessment assessment = assessInterestAdjustment(record);
  if (assessment.interval.kind != AdjustmentKind::None) {
    showInterestAdjustment(con, record, assessment);
  }
  // Runs for a normal period too, where no screen was shown; settling is left to tell the kinds
  // apart.
  settleInterestAdjustment(record, assessment, adjustment, setup);
}

}  // namespace vel::schedule

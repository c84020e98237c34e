// MERIVALC's error recovery: one message per error number, then a retry, a
// continue after the failing statement, or a restart at the main menu.
#include <algorithm>

#include "calculator/merivalc.hpp"

namespace vel::calculator {

void clearMessageRows(Console& con) {
  con.writeAt(12, 80, " ");
  con.writeAt(11, 1, std::string(80, ' '));
  con.writeAt(12, 1, std::string(79, ' '));
  con.writeAt(13, 1, std::string(80, ' '));
}

Resume recoverFromError(Merivalc& p) {
  Console& con = p.con;
  switch (con.errorCode()) {
    case ErrorCode::TypeMismatch:
      clearMessageRows(con);
      con.locate(12, 7);
      con.print("YOU HAVE MADE AN ERROR IN ENTERING DATA - SEE EXAMPLES - TRY AGAIN!");
      con.pause(2500);
      return Resume::retry();
    // A printer that is not ready, whatever it reports: not answering (a FIFO
    // without its reader), a fault, or out of paper.
    case ErrorCode::DeviceTimeout:
    case ErrorCode::DeviceFault:
    case ErrorCode::OutOfPaper:
      con.beep();
      clearMessageRows(con);
      con.locate(12, 1);
      con.print("THE PRINTER IS EITHER NOT TURNED ON OR IS OUT OF PAPER-CHECK PRINTER-TRY AGAIN!");
      con.pause(3500);
      clearMessageRows(con);
      return Resume::retry();
    case ErrorCode::FileNotFound:
      // Two rows below the listing row; a listing row of 24 would put it below
      // the screen, so it goes on the last row.
      con.locate(std::min(p.listingRow + 2, 25), 4);
      con.print("THERE ARE NO FILES ON THIS DISK OR THE FILE <" + p.fileName +
                "> CANNOT BE FOUND.");
      con.pause(2000);
      return Resume::next();
    case ErrorCode::DiskNotReady:
      con.print("THERE IS EITHER NO DISK IN THE <" + p.drive +
                "> DRIVE OR THE DISK DRIVE IS NOT CLOSED.");
      return Resume::next();
    default:
      con.print("AN ERROR HAS BEEN MADE-TRY AGAIN!-PROGRAM WILL RETURN TO BEGINNING MENU.");
      con.pause(2500);
      return Resume::at(kStartUp);
  }
}

}  // namespace vel::calculator

// MERIVSCH's two error recoveries and the choice of the one in force.
#include "schedule/merivsch.hpp"

namespace vel::schedule {

namespace {

// What both recoveries do alike; `noFiles` is the answer to error 53.
Resume recover(Merivsch& p, Resume (*noFiles)(Merivsch&)) {
  Console& con = p.con;
  switch (con.errorCode()) {
    case ErrorCode::FileNotFound:
      return noFiles(p);
    case ErrorCode::TypeMismatch:
      con.print("YOU HAVE MADE AN ERROR ENTERING DATA - SEE EXAMPLES - TRY AGAIN!");
      return Resume::retry();
    // A printer that does not answer or cannot take the printout (a device
    // fault) is as much a printer problem as one without paper.
    case ErrorCode::DeviceTimeout:
    case ErrorCode::DeviceFault:
    case ErrorCode::OutOfPaper:
      con.locate(18, 1);
      con.print("THE PRINTER IS EITHER NOT TURNED ON OR IS OUT OF PAPER-CHECK PRINTER-TRY AGAIN!");
      return Resume::at(kPrinterReady);
    case ErrorCode::DiskNotReady:
      con.print("THERE IS EITHER NO DISK IN THE <" + p.drive +
                "> DRIVE OR THE DISK DRIVE IS NOT CLOSED.");
      return Resume::next();
    default:
      con.print("A ERROR HAS BEEN MADE-TRY AGAIN!-THE PROGRAM WILL RETURN TO THE BEGINNING MENU.");
      con.pause(2500);
      return Resume::at(kReturnToMainMenu);
  }
}

}  // namespace

Resume generalRecovery(Merivsch& p) {
  return recover(p, [](Merivsch& q) {
    q.con.print("THERE ARE NO FILES ON THIS DISK.");
    return Resume::next();
  });
}

Resume listingRecovery(Merivsch& p) {
  return recover(p, [](Merivsch& q) {
    q.con.print("THERE ARE NO FILES ON THIS DISK-INSERT A DISK WITH PREVIOUSLY SAVED LOAN FILES");
    q.con.pause(4000);
    return Resume::at(kSourceMenu);
  });
}

void selectRecovery(Merivsch& p, Recovery recovery) {
  p.recovery = recovery;
  switch (recovery) {
    case Recovery::General:
      p.con.setErrorHandler([&p](Console&) { return generalRecovery(p); });
      break;
    case Recovery::Listing:
      p.con.setErrorHandler([&p](Console&) { return listingRecovery(p); });
      break;
    case Recovery::None:
      p.con.setErrorHandler(nullptr);
      break;
  }
}

}  // namespace vel::schedule

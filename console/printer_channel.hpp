// The console's printer channel: LPT1's line width and the column of its print
// head, the print request being formatted for it (CR LF line ends, the
// automatic line end at the width), the request sent whole, and the flush
// policy for what a write-behind printer holds back. A failure is raised as
// error 24, 25 or 27.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/devices.hpp"

namespace vel {

// How a failure to write what the printer holds back is told.
enum class PrinterFlush : std::uint8_t {
  Periodic,  // output goes on: not told now, the next printer statement tells it
  Quiet,     // as Periodic, where the printout stops (a pause, the end)
  Report,    // raised, unless it has been raised already or a handler runs
  Raise,     // raised (the statement is a printer statement)
};

class PrinterChannel {
 public:
  explicit PrinterChannel(platform::Printer& printer) : printer_(printer) {}

  // Characters per printed line before an automatic line end (255: none).
  int width() const { return width_; }
  // Characters printed on the current line since its start.
  int column() const { return column_; }
  // A new width begins or ends a printout (a sheet, a schedule's copy): what
  // was printed is written now, and a failure is raised.
  void setWidth(int width);

  // Starts formatting a print request at the current column.
  void beginRequest();
  // Adds one character to the request (CR followed by LF, the automatic line
  // end at the width).
  void put(std::uint8_t ch);
  // put for each character of `text`.
  void text(std::string_view text);
  // Sends the formatted request; raises 24, 25 or 27 when it fails, with the
  // column back where the request began.
  void send();

  // Notes `event` between the requests sent before and after it.
  void markForm(platform::FormEvent event) { printer_.markForm(event); }

  // Has the printer write the requests it holds back (write-behind); except
  // while output goes on, the printer is then told it is idle. `inErrorHandler`:
  // an error handler runs, which a Report does not interrupt.
  void flush(PrinterFlush how, bool inErrorHandler);

 private:
  [[noreturn]] void raiseError(platform::PrinterStatus status);

  platform::Printer& printer_;
  int width_ = 80;
  int column_ = 0;
  int requestColumn_ = 0;  // the column the request being formatted began at
  std::string request_;
  // The printer's last failure has been raised, and the printer has not got
  // everything through since: a key wait does not raise it again.
  bool failureRaised_ = false;
};

}  // namespace vel

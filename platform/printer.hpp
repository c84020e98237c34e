// The printer LPT1 as a file, a FIFO read by a print spooler, or a printer device.
#pragma once

#include <string>

#include "platform/devices.hpp"

namespace vel::platform {

// Appends bytes unchanged to `path`, one write per byte so that a failure is seen
// at the byte that failed. "No space" is OutOfPaper, a FIFO without a reader is
// Timeout, any other failure Fault; after a failure the target is opened afresh.
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path);
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  PrinterStatus send(std::uint8_t byte) override;
  // Whether a byte could be sent now: the target opens, and (for a regular file or
  // device) a zero-length probe does not report no space. Sends nothing.
  PrinterStatus status() override;

  const std::string& path() const { return path_; }

 private:
  PrinterStatus open();
  void close();

  std::string path_;
  int fd_ = -1;
};

// The printer's target: $VELLANTORO_LPT1 when set and not empty, else the file
// LPT1 in the data folder.
std::string lpt1Path(const std::string& dataFolder);

// The printer status a failed open or write reports for `error` (an errno value).
PrinterStatus printerStatusForError(int error);

}  // namespace vel::platform

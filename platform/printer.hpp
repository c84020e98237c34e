// The printer LPT1 as a file, a FIFO read by a print spooler, or a printer device.
#pragma once

#include <string>

#include "platform/devices.hpp"

namespace vel::platform {

// Appends bytes unchanged to `path`, each print request in one write where the
// target allows it (a FIFO takes up to PIPE_BUF bytes at once, so a longer
// request may need more). "No space" is OutOfPaper, a FIFO without a reader is
// Timeout, any other failure Fault; after a failure the target is opened afresh
// at the next request. What a failed request wrote to a regular file is taken
// back (the file is cut to where the request began); bytes a FIFO or device
// accepted are not sent again by the retry (see Printer::print).
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path);
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  PrinterStatus print(std::string_view request) override;
  // Whether a byte could be sent now: the target opens, and (for a regular file or
  // device) a zero-length probe does not report no space. Sends nothing.
  PrinterStatus status() override;

  const std::string& path() const { return path_; }

 private:
  PrinterStatus open();
  void close();
  // Writes all of `bytes`; on failure `written` is what stays on the target.
  PrinterStatus writeAll(std::string_view bytes, std::size_t& written);

  std::string path_;
  int fd_ = -1;
  bool regular_ = false;  // the open target is a regular file
  AcceptedBytes onPaper_;
};

// The printer's target: $VELLANTORO_LPT1 when set and not empty, else the file
// LPT1 in the data folder.
std::string lpt1Path(const std::string& dataFolder);

// The printer status a failed open or write reports for `error` (an errno value).
PrinterStatus printerStatusForError(int error);

}  // namespace vel::platform

// The printer LPT1 as a file, a FIFO read by a print spooler, or a printer device.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.hpp"

namespace vel::platform {

// Write-behind for a printer that is a regular file: requests are held in
// memory and written together, one write for many lines.
struct WriteBehind {
  // Bytes held at most; a request that would not fit first writes those held.
  std::size_t capacity = 64 * 1024;
  // Disk space for what is held is reserved ahead (where the file system can
  // reserve it), so that a disk that fills up fails the very request that does
  // not fit, as it would if every request were written at once.
  bool reserveSpace = true;
};

// Appends bytes unchanged to `path`, each print request in one write where the
// target allows it (a FIFO takes up to PIPE_BUF bytes at once, so a longer
// request may need more). "No space" is OutOfPaper, a FIFO without a reader is
// Timeout, any other failure Fault; after a failure the target is opened afresh
// at the next request. What a failed request wrote to a regular file is taken
// back (the file is cut to where the request began); bytes a FIFO or device
// accepted are not sent again by the retry (see Printer::print).
//
// With write-behind, requests to a regular file are held (see WriteBehind) and
// written when the buffer is full, at flush() and at destruction; the handlers
// of the signals that end the process write them too
// (writeHeldPrinterOutputFromSignal). A request the disk may not have room for
// is written at once, after those held. When a write of held requests fails,
// the file is cut back to the start of the first one that did not get through
// whole and that one and those after it stay held: the next print or flush
// writes them first, and a print fails (taking nothing) while they cannot be
// written. A FIFO or device still gets each request at once.
//
// A regular file is written under an advisory lock (flock) on it, taken for
// each write of requests, so that `vellantoro print --take` empties it
// between two writes, never in the middle of one. The form events noted
// (markForm) go to its forms log (formsLogPath), appended under the same lock
// with the bytes that follow them, right after those are on the file, so that
// the log never points past what the file holds (a mark with nothing printed
// after it is dropped at the end). A FIFO or device has no log.
class FilePrinter : public Printer {
 public:
  // Every request written at once: print() tells whether it reached the target.
  explicit FilePrinter(std::string path);
  FilePrinter(std::string path, WriteBehind writeBehind);
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  PrinterStatus print(std::string_view request) override;
  // Whether a byte could be sent now: the target opens, and (for a regular file or
  // device) a zero-length probe does not report no space. Sends nothing but the
  // requests held.
  PrinterStatus status() override;
  // Writes the requests held.
  PrinterStatus flush() override;
  // Gives back the disk space reserved beyond the file's end, once nothing is held.
  void idle() override;
  // Held until the request after it is written.
  void markForm(FormEvent event) override;

  const std::string& path() const { return path_; }

  struct Held;

 private:
  PrinterStatus open();
  void close();
  // writeHeld with the target locked; the target is to be closed after a failure.
  PrinterStatus writeHeldLocked();
  // Appends the marks that `written` bytes from `base` on follow to the forms
  // log, at their offsets, and forgets them; the others wait for their bytes.
  void logMarks(off_t base, std::size_t written);
  // Writes all of `bytes`; on failure `written` is what stays on the target.
  PrinterStatus writeAll(std::string_view bytes, std::size_t& written);
  // Writes `request` at once (what a FIFO or device took before a failure is
  // not sent again; what a failure left of it in a regular file is cut off).
  PrinterStatus printAtOnce(std::string_view request);
  // Takes the last `count` bytes written off the end of the regular file.
  bool cutBack(std::size_t count);
  // Write-behind: writes the requests held; see the class comment for a failure.
  PrinterStatus writeHeld();
  // Write-behind: whether `bytes` more than the file's end are sure of room.
  bool reserve(std::size_t bytes);
  // Write-behind: gives back the disk space reserved beyond the file's end.
  void release();
  // Write-behind: where our writes end the file, after a write at once.
  void followFileEnd();

  std::string path_;
  int fd_ = -1;
  bool regular_ = false;  // the open target is a regular file
  AcceptedBytes onPaper_;
  std::unique_ptr<Held> held_;     // with write-behind
  std::optional<FormEvent> mark_;  // without write-behind: noted before the next request
};

// The advisory lock (flock) that the programs hold on a printer file for each
// write of requests, and that `vellantoro print` takes to read it (shared) and
// to empty it (exclusive), held while it lives. None for an fd of -1, or where
// the file system has no such locks (the work goes on without).
class PrinterFileLock {
 public:
  PrinterFileLock(int fd, bool exclusive);
  ~PrinterFileLock();
  PrinterFileLock(const PrinterFileLock&) = delete;
  PrinterFileLock& operator=(const PrinterFileLock&) = delete;

 private:
  int fd_;
};

// A form event in a forms log: the byte offset in the printer file where it
// happened, and what it was.
struct FormMark {
  std::uint64_t offset = 0;
  FormEvent event = FormEvent::PaperLinedUp;
  bool operator==(const FormMark&) const = default;
};

// The forms log of the printer file `printerPath`: "PATH.forms" beside it.
std::string formsLogPath(const std::string& printerPath);

// A forms log line, "OFFSET KIND\n", KIND paper-lined-up or new-sheet.
std::string formsLogLine(const FormMark& mark);

// The marks of a forms log's text, in the order written; a line that is no
// mark (cut short by a crash, or written by hand) is left out and counted in
// `skipped`.
std::vector<FormMark> parseFormsLog(std::string_view text, long& skipped);

// Writes what a write-behind FilePrinter holds, for the handlers of the signals
// that end the process (async-signal-safe; the process must not go on after it).
void writeHeldPrinterOutputFromSignal();

// The printer's target: $VELLANTORO_LPT1 when set and not empty, else the file
// LPT1 in the data folder.
std::string lpt1Path(const std::string& dataFolder);

// The printer status a failed open or write reports for `error` (an errno value).
PrinterStatus printerStatusForError(int error);

}  // namespace vel::platform

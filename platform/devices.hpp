// The seams in front of the PC's services: display and keyboard, tone, printer,
// clock (counted waits), drives (drives.hpp) and program hand-off. Each has a
// real implementation (terminal.hpp, printer.hpp, ...) and an in-memory one
// for tests (fake.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/drives.hpp"
#include "platform/key.hpp"
#include "platform/screen.hpp"

namespace vel::platform {

// Thrown by a keyboard whose input has ended (stdin closed, script used up):
// the program ends cleanly.
struct EndOfInput : std::runtime_error {
  EndOfInput() : std::runtime_error("end of input") {}
};

// The display and keyboard.
class Terminal {
 public:
  virtual ~Terminal() = default;
  // Makes the terminal show `screen` (only what changed is sent).
  virtual void present(const Screen& screen) = 0;
  // The next key: nullopt at once when none is waiting and `wait` is false;
  // with `wait` blocks until one arrives. Throws EndOfInput when input has ended.
  // Ctrl-Z never arrives: it suspends the program until the shell continues it,
  // the screen then drawn again, and the read goes on.
  virtual std::optional<Key> readKey(bool wait) = 0;
  // False only when the terminal knows that no key has arrived since readKey
  // last looked, so that a caller between statements can leave readKey alone.
  virtual bool keyMayBeWaiting() { return true; }
  // Rings the bell once (a tone or beep).
  virtual void bell() = 0;
  // Caps Lock state where it can be read; false otherwise.
  virtual bool capsLock() { return false; }
};

// Printer status after a print request, as the printer BIOS reports it.
enum class PrinterStatus : std::uint8_t {
  Ready,
  Timeout,     // not answering (a FIFO with no reader): error 24
  Fault,       // I/O error: error 25
  OutOfPaper,  // no space: error 27
};

// The bytes of a failed print request that reached the printer and cannot be
// taken back (a FIFO or a device took them): a later request that starts with
// them sends only the rest, so that a retried request is never printed twice.
class AcceptedBytes {
 public:
  // How many bytes at the start of `request` are already on paper.
  std::size_t skip(std::string_view request) const {
    return !bytes_.empty() && request.starts_with(bytes_) ? bytes_.size() : 0;
  }
  // After a request that failed: the bytes at its start that are on paper.
  void keep(std::string_view onPaper) { bytes_.assign(onPaper); }
  // After a request that got through whole.
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

// Where a print job meets the paper, for a printer file's forms log: the
// user has lined the paper up for a job that begins at the top of a form, or
// has put in a new sheet within one.
enum class FormEvent : std::uint8_t {
  PaperLinedUp,
  NewSheet,
};

class Printer {
 public:
  virtual ~Printer() = default;
  // Sends one print request (a line and its line end, or any run of bytes)
  // unchanged and whole, in one write where the target allows. Ready: the
  // printer took all of it (on the target, or held by a write-behind printer
  // to be written after the requests before it). Otherwise it took none of it,
  // except bytes at its start that a FIFO or device accepted before the
  // failure: those are kept in mind (AcceptedBytes) and not sent again by a
  // request that repeats them.
  virtual PrinterStatus print(std::string_view request) = 0;
  // The status without sending anything (whether the printer could take a byte).
  virtual PrinterStatus status() = 0;
  // A printer that holds requests back to write them together (write-behind)
  // writes all it holds now, in order. Ready: every request it took is on the
  // target. Otherwise the requests that did not get through whole are still
  // held, to be written first by the next print or flush.
  virtual PrinterStatus flush() { return PrinterStatus::Ready; }
  // The printout stops for now (a key wait, a pause, a hand-off, the end): what
  // was kept ready for more output is given back (disk space reserved ahead).
  virtual void idle() {}
  // Notes `event` at the place between the requests taken before and after
  // it. Sends nothing to the printer and never fails; a printer that keeps no
  // log of its forms ignores it.
  virtual void markForm(FormEvent event) { (void)event; }
};

// Counted waits and tones.
class Clock {
 public:
  virtual ~Clock() = default;
  // An empty loop of `steps` steps.
  virtual void wait(long steps) = 0;
  // Microseconds since an arbitrary start (for output flushing only).
  virtual std::int64_t nowMicros() = 0;
};

// Replacing the running program by a sibling program file.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Whether the program file `name` exists beside the running one.
  virtual bool exists(const std::string& name) = 0;
  // Replaces the running program by `name`; returns only when that failed, with
  // the errno of the failure.
  virtual int exec(const std::string& name) = 0;
};

// The devices one program run uses.
struct Devices {
  Terminal& terminal;
  Printer& printer;
  Clock& clock;
  Launcher& launcher;
  Drives& drives;
};

}  // namespace vel::platform

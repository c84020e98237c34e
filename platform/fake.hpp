// In-memory devices for tests: a scripted keyboard, an inspectable screen,
// recorded bells, printer bytes, waits and hand-offs, drives in memory that
// can be made to fail, and a temporary data folder.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices.hpp"
#include "platform/drives.hpp"

namespace vel::platform {

class FakeTerminal : public Terminal {
 public:
  void present(const Screen& screen) override;
  std::optional<Key> readKey(bool wait) override;
  void bell() override { ++bells; }
  bool capsLock() override { return caps; }

  // Queues keys from a script (see parseKeys).
  void type(std::string_view script);
  void type(const std::vector<Key>& keys);

  Screen shown;      // what the last present() showed
  int presents = 0;  // how many times present() was called
  int bells = 0;
  int suspends = 0;  // Ctrl-Z read (the program would have been suspended)
  bool caps = false;
  std::deque<Key> pending;
  // As a closed input does: once the script is used up, readKey throws
  // EndOfInput also when not waiting (it returns nothing otherwise).
  bool inputClosed = false;
  // Called when a waiting readKey finds the script empty, before EndOfInput is
  // thrown; a test may queue more keys from it (e.g. after looking at the screen).
  std::function<void(FakeTerminal&)> onEmpty;
  // Called with every presented screen (to follow an animation frame by frame).
  std::function<void(const Screen&)> onPresent;
};

class FakePrinter : public Printer {
 public:
  PrinterStatus print(std::string_view request) override;
  PrinterStatus status() override { return state; }
  void markForm(FormEvent event) override { marks.push_back({bytes.size(), event}); }

  std::string bytes;  // every byte the printer took
  // The form events noted, each with the count of bytes taken before it.
  struct Mark {
    std::size_t at;
    FormEvent event;
    bool operator==(const Mark&) const = default;
  };
  std::vector<Mark> marks;
  // The bytes of each write, failed ones too: one per request, less what a
  // retried request found already on paper.
  std::vector<std::string> writes;
  PrinterStatus state = PrinterStatus::Ready;
  // When set, the state becomes Ready after this many failed requests (0 = never).
  int failuresLeft = 0;
  // How many bytes of a failing request reach the paper before it fails, as a
  // FIFO or device lets them (0: none, as a file that takes them back).
  std::size_t acceptedBeforeFailure = 0;
  // Called after every request with its status (a test may change the state
  // from it, or press a key in the middle of a printout).
  std::function<void(PrinterStatus)> onPrint;

 private:
  PrinterStatus take(std::string_view request);
  AcceptedBytes onPaper_;
};

class FakeClock : public Clock {
 public:
  void wait(long steps) override {
    waitedSteps += steps;
    waits.push_back(steps);
    if (onWait) onWait(steps);
  }
  std::int64_t nowMicros() override { return now += tick; }

  long waitedSteps = 0;
  std::vector<long> waits;
  std::int64_t now = 0;
  std::int64_t tick = 1;  // microseconds each reading of the clock advances it
  std::function<void(long)> onWait;
};

// Records hand-offs; exec "succeeds" by throwing HandedOff.
class FakeLauncher : public Launcher {
 public:
  struct HandedOff {
    std::string program;
  };
  bool exists(const std::string& name) override;
  int exec(const std::string& name) override;

  // The errno an exec of a program that exists fails with (0: it succeeds).
  int failWith = 0;

  std::vector<std::string> programs{"MERIVTTL", "MERIVALC", "MERIVSCH", "Keystrel"};
  std::vector<std::string> handOffs;
};

// Drives A-D in memory, each a map from DOS name to the file's bytes. A drive
// can be without a disk or write protected, and any operation can be made to
// fail with a chosen status (disk full, write protected, not ready, I/O error).
class FakeDrives : public Drives {
 public:
  enum class Op : std::uint8_t { List, Open, Read, Write, Size, Commit, Remove };

  DriveStatus list(char drive, std::vector<std::string>& names) override;
  DriveStatus open(char drive, std::string_view name, OpenMode mode,
                   std::unique_ptr<DriveFile>& file) override;
  DriveStatus remove(char drive, std::string_view name) override;

  // Calls of `op` fail with `status`: after the first `skip` of them, the next
  // `times` (every one when negative). Later failures of the same op wait for
  // the earlier ones to be used up.
  void fail(Op op, DriveStatus status, int times = -1, int skip = 0);
  // A drive without a disk (every operation on it is NotReady), and a disk
  // that cannot be written (creating, writing and deleting are WriteProtected).
  void setReady(char drive, bool ready);
  void setWriteProtected(char drive, bool writeProtected);
  // Puts a file on a drive (a DOS name), replacing one of that name.
  void put(char drive, const std::string& name, const std::string& content = {});
  // A file's bytes; nullopt when the drive has no such file.
  std::optional<std::string> content(char drive, std::string_view name) const;
  // The names of a drive's files, sorted (whether or not it is ready).
  std::vector<std::string> names(char drive) const;

  // A read or write of an open file's bytes, failed ones included.
  struct Access {
    Op op;  // Read or Write
    std::string name;
    std::uint64_t offset;
    std::size_t count;
  };
  // Every access to the files' bytes in order, so tests can see the block sizes.
  std::vector<Access> accesses;

 private:
  friend class FakeDriveFile;
  struct Drive {
    bool ready = true;
    bool writeProtected = false;
    std::map<std::string, std::shared_ptr<std::string>, std::less<>> files;
  };
  struct Failure {
    Op op;
    DriveStatus status;
    int times;
    int skip;
  };
  // The status an injected failure gives this call of `op` (Ok when none).
  DriveStatus injected(Op op);
  Drive* drive(char letter);
  const Drive* drive(char letter) const;

  std::array<Drive, 4> drives_;
  std::vector<Failure> failures_;
};

// A data folder under the system's temporary folder with the drives A-D,
// removed again at destruction.
class TempDataFolder {
 public:
  TempDataFolder();
  ~TempDataFolder();
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;
  const std::string& path() const { return path_; }
  // Path of a drive folder, e.g. drive('B').
  std::string drive(char letter) const;
  // Writes a file into a drive folder.
  void write(char drive, const std::string& name, const std::string& content = {}) const;

 private:
  std::string path_;
};

// Everything one test run of a program needs.
struct FakeMachine {
  FakeTerminal terminal;
  FakePrinter printer;
  FakeClock clock;
  FakeLauncher launcher;
  FakeDrives drives;
  Devices devices() { return Devices{terminal, printer, clock, launcher, drives}; }
};

}  // namespace vel::platform

// In-memory devices for tests: a scripted keyboard, an inspectable screen,
// recorded bells, printer bytes, waits and hand-offs, and a temporary data folder.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/devices.hpp"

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
  bool caps = false;
  std::deque<Key> pending;
  // Called when a waiting readKey finds the script empty, before EndOfInput is
  // thrown; a test may queue more keys from it (e.g. after looking at the screen).
  std::function<void(FakeTerminal&)> onEmpty;
  // Called with every presented screen (to follow an animation frame by frame).
  std::function<void(const Screen&)> onPresent;
};

class FakePrinter : public Printer {
 public:
  PrinterStatus send(std::uint8_t byte) override;
  PrinterStatus status() override { return state; }

  std::string bytes;  // every byte the printer took
  PrinterStatus state = PrinterStatus::Ready;
  // When set, the state becomes Ready after this many failed sends (0 = never).
  int failuresLeft = 0;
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
  TempDataFolder data;
  Devices devices() { return Devices{terminal, printer, clock, launcher, data.path()}; }
};

}  // namespace vel::platform

// Keystrel: the typewriter utility, on the real terminal, printer and clock.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/data_folder.hpp"
#include "platform/drives.hpp"
#include "platform/printer.hpp"
#include "platform/standard_streams.hpp"
#include "platform/terminal.hpp"
#include "typewriter/typewriter.hpp"

namespace {

// The printer when no data folder is known and $VELLANTORO_LPT1 is not set:
// there is nowhere to print, so the start-up check reports it not ready.
class NoPrinter : public vel::platform::Printer {
 public:
  vel::platform::PrinterStatus print(std::string_view) override {
    return vel::platform::PrinterStatus::Fault;
  }
  vel::platform::PrinterStatus status() override { return vel::platform::PrinterStatus::Fault; }
};

// Keystrel starts no other program.
class NoHandOff : public vel::platform::Launcher {
 public:
  bool exists(const std::string&) override { return false; }
  int exec(const std::string&) override { return ENOENT; }
};

}  // namespace

int main() {
  namespace platform = vel::platform;
  platform::openClosedStandardStreams();
  std::optional<platform::RealClock> clock;
  try {
    clock.emplace();
  } catch (const platform::BadSetting& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  // The data folder only holds the default LPT1 file here: when it cannot be
  // found or made, the printer check at start reports the printer not ready.
  std::string dataFolder;
  try {
    dataFolder = platform::resolveDataFolder();
    platform::prepareDataFolder(dataFolder);
  } catch (const std::exception&) {
  }
  const char* lpt1 = std::getenv("VELLANTORO_LPT1");
  const bool printerKnown = !dataFolder.empty() || (lpt1 && *lpt1);
  platform::FilePrinter filePrinter(printerKnown ? platform::lpt1Path(dataFolder) : std::string());
  NoPrinter noPrinter;
  platform::Printer& printer =
      printerKnown ? static_cast<platform::Printer&>(filePrinter) : noPrinter;
  NoHandOff launcher;
  platform::RealTerminal terminal;
  platform::FolderDrives drives(dataFolder);
  platform::Devices devices{terminal, printer, *clock, launcher, drives};
  return vel::typewriter::runKeystrel(devices);
}

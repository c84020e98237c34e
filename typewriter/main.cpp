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
#include "platform/command_line.hpp"
#include "platform/data_folder.hpp"
#include "platform/drives.hpp"
#include "platform/printer.hpp"
#include "platform/program_start.hpp"
#include "platform/standard_streams.hpp"
#include "platform/terminal.hpp"
#include "platform/terminal_abilities.hpp"
#include "typewriter/typewriter.hpp"

namespace {

constexpr const char* kAbout =
    "Keystrel is the typewriter of Vellantoro: it turns the terminal and an Epson\n"
    "dot-matrix printer on LPT1 into an electronic typewriter that prints one\n"
    "typed line at a time. Enter prints the line; Backspace and Left correct it,\n"
    "Right and Tab space it; F1 sets a tab stop and Shift-F1 clears it; F2 to F9\n"
    "switch the printer's modes on and Shift-F2 to Shift-F9 off (bold,\n"
    "emphasized, double-strike, compressed, enlarged, super- and subscript,\n"
    "underline); End or PgDn advances the paper to a new page; F10 shows the keys.\n"
    "Esc or Ctrl-C ends it; Ctrl-Z suspends it as a shell job until fg.\n"
    "\n"
    "It is started on its own, in a terminal of at least 80 x 25, and checks at\n"
    "the start that the printer is ready.\n";

constexpr const char* kExitStatus =
    "Exit status:\n"
    "  0    the end by Esc or Ctrl-C, also when the keyboard input ends\n"
    "  1    the printer is not ready at the start\n"
    "  2    a wrong command line, a refused $VELLANTORO_STEP_US or a terminal\n"
    "       that cannot place the cursor\n";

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

int main(int argc, char** argv) {
  vel::platform::ignoreFileSizeSignal();
  namespace platform = vel::platform;
  if (auto done = platform::takeProgramArguments(argc, argv, {"Keystrel", kAbout, kExitStatus}))
    return *done;
  platform::openClosedStandardStreams();
  std::optional<platform::RealClock> clock;
  std::optional<platform::Dialect> dialect;
  try {
    clock.emplace();
    dialect = platform::dialectFromEnvironment();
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
  platform::RealTerminal terminal(*dialect);
  platform::FolderDrives drives(dataFolder);
  platform::Devices devices{terminal, printer, *clock, launcher, drives};
  return vel::typewriter::runKeystrel(devices);
}

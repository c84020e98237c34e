#include "console/real_machine.hpp"

#include <cstdio>
#include <exception>

#include "platform/clock.hpp"
#include "platform/command_line.hpp"
#include "platform/data_folder.hpp"
#include "platform/drives.hpp"
#include "platform/launcher.hpp"
#include "platform/printer.hpp"
#include "platform/standard_streams.hpp"
#include "platform/terminal.hpp"
#include "platform/terminal_abilities.hpp"

namespace vel {

namespace {

// The exit codes of the three loan programs, as their --help gives them.
constexpr std::string_view kLoanProgramExitStatus =
    "Exit status:\n"
    "  0    a normal end, also when the keyboard input ends\n"
    "  1    a run error that the program does not recover from\n"
    "  2    a wrong command line, a refused $VELLANTORO_STEP_US or a terminal\n"
    "       that cannot place the cursor\n"
    "  130  Ctrl-C (CTRL-BREAK) at a prompt\n";
// The same for a program that reads the preparer lines.
constexpr std::string_view kPreparerProgramExitStatus =
    "Exit status:\n"
    "  0    a normal end, also when the keyboard input ends\n"
    "  1    a run error that the program does not recover from\n"
    "  2    a wrong command line, a refused $VELLANTORO_STEP_US or preparer.txt,\n"
    "       or a terminal that cannot place the cursor\n"
    "  130  Ctrl-C (CTRL-BREAK) at a prompt\n";

}  // namespace

int runLoanProgram(int argc, const char* const* argv, std::string_view name, std::string_view about,
                   const std::function<int(Console&)>& program, platform::PreparerTexts* preparer) {
  const std::string_view exitStatus =
      preparer ? kPreparerProgramExitStatus : kLoanProgramExitStatus;
  if (auto done = platform::takeProgramArguments(argc, argv, {name, about, exitStatus}))
    return *done;
  return runOnRealMachine(program, preparer);
}

int runOnRealMachine(const std::function<int(Console&)>& program,
                     platform::PreparerTexts* preparer) {
  platform::openClosedStandardStreams();
  // After a hand-off the terminal is still in the last program's modes: it is
  // given back at every end from here on.
  platform::takeOverHandedOffTerminal();
  int code = 1;
  try {
    // Settings and the terminal's abilities are checked before the terminal,
    // the data folder or LPT1 is touched.
    platform::RealClock clock;
    const platform::Dialect dialect = platform::dialectFromEnvironment();
    const std::string folder = platform::resolveDataFolder();
    if (preparer)
      *preparer = platform::readPreparerFile(platform::preparerFilePath(folder), *preparer);
    platform::prepareDataFolder(folder);
    platform::removeAbandonedReplacements(folder);
    platform::RealTerminal terminal(dialect);
    // A printer file gets many lines in one write; the console has it write
    // them before every key wait, pause, hand-off and end.
    platform::FilePrinter printer(platform::lpt1Path(folder), platform::WriteBehind{});
    platform::ExecLauncher launcher;
    platform::FolderDrives drives(folder);
    Console con(platform::Devices{terminal, printer, clock, launcher, drives});
    code = program(con);
  } catch (const platform::BadSetting& e) {
    platform::restoreTerminal();
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    platform::restoreTerminal();
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  platform::restoreTerminal();
  return code;
}

}  // namespace vel

// vellantoro preparer: shows the preparer lines of the data folder's
// preparer.txt (platform/preparer_file.hpp) and writes new ones.
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "loan/preparer.hpp"
#include "platform/clock.hpp"
#include "platform/command_line.hpp"
#include "platform/data_folder.hpp"
#include "platform/pc_text.hpp"
#include "platform/preparer_file.hpp"
#include "tool/output_file.hpp"
#include "tool/subcommand_options.hpp"
#include "tool/subcommands.hpp"

namespace vel::tool {

namespace {

// The exit statuses promised here are carried out in preparer(), where the kind of exception
// decides between 1 and 2, so the two must be changed together.
constexpr const char* kHelp =
    "usage: vellantoro preparer\n"
    "       vellantoro preparer --set LINE1 LINE2 LINE3\n"
    "       vellantoro preparer --reset\n"
    "\n"
    "Shows the three preparer lines, one to a line: the lines that MERIVTTL shows\n"
    "under the title and that MERIVSCH prints under \"PREPARED BY:\" and after the\n"
    "grand totals of a printed schedule. They are kept in the file preparer.txt in\n"
    "the data folder ($VELLANTORO_HOME, $XDG_DATA_HOME/vellantoro or\n"
    "~/.local/share/vellantoro), in UTF-8, and the programs read it at their start;\n"
    "a line the file lacks, or all three without the file, is the built-in one.\n"
    "\n"
    "  --set LINE1 LINE2 LINE3  write these three lines to preparer.txt. A line is at\n"
    "                 most 80 characters of the PC's character set and no control\n"
    "                 characters; it may be empty. A line that begins with - goes\n"
    "                 after --: --set -- \"-ACME-\" LINE2 LINE3\n"
    "  --reset        write the built-in lines to preparer.txt\n"
    "  -h, --help     this text\n"
    "\n"
    "The file is written beside under another name and renamed into place, so it\n"
    "holds the old lines or the new ones, never a part of them.\n"
    "Exit status: 0 when done; 1 when preparer.txt could not be read or written; 2\n"
    "for a wrong command line, a refused line or a preparer.txt that breaks the\n"
    "rules above.\n";

// After parseOptions, unless help was asked for, `lines` holds three entries with --set and none
// without it.
struct Options {
  bool set = false;
  bool reset = false;
  std::vector<std::string> lines;
  bool help = false;
};

// The words after "preparer". UsageError for a wrong one.
Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  OptionScanner words(args, true);
  while (words.next()) {
    if (words.isOperand()) {
      // Operands are gathered wherever they stand, and --set itself takes no value: "A B C --set"
      // means the same as "--set A B C".
      o.lines.push_back(words.word());
    } else if (words.isFlag("-h") || words.isFlag("--help")) {
      o.help = true;
    } else if (words.isFlag("--set")) {
      o.set = true;
    } else if (words.isFlag("--reset")) {
      o.reset = true;
    } else {
      words.unknown();
    }
  }
  // Help goes ahead of the checks below, so --help beside an incomplete --set still gives the
  // help. An unknown option has already been refused in the loop.
  if (o.help) return o;
  if (o.set && o.reset) throw UsageError("--set and --reset do not go together");
  // Words are counted as the shell passes them: a line with a space that is not quoted counts as
  // two, and the message tells how many came.
  if (o.set && o.lines.size() != 3)
    throw UsageError("--set takes the three lines, LINE1 LINE2 LINE3 (" +
                     std::to_string(o.lines.size()) + " given)");
  // Also catches lines given with --reset, which would otherwise be dropped without a word.
  if (!o.set && !o.lines.empty())
    throw UsageError("'" + platform::shownText(o.lines.front()) +
                     "': lines are given with --set LINE1 LINE2 LINE3");
  return o;
}

int preparer(const Options& o, ToolIo& io) {
  const auto failed = [&](const std::string& why) {
    io.err << "vellantoro preparer: " << why << '\n';
    return kExitFailed;
  };
  std::string folder;
  try {
    // Showing the lines stops at finding the folder; only the writing path below calls
    // prepareDataFolder.
    folder = platform::resolveDataFolder();
  } catch (const std::exception& e) {
    return failed(e.what());
  }
  const std::string path = platform::preparerFilePath(folder);

  if (!o.set && !o.reset) {
    try {
      // The built-in lines go along as the fallback for those the file lacks.
      const platform::PreparerTexts lines = platform::readPreparerFile(path, PreparerLines{}.lines);
      // Lines are held in the PC's character set and turned into UTF-8 only for showing.
      for (const std::string& line : lines) io.out << platform::pcTextToUtf8(line) << '\n';
    } catch (const platform::BadSetting& e) {
      // An invalid input, as a refused line is.
      io.err << "vellantoro preparer: " << e.what() << '\n';
      // The handler for a bad setting stands before the general one, so a file that breaks the
      // rules gives the usage status and not the failure status.
      return kExitUsage;
    } catch (const std::exception& e) {
      return failed(e.what());
    }
    return kExitOk;
  }

  // With --reset these built-in lines are written unchanged; with --set each one is replaced
  // below.
  platform::PreparerTexts lines = PreparerLines{}.lines;
  if (o.set) {
    // All lines are converted before the disk is touched, so one refused line leaves preparer.txt
    // as it was. Indexing o.lines relies on parseOptions having insisted on three.
    for (std::size_t k = 0; k < lines.size(); ++k) {
      std::string why;
      const std::optional<std::string> pc = platform::preparerLineFromUtf8(o.lines[k], why);
      // The test is for a missing value, not for empty text, because an empty line is allowed.
      if (!pc) {
        io.err << "vellantoro preparer: line " << k + 1 << ": " << why << '\n';
        return kExitUsage;
      }
      lines[k] = *pc;
    }
  }
  try {
    // The folder has to be ready before the output file is opened in it.
    platform::prepareDataFolder(folder);
    OutputFile file(path, Durability::Lasting);
    file.write(platform::preparerFileText(lines));
    // Only the commit puts the new lines in place; an exception before it leaves the old file.
    file.commit();
  } catch (const OutputRefused& e) {
    io.err << "vellantoro preparer: " << e.what() << '\n';
    return kExitUsage;
  } catch (const std::exception& e) {
    return failed(e.what());
  }
  return kExitOk;
}

}  // namespace

int runPreparer(const std::vector<std::string>& args, ToolIo& io) {
  return runSubcommand<Options>("preparer", kHelp, args, io, parseOptions, preparer);
}

}  // namespace vel::tool

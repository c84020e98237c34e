/*
 * Answers the help and version requests of a program's command line, or lets the program run.
 * Every word is checked before anything goes to standard output, so one unknown word refuses the
 * whole line; after that the first word alone picks the text. The text is built in full, then
 * written and flushed in one place, so that a failed write can still change the exit code.
 */
#include "platform/command_line.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/version.hpp"

namespace vel::platform {

namespace {

constexpr std::string_view kOptions =
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version of the package and exit\n";

// Where every program finds its drives and its printer, and what it reads of
// the environment.
constexpr std::string_view kFilesAndEnvironment =
    "Files:\n"
    "  data folder  $VELLANTORO_HOME, else $XDG_DATA_HOME/vellantoro, else\n"
    "               ~/.local/share/vellantoro; made at the first start, with the\n"
    "               folders A, B, C and D in it: the drives A: to D:\n"
    "  LPT1         the printer: the file LPT1 in the data folder, or the file,\n"
    "               FIFO or printer device that $VELLANTORO_LPT1 names.\n"
    "               'vellantoro print' makes a PDF of what was printed on it\n"
    "\n"
    "Environment:\n"
    "  VELLANTORO_HOME, XDG_DATA_HOME, HOME  where the data folder is (above)\n"
    "  VELLANTORO_LPT1     the printer LPT1 (above)\n"
    "  VELLANTORO_STEP_US  microseconds per step of the pauses, a whole number\n"
    "                      from 0 to 1000000 (default 250; 0: no pauses)\n"
    "  TERM                the terminal: its terminfo entry tells whether it has\n"
    "                      colours; one that cannot place the cursor is refused;\n"
    "                      rxvt's shifted F-keys, the Linux console's cursor shapes\n"
    "  NO_COLOR            when not empty: drawn as on a monochrome screen\n";

// The flush matters: fwrite may only fill the buffer, and an error such as a full disk would
// otherwise show up after success was reported.
bool writeAll(std::FILE* to, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), to) == text.size() && std::fflush(to) == 0;
}

}  // namespace

// Nothing is added after the exit status paragraph, so it has to bring its own last line end;
// likewise a blank line follows `about` only if that text ends its own last line.
std::string programHelpText(const ProgramHelp& help) {
  std::string text = "usage: " + std::string(help.name) + " [-h | --help] [-V | --version]\n\n";
  text += help.about;
  text += '\n';
  text += kOptions;
  text += '\n';
  text += kFilesAndEnvironment;
  text += '\n';
  text += help.exitStatus;
  return text;
}

std::optional<int> takeProgramArguments(int argc, const char* const* argv,
                                        const ProgramHelp& help) {
  if (argc < 2) return std::nullopt;
  // A string_view need not end in a null character, which %s needs, hence the copy.
  const std::string name(help.name);
  for (int k = 1; k < argc; ++k) {
    const std::string_view a = argv[k];
    if (a == "-h" || a == "--help" || a == "-V" || a == "--version") continue;
    std::fprintf(stderr, "%s: unknown argument '%s' ('%s --help' tells what it takes)\n",
                 name.c_str(), shownText(a).c_str(), name.c_str());
    return 2;
  }
  // The loop let only the four known words through, so a first word that does not ask for help
  // asks for the version: "-V -h" prints the version.
  const std::string_view first = argv[1];
  const bool wantsHelp = first == "-h" || first == "--help";
  const std::string text =
      wantsHelp ? programHelpText(help) : name + " (Vellantoro) " + kPackageVersion + "\n";
  // Cleared so that an older error is not reported as the reason; if it is still 0 after the
  // failure, the message says "write error".
  errno = 0;
  if (!writeAll(stdout, text)) {
    const int error = errno;
    std::fprintf(stderr, "%s: cannot write the %s: %s\n", name.c_str(),
                 wantsHelp ? "help" : "version", error ? std::strerror(error) : "write error");
    return 1;
  }
  return 0;
}

std::string shownText(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters;
    // unsigned, they are copied unchanged, which keeps UTF-8 letters whole.
    const auto ch = static_cast<unsigned char>(c);
    if (ch >= 0x20 && ch != 0x7F) {
      out += c;
      continue;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    // The high half of the byte comes first: an escape character, 0x1B, gives 1 and then B, shown
    // as \x1B.
    out += kHex[ch >> 4];
    out += kHex[ch & 0xF];
  }
  return out;
}

}  // namespace vel::platform

/*
 * Runs a command in a detached tmux server of its own, types into it and reads back its screen,
 * process state and exit status. The constructor writes a configuration and a wrapper script into
 * a temporary folder; the wrapper runs the command, then saves the terminal modes and the exit
 * status there as files for later calls to read. Session commands go through one helper that names
 * the private socket. Two free functions decode colour sequences, into cells or into bare
 * parameter numbers. The destructor kills the server before it deletes the folder.
 */
#include "support/tmux.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/screen.hpp"
#include "support/files.hpp"
#include "support/process.hpp"

namespace vel::testing {

namespace {

namespace fs = std::filesystem;

// Runs a program without a shell; returns its exit status and standard output.
int runProgram(const std::vector<std::string>& args, std::string* output) {
  // Inside vel, testing:: means vel::testing and not GoogleTest's namespace; the qualifier reaches
  // the outer runProgram, which this overload hides.
  ProgramRun run = testing::runProgram(args);
  if (output) *output = std::move(run.out);
  return run.status;
}

// A single quote cannot stand inside single quotes, so it closes the string, adds an escaped quote
// and reopens it: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

// Walks the text once with a pen that SGR sequences change and each character copies; the pen
// carries over line ends. Colours are PC numbers, with -1 for the terminal's default. The text
// must be whole UTF-8 characters with no escape sequences but SGR, since an ESC is taken to end at
// the next m.
std::vector<std::vector<CapturedCell>> capturedCells(const std::string& text) {
  // ANSI has red as 1 and blue as 4, the PC the other way round: SGR 31 gives 4, and 91 gives 4 +
  // 8 = 12.
  static const int ansiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::vector<std::vector<CapturedCell>> rows(1);
  CapturedCell pen{' ', -1, -1, false};
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      // A newline at the very end of the text therefore leaves an empty last row.
      rows.emplace_back();
      ++i;
    } else if (b == 0x1b) {
      const std::size_t end = text.find('m', i);
      std::istringstream params(text.substr(i + 2, end - i - 2));
      for (std::string p; std::getline(params, p, ';');) {
        const int n = p.empty() ? 0 : std::stoi(p);
        if (n == 0)
          pen = CapturedCell{' ', -1, -1, false};
        else if (n == 1)
          pen.bold = true;
        else if (n == 4)
          pen.underline = true;
        else if (n == 5)
          pen.blink = true;
        else if (n == 7)
          pen.reverse = true;
        else if (n >= 30 && n <= 37)
          pen.fg = ansiToPc[n - 30];
        else if (n >= 90 && n <= 97)
          pen.fg = ansiToPc[n - 90] + 8;
        else if (n >= 40 && n <= 47)
          pen.bg = ansiToPc[n - 40];
        else if (n == 39)
          pen.fg = -1;
        else if (n == 49)
          pen.bg = -1;
        else
          ADD_FAILURE() << "SGR " << n << " in the capture";
      }
      i = end + 1;
    } else {
      const int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      // The lead byte keeps 7 - length payload bits and each further byte adds six. For E2 96 88
      // the mask is 0x3F >> 2 = 0x0F, giving 2, then 0x96, then 0x2588.
      char32_t cp = length == 1 ? b : b & (0x3F >> (length - 1));
      for (int k = 1; k < length; ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
      const int pc = platform::unicodeToPc(cp);
      CapturedCell cell = pen;
      cell.ch = static_cast<std::uint8_t>(pc < 0 ? '?' : pc);
      rows.back().push_back(cell);
      i += static_cast<std::size_t>(length);
    }
  }
  return rows;
}

std::set<int> sgrParameters(const std::string& bytes) {
  std::set<int> found;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 1)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    // Passes over other sequences, such as cursor moves, and one cut off at the end of the bytes.
    if (end == std::string::npos || bytes[end] != 'm') continue;
    std::istringstream params(bytes.substr(at + 2, end - at - 2));
    for (std::string p; std::getline(params, p, ';');) found.insert(p.empty() ? 0 : std::stoi(p));
  }
  return found;
}

bool TmuxSession::available() {
  // The static keeps the answer, so later calls start no process.
  static const bool found = runProgram({"tmux", "-V"}, nullptr) == 0;
  return found;
}

std::string TmuxSession::programDir() {
  const char* env = std::getenv("VELLANTORO_PROGRAM_DIR");
  // An empty variable counts as unset and falls back to the macro of the same name.
  std::string dir = env && *env ? env : VELLANTORO_PROGRAM_DIR;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

TmuxSession::TmuxSession(std::string command, std::map<std::string, std::string> env)
    : TmuxSession(std::move(command), std::move(env), Options{}) {}

TmuxSession::TmuxSession(std::string command, std::map<std::string, std::string> env,
                         Options options) {
  std::string pattern = (fs::temp_directory_path() / "vellantoro-tmux-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so pattern then holds the real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for tmux");
  dir_ = pattern;
  socket_ = dir_ + "/socket";
  {
    // No status line (all 25 rows are the program's), and the pane kept after the
    // command ends so that its screen and exit status can be read. The pane's
    // command runs under /bin/sh whatever the user's login shell is.
    std::ofstream conf(dir_ + "/tmux.conf");
    conf << "set -g status off\n"
            "set -g default-shell /bin/sh\n"
            "set -g remain-on-exit on\n"
            "set -g default-terminal screen\n"
            "set -g escape-time 10\n";
    // The shell's own messages ("Terminated") go nowhere so that they do not
    // scroll the program's last screen; the command keeps the terminal as stderr.
    std::ofstream script(dir_ + "/run.sh");
    // Colours as the terminal has them, whatever the test's own environment says.
    script << "unset NO_COLOR\n";
    // Values are quoted, but names go in as they are and must be valid shell variable names.
    for (const auto& [name, value] : env)
      script << "export " << name << "=" << shellQuote(value) << "\n";
    // With the output recorded, the command waits until the recording runs.
    if (options.recordOutput)
      script << "while [ ! -e " << shellQuote(dir_ + "/go") << " ]; do sleep 0.01; done\n";
    // Descriptor 3 keeps the terminal while the wrapper's own stderr is discarded; the subshell
    // gets it back as stderr and closes the spare. The subshell also lets a command that calls
    // exit leave the wrapper running. The status is written under another name and then renamed,
    // so a reader never finds it half written, and stty.txt is already complete when it appears.
    script << "exec 3>&2 2>/dev/null\n"
           << "(\n"
           << command << "\n) 2>&3 3>&-\n"
           << "status=$?\n"
           << "stty -a > " << shellQuote(dir_ + "/stty.txt") << " 2>&1\n"
           << "echo $status > " << shellQuote(dir_ + "/status.tmp") << "\n"
           << "mv " << shellQuote(dir_ + "/status.tmp") << " " << shellQuote(dir_ + "/status")
           << "\n"
           // Holds the pane open, so that tmux writes nothing over the last screen.
           << "exec sleep 1000000\n";
  }
  // The block above has closed both files by now, so tmux and the wrapper read them complete.
  tmux({"new-session", "-d", "-x", std::to_string(options.columns), "-y",
        std::to_string(options.rows), "-s", "vel",
        // The wrapper replaces the shell tmux starts, so that the command is the
        // wrapper's child (programPid) under any shell.
        "exec sh " + shellQuote(dir_ + "/run.sh")});
  if (options.recordOutput) {
    // Recording is set up before the go file exists, while the wrapper still loops, so that the
    // program's first bytes are recorded too.
    tmux({"pipe-pane", "-O", "-t", "vel", "cat > " + shellQuote(dir_ + "/output")});
    std::ofstream(dir_ + "/go") << "";
  }
}

std::string TmuxSession::output() { return readFile(dir_ + "/output"); }

bool TmuxSession::waitForOutput(const std::function<bool(const std::string&)>& ready,
                                std::chrono::milliseconds timeout) {
  // Each try reads the whole recording again, so ready sees everything since the start and not
  // just the newest part.
  return eventually([&] { return ready(output()); }, timeout);
}

TmuxSession::~TmuxSession() {
  // Unchecked, because the server may be gone already and a throw from a destructor would end the
  // test process.
  tmux({"kill-server"}, false);
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string TmuxSession::tmux(std::vector<std::string> args, bool check) {
  // -S selects this session's own server and -f keeps the user's tmux configuration out of it;
  // both must come before the command.
  std::vector<std::string> full = {"tmux", "-S", socket_, "-f", dir_ + "/tmux.conf"};
  full.insert(full.end(), args.begin(), args.end());
  std::string out;
  int status = runProgram(full, &out);
  if (check && status != 0) throw std::runtime_error("tmux " + args.front() + " failed");
  return out;
}

// Expands a tmux format such as #{pane_pid} for the pane. The exit status is not checked, so a
// failed call does not throw.
std::string TmuxSession::query(const std::string& format) {
  std::string out = tmux({"display-message", "-p", "-t", "vel", format}, false);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Splits at blanks, so "Escape Enter" is two keys; text that holds blanks needs sendLiteral.
void TmuxSession::sendKeys(const std::string& tmuxKeys) {
  std::vector<std::string> args = {"send-keys", "-t", "vel"};
  std::istringstream in(tmuxKeys);
  for (std::string key; in >> key;) args.push_back(key);
  tmux(args);
}

void TmuxSession::sendLiteral(const std::string& text) {
  // -l stops tmux from taking a word like Enter as a key name, and -- lets the text begin with a
  // dash.
  tmux({"send-keys", "-t", "vel", "-l", "--", text});
}

bool TmuxSession::answer(const std::string& text, const std::string& nextPrompt) {
  sendLiteral(text);
  sendKeys("Enter");
  return waitFor(nextPrompt);
}

std::string TmuxSession::capture() { return tmux({"capture-pane", "-p", "-t", "vel"}); }

std::string TmuxSession::captureWithColours() {
  // -e keeps the colour sequences that capturedCells reads, and -N the trailing blanks, which may
  // carry a background.
  return tmux({"capture-pane", "-p", "-e", "-N", "-t", "vel"});
}

// Text already on the screen counts at once, so a prompt still visible from an earlier step does
// not show that the program has moved on.
bool TmuxSession::waitFor(const std::string& text, std::chrono::milliseconds timeout) {
  return eventually([&] { return capture().find(text) != std::string::npos; }, timeout);
}

bool TmuxSession::waitForExit(std::chrono::milliseconds timeout) {
  return eventually([&] { return exitStatus() >= 0; }, timeout);
}

// Gives -1 while no status is known. The pane's own status is asked only when the wrapper's file
// cannot be read.
int TmuxSession::exitStatus() {
  // Written by the wrapper after the command and stty. (tmux's own pane_dead_status
  // is not reliable: tmux 3.3 at times never reaps the pane's process.)
  std::ifstream in(dir_ + "/status");
  int status = -1;
  if (in >> status) return status;
  if (query("#{pane_dead}") == "1") {
    std::string dead = query("#{pane_dead_status}");
    if (!dead.empty()) return std::stoi(dead);
  }
  return -1;
}

std::string TmuxSession::sttyAfterExit() { return readFile(dir_ + "/stty.txt"); }

std::string TmuxSession::sttyNow() {
  std::string out;
  // stty opens the pane's terminal by its device name, so the modes can be read while the program
  // is running.
  runProgram({"stty", "-a", "-F", query("#{pane_tty}")}, &out);
  return out;
}

void TmuxSession::resize(int columns, int rows) {
  tmux({"resize-window", "-t", "vel", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

bool TmuxSession::signalProgram(int sig, const std::string& name) {
  const int pid = programPid(name);
  // The check on pid matters: kill with -1 would signal every process the test may reach.
  return pid > 0 && kill(pid, sig) == 0;
}

char TmuxSession::programState(const std::string& name) {
  const int pid = programPid(name);
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  // pid (comm) state ...: the command name may hold blanks and parentheses.
  const std::size_t close = stat.rfind(')');
  // A blank and the state letter follow the last parenthesis: in "42 (a) b) T 1" the T is two
  // places on. Without a process the result is a null character.
  return pid > 0 && close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '\0';
}

// Searches breadth first below the pane's process, so the match nearest to the wrapper wins; an
// empty name takes the first child listed. Returns -1 when nothing matches.
int TmuxSession::programPid(const std::string& name) {
  std::string shellPid = query("#{pane_pid}");
  if (shellPid.empty()) return -1;
  auto childrenOf = [](int pid) {
    std::vector<int> out;
    std::string p = std::to_string(pid);
    std::ifstream in("/proc/" + p + "/task/" + p + "/children");
    for (int child; in >> child;) out.push_back(child);
    return out;
  };
  auto commandName = [](int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string comm;
    std::getline(in, comm);
    return comm;
  };
  // The command runs as a child of the wrapper shell; a named process anywhere below.
  std::vector<int> queue = childrenOf(std::stoi(shellPid));
  for (std::size_t i = 0; i < queue.size(); ++i) {
    int pid = queue[i];
    // The kernel cuts comm to 15 characters, so the wanted name is cut alike.
    if (name.empty() || commandName(pid) == name.substr(0, 15)) return pid;
    for (int child : childrenOf(pid)) queue.push_back(child);
  }
  return -1;
}

bool TmuxSession::sttyHas(const std::string& stty, const std::string& flag) {
  std::istringstream in(stty);
  for (std::string word; in >> word;) {
    while (!word.empty() && word.back() == ';') word.pop_back();
    // Whole words are compared, as stty prints a flag that is off with a dash: "-echo" must not
    // count as "echo".
    if (word == flag) return true;
  }
  return false;
}

// Reads the modes the wrapper saved after the command, so wait for the exit first. An empty result
// means that all the flags listed are on.
std::vector<std::string> TmuxSession::normalModeFlagsOff() {
  const std::string stty = sttyAfterExit();
  std::vector<std::string> off;
  for (const char* flag : {"icanon", "echo", "isig", "icrnl", "opost", "ixon"})
    if (!sttyHas(stty, flag)) off.push_back(flag);
  return off;
}

}  // namespace vel::testing

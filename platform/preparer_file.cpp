/*
 * Reads, checks and writes the text file of the three preparer lines, which are UTF-8 on disk and
 * PC text in memory. Reading takes the whole file first, then splits it and passes each line
 * through the same check that serves a typed line. That check reports its reason as a fragment,
 * and the reader puts the path and line number before it. One bad line refuses the whole file, so
 * no partly read set of lines is returned.
 */
#include "platform/preparer_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/clock.hpp"
#include "platform/command_line.hpp"
#include "platform/pc_text.hpp"
#include "platform/screen.hpp"

namespace vel::platform {

namespace {

// A PC character that prints as itself: not a control code (the printer takes
// 0-31 and 127 as commands, whatever glyph the screen gives them).
bool printable(std::uint8_t pc) { return pc >= 0x20 && pc != 0x7F; }

}  // namespace

std::string preparerFilePath(const std::string& dataFolder) {
  return (std::filesystem::path(dataFolder) / "preparer.txt").string();
}

std::optional<std::string> preparerLineFromUtf8(std::string_view typed, std::string& why) {
  std::string pc;
  for (std::size_t i = 0; i < typed.size();) {
    const auto length = static_cast<std::size_t>(utf8Length(static_cast<std::uint8_t>(typed[i])));
    const std::string_view one = typed.substr(i, length == 0 ? 1 : length);
    const std::optional<char32_t> cp = length == 0 ? std::nullopt : utf8CodePoint(one);
    if (!cp) {
      why = "not UTF-8 text";
      return std::nullopt;
    }
    const int ch = unicodeToPc(*cp);
    if (ch < 0) {
      why = "\"" + std::string(one) + "\" is not in the PC's character set";
      return std::nullopt;
    }
    if (!printable(static_cast<std::uint8_t>(ch))) {
      why = "\"" + shownText(one) + "\" is not a character the PC prints";
      return std::nullopt;
    }
    pc += static_cast<char>(ch);
    i += length;
  }
  // Measured after conversion, so the limit counts characters and not UTF-8 bytes: 80 characters
  // of two bytes each are 160 bytes typed, yet fit.
  if (pc.size() > kPreparerLineLength) {
    why = std::to_string(pc.size()) + " characters, more than the " +
          std::to_string(kPreparerLineLength) + " of a preparer line";
    return std::nullopt;
  }
  return pc;
}

PreparerTexts readPreparerFile(const std::string& path, const PreparerTexts& defaults) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the file type
  // test below then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return defaults;
  // Closes the file and builds the exception, which the caller throws. The error number comes in
  // as an argument, so it is read before close() can change errno.
  const auto cannotRead = [&](int error) {
    if (fd >= 0) ::close(fd);
    return BadSetting("Cannot read the preparer lines in " + path + ": " + std::strerror(error) +
                      ".");
  };
  if (fd < 0) throw cannotRead(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw cannotRead(errno);
  if (S_ISDIR(st.st_mode)) throw cannotRead(EISDIR);
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw BadSetting(path + " is not a file: the preparer lines are kept in a text file.");
  }
  // Far more than three lines of 80 characters take.
  constexpr std::size_t kMostBytes = 65536;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw cannotRead(errno);
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // Checked after each read, so the text never grows past the limit by more than one buffer.
    if (text.size() > kMostBytes) {
      ::close(fd);
      throw BadSetting(path + " is too large for a file of three preparer lines.");
    }
  }
  ::close(fd);
  // A byte order mark, as some editors write at the start of UTF-8.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);

  // Starting from the defaults leaves them in place for lines the file does not reach. An empty
  // line among the first three is still a line and replaces its default: "A", LF, LF gives "A", an
  // empty text and the third default.
  PreparerTexts lines = defaults;
  std::size_t number = 0;
  for (std::size_t from = 0; from < text.size(); ++number) {
    std::size_t end = text.find('\n', from);
    // A last line without LF ends with the text; `from` then lies past the end and stops the loop.
    // After a final LF, `from` equals the size, so no extra empty line is counted.
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + from, end - from);
    from = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string where = path + ", line " + std::to_string(number + 1) + ": ";
    if (number >= lines.size()) {
      if (line.empty()) continue;
      throw BadSetting(where + "a preparer file has three lines.");
    }
    std::string why;
    const std::optional<std::string> pc = preparerLineFromUtf8(line, why);
    if (!pc) throw BadSetting(where + why + ".");
    lines[number] = *pc;
  }
  return lines;
}

std::string preparerFileText(const PreparerTexts& lines) {
  std::string text;
  // An empty text still gets its LF, so all three lines are present when the file is read back and
  // none falls to a default.
  for (const std::string& line : lines) text += pcTextToUtf8(line) + "\n";
  return text;
}

}  // namespace vel::platform

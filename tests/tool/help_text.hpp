// Reading a --help text as a user reads it: the options it lists, the names
// that open the lines of one of its paragraphs, the commands of the tool.
#pragma once

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace vel::tool {

inline std::vector<std::string> helpLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline bool isOptionWord(const std::string& word) {
  if (word.size() < 2 || word[0] != '-') return false;
  const std::size_t first = word[1] == '-' ? 2 : 1;
  return first < word.size() && std::isalpha(static_cast<unsigned char>(word[first]));
}

// The options a help lists: the option words at the head of every line that
// starts with up to four blanks and a '-', up to the two blanks before its
// description ("  -o, --output PDF  the PDF..." gives -o and --output).
inline std::vector<std::string> helpOptions(const std::string& text) {
  std::vector<std::string> options;
  for (const std::string& line : helpLines(text)) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == 0 || start == std::string::npos || start > 4 || line[start] != '-') continue;
    std::istringstream head(line.substr(start, line.find("  ", start) - start));
    for (std::string word; head >> word;) {
      while (!word.empty() && (word.back() == ',' || word.back() == ']')) word.pop_back();
      if (const std::size_t eq = word.find('='); eq != std::string::npos) word.resize(eq);
      if (isOptionWord(word)) options.push_back(word);
    }
  }
  return options;
}

// The names that open the lines of the paragraph under `heading`
// ("Environment:"), a line naming several of them with commas
// ("  VELLANTORO_HOME, XDG_DATA_HOME, HOME  where ...").
inline std::vector<std::string> helpParagraphNames(const std::string& text,
                                                   const std::string& heading) {
  std::vector<std::string> names;
  const std::vector<std::string> lines = helpLines(text);
  std::size_t k = 0;
  while (k < lines.size() && lines[k] != heading) ++k;
  for (++k; k < lines.size() && !lines[k].empty(); ++k) {
    const std::string& line = lines[k];
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') continue;
    std::istringstream words(line.substr(2));
    for (std::string word; words >> word;) {
      const bool more = word.back() == ',';
      if (more) word.pop_back();
      names.push_back(word);
      if (!more) break;
    }
  }
  return names;
}

// The commands `vellantoro --help` lists: lines of two blanks, a word in small
// letters, and its summary after two blanks or more.
inline std::vector<std::string> helpCommands(const std::string& text) {
  std::vector<std::string> commands;
  for (const std::string& line : helpLines(text)) {
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || !std::islower(line[2])) continue;
    const std::size_t end = line.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", 2);
    if (end != std::string::npos && line.compare(end, 2, "  ") == 0)
      commands.push_back(line.substr(2, end - 2));
  }
  return commands;
}

}  // namespace vel::tool

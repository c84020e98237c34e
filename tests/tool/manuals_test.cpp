// The manual pages in man/: they pass the manual linters with no warning, and
// each lists exactly the options (and, for the full-screen programs, the
// environment variables) that its program's --help gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "help_text.hpp"
#include "support/process.hpp"
#include "support/programs.hpp"

namespace vel::tool {
namespace {

namespace fs = std::filesystem;
using vel::testing::ProgramRun;

struct Page {
  std::string file;  // in man/
  std::string name;
  int section;
};
const Page kPages[] = {{"MERIVTTL.1", "MERIVTTL", 1},     {"MERIVALC.1", "MERIVALC", 1},
                       {"MERIVSCH.1", "MERIVSCH", 1},     {"Keystrel.1", "Keystrel", 1},
                       {"vellantoro.1", "vellantoro", 1}, {"vellantoro.7", "vellantoro", 7}};

std::string manualPath(const std::string& file) {
  return std::string(VELLANTORO_SOURCE_DIR) + "/man/" + file;
}

// A line of a manual's source, continuation lines joined, with the section
// (.Sh) and subsection (.Ss) it is in.
struct SourceLine {
  std::string section;
  std::string subsection;
  std::string text;
};

std::vector<SourceLine> readManual(const std::string& file) {
  std::ifstream in(manualPath(file));
  std::vector<SourceLine> lines;
  std::string section, subsection;
  for (std::string line, more; std::getline(in, line);) {
    while (!line.empty() && line.back() == '\\' && std::getline(in, more))
      line = line.substr(0, line.size() - 1) + more;
    if (line.rfind(".Sh ", 0) == 0) {
      section = line.substr(4);
      subsection.clear();
    } else if (line.rfind(".Ss ", 0) == 0) {
      subsection = line.substr(4);
    }
    lines.push_back({section, subsection, line});
  }
  return lines;
}

bool isMacro(const std::string& word) {
  return word.size() >= 2 && word.size() <= 3 && std::isupper(word[0]) &&
         std::all_of(word.begin() + 1, word.end(), [](char c) { return std::islower(c); });
}

// The names that the list items (.It) of one section, or one subsection of it,
// give with `macro`: "Fl" gives the options ("Fl \-output" is --output), "Ev"
// the environment variables.
std::set<std::string> listedIn(const std::vector<SourceLine>& manual, const std::string& section,
                               const std::string& subsection, const std::string& macro) {
  std::set<std::string> names;
  for (const SourceLine& line : manual) {
    if (line.section != section || line.subsection != subsection) continue;
    if (line.text.rfind(".It ", 0) != 0) continue;
    std::istringstream words(line.text.substr(4));
    for (std::string word, previous; words >> word; previous = word) {
      if (previous != macro || isMacro(word) || word == "," || word == "|") continue;
      if (macro == "Fl") {
        for (std::size_t at; (at = word.find("\\-")) != std::string::npos;) word.erase(at, 1);
        word = "-" + word;
        if (!isOptionWord(word)) continue;
      }
      names.insert(word);
    }
  }
  return names;
}

std::set<std::string> sections(const std::vector<SourceLine>& manual) {
  std::set<std::string> found;
  for (const SourceLine& line : manual) found.insert(line.section);
  return found;
}

// Each name of `help` missing from `manual` and each of `manual` missing from
// `help` is a failure that says where.
void expectSame(const std::set<std::string>& help, const std::string& helpName,
                const std::set<std::string>& manual, const std::string& manualName) {
  for (const std::string& name : help)
    if (!manual.count(name))
      ADD_FAILURE() << name << " is in " << helpName << " but not in " << manualName;
  for (const std::string& name : manual)
    if (!help.count(name))
      ADD_FAILURE() << name << " is in " << manualName << " but not in " << helpName;
}

class Manuals : public ::testing::Test {
 protected:
  static std::string help(const std::string& program, std::vector<std::string> args) {
    const std::string command = program + " " + [&] {
      std::string joined;
      for (const std::string& a : args) joined += (joined.empty() ? "" : " ") + a;
      return joined;
    }();
    args.insert(args.begin(), vel::testing::program(program));
    ProgramRun r = vel::testing::runProgram(args);
    EXPECT_EQ(r.status, 0) << command << ": " << r.err;
    return r.out;
  }
};

// mandoc checks a cross-reference against the manuals installed on the
// machine only, so a reference to another page of the package is found only
// once the package is installed; it is the one message taken.
bool isReferenceToThePackage(const std::string& message) {
  static const std::regex kReference(
      R"(mandoc: \S+: STYLE: referenced manual not found: Xr (\S+) (\d)( \(\d+ times\))?)");
  std::smatch m;
  if (!std::regex_match(message, m, kReference)) return false;
  return std::any_of(std::begin(kPages), std::end(kPages), [&](const Page& p) {
    return p.name == m[1].str() && std::to_string(p.section) == m[2].str();
  });
}

TEST_F(Manuals, PassTheLintersWithNoWarningAndHaveTheirSections) {
  const bool mandoc = vel::testing::onPath("mandoc");
  const bool groff = vel::testing::onPath("groff");
  for (const Page& p : kPages) {
    const std::string path = manualPath(p.file);
    ASSERT_TRUE(fs::exists(path)) << path;
    if (mandoc) {
      ProgramRun r = vel::testing::runProgram({"mandoc", "-Tlint", "-W", "all", path});
      std::string messages;
      for (const std::string& line : helpLines(r.out + r.err))
        if (!isReferenceToThePackage(line)) messages += line + "\n";
      EXPECT_EQ(messages, "") << p.file;
      EXPECT_LE(r.status, 1) << p.file << ": " << r.err;  // 1: style messages only
    }
    if (groff) {
      ProgramRun r = vel::testing::runProgram({"groff", "-ww", "-z", "-mandoc", path});
      EXPECT_EQ(r.status, 0) << p.file;
      EXPECT_EQ(r.err, "") << p.file;
    }
    const std::vector<SourceLine> manual = readManual(p.file);
    std::string title = p.name;
    std::transform(title.begin(), title.end(), title.begin(), ::toupper);
    EXPECT_EQ(manual.at(1).text, ".Dt " + title + " " + std::to_string(p.section)) << p.file;
    std::vector<std::string> expected = {"NAME", "DESCRIPTION", "ENVIRONMENT", "FILES", "SEE ALSO"};
    if (p.section == 1)
      for (const char* s : {"SYNOPSIS", "OPTIONS", "EXIT STATUS", "EXAMPLES"})
        expected.push_back(s);
    for (const std::string& s : expected)
      EXPECT_TRUE(sections(manual).count(s)) << p.file << " has no section " << s;
  }
  if (!mandoc && !groff) GTEST_SKIP() << "neither mandoc nor groff is installed";
}

TEST_F(Manuals, ListTheOptionsAndVariablesOfEveryProgramsHelp) {
  SKIP_UNLESS_BUILT("MERIVTTL", "MERIVALC", "MERIVSCH", "Keystrel", "vellantoro");
  auto set = [](const std::vector<std::string>& v) {
    return std::set<std::string>(v.begin(), v.end());
  };
  for (const char* program : {"MERIVTTL", "MERIVALC", "MERIVSCH", "Keystrel"}) {
    const std::string file = std::string(program) + ".1";
    const std::vector<SourceLine> manual = readManual(file);
    const std::string text = help(program, {"--help"});
    const std::string helpName = "'" + std::string(program) + " --help'";
    expectSame(set(helpOptions(text)), helpName, listedIn(manual, "OPTIONS", "", "Fl"),
               "man/" + file + " (OPTIONS)");
    expectSame(set(helpParagraphNames(text, "Environment:")), helpName + " (Environment:)",
               listedIn(manual, "ENVIRONMENT", "", "Ev"), "man/" + file + " (ENVIRONMENT)");
  }
  // The tool: its own options, then every command in a subsection of COMMANDS.
  const std::vector<SourceLine> manual = readManual("vellantoro.1");
  const std::string text = help("vellantoro", {"--help"});
  expectSame(set(helpOptions(text)), "'vellantoro --help'", listedIn(manual, "OPTIONS", "", "Fl"),
             "man/vellantoro.1 (OPTIONS)");
  std::set<std::string> described;
  for (const SourceLine& line : manual)
    if (line.section == "COMMANDS" && !line.subsection.empty()) described.insert(line.subsection);
  const std::vector<std::string> commands = helpCommands(text);
  ASSERT_FALSE(commands.empty()) << "vellantoro --help lists no commands:\n" << text;
  expectSame(set(commands), "'vellantoro --help' (its commands)", described,
             "man/vellantoro.1 (the subsections of COMMANDS)");
  for (const std::string& command : commands) {
    expectSame(set(helpOptions(help("vellantoro", {command, "--help"}))),
               "'vellantoro " + command + " --help'", listedIn(manual, "COMMANDS", command, "Fl"),
               "man/vellantoro.1 (COMMANDS, " + command + ")");
  }
}

}  // namespace
}  // namespace vel::tool

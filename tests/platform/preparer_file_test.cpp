// The preparer lines setting: preparer.txt read into PC text with the built-in
// lines where it has none, every breach of its rules refused with the file and
// the line named, and the text a file of given lines holds.
#include "platform/preparer_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/clock.hpp"
#include "platform/fake.hpp"

namespace vel::platform {
namespace {

namespace fs = std::filesystem;

const PreparerTexts kDefaults{"ONE", "TWO", "THREE"};

std::string repeated(const std::string& text, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += text;
  return s;
}

class PreparerFile : public ::testing::Test {
 protected:
  std::string path() const { return preparerFilePath(data.path()); }
  void write(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }
  // The lines read, or the message of the refusal.
  std::string read() const {
    try {
      const PreparerTexts lines = readPreparerFile(path(), kDefaults);
      return lines[0] + "|" + lines[1] + "|" + lines[2];
    } catch (const BadSetting& e) {
      return std::string("refused: ") + e.what();
    }
  }
  TempDataFolder data;
};

TEST_F(PreparerFile, LinesTheFileHasReplaceTheBuiltInOnes) {
  EXPECT_EQ(path(), data.path() + "/preparer.txt");
  EXPECT_EQ(read(), "ONE|TWO|THREE") << "no file";
  const std::string eighty(80, 'W');
  const struct {
    std::string text;
    std::string lines;
  } cases[] = {
      {"", "ONE|TWO|THREE"},
      {"ACME", "ACME|TWO|THREE"},
      {"ACME\n", "ACME|TWO|THREE"},
      {"ACME\n2 MAIN ST\n", "ACME|2 MAIN ST|THREE"},
      {"A\nB\nC\n", "A|B|C"},
      {"A\nB\nC", "A|B|C"},
      {"A\r\nB\r\nC\r\n", "A|B|C"},
      {"\xEF\xBB\xBF"
       "A\nB\nC\n",
       "A|B|C"},                   // a byte order mark
      {"\n\n\n", "||"},            // three empty lines are empty lines
      {"A\nB\nC\n\n\n", "A|B|C"},  // and empty lines after the third none
      {"  spaced  \n", "  spaced  |TWO|THREE"},
      {eighty + "\n", eighty + "|TWO|THREE"},
      // UTF-8 of PC characters: É is 0x90, ü 0x81, ½ 0xAB, ▒ 0xB1, the no-break space 0xFF.
      {"\xC3\x89"
       "COLE \xC3\xBC \xC2\xBD \xE2\x96\x92 \xC2\xA0\n",
       "\x90"
       "COLE \x81 \xAB \xB1 \xFF|TWO|THREE"},
  };
  for (const auto& c : cases) {
    write(c.text);
    EXPECT_EQ(read(), c.lines) << c.text;
  }
}

TEST_F(PreparerFile, ALineThatBreaksTheRulesIsRefusedWithTheFileAndTheLine) {
  const struct {
    std::string text;
    std::string why;
  } cases[] = {
      {std::string(81, 'W'), "line 1: 81 characters, more than the 80 of a preparer line"},
      // 80 PC characters are 80 however many bytes they take in UTF-8.
      {"A\n" + repeated("\xC3\x89", 81),
       "line 2: 81 characters, more than the 80 of a preparer line"},
      {"A\nB\n\xE2\x82\xAC 100", "line 3: \"\xE2\x82\xAC\" is not in the PC's character set"},
      {"A\tB", "line 1: \"\\x09\" is not a character the PC prints"},
      {"A\nB\x7F", "line 2: \"\\x7F\" is not a character the PC prints"},
      // ☺ is PC character 1 on the screen, but a printer takes 1 as a command.
      {"\xE2\x98\xBA", "line 1: \"\xE2\x98\xBA\" is not a character the PC prints"},
      {"A\nB\rC", "line 2: \"\\x0D\" is not a character the PC prints"},
      {"\xC3(", "line 1: not UTF-8 text"},
      {"A\n\xC0\xAF", "line 2: not UTF-8 text"},   // an overlong "/"
      {"\xED\xA0\x80", "line 1: not UTF-8 text"},  // a surrogate
      {"\xE2\x82", "line 1: not UTF-8 text"},      // cut short at the end
      {"A\nB\nC\nD\n", "line 4: a preparer file has three lines"},
      {"A\nB\nC\n\nE", "line 5: a preparer file has three lines"},
  };
  for (const auto& c : cases) {
    write(c.text);
    EXPECT_EQ(read(), "refused: " + path() + ", " + c.why + ".") << c.text;
  }
}

TEST_F(PreparerFile, AFileThatCannotBeReadIsRefusedWithTheReason) {
  fs::create_directory(path());
  EXPECT_EQ(read(), "refused: Cannot read the preparer lines in " + path() + ": Is a directory.");
  fs::remove(path());
  ASSERT_EQ(mkfifo(path().c_str(), 0600), 0);
  EXPECT_EQ(read(),
            "refused: " + path() + " is not a file: the preparer lines are kept in a text file.");
  fs::remove(path());
  write(std::string(70000, '\n'));
  EXPECT_EQ(read(), "refused: " + path() + " is too large for a file of three preparer lines.");
  fs::remove(path());
  fs::create_symlink(data.path() + "/nowhere", path());
  EXPECT_EQ(read(), "ONE|TWO|THREE") << "a link to no file is no file";
}

TEST_F(PreparerFile, TypedLinesAndTheTextOfAFile) {
  const struct {
    std::string typed;
    std::optional<std::string> pc;
    std::string why;
  } cases[] = {
      {"", "", ""},
      {"FIRST LENDING BANK", "FIRST LENDING BANK", ""},
      {"\xC3\x89T\xC3\xA9", "\x90T\x82", ""},
      {std::string(80, '-'), std::string(80, '-'), ""},
      {std::string(81, '-'), std::nullopt, "81 characters, more than the 80 of a preparer line"},
      {"\x1B[2J", std::nullopt, "\"\\x1B\" is not a character the PC prints"},
      {"\xFF", std::nullopt, "not UTF-8 text"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(preparerLineFromUtf8(c.typed, why), c.pc) << c.typed;
    EXPECT_EQ(why, c.why) << c.typed;
  }
  const PreparerTexts lines{
      "\x90"
      "COLE",
      "", "2 MAIN ST"};
  EXPECT_EQ(preparerFileText(lines),
            "\xC3\x89"
            "COLE\n\n2 MAIN ST\n");
  write(preparerFileText(lines));
  EXPECT_EQ(readPreparerFile(path(), kDefaults), lines) << "read back as written";
}

}  // namespace
}  // namespace vel::platform

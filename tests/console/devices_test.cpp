// The printer channel, DOS names, directory listings and deletes.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "console/files.hpp"
#include "platform/drives.hpp"
#include "support/console_fixture.hpp"

namespace vel {
namespace {

using testing::ConsoleTest;
namespace fs = std::filesystem;

class PrinterTest : public ConsoleTest {
 protected:
  int trapped(const std::function<void()>& call) {
    int seen = 0;
    con.setErrorHandler([&](Console& c) {
      seen = c.errorNumber();
      return Resume::next();
    });
    call();
    return seen;
  }
};

TEST_F(PrinterTest, LineEndsAreCrLf) {
  con.printItems(Target::Printer, {PrintItem("A", Separator::End)});
  con.printItems(Target::Printer, {PrintItem("", Separator::End)});
  con.printItems(Target::Printer, {PrintItem("B\r"), PrintItem("C", Separator::End)});
  EXPECT_EQ(m.printer.bytes, "A\r\n\r\nB\r\nC\r\n");
}

TEST_F(PrinterTest, FullWidthLineGetsAnAutomaticLineEnd) {
  const std::string line(80, '=');
  con.printItems(Target::Printer, {PrintItem(line, Separator::End)});
  EXPECT_EQ(m.printer.bytes, line + "\r\n\r\n");
  m.printer.bytes.clear();
  con.setPrinterWidth("LPT1:", 135);
  EXPECT_EQ(con.printerWidth(), 135);
  con.printItems(Target::Printer, {PrintItem(line, Separator::End)});
  EXPECT_EQ(m.printer.bytes, line + "\r\n");
  m.printer.bytes.clear();
  con.setPrinterWidth("LPT1:", 255);
  con.printItems(Target::Printer, {PrintItem(std::string(300, 'w'), Separator::End)});
  EXPECT_EQ(m.printer.bytes, std::string(300, 'w') + "\r\n");
}

TEST_F(PrinterTest, ColumnCountsPrintableCharactersOnly) {
  con.printItems(Target::Printer, {PrintItem(std::string("AB\x1b"
                                                         "E"))});
  EXPECT_EQ(con.printerColumn(), 3);
  con.printItems(Target::Printer, {TabTo{10}, PrintItem("X", Separator::End)});
  EXPECT_EQ(m.printer.bytes, std::string("AB\x1b"
                                         "E      X\r\n"));
  EXPECT_EQ(con.printerColumn(), 0);
}

TEST_F(PrinterTest, FitRuleUsesThePrinterColumn) {
  con.printItems(Target::Printer, {PrintItem(std::string(75, '.'))});
  con.printItems(Target::Printer, {PrintItem("ABCDEFGH", Separator::End)});
  EXPECT_EQ(m.printer.bytes, std::string(75, '.') + "\r\nABCDEFGH\r\n");
}

TEST_F(PrinterTest, PrinterStatesAreErrors) {
  struct Case {
    platform::PrinterStatus state;
    int error;
  } cases[] = {{platform::PrinterStatus::Timeout, 24},
               {platform::PrinterStatus::Fault, 25},
               {platform::PrinterStatus::OutOfPaper, 27}};
  for (const Case& c : cases) {
    m.printer.state = c.state;
    EXPECT_EQ(trapped([&] { con.printItems(Target::Printer, {PrintItem("X", Separator::End)}); }),
              c.error);
  }
  EXPECT_EQ(m.printer.bytes, "");
}

TEST_F(PrinterTest, FailedRequestIsRetriedWhole) {
  // The printer fails at the 4th byte of the line, then works again.
  struct FailOnce : platform::Printer {
    std::string bytes;
    int sent = 0;
    platform::PrinterStatus send(std::uint8_t b) override {
      if (++sent == 4) return platform::PrinterStatus::OutOfPaper;
      bytes.push_back(static_cast<char>(b));
      return platform::PrinterStatus::Ready;
    }
    platform::PrinterStatus status() override { return platform::PrinterStatus::Ready; }
  } printer;
  Console c(platform::Devices{m.terminal, printer, m.clock, m.launcher, m.data.path()});
  c.setErrorHandler([](Console&) { return Resume::retry(); });
  c.printItems(Target::Printer, {PrintItem("ABCDEF", Separator::End)});
  EXPECT_EQ(printer.bytes, "ABCABCDEF\r\n");
}

TEST(DosNames, ParsedTheWayDosParsesThem) {
  struct Case {
    const char* text;
    bool wildcards;
    const char* expected;  // "D:NAME.EXT", or "" for a name DOS cannot parse
  } cases[] = {
      {"loan1", false, "A:LOAN1"},
      {"b:Loan.dat", false, "B:LOAN.DAT"},
      {"B:*.*", true, "B:????????.???"},
      {"c:AB*.D?T", true, "C:AB??????.D?T"},
      {"ABCDEFGHIJ", false, "A:ABCDEFGH"},
      {"A.BCDE", false, "A:A.BCD"},
      {"../x", false, ""},
      {"/etc/passwd", false, ""},
      {"A:..\\X", false, ""},
      {"a\x01"
       "b",
       false, ""},
      {"", false, ""},
      {"   ", false, ""},
      {"A.B.C", false, ""},
      {"*.*", false, ""},
      {"a b", false, ""},
  };
  for (const Case& c : cases) {
    auto f = parseDosName(c.text, c.wildcards);
    std::string got = f ? std::string(1, f->drive) + ":" + f->text() : "";
    EXPECT_EQ(got, c.expected) << c.text;
  }
  EXPECT_TRUE(parseDosName("LPT1:", false)->device);
  EXPECT_TRUE(parseDosName("prn", false)->device);
}

TEST(DosNames, NamesTheProgramOpens) {
  EXPECT_EQ(programFileName("ABCDEFGHIJK").text(), "ABCDEFGH.IJK");
  EXPECT_EQ(programFileName("ABCDEFGHIJKLMN").text(), "ABCDEFGH.IJK");
  EXPECT_EQ(programFileName("B:SMITH").text(), "SMITH");
  for (const char* bad : {".X", "ABCDEFGHI.X", "A\tB", "LPT1:"}) {
    try {
      programFileName(bad);
      ADD_FAILURE() << bad;
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), 52) << bad;
    }
  }
}

class DiskTest : public PrinterTest {};

TEST_F(DiskTest, SevenFilesMakeTwoRows) {
  for (const char* n : {"ALPHA.DAT", "b", "Charlie.txt", "DELTA", "ECHO.X", "FOX.1", "GOLF.LN"})
    m.data.write('B', n);
  fs::create_directory(fs::path(m.data.drive('B')) / "SUBDIR");
  m.data.write('B', "not a dos name.txt");
  m.data.write('B', "toolongname.txt");
  con.locate(3, 1);
  listDirectory(con, "B:*.*");
  EXPECT_EQ(row(3), "ALPHA   .DAT B            CHARLIE .TXT DELTA        ECHO    .X   FOX     .1");
  EXPECT_EQ(row(4), "GOLF    .LN");
  EXPECT_EQ(con.cursorRow(), 5);
  EXPECT_EQ(con.cursorColumn(), 1);
}

TEST_F(DiskTest, PatternsSelectNames) {
  for (const char* n : {"SMITH.LN", "SMYTHE.LN", "JONES", "SMITH"}) m.data.write('A', n);
  con.locate(1, 1);
  listDirectory(con, "A:SM*.LN");
  EXPECT_EQ(row(1), "SMITH   .LN  SMYTHE  .LN");
  con.locate(5, 1);
  listDirectory(con, "a:?????");
  EXPECT_EQ(row(5), "JONES        SMITH");
}

TEST_F(DiskTest, ListingErrors) {
  fs::remove(m.data.drive('C'));
  m.data.write('A', "X.DAT");
  EXPECT_EQ(trapped([&] { listDirectory(con, "B:*.*"); }), 53);
  EXPECT_EQ(trapped([&] { listDirectory(con, "C:*.*"); }), 71);
  EXPECT_EQ(trapped([&] { listDirectory(con, "A:*.TXT"); }), 53);
  EXPECT_EQ(trapped([&] { listDirectory(con, "A:*.*"); }), 0);
}

TEST_F(DiskTest, DeleteRemovesTheFileWhateverItsHostCase) {
  m.data.write('B', "Smith.ln", "loan");
  m.data.write('B', "OTHER");
  deleteFile(con, "b:smith.LN");
  EXPECT_FALSE(fs::exists(fs::path(m.data.drive('B')) / "Smith.ln"));
  EXPECT_TRUE(fs::exists(fs::path(m.data.drive('B')) / "OTHER"));
  EXPECT_EQ(trapped([&] { deleteFile(con, "B:SMITH.LN"); }), 53);
}

TEST_F(DiskTest, DeleteNeverReachesOutsideTheDrive) {
  const fs::path outside = fs::path(m.data.path()) / "victim";
  { std::ofstream(outside) << "keep"; }
  m.data.write('A', "victim");
  struct Case {
    std::string name;
    int error;
  } cases[] = {{"../victim", 52},      {"A:../victim", 52}, {"A:..\\VICTIM", 52},
               {outside.string(), 52}, {"/etc/passwd", 52}, {"VIC\x01TIM", 52},
               {"LPT1:", 64},          {"CON", 64},         {"A:*.*", 52},
               {"E:VICTIM", 68}};
  for (const Case& c : cases)
    EXPECT_EQ(trapped([&] { deleteFile(con, c.name); }), c.error) << c.name;
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(fs::exists(fs::path(m.data.drive('A')) / "victim"));
}

TEST_F(DiskTest, HostNamesInUtf8AreShownInThePcCharacterSet) {
  m.data.write('A',
               "\xC3\x89"
               "cole.txt");  // École.txt: É is PC 0x90
  m.data.write('A',
               "\xE4\xB8\xAD"
               ".TXT");  // a Chinese character has no PC character
  m.data.write('A',
               "\xFF"
               "BAD");  // not UTF-8
  con.locate(1, 1);
  listDirectory(con, "A:*.*");
  EXPECT_EQ(row(1),
            "\x90"
            "COLE   .TXT");
  EXPECT_EQ(row(2), "");
  deleteFile(con,
             "A:\x90"
             "cole.txt");
  EXPECT_FALSE(fs::exists(fs::path(m.data.drive('A')) / "\xC3\x89"
                                                        "cole.txt"));
}

TEST_F(DiskTest, HostFilesThatUpperCaseAlikeAreOneFile) {
  m.data.write('B', "smith.ln");
  m.data.write('B', "SMITH.LN");
  m.data.write('B', "Smith.Ln");
  con.locate(1, 1);
  listDirectory(con, "B:*.*");
  EXPECT_EQ(row(1), "SMITH   .LN");
  EXPECT_EQ(row(2), "");
  deleteFile(con, "B:SMITH.LN");
  EXPECT_TRUE(fs::is_empty(m.data.drive('B')));
}

TEST(DiskErrors, HostFailuresMapToDosErrors) {
  struct Case {
    int host;
    bool writing;
    int dos;
  } cases[] = {{ENOENT, false, 53}, {ENOSPC, true, 61}, {EDQUOT, true, 61},
               {EROFS, true, 70},   {EACCES, true, 70}, {EPERM, true, 70},
               {EACCES, false, 72}, {EIO, true, 72},    {ENOTDIR, false, 72}};
  for (const Case& c : cases)
    EXPECT_EQ(platform::dosErrorOf(c.host, c.writing), c.dos) << c.host << " " << c.writing;
}

TEST_F(DiskTest, DriveFolderThatIsNotAFolderIsADiskError) {
  // A drive "folder" that is a file cannot be listed: not "no files".
  fs::remove(m.data.drive('C'));
  { std::ofstream(m.data.drive('C')) << "x"; }
  EXPECT_EQ(trapped([&] { listDirectory(con, "C:*.*"); }), 71);
}

TEST_F(DiskTest, DeleteOnAMissingOrReadOnlyDrive) {
  fs::remove(m.data.drive('D'));
  EXPECT_EQ(trapped([&] { deleteFile(con, "D:X"); }), 71);
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  m.data.write('C', "KEEP");
  fs::permissions(m.data.drive('C'), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(trapped([&] { deleteFile(con, "C:KEEP"); }), 70);
  fs::permissions(m.data.drive('C'), fs::perms::owner_all);
}

}  // namespace
}  // namespace vel

// `vellantoro print` as a user runs it: where the stream comes from, what it
// says, what it refuses, what is left on disk after a failure, and --take.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "pdf_reading.hpp"
#include "platform/fake.hpp"
#include "platform/printer.hpp"
#include "support/file_size_limit.hpp"
#include "support/files.hpp"
#include "support/process.hpp"
#include "support/programs.hpp"
#include "support/scoped_env.hpp"
#include "support/wait.hpp"
#include "tool/output_file.hpp"
#include "tool/printer_file.hpp"
#include "tool/tool.hpp"
#include "tool_run.hpp"

namespace vel::tool {
namespace {

using vel::testing::readFile;
using vel::testing::writeFile;

namespace fs = std::filesystem;
using namespace std::string_literals;

using vel::testing::ScopedEnv;

// The scratch folder doubles as the data folder, so LPT1 in it is the printer file that a run
// without a FILE argument reads.
class PrintCommand : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return data.path() + "/" + name; }
  // The names in the scratch folder other than the drive folders.
  std::vector<std::string> files() const { return vel::testing::namesBesideDrives(data.path()); }

  platform::TempDataFolder data;
  // Declared after `data`, whose path it needs: members are built in the order they are declared
  // and destroyed in reverse.
  ScopedEnv home{"VELLANTORO_HOME", data.path()};
  // With no value here, a VELLANTORO_LPT1 set in the environment of whoever runs the tests cannot
  // turn the input away from the scratch folder.
  ScopedEnv lpt1{"VELLANTORO_LPT1", std::nullopt};
};

TEST_F(PrintCommand, ReadsTheLpt1OfTheDataFolderAndSaysWhatItWrote) {
  // The form feed begins the second page, so these two lines of text make the "2 pages" of the
  // report.
  writeFile(at("LPT1"), "HELLO\r\n\fPAGE TWO\r\n");
  ToolRun r = runInProcess({"print", "-o", at("out.pdf")});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, at("out.pdf") + ": 2 pages on 8.5 x 11 in forms\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readFile(at("out.pdf")).substr(0, 5), "%PDF-");
  EXPECT_EQ(readFile(at("LPT1")), "HELLO\r\n\fPAGE TWO\r\n") << "left as it was without --take";
}

TEST_F(PrintCommand, InputFromVellantoroLpt1AFileOrStandardInput) {
  writeFile(at("LPT1"), "FROM THE DATA FOLDER\r\n");
  writeFile(at("elsewhere"), "FROM VELLANTORO_LPT1\r\n");
  writeFile(at("named.lpt"), "FROM THE COMMAND LINE\r\n");
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> lpt1Variable;
    std::string input;
    std::string text;
  };
  // The three files exist in every case, each with a text of its own, so the text in the PDF tells
  // which source won: a FILE argument goes before VELLANTORO_LPT1, and that before LPT1 in the
  // data folder.
  const Case cases[] = {
      {{}, std::nullopt, "", "FROM THE DATA FOLDER"},
      {{}, at("elsewhere"), "", "FROM VELLANTORO_LPT1"},
      {{at("named.lpt")}, at("elsewhere"), "", "FROM THE COMMAND LINE"},
      {{"-"}, std::nullopt, "FROM STANDARD INPUT\r\n", "FROM STANDARD INPUT"},
  };
  for (const Case& c : cases) {
    ScopedEnv variable("VELLANTORO_LPT1", c.lpt1Variable);
    std::vector<std::string> args{"print", "-o", at("out.pdf")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ToolRun r = runInProcess(args, c.input);
    ASSERT_EQ(r.code, kExitOk) << c.text << ": " << r.err;
    // Without the PDF readers the case still checks that the run succeeds, only not which text was
    // printed.
    if (!testing::haveReaders()) continue;
    auto pages = testing::pageTexts(at("out.pdf"));
    ASSERT_EQ(pages.size(), 1u) << c.text;
    // 0.25 in of margin is 2.5 columns, which pdftotext shows as 3.
    EXPECT_EQ(pages[0], std::vector<std::string>{"   " + c.text});
  }
}

TEST_F(PrintCommand, NothingToPrintGivesAMessageAndNoPdf) {
  writeFile(at("empty.lpt"), "");
  // Two line ends and a form feed, 2 + 2 + 1 = the 5 bytes the message names. The input is not
  // empty, yet no page comes of it.
  writeFile(at("blank.lpt"), "\r\n\r\n\f");
  writeFile(at("LPT1"), "");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, "nothing to print: " + at("LPT1") + " is empty"},
      {{at("empty.lpt")}, "nothing to print: " + at("empty.lpt") + " is empty"},
      {{"-"}, "nothing to print: standard input is empty"},
      {{at("blank.lpt")},
       "nothing to print: " + at("blank.lpt") + " holds no printable text (5 bytes)"},
      {{at("missing.lpt")}, "cannot read " + at("missing.lpt") + ": No such file or directory"},
      {{data.path()}, "cannot read " + data.path() + ": Is a directory"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"print", "-o", at("out.pdf")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ToolRun r = runInProcess(args);
    EXPECT_EQ(r.code, kExitUsage) << c.message << ": a missing or invalid input is refused";
    EXPECT_EQ(r.err, "vellantoro print: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(at("out.pdf"))) << c.message;
  }
  // A missing default LPT1 only means that no program has printed yet, so it gets a message of its
  // own; a missing file named on the command line gives the system's error, as above.
  fs::remove(at("LPT1"));
  ToolRun r = runInProcess({"print", "-o", at("out.pdf")});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_EQ(r.err, "vellantoro print: nothing to print: " + at("LPT1") +
                       " does not exist (nothing has been printed)\n");
}

TEST_F(PrintCommand, AnOutputThatCannotBeWrittenLeavesNothingBehind) {
  writeFile(at("LPT1"), "TEXT\r\n");
  fs::create_directory(at("taken"));
  writeFile(at("taken/inside"), "x");
  struct Case {
    std::string output;
    std::string message;
    int code;
  };
  // A folder or the input itself as output is refused as a wrong command line; the missing parent
  // folder counts as a write that failed. Hence the two exit codes.
  const Case cases[] = {
      {at("no-such-folder/out.pdf"),
       "cannot write " + at("no-such-folder/out.pdf") + ": No such file or directory", kExitFailed},
      {at("taken"), "cannot write " + at("taken") + ": Is a directory", kExitUsage},
      {at("LPT1"), "the PDF " + at("LPT1") + " would replace the printer stream it is made from",
       kExitUsage},
  };
  for (const Case& c : cases) {
    // Run with --take, so that a take done before the PDF is in place would show as an emptied
    // LPT1.
    ToolRun r = runInProcess({"print", "-o", c.output, "--take"});
    EXPECT_EQ(r.code, c.code) << c.output;
    EXPECT_EQ(r.err, "vellantoro print: " + c.message + "\n");
    EXPECT_EQ(files(), (std::vector<std::string>{"LPT1", "taken"})) << "no temporary file";
    EXPECT_EQ(readFile(at("LPT1")), "TEXT\r\n") << "--take never after a failure";
  }
}

// The refusal of the input has to come without the output being opened for truncation, or the
// earlier PDF would be lost to a run that makes none.
TEST_F(PrintCommand, AFailedRunKeepsTheOldPdf) {
  writeFile(at("out.pdf"), "the PDF of yesterday");
  writeFile(at("empty.lpt"), "");
  EXPECT_EQ(runInProcess({"print", at("empty.lpt"), "-o", at("out.pdf")}).code, kExitUsage);
  EXPECT_EQ(readFile(at("out.pdf")), "the PDF of yesterday");
}

TEST_F(PrintCommand, TakeEmptiesTheLpt1OnceThePdfIsWritten) {
  writeFile(at("LPT1"), "PRINTED\r\n");
  ToolRun r = runInProcess({"print", "--take", "-o", at("out.pdf")});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, at("out.pdf") + ": 1 page on 8.5 x 11 in forms\n" + at("LPT1") +
                       ": taken out of the printer (emptied)\n");
  // The take empties the file but does not remove it: it has to exist still, with size 0.
  EXPECT_TRUE(fs::exists(at("LPT1")));
  EXPECT_EQ(fs::file_size(at("LPT1")), 0u);
  EXPECT_GT(fs::file_size(at("out.pdf")), 0u);
}

// Calls takePrinterFile directly, with the descriptor, length and digest that a reader of LPT1
// would hold, because the changes between read and take could not be timed from outside a whole
// run.
TEST_F(PrintCommand, TakeKeepsWhatWasPrintedMeanwhileAndItsFormEvents) {
  const auto digestOf = [](const std::string& bytes) {
    ByteDigest d;
    d.add(bytes);
    return d.value();
  };
  writeFile(at("LPT1"), "FIRST\r\n");
  // Opened before more is printed, as by a run that has read the first 7 bytes. The same
  // descriptor serves the later calls, so it must still be LPT1 after a take: the rest is kept in
  // that file, not in a new one under its name.
  int fd = ::open(at("LPT1").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::ofstream(at("LPT1"), std::ios::binary | std::ios::app) << "SECOND\r\nTHIRD\r\n";
  // Offsets count from the start of LPT1: "FIRST\r\n" fills bytes 0-6, "SECOND\r\n" 7-14, and
  // THIRD begins at 15.
  writeFile(at("LPT1.forms"), "0 paper-lined-up\n7 paper-lined-up\n15 new-sheet\n");
  std::string why;
  EXPECT_TRUE(takePrinterFile(at("LPT1"), fd, 7, digestOf("FIRST\r\n"), why)) << why;
  EXPECT_EQ(readFile(at("LPT1")), "SECOND\r\nTHIRD\r\n");
  // The event at 0 went with the bytes taken; the others move back by the 7 bytes, 7 to 0 and 15
  // to 8.
  EXPECT_EQ(readFile(at("LPT1.forms")), "0 paper-lined-up\n8 new-sheet\n");
  // Emptied and printed to again meanwhile: not the bytes read, not touched.
  EXPECT_FALSE(takePrinterFile(at("LPT1"), fd, 7, digestOf("FIRST\r\n"), why));
  // The first 7 bytes are now "SECOND\r", whose digest is not that of "FIRST\r\n". The length
  // alone would not tell, as the file still holds more than 7 bytes.
  EXPECT_EQ(why, at("LPT1") + " was emptied meanwhile");
  EXPECT_EQ(readFile(at("LPT1")), "SECOND\r\nTHIRD\r\n");
  // All taken: no log is left.
  EXPECT_TRUE(takePrinterFile(at("LPT1"), fd, 15, digestOf("SECOND\r\nTHIRD\r\n"), why));
  EXPECT_EQ(readFile(at("LPT1")), "");
  EXPECT_FALSE(fs::exists(at("LPT1.forms")));
  // Replaced by another file meanwhile: not touched.
  fs::rename(at("LPT1"), at("old"));
  writeFile(at("LPT1"), "NEW\r\n");
  // Length 0 and the digest of nothing fit any file, so only the comparison of the open file with
  // the one now at the path can refuse this take.
  EXPECT_FALSE(takePrinterFile(at("LPT1"), fd, 0, digestOf(""), why));
  EXPECT_EQ(why, at("LPT1") + " was replaced meanwhile");
  EXPECT_EQ(readFile(at("LPT1")), "NEW\r\n");
  ::close(fd);
}

TEST_F(PrintCommand, TakeWhoseKeptLogCannotBeWrittenLeavesThePrinterAndItsLogAsTheyWere) {
  const auto digestOf = [](const std::string& bytes) {
    ByteDigest d;
    d.add(bytes);
    return d.value();
  };
  // One byte printed after the read, and its event: the kept log is one
  // 17-byte line, more than the limit lets through; the kept byte is not.
  writeFile(at("LPT1"), "FIRST\r\nX");
  writeFile(at("LPT1.forms"), "0 paper-lined-up\n7 paper-lined-up\n");
  int fd = ::open(at("LPT1").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::string why;
  // Stays empty if nothing is thrown, which tells a take that went through apart from one that
  // failed.
  std::optional<std::string> failed;
  {
    // The limit holds only inside this block; the checks below run without it.
    vel::testing::ScopedFileSizeLimit limit(
        10, vel::testing::ScopedFileSizeLimit::OwnWrites::FailWithEfbig);
    ASSERT_TRUE(limit.applied());
    // A failed write is thrown, unlike a file that changed meanwhile, for which the call returns
    // false and fills `why`.
    try {
      takePrinterFile(at("LPT1"), fd, 7, digestOf("FIRST\r\n"), why);
    } catch (const std::runtime_error& e) {
      failed = e.what();
    }
  }
  ::close(fd);
  ASSERT_TRUE(failed) << "the take reported success";
  EXPECT_EQ(failed->rfind("cannot write " + at("LPT1.forms") + ": File too large", 0), 0u)
      << *failed;
  // Both files change or neither does. If LPT1 were cut before the log was written, this failure
  // would leave the single byte X beside a log that still has an event at 7.
  EXPECT_EQ(readFile(at("LPT1")), "FIRST\r\nX");
  EXPECT_EQ(readFile(at("LPT1.forms")), "0 paper-lined-up\n7 paper-lined-up\n");
  EXPECT_EQ(files(), (std::vector<std::string>{"LPT1", "LPT1.forms"})) << "nothing left beside";
}

// A program printing in a loop while --take runs again and again: every line
// printed is in one of the PDFs or still in LPT1, exactly once.
TEST_F(PrintCommand, TakeWhileAProgramPrintsLosesNoLineAndDoublesNone) {
  SKIP_WITHOUT_PDF_READERS();
  const std::string lpt1 = at("LPT1");
  // Bounds the printing if the stop comes late, and keeps the numbers within the six digits that
  // are printed and later read back.
  constexpr int kMostLines = 40000;
  // `stop` carries one byte from the test to the printing process, `count` the number of lines
  // printed back to the test.
  int stop[2], count[2];
  ASSERT_EQ(pipe(stop), 0);
  ASSERT_EQ(pipe(count), 0);
  const pid_t printer = fork();
  if (printer == 0) {
    // The programs' printer channel: held lines written together, ten at a time.
    int printed = 0;
    {
      // The block ends the printer's life before the count is sent, so lines held since the last
      // flush have to be in LPT1 by then. The _exit below would run no destructor for it.
      platform::FilePrinter file(lpt1, platform::WriteBehind{});
      // Without O_NONBLOCK the read in the loop would wait for the stop byte and nothing would be
      // printed; with it, an empty pipe gives -1 and the loop goes on.
      fcntl(stop[0], F_SETFL, O_NONBLOCK);
      char b;
      while (printed < kMostLines && read(stop[0], &b, 1) != 1) {
        char line[32];
        std::snprintf(line, sizeof line, "LINE %06d\r\n", printed++);
        file.print(line);
        if (printed % 10 == 0) file.flush();
      }
    }
    // _exit keeps the child from running the destructors and exit handlers copied from the test
    // process, among them those of the fixture.
    _exit(write(count[1], &printed, sizeof printed) == sizeof printed ? 0 : 1);
  }
  // Takes from the first line on, while the program prints; the look for its
  // end between two takes keeps its exit status.
  ASSERT_TRUE(vel::testing::eventually(
      [&] {
        // LPT1 may not exist yet. file_size then sets `ec` and returns the largest value of its
        // type, which is above 0, so `ec` has to be looked at too.
        std::error_code ec;
        return fs::file_size(lpt1, ec) > 0 && !ec;
      },
      vel::testing::kPatience, std::chrono::milliseconds(1)));
  int status = 0;
  pid_t ended = 0;
  std::vector<std::string> pdfs;
  // waitpid with WNOHANG gives 0 while the child runs. The loop ends after 30 takes or as soon as
  // the child is reaped, and `ended` keeps which of the two it was.
  for (int take = 0; take < 30 && (ended = waitpid(printer, &status, WNOHANG)) == 0; ++take) {
    const std::string pdf = at("take" + std::to_string(take) + ".pdf");
    ToolRun r = runInProcess({"print", "--take", "-o", pdf});
    // A take can find LPT1 empty between two flushes of the printing process; that is no failure
    // and leaves no PDF to count.
    if (r.code == kExitUsage && r.err.find("nothing to print") != std::string::npos) continue;
    ASSERT_EQ(r.code, kExitOk) << r.err;
    pdfs.push_back(pdf);
  }
  // The test still holds the reading end, so this write succeeds even when the child has printed
  // all its lines and gone. The pipes are closed only after the child is reaped.
  ASSERT_EQ(write(stop[1], "s", 1), 1);
  int printed = 0;
  ASSERT_EQ(read(count[0], &printed, sizeof printed), static_cast<ssize_t>(sizeof printed));
  // Waits only if the loop has not reaped the child already; a second waitpid for it would fail.
  if (ended == 0) ended = waitpid(printer, &status, 0);
  ASSERT_EQ(ended, printer);
  EXPECT_EQ(status, 0);
  for (int fd : {stop[0], stop[1], count[0], count[1]}) close(fd);

  std::vector<int> seen(static_cast<std::size_t>(printed), 0);
  const auto note = [&](const std::string& text) {
    for (std::size_t at = text.find("LINE "); at != std::string::npos;
         at = text.find("LINE ", at + 1)) {
      const int n = std::stoi(text.substr(at + 5, 6));
      ASSERT_LT(n, printed);
      ++seen[static_cast<std::size_t>(n)];
    }
  };
  for (const std::string& pdf : pdfs)
    for (const auto& page : testing::pageTexts(pdf))
      for (const std::string& line : page) note(line);
  // What no take has fetched is still in LPT1 and counts as kept.
  note(readFile(lpt1));
  int lost = 0, twice = 0;
  // A count of 1 is right, 0 is a lost line and more than 1 a doubled one: counts of 1, 0, 2 give
  // lost 1 and twice 1.
  for (int n : seen) lost += n == 0, twice += n > 1;
  // With no PDF made, all lines would still be in LPT1 and the two checks below would pass without
  // a single take having been tried.
  EXPECT_FALSE(pdfs.empty()) << "takes while the program printed";
  EXPECT_EQ(lost, 0) << "of " << printed << " lines";
  EXPECT_EQ(twice, 0) << "of " << printed << " lines";
}

TEST_F(PrintCommand, TakeNeverEmptiesAFifo) {
  const std::string fifo = at("spool");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ScopedEnv variable("VELLANTORO_LPT1", fifo);
  // A writer that holds the FIFO until it has written its stream, as a program would.
  pid_t writer = fork();
  // Opening a FIFO for writing blocks until a reader opens it, so the writer needs a process of
  // its own beside the run below.
  if (writer == 0) {
    int fd = ::open(fifo.c_str(), O_WRONLY);
    const char text[] = "THROUGH A FIFO\r\n";
    ssize_t n = ::write(fd, text, sizeof text - 1);
    _exit(n == sizeof text - 1 ? 0 : 1);
  }
  ToolRun r = runInProcess({"print", "--take", "-o", at("out.pdf")});
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_EQ(r.code, kExitOk) << r.err;
  // Two messages, in this order: the wait before the stream is read, and after the PDF that the
  // FIFO was not emptied. The run still counts as a success.
  EXPECT_EQ(r.err, "vellantoro print: waiting for a program to print on " + fifo +
                       " (Ctrl-C stops)\n"
                       "vellantoro print: " +
                       fifo + " is not a regular file; it is left as it is\n");
  struct stat st {};
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(PrintCommand, TheFormsLogMakesTheJobsAndTheirForms) {
  // A sheet, a job with a new sheet in it, and a job that prints nothing.
  writeFile(at("LPT1"), "SHEET\r\nJOB\r\nMORE\r\n\r\n");
  // SHEET at 0, JOB at 7, MORE at 12, the blank line at 18, 20 bytes in all.
  const std::string twoJobs =
      "0 paper-lined-up\n7 paper-lined-up\n12 new-sheet\n18 paper-lined-up\n";
  struct Case {
    const char* name;
    std::string log;
    std::string list;
    std::string err;
  };
  // In the second case the event at 12 splits job 2 over pages 2 and 3 without ending it, and job
  // 3 has only the line end at 18-19, so no page. In the third, "rubbish" is counted as left out,
  // while 999, past the 20 bytes, is dropped without a word.
  const Case cases[] = {
      {"no log: one job", "", "job 1: page 1, bytes 0-19: SHEET\n", ""},
      {"two jobs and a new sheet", twoJobs,
       "job 1: page 1, bytes 0-6: SHEET\njob 2: pages 2-3, bytes 7-17: JOB\n"
       "job 3: no page, bytes 18-19\n",
       ""},
      {"lines that are no event, and an offset past the end, are left out",
       "7 paper-lined-up\nrubbish\n999 paper-lined-up\n",
       "job 1: page 1, bytes 0-6: SHEET\njob 2: page 2, bytes 7-19: JOB\n",
       "vellantoro print: left out 1 line that is no form event in " + at("LPT1.forms") + "\n"},
  };
  for (const Case& c : cases) {
    // An empty `log` stands for no log file, so the one of the case before has to go first.
    fs::remove(at("LPT1.forms"));
    if (!c.log.empty()) writeFile(at("LPT1.forms"), c.log);
    ToolRun r = runInProcess({"print", "--list"});
    EXPECT_EQ(r.code, kExitOk) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, c.list) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_FALSE(fs::exists(at("vellantoro-printout.pdf"))) << "--list writes no PDF";
  }
  writeFile(at("LPT1.forms"), twoJobs);
  // Job 3 exists but prints nothing, so asking for it alone is refused like an empty input.
  ToolRun r = runInProcess({"print", "--job", "3", "-o", at("out.pdf")});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_EQ(r.err, "vellantoro print: nothing to print: job 3 of " + at("LPT1") +
                       " holds no printable text\n");
  // --take empties the log with the file.
  r = runInProcess({"print", "--take", "-o", at("out.pdf")});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  // One page of job 1 and two of job 2; job 3 adds none.
  EXPECT_EQ(r.out, at("out.pdf") + ": 3 pages on 8.5 x 11 in forms\n" + at("LPT1") +
                       ": taken out of the printer (emptied)\n");
  EXPECT_EQ(readFile(at("LPT1")), "");
  EXPECT_FALSE(fs::exists(at("LPT1.forms")));
}

// The tool as its own process, printing to a FIFO LPT1 that no program has
// opened yet: what it says (standard output and error) until it waits, then
// `then` with its pid, then the rest of what it says; returns how it ended.
int waitingOnAFifo(const std::string& home, const std::string& fifo, const std::string& pdf,
                   const std::function<void(pid_t)>& then, std::string& said) {
  int err[2];
  if (pipe(err) != 0) return -1;
  const std::string program = vel::testing::program("vellantoro");
  const pid_t tool = fork();
  if (tool == 0) {
    // Standard output and error share one pipe, so `said` holds both in the order they were
    // written.
    dup2(err[1], 1);
    dup2(err[1], 2);
    setenv("VELLANTORO_HOME", home.c_str(), 1);
    setenv("VELLANTORO_LPT1", fifo.c_str(), 1);
    execl(program.c_str(), "vellantoro", "print", "-o", pdf.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails; 127 is what a shell gives for a command it cannot find.
    _exit(127);
  }
  // The parent's copy of the writing end must go, or the reads below would never come to an end of
  // file after the tool has ended.
  close(err[1]);
  // The message is the sign that it waits.
  char buf[512];
  // `said` has to come in empty: a newline left from an earlier call would end this loop before
  // the tool waits. A tool that ends without a message ends it through the read that returns 0.
  while (said.find('\n') == std::string::npos) {
    const ssize_t n = read(err[0], buf, sizeof buf);
    if (n <= 0) break;
    said.append(buf, static_cast<std::size_t>(n));
  }
  then(tool);
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;)
    said.append(buf, static_cast<std::size_t>(n));
  close(err[0]);
  int status = 0;
  waitpid(tool, &status, 0);
  // The raw status of waitpid, to be taken apart with WIFEXITED, WIFSIGNALED and the like.
  return status;
}

TEST_F(PrintCommand, AFifoIsRenderedWhenItsProgramClosesItAndCtrlCEndsTheWait) {
  SKIP_UNLESS_BUILT("vellantoro");
  const std::string fifo = at("spool");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string waiting =
      "vellantoro print: waiting for a program to print on " + fifo + " (Ctrl-C stops)\n";
  std::string said;
  int status = waitingOnAFifo(
      data.path(), fifo, at("out.pdf"), [](pid_t tool) { kill(tool, SIGINT); }, said);
  // The tool has to die of SIGINT itself, not catch it and exit with a code, so that a shell that
  // started it can see the interrupt.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_EQ(said, waiting);
  EXPECT_EQ(files(), std::vector<std::string>{"spool"}) << "no file left";

  said.clear();
  // Opening the FIFO here waits for the tool's reading end, and the temporary stream closes it at
  // the end of its statement. That close is the end of file on which the tool renders.
  status = waitingOnAFifo(
      data.path(), fifo, at("out.pdf"),
      [&](pid_t) {
        // A program prints two lines and closes the printer.
        std::ofstream(fifo, std::ios::binary) << "FROM A PROGRAM\r\nAND MORE\r\n";
      },
      said);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
  EXPECT_EQ(said, waiting + at("out.pdf") + ": 1 page on 8.5 x 11 in forms\n");
  EXPECT_EQ(readFile(at("out.pdf")).substr(0, 5), "%PDF-");
}

TEST_F(PrintCommand, ADeviceIsReadOnlyWhenNamedAndAStreamOverTheLimitIsRefused) {
  // A private node of the zero device (major 1, minor 5): a stream without end.
  const std::string zero = at("zero");
  // Making a device node takes privileges that an ordinary user lacks, so the test is skipped
  // where mknod fails.
  if (mknod(zero.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0)
    GTEST_SKIP() << "cannot make device nodes here";
  // A file larger than any printout, refused before it is read.
  { std::ofstream(at("huge.lpt")) << ""; }
  // 268,435,457 bytes, one more than the 256 MiB allowed. Growing the file by its size alone
  // spares writing that much data.
  fs::resize_file(at("huge.lpt"), (256ULL << 20) + 1);
  struct Case {
    std::optional<std::string> lpt1;
    std::vector<std::string> args;
    std::string message;
  };
  // The same device twice: reached through VELLANTORO_LPT1 it is refused unread, named on the
  // command line it is read, and then the size limit ends a stream that would not end itself.
  const Case cases[] = {
      {zero,
       {},
       zero + " is a device, whose stream need not end: name it to read it (vellantoro print " +
           zero + ")"},
      {std::nullopt, {zero}, zero + " holds more than 256 MiB; that is no printout"},
      {std::nullopt,
       {at("huge.lpt")},
       at("huge.lpt") + " holds more than 256 MiB; that is no printout"},
  };
  for (const Case& c : cases) {
    ScopedEnv variable("VELLANTORO_LPT1", c.lpt1);
    std::vector<std::string> args{"print", "-o", at("out.pdf")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ToolRun r = runInProcess(args);
    EXPECT_EQ(r.code, kExitUsage) << c.message;
    EXPECT_EQ(r.err, "vellantoro print: " + c.message + "\n");
    EXPECT_FALSE(fs::exists(at("out.pdf")));
  }
  EXPECT_TRUE(fs::is_character_file(zero));
}

TEST_F(PrintCommand, BytesTheModelDoesNotKnowAreCountedInTheReport) {
  // The literal is split because a hex escape takes in every hex digit after it: "\x01B" would be
  // one character. The `s` suffix keeps the zero byte, at which a plain C string would end.
  writeFile(at("odd.lpt"),
            "A\x01"
            "B\x1bz\xc4"
            "C\x1bK\x02\x00xx\r\n"s);
  ToolRun r = runInProcess({"print", at("odd.lpt"), "-o", at("out.pdf")});
  EXPECT_EQ(r.code, kExitOk);
  // The 3 dropped bytes are 0x01, ESC and z; the blank is 0xC4. ESC K announces 2 + 256 * 0 = 2
  // bytes of graphics, the "xx", which are skipped and not printed as text.
  EXPECT_EQ(r.err,
            "vellantoro print: dropped 3 bytes that are no code of the printer\n"
            "vellantoro print: left 1 PC character blank that the Courier faces cannot show\n"
            "vellantoro print: skipped 2 bytes of bit-image graphics and downloaded characters "
            "(not drawn)\n");
}

TEST_F(PrintCommand, WrongCommandLinesAreRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // --take is a plain switch, so "--take=yes" is unknown as a whole. The other refusals are for
  // values that are missing or out of range and for options that exclude each other.
  const Case cases[] = {
      {{"print", "--bogus"}, "vellantoro print: unknown option --bogus"},
      {{"print", "--take=yes"}, "vellantoro print: unknown option --take=yes"},
      {{"print", "a", "b"}, "vellantoro print: one printer stream at a time (a, b)"},
      {{"print", "--paper", "legal"}, "vellantoro print: --paper takes letter or a4, not legal"},
      {{"print", "-o"}, "vellantoro print: -o needs a value"},
      {{"print", "-", "--take"},
       "vellantoro print: --take empties a printer file; standard input cannot be taken"},
      {{"print", "--job", "0"},
       "vellantoro print: --job takes the number of a job, 1 or more, not 0"},
      {{"print", "--job", "2", "--last"}, "vellantoro print: one job at a time (--job or --last)"},
      {{"print", "--list", "--last"},
       "vellantoro print: --list lists every job; not with --job or --last"},
      {{"print", "--take", "--job=1"},
       "vellantoro print: --take empties the whole printer file; not with --list, --job or "
       "--last"},
      {{"print", "-o", ""},
       "vellantoro print: the PDF needs a file name (-o PDF, or - for standard output)"},
  };
  for (const Case& c : cases) {
    ToolRun r = runInProcess(c.args);
    EXPECT_EQ(r.code, kExitUsage) << c.message;
    EXPECT_EQ(r.err, c.message + "; 'vellantoro print --help' tells what it takes\n");
  }
  // An unknown command is told by the tool itself and points to its general help, not to that of
  // print.
  ToolRun r = runInProcess({"nonsense"});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_EQ(r.err, "vellantoro: 'nonsense' is not a command; 'vellantoro --help' lists them\n");
  EXPECT_EQ(runInProcess({}).code, kExitUsage);
}

TEST_F(PrintCommand, OptionsInEitherSpelling) {
  writeFile(at("in.lpt"), std::string(100, 'W') + "\r\n");
  // Both lists ask for the same run: a long option with "=" or with its value as the next
  // argument, -o with the value attached, the paper in either case, and "--" before the file name.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"print", "--paper=a4", "--output=" + at("a.pdf"), at("in.lpt")},
        std::vector<std::string>{"print", "-o" + at("a.pdf"), "--paper", "A4", "--",
                                 at("in.lpt")}}) {
    ToolRun r = runInProcess(args);
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(r.out, at("a.pdf") + ": 1 page on A4 sheets\n");
  }
}

TEST(VellantoroProgram, HelpListsTheCommandsAndWhatPrintTakes) {
  SKIP_UNLESS_BUILT("vellantoro");
  const std::string program = vel::testing::program("vellantoro");
  vel::testing::ProgramRun help = vel::testing::runProgram({program, "--help"});
  EXPECT_EQ(help.status, 0);
  // The newlines and the indent are part of the search, so it finds the entry in the list of
  // commands and not a mention elsewhere.
  EXPECT_NE(help.out.find("\n  print      render what was printed on LPT1 as a PDF\n"),
            std::string::npos)
      << help.out;
  vel::testing::ProgramRun print = vel::testing::runProgram({program, "print", "--help"});
  EXPECT_EQ(print.status, 0);
  for (const char* part :
       {"usage: vellantoro print [FILE | -] [-o PDF] [--paper letter|a4] [--take]",
        "$VELLANTORO_LPT1", "vellantoro-printout.pdf", "--take", "FIFO"}) {
    EXPECT_NE(print.out.find(part), std::string::npos) << part;
  }
}

TEST(VellantoroProgram, WritesVellantoroPrintoutPdfInTheCurrentFolderByDefault) {
  SKIP_UNLESS_BUILT("vellantoro");
  const std::string program = vel::testing::program("vellantoro");
  platform::TempDataFolder folder;
  // The words after the script become its $0, $1 and $2, so paths with blanks need no further
  // quoting. The cd happens in the shell and leaves the test's own folder as it is; exec hands the
  // tool the shell's standard input and exit status.
  vel::testing::ProgramRun r = vel::testing::runProgram(
      {"sh", "-c", "cd \"$1\" && exec \"$2\" print -", "sh", folder.path(), program},
      "FROM A PIPE\r\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "vellantoro-printout.pdf: 1 page on 8.5 x 11 in forms\n");
  EXPECT_TRUE(fs::exists(folder.path() + "/vellantoro-printout.pdf"));
}

}  // namespace
}  // namespace vel::tool

// A parameter sheet, then a schedule printed in two copies on continuous
// forms, as MERIVALC and MERIVSCH print them to a printer file with its forms
// log; `vellantoro print` makes each job begin at the top of a form, lists the
// jobs and renders one alone. Read back with pdftotext -bbox.
#include <gtest/gtest.h>

#include <map>

#include "calculator/merivalc_fixture.hpp"
#include "platform/fake.hpp"
#include "platform/printer.hpp"
#include "schedule/merivsch.hpp"
#include "schedule/merivsch_fixture.hpp"
#include "support/files.hpp"
#include "support/scoped_env.hpp"
#include "support/script.hpp"
#include "tool/pdf_reading.hpp"
#include "tool/tool_run.hpp"

namespace vel {
namespace {

using tool::testing::kNarrowForm;
using tool::testing::kWideForm;
using tool::testing::Word;

// MERIVSCH: the loan of the tests typed in, printed in two copies on
// continuous forms at the default offset, then back to the main menu.
void printTheScheduleInTwoCopies(const std::string& lpt1) {
  platform::FakeMachine m;
  platform::FilePrinter printer(lpt1, platform::WriteBehind{});
  Console con(platform::Devices{m.terminal, printer, m.clock, m.launcher, m.drives});
  testing::ScriptPlayer player;
  player.play(m.terminal, testing::keyboardEntry(testing::TypedLoan{}) +
                              std::vector<testing::Step>{
                                  {testing::kDestinationPrompt, "p<ret>"},
                                  {"ENTER YOUR SELECTION (C or S):", "<ret>"},
                                  {"ENTER PAGE OFFSET NUMBER:", "<ret>"},
                                  {"ENTER NUMBER OF COPIES:", "2<ret>"},
                                  {">>----> PUSH ANY KEY TO START PRINTING <----<<", "x"},
                                  {"THE PRINTING OF THE PAYMENT SCHEDULE(S) IS COMPLETED", "x"},
                                  {testing::kSavePrompt, "n<ret>"},
                                  {"(Y/F1/N)?", "n<ret>"}});
  EXPECT_THROW(schedule::run(con), platform::FakeLauncher::HandedOff);
  player.expectFinished();
}

// The top of the first line of each page, and where "SCHEDULE" and the
// column heading "PRINCIPAL" stand on it.
struct PageTops {
  std::map<int, double> firstLine, schedule, principal;
};

PageTops tops(const std::string& pdf) {
  PageTops t;
  for (const Word& w : tool::testing::words(pdf)) {
    if (!t.firstLine.count(w.page) || w.yMin < t.firstLine[w.page]) t.firstLine[w.page] = w.yMin;
    if (w.text == "SCHEDULE" && !t.schedule.count(w.page)) t.schedule[w.page] = w.yMin;
    if (w.text == "PRINCIPAL" && !t.principal.count(w.page)) t.principal[w.page] = w.yMin;
  }
  return t;
}

TEST(PrintJobs, EachJobBeginsAtTheTopOfAFormAndCanBeRenderedAlone) {
  if (!tool::testing::haveReaders()) GTEST_SKIP() << "pdftotext or qpdf is missing";
  platform::TempDataFolder data;
  testing::ScopedEnv home("VELLANTORO_HOME", data.path());
  testing::ScopedEnv lpt1Variable("VELLANTORO_LPT1", std::nullopt);
  const std::string lpt1 = data.path() + "/LPT1";
  {
    platform::FakeMachine m;
    platform::FilePrinter printer(lpt1, platform::WriteBehind{});
    EXPECT_EQ(testing::runPrintingTheSheet(m, printer).exitCode, 0);
  }
  const std::size_t sheetBytes = testing::readFile(lpt1).size();
  ASSERT_GT(sheetBytes, 0u);
  printTheScheduleInTwoCopies(lpt1);
  EXPECT_EQ(testing::readFile(lpt1 + ".forms"),
            "0 paper-lined-up\n" + std::to_string(sheetBytes) + " paper-lined-up\n");

  tool::ToolRun list = tool::runInProcess({"print", "--list"});
  EXPECT_EQ(list.code, 0) << list.err;
  const std::size_t end = testing::readFile(lpt1).size() - 1;
  EXPECT_EQ(list.out, "job 1: page 1, bytes 0-" + std::to_string(sheetBytes - 1) +
                          ": YOU HAVE ENTERED THE FOLLOWING LOAN PARAMETERS\n"
                          "job 2: pages 2-3, bytes " +
                          std::to_string(sheetBytes) + "-" + std::to_string(end) +
                          ": SCHEDULE OF MONTHLY PAYMENTS\n");

  // The whole printout: the sheet's form is wide, the schedule's are narrow
  // by their own lines; copy 1 begins on a new form at its first line, and
  // copy 2 where the program's line count puts it, at the top of the next.
  const std::string all = data.path() + "/all.pdf";
  tool::ToolRun r = tool::runInProcess({"print", "-o", all});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, all + ": 3 pages: 2 on 8.5 x 11 in forms, 1 on 14 7/8 x 11 in forms\n");
  EXPECT_EQ(tool::testing::pageSizes(all), (std::vector{kWideForm, kNarrowForm, kNarrowForm}));
  const PageTops t = tops(all);
  ASSERT_EQ(t.firstLine.size(), 3u);
  for (int page : {1, 2, 3}) EXPECT_LT(t.firstLine.at(page), 12) << "page " << page;
  for (int page : {2, 3}) {
    EXPECT_EQ(t.schedule.at(page), t.firstLine.at(page)) << "the title on the first line";
    // The column headings on the 21st line: 20 lines of 12 points below.
    EXPECT_NEAR(t.principal.at(page) - t.schedule.at(page), 20 * 12, 0.5) << "page " << page;
  }
  EXPECT_FALSE(t.schedule.count(1)) << "no schedule on the sheet's form";

  // The schedule alone, and the last job is the same.
  for (const char* which : {"--job=2", "--last"}) {
    const std::string alone = data.path() + "/alone.pdf";
    r = tool::runInProcess({"print", which, "-o", alone});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, alone + ": job 2 of 2, 2 pages on 8.5 x 11 in forms\n") << which;
    const PageTops a = tops(alone);
    EXPECT_EQ(a.schedule, (std::map<int, double>{{1, t.schedule.at(2)}, {2, t.schedule.at(3)}}))
        << which;
  }
  r = tool::runInProcess({"print", "--job", "3", "-o", data.path() + "/none.pdf"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "vellantoro print: there is no job 3: " + lpt1 + " holds 2 jobs\n");
}

}  // namespace
}  // namespace vel

// `vellantoro schedule` against MERIVSCH's own screen schedule of the same
// loan: the loan typed in at the keyboard and the schedule read off the screen
// at every pause, the same loan given to the tool as options (or as a saved
// loan file); every row, year total and grand total equal field by field, and
// the header's payment, term, final date and interest adjustment.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "loan/loan_file.hpp"
#include "schedule/merivsch_fixture.hpp"
#include "schedule/printed_golden.hpp"
#include "support/numbers.hpp"
#include "support/scoped_env.hpp"
#include "tool/schedule_listing.hpp"
#include "tool/tool_run.hpp"

namespace vel::tool {
namespace {

using testing::Listing;
using testing::ScreenListing;
using testing::Step;
using testing::TypedLoan;

std::string isoDate(const std::array<std::string, 3>& d) { return d[2] + "-" + d[0] + "-" + d[1]; }

// The options that give the tool the loan typed in as `loan`.
std::vector<std::string> optionsOf(const TypedLoan& loan) {
  std::vector<std::string> args{"--frequency", loan.frequency,
                                "--type",      loan.type,
                                "--amount",    loan.gross,
                                "--rate",      loan.rate,
                                "--loan-date", isoDate(loan.loanDate),
                                "--first-due", isoDate(loan.firstDue)};
  const bool specified = loan.type == "S" || loan.type == "s";
  args.insert(args.end(), {specified ? "--payment" : "--years", loan.termOrPayment});
  if (!loan.downpayment.empty()) args.insert(args.end(), {"--downpayment", loan.downpayment});
  if (!loan.balloonYears.empty()) args.insert(args.end(), {"--balloon-years", loan.balloonYears});
  const char* const fields[] = {"name", "street", "city", "state", "zip"};
  for (int k = 0; k < 5; ++k) {
    args.insert(args.end(), {std::string("--borrower-") + fields[k], loan.borrower[k]});
    args.insert(args.end(), {std::string("--lender-") + fields[k], loan.lender[k]});
  }
  return args;
}

// The loan records of a CSV export, by item.
std::map<std::string, std::string> loanItems(const std::string& csv) {
  std::map<std::string, std::string> items;
  for (const auto& r : testing::csvRecords(csv))
    if (r.size() == 10 && r[0] == "loan") items[r[8]] = r[9];
  return items;
}

// The text after `label` on the first of `lines` that has it.
std::string after(const std::vector<std::string>& lines, std::string_view label) {
  for (const std::string& line : lines)
    if (std::size_t at = line.find(label); at != std::string::npos)
      return testing::trimmed(line.substr(at + label.size()));
  return "(no " + std::string(label) + ")";
}

// What MERIVSCH is told after the loan is typed in.
struct Answers {
  bool print = false;  // P at the destination screen: one copy on continuous forms
  std::string saveAs;  // the name to save the loan under on drive B, or none
};

class ExportMatchesScreen : public testing::ConsoleTest {
 protected:
  // MERIVSCH with `loan` typed in and its schedule shown on the screen or
  // printed, every key wait answered with a key: the schedule as read off the
  // screens at the key waits or off the printed lines, and the header's lines
  // in `header` (as the screen columns have them).
  Listing schedule(const TypedLoan& loan, const Answers& answers = {}) {
    const std::vector<Step> steps = testing::keyboardEntry(loan);
    // Later answers, by the prompt on the cursor's row.
    const std::pair<const char*, std::string> prompts[] = {
        {"ENTER YOUR SELECTION (S or P):", answers.print ? "p<ret>" : "s<ret>"},
        {"ENTER YOUR SELECTION (C or S):", "<ret>"},
        {"ENTER PAGE OFFSET NUMBER:", "<ret>"},
        {"ENTER NUMBER OF COPIES:", "<ret>"},
        {"ON A DISK FOR FUTURE USE ? (Y/N)", answers.saveAs.empty() ? "n<ret>" : "y<ret>"},
        {"ENTER DISK DRIVE WHERE FILE IS TO BE SAVED", "b<ret>"},
        {"ENTER FILE NAME:", answers.saveAs + "<ret>"},
        {"(Y/F1/N)?", "n<ret>"},
    };
    std::size_t next = 0;
    int waits = 0;
    ScreenListing listing;
    std::string failure;
    header.clear();
    m.terminal.onEmpty = [&](platform::FakeTerminal& t) {
      if (!failure.empty()) return;
      const platform::Screen& s = t.shown;
      const std::string cursorRow = s.cursorVisible ? s.rowText(s.cursorRow) : "";
      if (next < steps.size()) {
        if (cursorRow.find(steps[next].shows) == std::string::npos) {
          failure = "\"" + steps[next].shows + "\" not shown on\n" + s.text();
          return;
        }
        t.type(steps[next++].keys);
        return;
      }
      if (++waits > 5000) {
        failure = "the schedule does not end";
        return;
      }
      for (const auto& [prompt, keys] : prompts) {
        if (cursorRow.find(prompt) != std::string::npos) {
          t.type(keys);
          return;
        }
      }
      if (s.cursorVisible) {
        failure = "an unexpected prompt:\n" + s.text();
        return;
      }
      // A key wait: a pause of the listing, the adjustment, the printer's screens.
      std::vector<std::string> rows;
      for (int r = 0; r < platform::kRows - 1; ++r) rows.push_back(s.rowText(r));
      if (!answers.print) {
        for (const std::string& row : rows) listing.add(row);
        if (header.empty() && s.text().find("SCHEDULE OF ") != std::string::npos) header = rows;
      }
      t.type("x");
    };
    testing::RunResult r;
    try {
      r.exitCode = schedule::run(con);
    } catch (const platform::FakeLauncher::HandedOff& h) {
      r.handedOffTo = h.program;
    }
    EXPECT_EQ(failure, "");
    EXPECT_EQ(r.handedOffTo, "MERIVALC");
    if (answers.print) {
      // The printed lines stand at the page offset (9), the screen's 4 columns further right.
      for (const std::string& line : testing::printedLines(m.printer.bytes)) {
        const std::string shifted = line.substr(0, 4) == "    " ? line.substr(4) : line;
        listing.add(shifted);
        if (header.size() < 30) header.push_back(shifted);
      }
    }
    return listing.listing();
  }

  // The tool's export of the same loan equals the schedule shown or printed.
  void expectSameSchedule(const Listing& shown, const std::string& csv) {
    const Listing exported = testing::listingOfCsv(csv);
    ASSERT_FALSE(shown.rows.empty());
    EXPECT_EQ(exported.rows, shown.rows);
    EXPECT_EQ(exported.years, shown.years);
    EXPECT_EQ(exported.grand, shown.grand);
  }

  // The header's payment, term, final payment date and interest adjustment.
  void expectSameHeader(const std::string& csv) {
    std::map<std::string, std::string> item = loanItems(csv);
    EXPECT_EQ(headerPayment(), item["payment"]);
    // The screen prints a term below 1 without the zero the export writes (.25).
    std::string term = after(header, "AMORTIZATION TERM: ");
    if (term[0] == '.') term.insert(0, "0");
    EXPECT_EQ(term, item["term_years"] + " YEARS");
    EXPECT_EQ(after(header, "ANNUAL INTEREST RATE: "), item["annual_rate"] + " %");
    const std::string& final = item["final_payment_date"];
    const int month = std::stoi(final.substr(5, 2));
    std::string day = final.substr(8);  // the screen's "##" field: a blank for a zero
    if (day[0] == '0') day[0] = ' ';
    EXPECT_EQ(after(header, "FINAL PAYMENT DATE: "),
              std::string(monthAbbreviation(month)) + " " + day + ", " + final.substr(0, 4));
    if (item["adjustment_kind"] == "none") {
      EXPECT_EQ(after(header, "Interest "), "(no Interest )");
      return;
    }
    const bool refund = item["adjustment_kind"] == "fewer_days";
    const std::string line = after(header, refund ? "Interest Refund" : "Interest Payment");
    std::istringstream words(line);
    std::string days, word1, word2, amount;
    words >> days >> word1 >> word2 >> amount;
    EXPECT_EQ(days, std::to_string(std::lround(std::stod(item["adjustment_days"]))));
    EXPECT_EQ(word1 + " " + word2, refund ? "Fewer Days" : "Extra Days");
    if (refund) amount = line.substr(line.find('<') + 1, line.find('>') - line.find('<') - 1);
    EXPECT_EQ(testing::screenAmount(amount), item["adjustment_amount"]);
  }

  // The amount of the payment line: 42 blanks, its label, the amount.
  std::string headerPayment() const {
    for (const std::string& line : header) {
      if (line.find_first_not_of(' ') == 42 && line.find("PAY") != std::string::npos &&
          line.find('$') != std::string::npos)
        return testing::screenAmount(line.substr(line.find('$') + 1));
    }
    return "(no payment line)";
  }

  std::vector<std::string> header;
};

struct Case {
  const char* what;
  TypedLoan loan;
};

TypedLoan typed(std::string frequency, std::string type, std::string gross, std::string rate,
                std::string termOrPayment, std::array<std::string, 3> made,
                std::array<std::string, 3> due, std::string downpayment = "",
                std::string balloon = "") {
  TypedLoan l;
  l.frequency = std::move(frequency);
  l.type = std::move(type);
  l.gross = std::move(gross);
  l.rate = std::move(rate);
  l.termOrPayment = std::move(termOrPayment);
  l.loanDate = std::move(made);
  l.firstDue = std::move(due);
  l.downpayment = std::move(downpayment);
  l.balloonYears = std::move(balloon);
  return l;
}

const Case kCases[] = {
    {"10000 at 12 % monthly over a year", TypedLoan{}},
    {"decreasing, 12000 at 12 % monthly over a year",
     typed("M", "D", "12000", "12", "1", {"1", "15", "1985"}, {"2", "15", "1985"})},
    {"a balloon after 5.5 years of a 30-year loan",
     typed("M", "L", "80000", "10", "30", {"1", "15", "1985"}, {"2", "15", "1985"}, "", "5.5")},
    {"specified 300.00 on 1000.00 at 0 %",
     typed("M", "S", "1000", "0", "300", {"1", "15", "1985"}, {"2", "15", "1985"})},
    {"made in December, 13 extra days, a downpayment",
     typed("M", "L", "10000", "12", "1", {"12", "1", "1984"}, {"1", "15", "1985"}, "1500")},
    {"18 fewer days, a refund",
     typed("M", "L", "5000", "9.5", "2", {"1", "20", "1985"}, {"2", "1", "1985"})},
    {"quarterly from November",
     typed("Q", "L", "8000", "10", "3", {"8", "17", "1985"}, {"11", "15", "1985"})},
    {"quarterly decreasing",
     typed("Q", "D", "20000", "7.25", "5", {"1", "10", "1990"}, {"4", "10", "1990"})},
    {"semi-annual specified, 2 extra days",
     typed("S", "S", "10000", "8", "1500", {"3", "10", "1986"}, {"9", "10", "1986"})},
    {"semi-annual level with a downpayment",
     typed("S", "L", "50000", "6.5", "10", {"7", "1", "1992"}, {"1", "1", "1993"}, "5000")},
    {"annual level over 20 years",
     typed("A", "L", "100000", "11.75", "20", {"6", "1", "1990"}, {"6", "1", "1991"})},
    {"annual decreasing",
     typed("A", "D", "30000", "5", "8", {"6", "1", "1990"}, {"5", "20", "1991"})},
    {"due on the 31st: FEB 31",
     typed("M", "L", "2400", "6", "1", {"1", "1", "1985"}, {"1", "31", "1985"})},
    {"a due day with a fraction",
     typed("M", "S", "3000", "10", "250", {"1", "15", "1985"}, {"2", "15.5", "1985"})},
    {"a rate and a term from 8 to 10, shown with 7 digits",
     typed("M", "L", "25000", "8.02", "9.77", {"1", "15", "1985"}, {"2", "15", "1985"})},
};

TEST_F(ExportMatchesScreen, RowsAndTotalsOfEachFrequencyAndType) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Listing screen = schedule(c.loan);
    std::vector<std::string> args{"schedule"};
    for (std::string& a : optionsOf(c.loan)) args.push_back(a);
    const ToolRun run = runInProcess(args);
    ASSERT_EQ(run.code, kExitOk) << run.err;
    expectSameSchedule(screen, run.out);
    expectSameHeader(run.out);
  }
}

// A loan printed and saved by MERIVSCH, exported from its file, gives the
// rows of its printed schedule.
TEST_F(ExportMatchesScreen, ALoanSavedByMerivschGivesTheRowsOfItsPrintedSchedule) {
  const TypedLoan loan =
      typed("Q", "L", "25000", "9", "4", {"12", "20", "1989"}, {"2", "1", "1990"}, "2500", "2.5");
  const Listing printed = schedule(loan, {.print = true, .saveAs = "LOAN1"});
  const std::optional<std::string> saved = m.drives.content('B', "LOAN1");
  ASSERT_TRUE(saved);
  platform::TempDataFolder data;
  vel::testing::ScopedEnv home("VELLANTORO_HOME", data.path());
  data.write('B', "LOAN1", *saved);

  const ToolRun run = runInProcess({"schedule", "B:LOAN1"});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  expectSameSchedule(printed, run.out);
  expectSameHeader(run.out);
  EXPECT_EQ(printed.rows.size(), 10u) << "the balloon after two and a half years";
}

}  // namespace
}  // namespace vel::tool

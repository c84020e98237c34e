// `vellantoro schedule` against MERIVSCH's own screen schedule of the same
// loan: the loan typed in at the keyboard and the schedule read off the screen
// at every pause, the same loan given to the tool as options (or as a saved
// loan file); every row, year total and grand total equal field by field, and
// the header's payment, term, final date and interest adjustment.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "loan/loan_file.hpp"
#include "schedule/merivsch_fixture.hpp"
#include "schedule/printed_golden.hpp"
#include "support/calc.hpp"
#include "support/numbers.hpp"
#include "support/process.hpp"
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

// The text after `label` on the first of `lines` that has it.
std::string after(const std::vector<std::string>& lines, std::string_view label) {
  for (const std::string& line : lines)
    if (std::size_t at = line.find(label); at != std::string::npos)
      return testing::trimmed(line.substr(at + label.size()));
  return "(no " + std::string(label) + ")";
}

// An amount of an export in cents.
std::int64_t cents(const std::string& amount) {
  const std::size_t point = amount.find('.');
  const bool negative = amount[0] == '-';
  const std::int64_t whole = std::llabs(std::stoll(amount.substr(0, point)));
  const std::int64_t value = whole * 100 + std::stoll(amount.substr(point + 1));
  return negative ? -value : value;
}

// The CSV and the JSON export of a loan.
struct Export {
  std::string csv, json;
};
Export exportOf(std::vector<std::string> loan) {
  loan.insert(loan.begin(), "schedule");
  const ToolRun csv = runInProcess(loan);
  EXPECT_EQ(csv.code, kExitOk) << csv.err;
  loan.insert(loan.end(), {"--format", "json"});
  const ToolRun json = runInProcess(loan);
  EXPECT_EQ(json.code, kExitOk) << json.err;
  return {csv.out, json.out};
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

  // The tool's export of the same loan equals the schedule shown or printed:
  // the CSV's payments and the JSON's year and grand totals; the CSV's
  // amount columns sum to the grand totals, and its due dates are the months
  // and years printed with the whole part of the typed due day, fitted to
  // the calendar.
  void expectSameSchedule(const Listing& shown, const Export& exported, const TypedLoan& loan) {
    const Listing listed = testing::listingOf(exported.csv, exported.json);
    ASSERT_FALSE(shown.rows.empty());
    EXPECT_EQ(listed.rows, shown.rows);
    EXPECT_EQ(listed.years, shown.years);
    EXPECT_EQ(listed.grand, shown.grand);
    ASSERT_TRUE(shown.grand);
    std::int64_t sums[3] = {0, 0, 0};
    for (const auto& r : testing::csvRecords(exported.csv)) {
      ASSERT_EQ(r.size(), 8u);
      if (r[0] == "line") continue;
      for (int k = 0; k < 3; ++k)
        if (!r[4 + k].empty()) sums[k] += cents(r[4 + k]);
      if (r[0] != "payment") continue;
      const int month = testing::monthNumber(r[3].substr(0, 3));
      const int day = static_cast<int>(std::floor(std::stod(loan.firstDue[1])));
      const int year = std::stoi(r[3].substr(8));
      namespace chrono = std::chrono;
      const unsigned last =
          unsigned(chrono::year_month_day_last(
                       chrono::year(year), chrono::month_day_last(chrono::month(unsigned(month))))
                       .day());
      char date[40];
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, std::min(day, int(last)));
      EXPECT_EQ(r[2], date) << r[3];
    }
    EXPECT_EQ(sums[0], cents(shown.grand->principal));
    EXPECT_EQ(sums[1], cents(shown.grand->interest));
    EXPECT_EQ(sums[2], cents(shown.grand->payment));
  }

  // The header's payment, term, final payment date and the opening lines.
  void expectSameHeader(const Export& exported) {
    std::map<std::string, std::string> item = testing::readJsonExport(exported.json).loan;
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
    // The CSV's opening records are the screen's opening lines.
    std::map<std::string, std::vector<std::string>> opening;
    for (const auto& r : testing::csvRecords(exported.csv))
      if (r.size() == 8 && r[0] != "line" && r[0] != "payment") opening[r[0]] = r;
    const std::string net = item["net_amount"];
    if (item["downpayment"] == "0.00") {
      EXPECT_EQ(after(header, "Downpayment"), "(no Downpayment)");
      EXPECT_FALSE(opening.count("downpayment"));
    } else {
      const std::vector<std::string> expected{
          "downpayment", "", "", "", item["downpayment"], "", item["downpayment"], net};
      EXPECT_EQ(opening["downpayment"], expected);
      std::istringstream words(after(header, "Downpayment"));
      std::string x1, amount1, x2, amount2, balance;
      words >> x1 >> amount1 >> x2 >> amount2 >> balance;
      EXPECT_EQ(testing::screenAmount(amount1), item["downpayment"]);
      EXPECT_EQ(testing::screenAmount(amount2), item["downpayment"]);
      EXPECT_EQ(testing::screenAmount(balance), net);
    }
    if (item["adjustment_kind"] == "none") {
      EXPECT_EQ(after(header, "Interest "), "(no Interest )");
      EXPECT_FALSE(opening.count("interest_payment") || opening.count("interest_refund"));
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
    const std::string& a = item["adjustment_amount"];
    const std::vector<std::string> expected{
        refund ? "interest_refund" : "interest_payment", "", "", "", "", a, a, net};
    EXPECT_EQ(opening[expected[0]], expected);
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
    const Export exported = exportOf(optionsOf(c.loan));
    expectSameSchedule(screen, exported, c.loan);
    expectSameHeader(exported);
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

  const Export exported = exportOf({"B:LOAN1"});
  expectSameSchedule(printed, exported, loan);
  expectSameHeader(exported);
  EXPECT_EQ(printed.rows.size(), 10u) << "the balloon after two and a half years";
}

// The CSV as a spreadsheet user meets it: read with Python's csv module and
// opened in LibreOffice Calc with the settings the README gives, each amount
// column sums to the grand totals of MERIVSCH's screen schedule (Calc's own
// SUM in a row added below the table), for loans with a downpayment, an
// interest payment and an interest refund; the due dates are date cells,
// also for a loan due on the 31st, the amounts numbers and the printed dates
// texts as written.
const char* const kSpreadsheetReader = R"PY(
import csv, sys
from decimal import Decimal as D
for name in sys.argv[2:]:
    with open('%s/%s.csv' % (sys.argv[1], name), newline='', encoding='utf-8') as f:
        records = list(csv.DictReader(f, strict=True))
    sums = [sum(D(r[k]) for r in records if r[k]) for k in ('principal', 'interest', 'payment')]
    print('csv', name, *sums)
    rows = ods_sheets('%s/converted/%s.ods' % (sys.argv[1], name))[name]
    header, cells, total = rows[0], rows[1:-1], rows[-1]
    assert [c[1] for c in header] == list(records[0].keys()), header
    print('calc', name, *('%.2f' % float(c[1]) for c in total[4:7]))
    assert len(cells) == len(records)
    for r, row in zip(records, cells):
        row = row + [(None, '', '')] * (8 - len(row))
        expected = [('string', r['line'])]
        expected.append(('float', r['payment_number']) if r['payment_number'] else (None, ''))
        expected.append(('date', r['due_date']) if r['due_date'] else (None, ''))
        expected.append(('string', r['due_date_printed']) if r['due_date_printed'] else (None, ''))
        for k in ('principal', 'interest', 'payment', 'balance'):
            expected.append(('float', r[k]) if r[k] else (None, ''))
        got = [(kind, value) for kind, value, shown in row]
        for (kind, value), (want_kind, want) in zip(got, expected):
            assert kind == want_kind, (r, got)
            if kind == 'float':
                assert D(value) == D(want), (r, got)
            else:
                assert value == want, (r, got)
    print('cells', name, len(cells), 'as written')
)PY";

TEST_F(ExportMatchesScreen, ASpreadsheetSumsEachAmountColumnToTheScreensGrandTotals) {
  if (!vel::testing::onPath("python3")) GTEST_SKIP() << "python3 is not on PATH";
  if (!vel::testing::haveCalc()) GTEST_SKIP() << "LibreOffice (soffice) is not on PATH";
  const struct {
    const char* name;
    TypedLoan loan;
  } loans[] = {
      {"payment",
       typed("M", "L", "10000", "12", "1", {"12", "1", "1984"}, {"1", "15", "1985"}, "1500")},
      {"refund",
       typed("S", "L", "10000", "10", "2", {"12", "20", "1989"}, {"6", "1", "1990"}, "1000")},
      {"due31", typed("M", "L", "2400", "6", "1", {"1", "1", "1985"}, {"1", "31", "1985"})},
  };
  platform::TempDataFolder scratch;
  std::filesystem::create_directory(scratch.path() + "/calc");
  std::vector<std::string> files,
      args{"python3", "-c", std::string(vel::testing::kOdsReaderPython) + kSpreadsheetReader,
           scratch.path()};
  std::string expected;
  for (const auto& l : loans) {
    SCOPED_TRACE(l.name);
    const Listing screen = schedule(l.loan);
    ASSERT_TRUE(screen.grand);
    const Export exported = exportOf(optionsOf(l.loan));
    std::ofstream(scratch.path() + "/" + l.name + ".csv", std::ios::binary) << exported.csv;
    // What a user types below the table: the sums of the amount columns.
    const std::string last = std::to_string(testing::csvRecords(exported.csv).size());
    std::ofstream(scratch.path() + "/calc/" + l.name + ".csv", std::ios::binary)
        << exported.csv << "grand_totals,,,,=SUM(E2:E" << last << "),=SUM(F2:F" << last
        << "),=SUM(G2:G" << last << "),\r\n";
    files.push_back(scratch.path() + "/calc/" + l.name + ".csv");
    args.push_back(l.name);
    const std::string totals =
        screen.grand->principal + " " + screen.grand->interest + " " + screen.grand->payment;
    expected += std::string("csv ") + l.name + " " + totals + "\n";
    expected += std::string("calc ") + l.name + " " + totals + "\n";
    expected += std::string("cells ") + l.name + " " +
                std::to_string(testing::csvRecords(exported.csv).size() - 1) + " as written\n";
  }
  const vel::testing::ProgramRun calc =
      vel::testing::convertWithCalc(scratch.path(), files, "ods", "CSV:44,34,76,1,,1033,true");
  ASSERT_EQ(calc.status, 0) << calc.err;
  const vel::testing::ProgramRun read = vel::testing::runProgram(args);
  EXPECT_EQ(read.err, "");
  EXPECT_EQ(read.out, expected);
}

}  // namespace
}  // namespace vel::tool

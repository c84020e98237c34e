// `vellantoro schedule` as a user runs it: the CSV and JSON layouts, a loan
// from a drive, the output file, and every refusal with its one line on
// standard error, exit status 2 and nothing written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "loan/loan_file.hpp"
#include "platform/fake.hpp"
#include "schedule_fixture.hpp"
#include "support/file_size_limit.hpp"
#include "support/files.hpp"
#include "support/loans.hpp"
#include "support/numbers.hpp"
#include "support/process.hpp"
#include "support/programs.hpp"
#include "support/scoped_env.hpp"
#include "tool_run.hpp"

namespace vel::tool {
namespace {

using vel::testing::readFile;

namespace fs = std::filesystem;

// A semi-annual loan made in December with its first payment due 17 days
// early (a refund), a downpayment, and a borrower whose name needs quotes.
const std::vector<std::string> kRefundLoan{"--frequency",     "S",
                                           "--amount",        "10000",
                                           "--downpayment",   "1000",
                                           "--rate",          "10",
                                           "--years",         "2",
                                           "--loan-date",     "1989-12-20",
                                           "--first-due",     "1990-06-01",
                                           "--borrower-name", "SMITH, JOHN \"JACK\"",
                                           "--borrower-city", "M\xC3\x9CNCHEN"};

// The downpayment and the refund come first, as on the screen, so that each
// amount column sums to the grand totals (10000.00, 1110.50, 11110.50).
const char* const kRefundLoanCsv =
    "line,payment_number,due_date,due_date_printed,principal,interest,payment,balance\r\n"
    "downpayment,,,,1000.00,,1000.00,9000.00\r\n"
    "interest_refund,,,,,-41.92,-41.92,9000.00\r\n"
    "payment,1,1990-06-01,\"JUN  1, 1990\",2088.11,450.00,2538.11,6911.89\r\n"
    "payment,2,1990-12-01,\"DEC  1, 1990\",2192.52,345.59,2538.11,4719.37\r\n"
    "payment,3,1991-06-01,\"JUN  1, 1991\",2302.14,235.97,2538.11,2417.23\r\n"
    "payment,4,1991-12-01,\"DEC  1, 1991\",2417.23,120.86,2538.09,0.00\r\n";

// Here the downpayment and the refund have no rows of their own; they are folded into the totals
// of the year the loan was made: principal 1000.00, interest -41.92, payment 1000.00 - 41.92 =
// 958.08. A year's totals follow its last row, so 1990 gives 2088.11 + 2192.52 = 4280.63 of
// principal. The three years add up to the grand totals: 1000.00 + 4280.63 + 4719.37 = 10000.00.
// The refund fits 9000.00 at 10 % for 17 days of a 365-day year, 41.92. The last payment is
// 2417.23 + 120.86 = 2538.09, two cents below the others, which brings the balance to exactly
// 0.00.
const char* const kRefundLoanJson =
    "{\n"
    "\"loan\": {\"borrower\": {\"name\": \"SMITH, JOHN \\\"JACK\\\"\", \"street\": \"\", "
    "\"city\": \"M\xC3\x9CNCHEN\", \"state\": \"\", \"zip\": \"\"}, \"frequency\": \"S\", "
    "\"frequency_name\": \"SEMI-ANNUAL\", \"payment_type\": \"L\", \"payment_type_name\": "
    "\"LEVEL\", \"loan_date\": \"1989-12-20\", \"first_due_date\": \"1990-06-01\", "
    "\"final_payment_date\": \"1991-12-01\", \"total_loan_amount\": \"10000.00\", "
    "\"downpayment\": \"1000.00\", \"net_amount\": \"9000.00\", \"annual_rate\": \"10\", "
    "\"term_years\": \"2\", \"payment_count\": 4, \"payment\": \"2538.11\", "
    "\"final_payment_number\": 4, \"balloon_years\": null, \"adjustment\": {\"kind\": "
    "\"fewer_days\", \"days\": \"17\", \"amount\": \"-41.92\"}},\n"
    "\"schedule\": [\n"
    "{\"kind\": \"year_totals\", \"year\": 1989, \"principal\": \"1000.00\", \"interest\": "
    "\"-41.92\", \"payment\": \"958.08\"},\n"
    "{\"kind\": \"row\", \"payment_number\": 1, \"due_date\": \"1990-06-01\", \"principal\": "
    "\"2088.11\", \"interest\": \"450.00\", \"payment\": \"2538.11\", \"balance\": \"6911.89\"},\n"
    "{\"kind\": \"row\", \"payment_number\": 2, \"due_date\": \"1990-12-01\", \"principal\": "
    "\"2192.52\", \"interest\": \"345.59\", \"payment\": \"2538.11\", \"balance\": \"4719.37\"},\n"
    "{\"kind\": \"year_totals\", \"year\": 1990, \"principal\": \"4280.63\", \"interest\": "
    "\"795.59\", \"payment\": \"5076.22\"},\n"
    "{\"kind\": \"row\", \"payment_number\": 3, \"due_date\": \"1991-06-01\", \"principal\": "
    "\"2302.14\", \"interest\": \"235.97\", \"payment\": \"2538.11\", \"balance\": \"2417.23\"},\n"
    "{\"kind\": \"row\", \"payment_number\": 4, \"due_date\": \"1991-12-01\", \"principal\": "
    "\"2417.23\", \"interest\": \"120.86\", \"payment\": \"2538.09\", \"balance\": \"0.00\"},\n"
    "{\"kind\": \"year_totals\", \"year\": 1991, \"principal\": \"4719.37\", \"interest\": "
    "\"356.83\", \"payment\": \"5076.20\"},\n"
    "{\"kind\": \"grand_totals\", \"principal\": \"10000.00\", \"interest\": \"1110.50\", "
    "\"payment\": \"11110.50\"}\n"
    "]\n"
    "}\n";

// A level loan saved on a drive, with the padded texts of a saved record.
LoanRecord savedLoan() {
  // Inside namespace vel, testing:: finds vel::testing before gtest's ::testing, so gtest's own
  // names need the leading colons. The two spaces in the borrower's name are deliberate: the test
  // of trimming needs them. The term of 0.5 years gives six monthly payments, April to September
  // 1991.
  return testing::loanOf({.gross = "6000",
                          .rate = "7.5",
                          .termOrPayment = "0.5",
                          .made = {"MARCH", 3, testing::sgl("1"), testing::sgl("1991")},
                          .due = {"APR", 4, testing::sgl("1"), testing::sgl("1991")},
                          .borrower = {"ANNA  KARENINA", "5 OAK LANE", "", "", ""},
                          .lender = {"CITY BANK", "", "", "", ""}});
}

using ScheduleCommand = ScheduleFixture;

TEST_F(ScheduleCommand, CsvAndJsonOfALoanWithARefundAndLoanYearTotals) {
  // Both layouts are compared as whole texts, so a change in line ends, key order, spacing or the
  // UTF-8 bytes of the city fails here, not just a wrong figure.
  ToolRun csv = run(kRefundLoan);
  EXPECT_EQ(csv.code, kExitOk) << csv.err;
  EXPECT_EQ(csv.out, kRefundLoanCsv);
  EXPECT_EQ(csv.err, "");
  // kRefundLoan is shared with the test of the built program and is const, so the format option
  // goes onto a copy.
  std::vector<std::string> json = kRefundLoan;
  json.insert(json.end(), {"--format", "json"});
  ToolRun j = run(json);
  EXPECT_EQ(j.code, kExitOk) << j.err;
  EXPECT_EQ(j.out, kRefundLoanJson);
}

TEST_F(ScheduleCommand, ALoanFileByDriveAndDosNameWithItsTextsTrimmed) {
  // The same record goes on two drives under two names, one without an extension and one with, so
  // that outputs can be compared across names. No other file is put on a drive, which leaves one
  // possible match for a name typed without its drive.
  data.write('B', "LOAN1", encodeLoanRecord(savedLoan()));
  data.write('D', "LOAN.DAT", encodeLoanRecord(savedLoan()));
  const ToolRun first = run({"B:LOAN1", "--format", "json"});
  ASSERT_EQ(first.code, kExitOk) << first.err;
  // The name as MERIVSCH trims a retrieved one (cut at two spaces), the other
  // texts without their padding.
  EXPECT_NE(first.out.find("\"borrower\": {\"name\": \"ANNA\", \"street\": \"5 OAK LANE\", "
                           "\"city\": \"\", "),
            std::string::npos)
      << first.out;
  // A loan with a lender gets a lender object; the JSON expected for kRefundLoan, which gives no
  // lender option, has none.
  EXPECT_NE(first.out.find("\"lender\": {\"name\": \"CITY BANK\", "), std::string::npos);
  // Payment 6 is the last: 0.5 years of 12 payments is 6, and five months after 1991-04-01 is
  // 1991-09-01.
  EXPECT_NE(first.out.find("\"payment_number\": 6, \"due_date\": \"1991-09-01\""),
            std::string::npos);
  // A name without a drive reaches the copy on B, and letter case does not matter. Since
  // D:LOAN.DAT must give the very same bytes as B:LOAN1, the output cannot mention the file it was
  // read from.
  for (const char* same : {"LOAN1", "b:loan1", "d:loan.dat", "D:LOAN.DAT"}) {
    SCOPED_TRACE(same);
    const ToolRun again = run({same, "--format", "json"});
    EXPECT_EQ(again.code, kExitOk) << again.err;
    EXPECT_EQ(again.out, first.out);
  }
  const ToolRun csv = run({"B:LOAN1"});
  EXPECT_EQ(csv.code, kExitOk) << csv.err;
  // The leading line end ties the match to the start of a CSV line. The printed date is in quotes
  // because it holds a comma, and its day is padded to two places.
  EXPECT_NE(csv.out.find("\r\npayment,6,1991-09-01,\"SEP  1, 1991\","), std::string::npos)
      << csv.out;
}

TEST_F(ScheduleCommand, OutputFileIsReplacedOnlyByACompleteSchedule) {
  const std::string out = at("loan.csv");
  // The stream is a temporary, closed at the end of this statement, so OLD is on the disk before
  // the command runs.
  std::ofstream(out) << "OLD";
  // A payment in place of a term makes this a specified-payment loan. At 0 % the balance goes
  // 1000, 700, 400, and the third payment takes the whole 400.00 instead of leaving 100.00 for a
  // fourth.
  ToolRun ok = run({"--amount", "1000", "--rate", "0", "--payment", "300", "--loan-date",
                    "1990-01-01", "--first-due", "1990-02-01", "-o", out});
  EXPECT_EQ(ok.code, kExitOk) << ok.err;
  EXPECT_EQ(ok.out, "");
  const std::string written = readFile(out);
  EXPECT_NE(written.find("payment,3,1990-04-01,\"APR  1, 1990\",400.00,0.00,400.00,0.00\r\n"),
            std::string::npos)
      << written;

  // The amount is refused at its limit, since it must be more than 0.10. The output file already
  // exists at this point, so comparing it with the text read before shows that a refusal leaves an
  // earlier schedule as it was.
  ToolRun refused = run({"--amount", "0.10", "--rate", "0", "--payment", "300", "--loan-date",
                         "1990-01-01", "--first-due", "1990-02-01", "-o", out});
  EXPECT_EQ(refused.code, kExitUsage);
  EXPECT_EQ(readFile(out), written);
  // The exact list of names also catches a temporary file left behind by the successful run or by
  // the refused one.
  EXPECT_EQ(files(), std::vector<std::string>{"loan.csv"}) << "nothing left beside it";

  // The options are the valid ones of the first run and the output folder does not exist, so this
  // is a failure of the work and not of the usage, with a different exit code.
  ToolRun unwritable =
      run({"--amount", "1000", "--rate", "0", "--payment", "300", "--loan-date", "1990-01-01",
           "--first-due", "1990-02-01", "-o", at("missing/loan.csv")});
  EXPECT_EQ(unwritable.code, kExitFailed);
  // Finding the text at position 0 means the message starts with it. What follows the path is left
  // open here.
  EXPECT_EQ(unwritable.err.rfind("vellantoro schedule: cannot write " + at("missing/loan.csv"), 0),
            0u)
      << unwritable.err;
}

// A new loan's options, with one of them replaced or added.
std::vector<std::string> loanWith(std::vector<std::string> changes) {
  // The unchanged list is a valid loan: 10000 at 12 % for one year, first due a month after it is
  // made. A case that changes one option is therefore refused for that option alone.
  std::vector<std::string> args{"--amount",    "10000",     "--rate",      "12",
                                "--years",     "1",         "--loan-date", "1985-01-15",
                                "--first-due", "1985-02-15"};
  // Changes are read as pairs of name and value; a name left over at the end without a value is
  // ignored.
  for (std::size_t k = 0; k + 1 < changes.size(); k += 2) {
    // The search looks at values as well as names, which works as long as no value in the list
    // equals an option's name. It starts afresh for each pair because an insert or an erase makes
    // earlier iterators invalid.
    auto it = std::find(args.begin(), args.end(), changes[k]);
    if (it == args.end()) {
      // An option not in the list is appended with its value as it stands, so "<drop>" has its
      // meaning only for an option that is already there.
      args.insert(args.end(), {changes[k], changes[k + 1]});
    } else if (changes[k + 1] == "<drop>") {
      // The name and its value go together; a value left alone would be read as an argument of its
      // own.
      args.erase(it, it + 2);
    } else {
      *(it + 1) = changes[k + 1];
    }
  }
  return args;
}

// The text leaves out both the prefix and the final newline, which the loop adds before it
// compares.
struct Refused {
  std::vector<std::string> args;
  std::string err;  // after "vellantoro schedule: "
};

TEST_F(ScheduleCommand, RefusalsSayWhyInOneLineAndWriteNothing) {
  data.write('B', "JUNK", std::string(457, 'x'));
  data.write('B', "EMPTY", "");
  // The first due date is made equal to the loan date, the closest case that is still refused: the
  // first payment must fall later, not on the same day.
  LoanRecord early = savedLoan();
  early.firstDueDate = early.loanDate;
  data.write('B', "EARLY", encodeLoanRecord(early));
  // This takes away the folder that stands for drive C, so the drive has no disk. The call removes
  // an empty folder only, so nothing may be written to C before it.
  fs::remove(data.drive('C'));
  // Several cases sit just past a limit. One month's interest on 10000 at 12 % is 100.00, so a
  // payment of 99 never reduces the loan. On 9999999.99 at 0.1 % it is about 833.33, so 833.34
  // pays off a cent or less at first and the count passes 32767. A term of 0.01 years is 0.12 of a
  // monthly payment, hence none. For 100 % over 100 years, 1 + 1/12 to the power 1200 is about
  // 5E41, while 1E40 is already an overflow as an amount.
  const Refused cases[] = {
      // The loan file.
      {{"B:NOLOAN"}, "B:NOLOAN: File not found"},
      {{"C:LOAN1"},
       "C:LOAN1: Disk not Ready (drive C: has no disk: " + data.drive('C') + " is not a folder)"},
      {{"B:JUNK"}, "B:JUNK is not a loan file: its frequency code is not M, Q, S or A"},
      {{"B:EMPTY"}, "B:EMPTY is not a loan file: it is empty"},
      {{"B:EARLY"},
       "B:EARLY: the 1st payment due date cannot be a date before the date the loan was made "
       "(nor the same date) (loan date 1991-03-01, first due date 1991-03-01)"},
      {{"B:../A/X"}, "B:../A/X: not a file name the programs take (Bad file number)"},
      {{"B:LONGNAME1"}, "B:LONGNAME1: the name of a loan file has 1 to 8 characters"},
      {{"E:LOAN1"}, "E:LOAN1: the drive is A, B, C or D"},
      // Each check of the keyboard entry.
      {loanWith({"--borrower-name", std::string(27, 'A')}),
       "--borrower-name " + std::string(27, 'A') + ": at most 26 characters (26 spaces max.)"},
      {loanWith({"--lender-zip", "1234567890"}),
       "--lender-zip 1234567890: at most 9 characters ([9spaces] max.)"},
      {loanWith({"--lender-name", "\xE2\x82\xAC"}),
       "--lender-name \xE2\x82\xAC: holds a character the PC character set does not have"},
      {loanWith({"--borrower-street", "TAB\tBED"}),
       "--borrower-street \"TAB\\x09BED\": holds a character the PC character set does not "
       "have"},
      {loanWith({"--lender-city", "\xC0\xAF"}),
       "--lender-city \xC0\xAF: holds a character the PC character set does not have"},
      {loanWith({"--frequency", "W"}),
       "--frequency W: the frequency is M, Q, S or A (monthly, quarterly, semi-annual or "
       "annual)"},
      {loanWith({"--type", "X"}),
       "--type X: the payment type is L, S or D (level, specified, decreasing)"},
      {loanWith({"--amount", "0.10"}),
       "--amount 0.10: the total loan amount must be more than 0.10, at most 9999999.99"},
      {loanWith({"--amount", "12x"}), "--amount 12x: the total loan amount is not a number"},
      {loanWith({"--amount", "1E40"}), "--amount 1E40: the total loan amount: Overflow"},
      {loanWith({"--amount", "1\nx"}), "--amount 1\\x0Ax: the total loan amount is not a number"},
      {loanWith({"--rate", "100.5"}), "--rate 100.5: the annual interest rate must be 0 to 100"},
      {loanWith({"--years", "0"}), "--years 0: the term in years must be above 0, at most 1000"},
      {loanWith({"--years", "<drop>", "--payment", "0.1"}),
       "--payment 0.1: the specified payment must be more than 0.10"},
      {loanWith({"--years", "<drop>", "--payment", "99"}),
       "--payment 99: the interest due on the first MONTHLY payment is 100.00, so negative "
       "amortization would occur: the specified payment must be greater than 100.00"},
      {loanWith({"--payment", "500"}),
       "--payment 500: a payment is given for a specified payment (type S) only; a level or "
       "decreasing loan takes --years"},
      {loanWith({"--downpayment", "10000"}),
       "--downpayment 10000: the downpayment must be at least 0 and below the total loan amount"},
      {loanWith({"--years", "0.01"}),
       "the loan cannot be scheduled: Division by zero (the term holds no payments)"},
      {loanWith(
           {"--years", "<drop>", "--payment", "833.34", "--amount", "9999999.99", "--rate", "0.1"}),
       "the loan cannot be scheduled: Overflow (more than 32767 payments)"},
      // 1,200 payments whose level payment formula overflows.
      {loanWith({"--rate", "100", "--years", "100"}),
       "the loan cannot be scheduled: Overflow (the payment figures overflow for a rate of 100 % "
       "over 100 years)"},
      {loanWith({"--loan-date", "15/01/1985"}),
       "--loan-date 15/01/1985: a date is written YYYY-MM-DD"},
      {loanWith({"--loan-date", "1985-13-15"}),
       "--loan-date 1985-13-15: the month must be 1 to 12"},
      {loanWith({"--first-due", "1985-02-32"}), "--first-due 1985-02-32: the day must be 1 to 31"},
      {loanWith({"--first-due", "999-02-15"}),
       "--first-due 999-02-15: the year must be 1000 to 9999"},
      {loanWith({"--first-due", "1985-01-15"}),
       "--first-due 1985-01-15: the 1st payment due date cannot be a date before the date the "
       "loan was made (nor the same date)"},
      {loanWith({"--balloon-years", "1"}),
       "--balloon-years 1: the years before the balloon payment must be at least 0.1 and below "
       "the term of 1 years"},
      // The command line.
      {loanWith({"--amount", "<drop>"}),
       "a new loan needs --amount AMOUNT (or name a saved loan file)"},
      {{"B:LOAN1", "--rate", "12"},
       "a saved loan file or the options of a new loan, not both (--rate with B:LOAN1); "
       "'vellantoro schedule --help' tells what it takes"},
      {{},
       "no loan: name a saved loan file (B:LOAN1) or give a new loan's options; "
       "'vellantoro schedule --help' tells what it takes"},
      {loanWith({"--format", "xml"}),
       "--format takes csv, json or xlsx, not xml; 'vellantoro schedule --help' tells what it "
       "takes"},
      {{"--rate", "12", "--rate", "13"},
       "--rate is given twice; 'vellantoro schedule --help' tells what it takes"},
  };
  for (const Refused& c : cases) {
    std::vector<std::string> args = c.args;
    // An output file is named in every case, so that writing nothing can be checked. The case with
    // no arguments thus runs with -o alone and must still be told that no loan was given.
    args.insert(args.end(), {"-o", at("out.csv")});
    SCOPED_TRACE(c.err);
    const ToolRun r = run(args);
    EXPECT_EQ(r.code, kExitUsage);
    // Comparing the whole text, with its one newline, holds the message to a single line. That is
    // why the amount typed with a line break must come back as \x0A.
    EXPECT_EQ(r.err, "vellantoro schedule: " + c.err + "\n");
    EXPECT_EQ(r.out, "");
    // The loan files written above lie in drive folders, which this list leaves out, so an empty
    // list means that neither the output nor a temporary file was made.
    EXPECT_EQ(files(), std::vector<std::string>{});
    // The checks above do not stop the loop, so a file left by a failed case would make the later
    // ones fail as well. Removing a file that is not there is no error.
    fs::remove(at("out.csv"));
  }
}

TEST_F(ScheduleCommand, HelpTellsTheLayoutAndTheToolListsTheCommand) {
  ToolRun help = run({"--help"});
  EXPECT_EQ(help.code, kExitOk);
  EXPECT_EQ(help.out.rfind("usage: vellantoro schedule LOANFILE", 0), 0u);
  EXPECT_NE(
      help.out.find("line,payment_number,due_date,due_date_printed,principal,interest,payment,"
                    "balance"),
      std::string::npos);
  // This goes round the fixture's run(), which would put "schedule" in front and ask for the
  // command's help instead of the tool's.
  const ToolRun tool = runInProcess({"--help"});
  EXPECT_EQ(tool.code, kExitOk);
  EXPECT_NE(tool.out.find("  schedule   write a loan's payment schedule as CSV or JSON"),
            std::string::npos)
      << tool.out;
}

// The program itself: the schedule on its standard output, a refusal with
// status 2 and its line on standard error.
TEST(VellantoroSchedule, TheProgramWritesToStandardOutputAndRefusesWithStatus2) {
  SKIP_UNLESS_BUILT("vellantoro");
  const std::string program = vel::testing::program("vellantoro");
  // The program's path comes first, ahead of the command. This test has no fixture, as the loan
  // comes from options and the schedule goes to standard output, so it needs no data folder.
  std::vector<std::string> args{program, "schedule"};
  args.insert(args.end(), kRefundLoan.begin(), kRefundLoan.end());
  const vel::testing::ProgramRun ok = vel::testing::runProgram(args);
  // The statuses are plain numbers here and not the kExit constants, so a change to a constant's
  // value would show up as a change in what a user's script sees.
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.out, kRefundLoanCsv);
  *(std::find(args.begin(), args.end(), "--downpayment") + 1) = "10000";
  // The downpayment now equals the amount of 10000, the first value too high, since it must stay
  // below the loan.
  const vel::testing::ProgramRun refused = vel::testing::runProgram(args);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "vellantoro schedule: --downpayment 10000: the downpayment must be at least 0 and "
            "below the total loan amount\n");
}

// Under a file-size limit (ulimit -f) a schedule that does not fit is a write
// that failed, not the end of the program by SIGXFSZ: status 1 and a message,
// and no file left, neither the output nor one beside it.
TEST_F(ScheduleCommand, AScheduleBeyondTheFileSizeLimitFailsWithStatus1AndLeavesNoFile) {
  SKIP_UNLESS_BUILT("vellantoro");
  const std::string program = vel::testing::program("vellantoro");
  // 360 rows: about 20 KB of CSV.
  std::vector<std::string> args{program, "schedule"};
  // Thirty years of 12 payments make the 360 rows, several times what the limit below lets
  // through.
  for (const std::string& a : loanWith({"--years", "30"})) args.push_back(a);
  // The two ways out fail with different texts: the output file's message names the path and the
  // system's reason, the one for standard output neither.
  const struct {
    const char* where;
    std::vector<std::string> output;
    std::string err;
  } cases[] = {
      {"an output file",
       {"-o", at("loan.csv")},
       "vellantoro schedule: cannot write " + at("loan.csv") + ": File too large\n"},
      {"standard output to a file", {}, "vellantoro schedule: cannot write the standard output\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    std::vector<std::string> command = args;
    command.insert(command.end(), c.output.begin(), c.output.end());
    vel::testing::ProgramRun run;
    {
      // A child process inherits the limit, which is how it reaches the program. The inner block
      // keeps it to this one run, so the test's own writing afterwards is not cut short. The limit
      // applies to files and not to pipes, so the second case depends on the program's standard
      // output being collected in a file.
      vel::testing::ScopedFileSizeLimit limit(4096);
      // Without the limit the program would simply succeed, so there is no point in going on.
      ASSERT_TRUE(limit.applied());
      run = vel::testing::runProgram(command);
    }
    // A status of -1 stands for an end by a signal, and the message then prints 1, which tells
    // that apart from a wrong exit status.
    EXPECT_EQ(run.status, 1) << "ended by a signal: " << (run.status == -1);
    EXPECT_EQ(run.err, c.err);
    // A partly written schedule must be gone too, whether under its final name or under a
    // temporary one.
    EXPECT_EQ(files(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace vel::tool

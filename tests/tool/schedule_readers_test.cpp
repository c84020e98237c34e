// The exports read back by standard readers: Python's csv and json modules
// (skipped when python3 is missing). The CSV's payments are the JSON's rows
// with their dates in the calendar, its opening records the JSON's
// downpayment and adjustment, and in exact decimal arithmetic its amount
// columns sum to the grand totals; every row is principal + interest and the
// year totals are the sums of their rows.
#include <gtest/gtest.h>

#include "platform/fake.hpp"
#include "support/process.hpp"
#include "tool_run.hpp"

namespace vel::tool {
namespace {

// Checks two exports of one loan against each other in a Python script that parses both and stops
// at the first failed assertion. The C++ test writes the CSV and the JSON, passes their paths as
// sys.argv[1] and sys.argv[2], and compares what the script prints with fixed text. Amounts stay
// text until they become Decimal, so the sums are compared without rounding. The script relies on
// order: the sums start from the downpayment and adjustment, a year's rows come before its
// year_totals, which closes and resets the sums, and the grand totals are the schedule's last
// entry.
const char* const kReader = R"PY(
import calendar, csv, datetime, json, sys
from decimal import Decimal as D

with open(sys.argv[1], newline='', encoding='utf-8') as f:
    records = list(csv.reader(f, strict=True))
with open(sys.argv[2], encoding='utf-8') as f:
    document = json.load(f)
header, records = records[0], records[1:]
assert all(len(r) == len(header) for r in records), 'ragged records'
table = [dict(zip(header, r)) for r in records]
loan = document['loan']
print('borrower:', loan['borrower']['name'], '/', loan['borrower']['city'])
print('lines:', ' '.join(sorted(set(r['line'] for r in table))))

# The opening records: the downpayment and the interest adjustment.
opening = [r for r in table if r['line'] != 'payment']
assert opening == [
    {'line': 'downpayment', 'payment_number': '', 'due_date': '', 'due_date_printed': '',
     'principal': loan['downpayment'], 'interest': '', 'payment': loan['downpayment'],
     'balance': loan['net_amount']},
    {'line': 'interest_payment', 'payment_number': '', 'due_date': '', 'due_date_printed': '',
     'principal': '', 'interest': loan['adjustment']['amount'],
     'payment': loan['adjustment']['amount'], 'balance': loan['net_amount']}], opening

# The payments are the JSON's rows; the due date is the schedule's day in
# the calendar (the month's last day past its end).
payments = [r for r in table if r['line'] == 'payment']
rows = [r for r in document['schedule'] if r['kind'] == 'row']
assert len(payments) == len(rows)
for p, r in zip(payments, rows):
    for k in ('principal', 'interest', 'payment', 'balance'):
        assert p[k] == r[k], (p, r)
    assert int(p['payment_number']) == r['payment_number']
    year, month, day = (int(x) for x in r['due_date'].split('-'))
    fitted = datetime.date(year, month, min(day, calendar.monthrange(year, month)[1]))
    assert datetime.date.fromisoformat(p['due_date']) == fitted, (p, r)
    printed = '%s %2d, %d' % (calendar.month_abbr[month].upper(), day, year)
    assert p['due_date_printed'] == printed, (p, printed)
print('payments:', len(payments), 'last', payments[-1]['due_date'], payments[-1]['due_date_printed'])

# Each amount column sums to the grand totals; the JSON's year totals are
# the sums of their rows, the first also the downpayment and adjustment.
grand = document['schedule'][-1]
assert grand['kind'] == 'grand_totals'
for k in ('principal', 'interest', 'payment'):
    assert sum(D(r[k]) for r in table if r[k]) == D(grand[k]), k
sums, years = [D(loan['downpayment']), D(loan['adjustment']['amount'])], 0
for r in document['schedule']:
    if r['kind'] == 'row':
        assert D(r['payment']) == D(r['principal']) + D(r['interest']), r
        sums[0] += D(r['principal'])
        sums[1] += D(r['interest'])
    elif r['kind'] == 'year_totals':
        assert [D(r['principal']), D(r['interest'])] == sums, (r, sums)
        assert D(r['payment']) == sums[0] + sums[1], r
        sums, years = [D(0), D(0)], years + 1
assert D(grand['principal']) == D(loan['total_loan_amount'])
print('years:', years, 'grand interest', grand['interest'])
)PY";

TEST(ScheduleReaders, PythonsCsvAndJsonReadersReadTheSameExactSchedule) {
  // GTEST_SKIP returns from the test, so a machine without Python writes no exports and reports a
  // skip, not a failure.
  if (!testing::onPath("python3")) GTEST_SKIP() << "python3 is not on PATH";
  platform::TempDataFolder scratch;
  // The name's double quotes must be escaped in the JSON, and the city is UTF-8. Due day 31 is
  // missing from the shorter months, so there due_date and due_date_printed differ. The
  // downpayment, and a first payment more than a month after the loan date, give the two opening
  // records the script demands.
  const std::vector<std::string> loan{"--frequency",     "M",
                                      "--amount",        "80000",
                                      "--downpayment",   "8000",
                                      "--rate",          "10.25",
                                      "--years",         "30",
                                      "--balloon-years", "5.5",
                                      "--loan-date",     "1984-12-01",
                                      "--first-due",     "1985-01-31",
                                      "--borrower-name", "O'HARA, \"SCARLETT\"",
                                      "--borrower-city", "K\xC3\x96LN"};
  for (const char* format : {"csv", "json"}) {
    std::vector<std::string> args{"schedule", "--format", format, "-o",
                                  scratch.path() + "/loan." + format};
    args.insert(args.end(), loan.begin(), loan.end());
    const ToolRun run = runInProcess(args);
    // ASSERT, not EXPECT: without the file Python would fail on opening it, which hides the tool's
    // own message.
    ASSERT_EQ(run.code, kExitOk) << run.err;
  }
  // With -c Python sets sys.argv[0] to "-c", so the CSV must come first to be sys.argv[1], then
  // the JSON.
  const testing::ProgramRun read = testing::runProgram(
      {"python3", "-c", kReader, scratch.path() + "/loan.csv", scratch.path() + "/loan.json"});
  // A failed assertion in the script writes its traceback to standard error; comparing it with ""
  // puts that traceback in the test's report.
  EXPECT_EQ(read.err, "");
  // 5.5 years of monthly payments make 66, and 65 months after January 1985 is June 1990: printed
  // with the schedule's day 31, in the calendar the 30th. The seven years are 1984, with only the
  // downpayment and adjustment, and 1985 to 1990.
  EXPECT_EQ(read.out,
            "borrower: O'HARA, \"SCARLETT\" / K\xC3\x96LN\n"
            "lines: downpayment interest_payment payment\n"
            "payments: 66 last 1990-06-30 JUN 31, 1990\n"
            "years: 7 grand interest 40507.30\n");
}

}  // namespace
}  // namespace vel::tool

// The exports read back by standard readers: Python's csv and json modules
// (skipped when python3 is missing). The CSV and the JSON of one loan hold
// the same records, and in exact decimal arithmetic every row is principal +
// interest, every balance the one before less the principal, and the totals
// the sums of their rows.
#include <gtest/gtest.h>

#include "platform/fake.hpp"
#include "support/process.hpp"
#include "tool_run.hpp"

namespace vel::tool {
namespace {

const char* const kReader = R"PY(
import csv, json, sys
from decimal import Decimal as D

with open(sys.argv[1], newline='', encoding='utf-8') as f:
    records = list(csv.reader(f, strict=True))
with open(sys.argv[2], encoding='utf-8') as f:
    document = json.load(f)
header, records = records[0], records[1:]
assert all(len(r) == len(header) for r in records), 'ragged records'
loan = {r[8]: r[9] for r in records if r[0] == 'loan'}
schedule = [dict((k, v) for k, v in zip(header, r) if v != '') for r in records if r[0] != 'loan']
print('borrower:', loan['borrower_name'], '/', loan['borrower_city'])
print('lender:', document['loan']['lender']['name'])
print('kinds:', ' '.join(sorted(set(r['kind'] for r in schedule))))

# The JSON holds the same records, its counts as numbers.
for a, b in zip(schedule, document['schedule']):
    b = {k: str(v) for k, v in b.items()}
    assert a == b, (a, b)
assert len(schedule) == len(document['schedule'])
assert document['loan']['adjustment']['amount'] == loan['adjustment_amount']
print('json: same records')

rows = [r for r in schedule if r['kind'] == 'row']
balance = D(loan['net_amount'])
for r in rows:
    assert D(r['payment']) == D(r['principal']) + D(r['interest']), r
    balance -= D(r['principal'])
    assert D(r['balance']) == balance, r
    assert len(r['principal'].split('.')[1]) == 2, r
print('rows:', len(rows), 'last balance', rows[-1]['balance'])

# Year totals: their rows' sums, the first also the downpayment and adjustment.
opening = [D(loan['downpayment']), D(loan['adjustment_amount'])]
sums, years = [opening[0], opening[1]], 0
for r in schedule:
    if r['kind'] == 'row':
        sums[0] += D(r['principal'])
        sums[1] += D(r['interest'])
    elif r['kind'] == 'year_totals':
        assert [D(r['principal']), D(r['interest'])] == sums, (r, sums)
        assert D(r['payment']) == sums[0] + sums[1], r
        sums, years = [D(0), D(0)], years + 1
grand = schedule[-1]
assert grand['kind'] == 'grand_totals'
assert D(grand['principal']) == D(loan['total_loan_amount'])
print('years:', years, 'grand interest', grand['interest'])
)PY";

TEST(ScheduleReaders, PythonsCsvAndJsonReadersReadTheSameExactSchedule) {
  if (!testing::onPath("python3")) GTEST_SKIP() << "python3 is not on PATH";
  platform::TempDataFolder scratch;
  const std::vector<std::string> loan{"--frequency",     "M",
                                      "--amount",        "80000",
                                      "--downpayment",   "8000",
                                      "--rate",          "10.25",
                                      "--years",         "30",
                                      "--balloon-years", "5.5",
                                      "--loan-date",     "1984-12-01",
                                      "--first-due",     "1985-01-15",
                                      "--borrower-name", "O'HARA, \"SCARLETT\"",
                                      "--borrower-city", "K\xC3\x96LN",
                                      "--lender-name",   "TARA SAVINGS"};
  for (const char* format : {"csv", "json"}) {
    std::vector<std::string> args{"schedule", "--format", format, "-o",
                                  scratch.path() + "/loan." + format};
    args.insert(args.end(), loan.begin(), loan.end());
    const ToolRun run = runInProcess(args);
    ASSERT_EQ(run.code, kExitOk) << run.err;
  }
  const testing::ProgramRun read = testing::runProgram(
      {"python3", "-c", kReader, scratch.path() + "/loan.csv", scratch.path() + "/loan.json"});
  EXPECT_EQ(read.err, "");
  EXPECT_EQ(read.out,
            "borrower: O'HARA, \"SCARLETT\" / K\xC3\x96LN\n"
            "lender: TARA SAVINGS\n"
            "kinds: grand_totals row year_totals\n"
            "json: same records\n"
            "rows: 66 last balance 0.00\n"
            "years: 7 grand interest 40183.79\n");
}

}  // namespace
}  // namespace vel::tool

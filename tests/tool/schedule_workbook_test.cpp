// `vellantoro schedule --format xlsx` as a user meets it: the workbook the
// program writes, read back with openpyxl and opened in LibreOffice Calc,
// holds the CSV's table with date, number and text cells, the number format
// of the amounts, a totals row of the column sums, the JSON's year and grand
// totals, and every loan item with both parties, the ZIP code as text; every
// figure the decimal value the CSV and the JSON give. Its refusals and exit
// statuses are those of the other formats.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fake.hpp"
#include "schedule_fixture.hpp"
#include "support/calc.hpp"
#include "support/files.hpp"
#include "support/process.hpp"
#include "support/programs.hpp"
#include "support/python.hpp"
#include "support/scoped_env.hpp"
#include "tool_run.hpp"

namespace vel::tool {
namespace {

namespace fs = std::filesystem;
using vel::testing::ProgramRun;
using vel::testing::readFile;

// Runs the schedule command in two ways: as the built program, for files and standard output, and
// inside the test process, for refusals and their messages. The first test writes three loans as
// CSV, JSON and XLSX under one base name each, has Calc convert the workbooks to ODS, and lets one
// Python script compare the results. The conversion must come before the script, which opens
// FOLDER/converted/NAME.ods. The tests share the loan constants, while their files lie in the
// fixture's data folder, where at() gives a path and files() lists what is there.
std::string program() { return vel::testing::program("vellantoro"); }

// Python: for each NAME, FOLDER/NAME.xlsx against FOLDER/NAME.csv and
// FOLDER/NAME.json, with openpyxl and, from FOLDER/converted/NAME.ods, as
// LibreOffice Calc read it.
const char* const kWorkbookReader = R"PY(
import csv, datetime, json, sys
from decimal import Decimal as D
import openpyxl

folder = sys.argv[1]

def amount_shown(text):  # '#,##0.00' as Calc shows it
    return '{:,.2f}'.format(D(text))

for name in sys.argv[2:]:
    with open('%s/%s.csv' % (folder, name), newline='', encoding='utf-8') as f:
        records = list(csv.reader(f, strict=True))
    header, records = records[0], records[1:]
    with open('%s/%s.json' % (folder, name), encoding='utf-8') as f:
        document = json.load(f)
    book = openpyxl.load_workbook('%s/%s.xlsx' % (folder, name))
    cached = openpyxl.load_workbook('%s/%s.xlsx' % (folder, name), data_only=True)
    calc = ods_sheets('%s/converted/%s.ods' % (folder, name))
    assert book.sheetnames == ['Schedule', 'Year totals', 'Loan'], book.sheetnames
    assert list(calc) == book.sheetnames, list(calc)

    # Schedule: the CSV's table, cell by cell, then the sums of its columns.
    sheet = book['Schedule']
    rows = list(sheet.iter_rows())
    assert [c.value for c in rows[0]] == header
    assert len(rows) == len(records) + 2, len(rows)
    for record, row, shown in zip(records, rows[1:], calc['Schedule'][1:]):
        shown = shown + [(None, '', '')] * (8 - len(shown))
        for k, (text, cell, (kind, value, display)) in enumerate(zip(record, row, shown)):
            where = (name, record[0], record[1], header[k])
            if text == '':
                assert cell.value is None and kind is None, (where, cell.value, kind)
            elif header[k] in ('line', 'due_date_printed'):
                assert cell.data_type == 's' and cell.value == text, (where, cell.value)
                assert kind == 'string' and value == text, (where, kind, value)
            elif header[k] == 'payment_number':
                assert cell.data_type == 'n' and cell.number_format == '0', where
                assert cell.value == int(text) and D(value) == D(text), (where, cell.value)
            elif header[k] == 'due_date' and text < '1900-03-01':
                assert cell.data_type == 's' and cell.value == text, (where, cell.value)
                assert kind == 'string' and value == text, (where, kind, value)
            elif header[k] == 'due_date':
                assert cell.is_date and cell.number_format == 'yyyy-mm-dd', (where, cell.value)
                assert cell.value.date() == datetime.date.fromisoformat(text), (where, cell.value)
                assert kind == 'date' and value == text, (where, kind, value)
            else:
                assert cell.data_type == 'n' and cell.number_format == '#,##0.00', where
                assert cell.value == float(text), (where, cell.value)
                assert kind == 'float' and D(value) == D(text), (where, kind, value)
                assert display == amount_shown(text), (where, display)
    total, calc_total = rows[-1], calc['Schedule'][-1]
    assert total[0].value == 'grand_totals'
    for k, column in ((4, 'E'), (5, 'F'), (6, 'G')):
        assert total[k].value == '=SUM(%s2:%s%d)' % (column, column, len(records) + 1), total[k].value
        expected = sum(D(r[k]) for r in records if r[k])
        assert '%.2f' % cached['Schedule'].cell(len(rows), k + 1).value == str(expected), k
        assert calc_total[k][0] == 'float' and '%.2f' % float(calc_total[k][1]) == str(expected)
    grand = [r for r in document['schedule'] if r['kind'] == 'grand_totals']
    if grand:
        assert [str(sum(D(r[k]) for r in records if r[k])) for k in (4, 5, 6)] == \
            [grand[0][k] for k in ('principal', 'interest', 'payment')]

    # Year totals: the JSON's, in its order.
    totals = [r for r in document['schedule'] if r['kind'] != 'row']
    rows = list(book['Year totals'].iter_rows(values_only=True))
    assert rows[0] == ('year', 'principal', 'interest', 'payment')
    assert len(rows) == len(totals) + 1
    for t, row, shown in zip(totals, rows[1:], calc['Year totals'][1:]):
        assert row[0] == (t['year'] if t['kind'] == 'year_totals' else 'grand_totals'), row
        for k, key in enumerate(('principal', 'interest', 'payment'), 1):
            assert row[k] == float(t[key]) and D(shown[k][1]) == D(t[key]), (t, row, shown)

    # Loan: every item, both parties, texts as text cells.
    loan = {}
    for key, value in document['loan'].items():
        if isinstance(value, dict):
            loan.update({key + '_' + k: v for k, v in value.items()})
        else:
            loan[key] = value
    cells = {r[0].value: r for r in list(book['Loan'].iter_rows())[1:]}
    shown = {r[0][1]: r for r in calc['Loan'][1:]}
    parties = [p + '_' + k for p in ('borrower', 'lender')
               for k in ('name', 'street', 'city', 'state', 'zip')]
    assert list(cells) == parties + [k for k in loan if k not in parties], list(cells)
    for key, row in cells.items():
        value = loan.get(key, '')
        cell, (kind, calc_value, display) = row[1], (shown[key] + [(None, '', '')] * 2)[1]
        if key.endswith('_date'):
            year, month, day = (int(x) for x in value.split('-'))
            while True:
                try:
                    fitted = datetime.date(year, month, day)
                    break
                except ValueError:
                    day -= 1
            if fitted < datetime.date(1900, 3, 1):
                assert cell.data_type == 's' and cell.value == fitted.isoformat(), key
                assert kind == 'string' and calc_value == fitted.isoformat(), (key, kind)
            else:
                assert cell.is_date and cell.value.date() == fitted, (key, cell.value)
                assert kind == 'date' and calc_value == fitted.isoformat(), (key, kind)
            assert row[2].data_type == 's' and row[2].value, (key, row[2].value)
        elif value is None or value == '':
            assert cell.value is None and kind is None, (key, cell.value)
        elif isinstance(value, int):
            assert cell.value == value and cell.number_format == '0', (key, cell.value)
        elif key in ('frequency', 'frequency_name', 'payment_type', 'payment_type_name',
                     'adjustment_kind') or key in parties:
            assert cell.data_type == 's' and cell.value == value, (key, cell.value)
            assert kind == 'string' and calc_value == value, (key, kind, calc_value)
        else:
            assert cell.data_type == 'n' and cell.value == float(value), (key, cell.value)
            assert kind == 'float' and D(calc_value) == D(value), (key, kind, calc_value)
            is_amount = key in ('total_loan_amount', 'downpayment', 'net_amount', 'payment',
                                'adjustment_amount')
            assert cell.number_format == ('#,##0.00' if is_amount else 'General'), key
    zip_kind = (shown['borrower_zip'] + [(None, '', '')])[1][0]
    print(name, 'rows', len(records), 'totals', len(totals), 'zip',
          repr(cells['borrower_zip'][1].value), zip_kind, 'adjustment',
          cells['adjustment_amount'][1].value)
)PY";

using ScheduleWorkbook = ScheduleFixture;

// The first payment falls less than half a year after the loan date, so the adjustment is
// negative, -41.92. The ZIP code would lose its leading zero as a number, and the city, all
// digits, must still become a text cell. L is no hex digit, so the escape \x9C ends before it.
const std::vector<std::string> kRefundLoan{
    "--frequency",    "S",          "--amount",        "10000",
    "--downpayment",  "1000",       "--rate",          "10",
    "--years",        "2",          "--loan-date",     "1989-12-20",
    "--first-due",    "1990-06-01", "--borrower-name", "M\xC3\x9CLLER, ANNA",
    "--borrower-zip", "01234",      "--borrower-city", "12345"};
// Due day 31 makes February's due_date the 28th, while due_date_printed keeps FEB 31. Only the
// lender is given, so the borrower's cells must be present by name but empty. The first payment
// comes nearly two months after the loan date, which gives a positive adjustment, 11.44, and there
// is no downpayment record.
const std::vector<std::string> kDue31Loan{
    "--amount",        "2400",       "--rate",       "6",          "--years",     "2",
    "--balloon-years", "1.5",        "--loan-date",  "1984-12-01", "--first-due", "1985-01-31",
    "--lender-name",   "FIRST BANK", "--lender-zip", "00501"};
// Dates before spreadsheets' dates begin.
const std::vector<std::string> kOldLoan{"--amount",    "500",        "--rate",         "5",
                                        "--years",     "1",          "--loan-date",    "1899-01-15",
                                        "--first-due", "1899-02-15", "--borrower-zip", "99999"};

// The script reads each workbook twice with openpyxl, once for the formulas and once for the
// values stored beside them. openpyxl computes nothing, so the second reading shows the sums the
// program itself wrote; Calc's copy shows what a spreadsheet makes of the same cells.
TEST_F(ScheduleWorkbook, ReadBackByOpenpyxlAndCalcItHoldsTheFiguresOfTheCsvAndTheJson) {
  SKIP_UNLESS_BUILT("vellantoro");
  // Holds the interpreter found to have openpyxl; the script must run with this one, since another
  // python3 on the machine may lack the module.
  const std::optional<std::string> python = vel::testing::pythonWith("openpyxl");
  if (!python) GTEST_SKIP() << "no python3 with openpyxl (Debian package python3-openpyxl)";
  if (!vel::testing::haveCalc()) GTEST_SKIP() << "LibreOffice (soffice) is not on PATH";
  // Each name is the base of the loan's files and, later, an argument of the script. The third
  // loan's due dates run from 1899-02-15 to 1900-01-15, all before 1900-03-01, where the script
  // expects text cells in place of date cells.
  const std::pair<const char*, std::vector<std::string>> loans[] = {
      {"refund", kRefundLoan}, {"due31", kDue31Loan}, {"old", kOldLoan}};
  // The two Python sources are joined into one -c program, the ODS reader first because the script
  // calls its ods_sheets. The folder becomes sys.argv[1], and the loop below appends the names
  // that the script reads as sys.argv[2:].
  std::vector<std::string> workbooks,
      args{*python, "-c", std::string(vel::testing::kOdsReaderPython) + kWorkbookReader,
           data.path()};
  for (const auto& [name, loan] : loans) {
    for (const char* format : {"csv", "json", "xlsx"}) {
      // The three files of a loan differ only in their extension, which is how the script finds
      // them from one name.
      std::vector<std::string> command{program(), "schedule", "--format",
                                       format,    "-o",       at(std::string(name) + "." + format)};
      command.insert(command.end(), loan.begin(), loan.end());
      const ProgramRun r = vel::testing::runProgram(command);
      // Stops the test at the first export that fails, since Calc and the script need all nine
      // files.
      ASSERT_EQ(r.status, 0) << name << " " << format << ": " << r.err;
      // With -o FILE the program must stay silent on both streams; joining them checks both at
      // once.
      EXPECT_EQ(r.out + r.err, "");
    }
    workbooks.push_back(at(std::string(name) + ".xlsx"));
    args.push_back(name);
  }
  // One conversion takes all three workbooks. The script compares the ODS cells by kind, stored
  // value and displayed text, so an amount such as 1234.5 must also show as 1,234.50.
  const ProgramRun calc = vel::testing::convertWithCalc(data.path(), workbooks, "ods");
  ASSERT_EQ(calc.status, 0) << calc.err;
  const ProgramRun read = vel::testing::runProgram(args);
  // A failed assertion ends the script with a traceback that carries the loan, the record and the
  // column, so this comparison tells where a cell differs.
  EXPECT_EQ(read.err, "");
  // Refund has 4 half-yearly payments plus downpayment and adjustment, 6 rows, and totals for
  // 1989, 1990, 1991 and the grand total. Due31 has 18 monthly payments and the adjustment, 19
  // rows, and totals for 1984 to 1986 and the grand total. Old has 12 payments and no opening
  // record, as its first payment falls one month after the loan date and the adjustment is 0.
  EXPECT_EQ(read.out,
            "refund rows 6 totals 4 zip '01234' string adjustment -41.92\n"
            "due31 rows 19 totals 4 zip None None adjustment 11.44\n"
            "old rows 12 totals 3 zip '99999' string adjustment 0\n");
}

// Standard output is a workbook's place only when it is no terminal; the
// refusals of the other formats, with nothing written.
TEST_F(ScheduleWorkbook, RefusalsAndExitStatusesAreThoseOfTheOtherFormats) {
  // A loan that is accepted as it stands, so the refusals below come from the output alone. It
  // stays unchanged for the folder case at the end.
  const std::vector<std::string> loan{"--amount",    "1000",      "--rate",      "12",
                                      "--years",     "1",         "--loan-date", "1985-01-15",
                                      "--first-due", "1985-02-15"};
  std::vector<std::string> args = loan;
  args.insert(args.end(), {"--format", "xlsx"});
  // No -o at all: a workbook is not sent to standard output unasked, and the message names both
  // ways out.
  const ToolRun noFile = run(args);
  EXPECT_EQ(noFile.code, kExitUsage);
  EXPECT_EQ(noFile.err,
            "vellantoro schedule: a workbook is written to a file: name it with -o FILE (-o - for "
            "standard output); 'vellantoro schedule --help' tells what it takes\n");
  EXPECT_EQ(noFile.out, "");

  // Now -o - asks for standard output, which leaves the terminal as the one reason to refuse.
  args.insert(args.end(), {"-o", "-"});
  std::istringstream in;
  std::ostringstream out, err;
  // The last member, true, makes the output count as a terminal. The streams are the test's own,
  // so that out can be checked for stray bytes.
  ToolIo terminal{in, out, err, true};
  // runTool takes the whole command line, so the command's name goes first; the fixture's run is
  // given the options alone.
  std::vector<std::string> command{"schedule"};
  command.insert(command.end(), args.begin(), args.end());
  EXPECT_EQ(runTool(command, terminal), kExitUsage);
  EXPECT_EQ(err.str(),
            "vellantoro schedule: the workbook is not for a terminal: name a file (-o FILE) or "
            "send standard output elsewhere\n");
  EXPECT_EQ(out.str(), "");

  // The same refusal as for CSV, for a loan value, a loan file and an output.
  const std::vector<std::vector<std::string>> refused{
      {"--amount", "0.10", "--rate", "0", "--payment", "300", "--loan-date", "1990-01-01",
       "--first-due", "1990-02-01"},
      {"B:NOLOAN"},
      {"--amount", "1000", "--rate", "12", "--years", "0.01", "--type", "D", "--loan-date",
       "1985-01-15", "--first-due", "1985-02-15"},
  };
  for (const std::vector<std::string>& r : refused) {
    // Both commands start from the same arguments, and the CSV one names no format. Whatever
    // differs in the outcome would come from the format or the output name.
    std::vector<std::string> csv = r, xlsx = r;
    csv.insert(csv.end(), {"-o", at("out.csv")});
    xlsx.insert(xlsx.end(), {"--format", "xlsx", "-o", at("out.xlsx")});
    const ToolRun a = run(csv), b = run(xlsx);
    EXPECT_EQ(a.code, kExitUsage) << a.err;
    EXPECT_EQ(b.code, a.code);
    // The messages must be equal to the letter, so they may name neither the format nor the output
    // file.
    EXPECT_EQ(b.err, a.err);
    // Checked in each pass, after both runs: a refusal may leave neither an output file nor a
    // partly written one.
    EXPECT_EQ(files(), std::vector<std::string>{});
  }
  // Created after the loop, which expects the data folder to be empty. The loan is valid here, so
  // the refusal is for an output path that is a directory.
  fs::create_directory(at("folder"));
  std::vector<std::string> toFolder = loan;
  toFolder.insert(toFolder.end(), {"--format", "xlsx", "-o", at("folder")});
  const ToolRun folder = run(toFolder);
  EXPECT_EQ(folder.code, kExitUsage) << folder.err;
}

// The program with its standard output a file (no terminal), and a workbook
// that cannot be made: exit status 1, the old file kept, nothing left.
TEST_F(ScheduleWorkbook, TheProgramWritesToStandardOutputAndFailsWithoutLeavingAFile) {
  SKIP_UNLESS_BUILT("vellantoro");
  const std::vector<std::string> command{
      program(), "schedule",    "--amount",   "1000",        "--rate",     "12",       "--years",
      "1",       "--loan-date", "1985-01-15", "--first-due", "1985-02-15", "--format", "xlsx"};
  std::vector<std::string> toStdout = command;
  toStdout.insert(toStdout.end(), {"-o", "-"});
  // The program's output is captured here, not shown on a terminal, so -o - is accepted, unlike in
  // the test above.
  const ProgramRun piped = vel::testing::runProgram(toStdout);
  EXPECT_EQ(piped.status, 0) << piped.err;
  // An XLSX file is a ZIP archive, and these four bytes are the signature of its first local file
  // header. Output shorter than four bytes makes substr return less and fails the comparison
  // without throwing.
  EXPECT_EQ(piped.out.substr(0, 4), std::string("PK\x03\x04", 4)) << "a zip container";
  EXPECT_GT(piped.out.size(), 4000u);

  // The temporary stream is destroyed at the end of the statement, so OLD is written and the file
  // closed before the program runs.
  std::ofstream(at("loan.xlsx")) << "OLD";
  std::vector<std::string> toFile = command;
  toFile.insert(toFile.end(), {"-o", at("loan.xlsx")});
  // TMPDIR names a folder that does not exist, so the workbook fails while it is being made in the
  // temporary folder, before the named file is touched.
  const ProgramRun failed =
      vel::testing::runProgram(toFile, "", {{"TMPDIR", at("no-such-folder")}});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "vellantoro schedule: cannot write the workbook in the temporary folder " +
                            at("no-such-folder") + ": No such file or directory\n");
  // The old content shows that the target was not opened for writing or truncated on the way to
  // the failure.
  EXPECT_EQ(readFile(at("loan.xlsx")), "OLD");
  // The list holds the old file alone, so no temporary file was left beside it and the missing
  // folder was not created.
  EXPECT_EQ(files(), std::vector<std::string>{"loan.xlsx"});
}

}  // namespace
}  // namespace vel::tool

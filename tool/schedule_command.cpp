// vellantoro schedule: a loan's payment schedule, to the cent, as CSV or JSON
// (schedule_export.hpp), from a saved loan file or from options for a new loan.
#include <algorithm>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "platform/data_folder.hpp"
#include "platform/drives.hpp"
#include "tool/loan_options.hpp"
#include "tool/output_file.hpp"
#include "tool/schedule_export.hpp"
#include "tool/subcommand_options.hpp"
#include "tool/subcommands.hpp"

namespace vel::tool {

namespace {

// The format names, the rule that a workbook needs -o, and the exit statuses given here are
// carried out by parseOptions and schedule below, and the CSV and JSON layouts by the writers in
// schedule_export.cpp. A change to any of those has to be made in this text as well.
constexpr const char* kHelp =
    "usage: vellantoro schedule LOANFILE [--format csv|json|xlsx] [-o FILE]\n"
    "       vellantoro schedule --amount AMOUNT --rate PERCENT --years YEARS\n"
    "           --loan-date YYYY-MM-DD --first-due YYYY-MM-DD [OPTION...] [-o FILE]\n"
    "\n"
    "Writes a loan's payment schedule as MERIVSCH works it out, to the cent, for\n"
    "spreadsheets and other tools: as CSV, one table of the payments whose amount\n"
    "columns sum to the grand totals; as JSON, also the loan's items, the totals of\n"
    "each calendar year and the grand totals; as an Excel workbook, all of these\n"
    "in sheets of their own.\n"
    "\n"
    "A saved loan:\n"
    "  LOANFILE              a loan file saved by MERIVSCH, named as the programs\n"
    "                        name it: a drive and a name of 1 to 8 characters\n"
    "                        (B:LOAN1; drive B when none is given). The drives are\n"
    "                        the folders A to D of the data folder ($VELLANTORO_HOME,\n"
    "                        $XDG_DATA_HOME/vellantoro or ~/.local/share/vellantoro)\n"
    "A new loan, checked as MERIVSCH's keyboard entry checks it, its numbers read\n"
    "as the programs read typed numbers:\n"
    "  --frequency M|Q|S|A   monthly, quarterly, semi-annual or annual (default M)\n"
    "  --type L|S|D          level payments over a known term, a specified payment\n"
    "                        with the term computed, or decreasing payments\n"
    "                        (default L with --years, S with --payment)\n"
    "  --amount AMOUNT       the total loan amount: more than 0.10, at most\n"
    "                        9999999.99\n"
    "  --downpayment AMOUNT  at least 0, below the total loan amount (default 0)\n"
    "  --rate PERCENT        the annual interest rate: 0 to 100\n"
    "  --years YEARS         the term of types L and D: above 0, at most 1000\n"
    "  --payment AMOUNT      the payment of type S: more than 0.10 and more than the\n"
    "                        first period's interest\n"
    "  --loan-date YYYY-MM-DD  the date the loan was made\n"
    "  --first-due YYYY-MM-DD  the date the first payment is due, at least a day\n"
    "                        after the loan date. As in the entry, the day may be\n"
    "                        1 to 31 in any month and have a fraction (15.5)\n"
    "  --balloon-years YEARS  the years before a balloon payment: at least 0.1 and\n"
    "                        below the term (default: no balloon)\n"
    "  --borrower-name TEXT, --borrower-street TEXT, --borrower-city TEXT,\n"
    "  --borrower-state TEXT  at most 26 characters each\n"
    "  --borrower-zip TEXT   at most 9 characters\n"
    "  --lender-name TEXT, --lender-street TEXT, --lender-city TEXT,\n"
    "  --lender-state TEXT, --lender-zip TEXT  the same for the lender\n"
    "Output:\n"
    "  --format csv|json|xlsx  CSV (the default), JSON or an Excel workbook\n"
    "  -o, --output FILE     the file to write (default, or -: standard output; a\n"
    "                        workbook needs -o, and - only when standard output is\n"
    "                        no terminal). A file is written beside under another\n"
    "                        name and renamed into place when complete, so a\n"
    "                        failure never leaves a partial file; a symbolic link\n"
    "                        is followed; a FIFO or a character device is written\n"
    "                        directly; a folder is refused\n"
    "  -h, --help            this text\n"
    "\n"
    "Figures. Amounts are exact decimal text with two places: the digits the\n"
    "screen shows, without grouping commas (9211.51; a refund -12.34). The rate,\n"
    "term, years and days are the figures the screen prints (12.5).\n"
    "\n"
    "CSV (RFC 4180, UTF-8, CR LF line ends): a header line, then the schedule's\n"
    "opening lines as the screen shows them, and one record for each payment:\n"
    "line,payment_number,due_date,due_date_printed,principal,interest,payment,balance\n"
    "  downpayment,,,,AMOUNT,,AMOUNT,NET        when the loan has a downpayment\n"
    "  interest_payment,,,,,AMOUNT,AMOUNT,NET   interest for a longer first period\n"
    "  interest_refund,,,,,AMOUNT,AMOUNT,NET    interest refunded for a shorter one\n"
    "  payment,N,DATE,PRINTED,PRINCIPAL,INTEREST,PAYMENT,BALANCE\n"
    "NET is the net amount, the balance before the first payment; each amount\n"
    "column sums to the grand totals. DATE is the due date in the calendar,\n"
    "YYYY-MM-DD: every payment falls due on the first due day, and a day past the\n"
    "end of the month (the 31st of February) is the month's last day, a day with a\n"
    "fraction its whole day; years past 9999 have a plus sign (+10000-01-31).\n"
    "PRINTED is the due date as the schedule prints it, in quotes (\"FEB 31, 1985\").\n"
    "\n"
    "JSON: one object {\"loan\": {...}, \"schedule\": [...]}. The loan's items:\n"
    "borrower and lender (objects of name, street, city, state and zip, when the\n"
    "loan has them), frequency (M Q S A), frequency_name, payment_type (L S D),\n"
    "payment_type_name, loan_date, first_due_date, final_payment_date,\n"
    "total_loan_amount, downpayment, net_amount, annual_rate, term_years,\n"
    "payment_count, payment (of type D the first one), final_payment_number (with\n"
    "a balloon, the balloon's), balloon_years (null: none), and adjustment (an\n"
    "object of kind: none, extra_days or fewer_days; days; amount, negative for a\n"
    "refund). The schedule's records, each an object with \"kind\" and its fields:\n"
    "  row               payment_number, due_date, principal, interest, payment,\n"
    "                    balance\n"
    "  year_totals       year, principal, interest, payment: after the year's last\n"
    "                    row, and first of all for the loan year when it is before\n"
    "                    the first due year (then it holds the downpayment and the\n"
    "                    adjustment; else they count in the first year's totals)\n"
    "  grand_totals      principal, interest, payment: after the last row\n"
    "Its dates are YYYY-MM-DD with the day as the schedule shows it, never fitted\n"
    "to the month (1985-02-31), a day with a fraction rounded (15.5 as 16).\n"
    "Figures are strings of the text above; payment numbers, counts and years are\n"
    "numbers.\n"
    "\n"
    "Workbook (xlsx): the sheet \"Schedule\" holds the CSV's table, the due dates\n"
    "as date cells, amounts as numbers shown #,##0.00, payment numbers as whole\n"
    "numbers, and below it a row (grand_totals) of each amount column's sum; \"Year\n"
    "totals\" the JSON's year totals and grand totals; \"Loan\" each item of the\n"
    "loan by the JSON's name (a group's as borrower_name, adjustment_amount),\n"
    "both parties always, texts such as names and ZIP codes as text cells, dates\n"
    "as date cells with the date as printed beside. The figures are the decimal\n"
    "values of the CSV and the JSON. A date before 1 March 1900 or past 9999 is a\n"
    "text cell YYYY-MM-DD, as spreadsheets' date cells do not reach it.\n"
    "\n"
    "Exit status: 0 when the schedule was written; 2 for a wrong command line, a\n"
    "loan file that is missing, unreadable or not a loan file, a value the entry\n"
    "refuses or a first due date not after the loan date (one line on standard\n"
    "error, nothing written); 1 when the output cannot be written.\n";

// What parseOptions hands to schedule. Unless help is set, exactly one of loanFile and loan is
// filled, which schedule relies on when it picks the loan's source by loanFile alone. With help
// set, the combinations are left unchecked.
struct Options {
  std::optional<std::string> loanFile;
  LoanOptions loan;
  ExportFormat format = ExportFormat::Csv;
  // Both empty and "-" end at standard output, but they are kept apart because a workbook is
  // refused when this is empty and let through, short of a terminal, when it is "-".
  std::string output;  // empty: standard output
  bool help = false;
};

// The names come from loanOptionNames, so an option added there is accepted by parseOptions
// without a change in this file. The list is held in a local so that begin and end belong to the
// same object.
bool isLoanOption(std::string_view name) {
  const auto names = loanOptionNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The words after "schedule". UsageError for a wrong one.
Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  OptionScanner words(args, false);
  // Each word is tried as an operand first, then as this command's own options, and only then
  // against the loan options. The rules that depend on several words wait until the loop is done,
  // since the words may come in any order.
  while (words.next()) {
    if (words.isOperand()) {
      if (o.loanFile)
        throw UsageError("one loan file at a time (" + shownText(*o.loanFile) + ", " +
                         shownText(words.word()) + ")");
      o.loanFile = words.word();
    } else if (words.isFlag("-h") || words.isFlag("--help")) {
      o.help = true;
    } else if (words.isOption("-o") || words.isOption("--output")) {
      o.output = words.value();
    } else if (words.isOption("--format")) {
      const std::string v = words.value();
      // Only the all-lower and all-upper spellings match: "json" and "JSON" are taken, "Json" is a
      // UsageError.
      if (v == "csv" || v == "CSV")
        o.format = ExportFormat::Csv;
      else if (v == "json" || v == "JSON")
        o.format = ExportFormat::Json;
      else if (v == "xlsx" || v == "XLSX")
        o.format = ExportFormat::Xlsx;
      else
        throw UsageError("--format takes csv, json or xlsx, not " + shownText(v));
    } else if (isLoanOption(words.name())) {
      // The name is copied before value() is called, so that neither the key nor the message
      // depends on the scanner's state afterwards.
      const std::string name(words.name());
      // emplace adds nothing when the key is already there and reports that in second, so a
      // repeated option is refused instead of one value silently winning: --rate 9 --rate 10 stops
      // here with "--rate is given twice".
      if (!o.loan.emplace(name, words.value()).second) throw UsageError(name + " is given twice");
    } else {
      words.unknown();
    }
  }
  // The three checks from here on are skipped when help was asked for, so that "schedule -h" alone
  // does not fail for want of a loan. The errors thrown inside the loop are not held back by help.
  if (!o.help && o.loanFile && !o.loan.empty())
    throw UsageError("a saved loan file or the options of a new loan, not both (" +
                     o.loan.begin()->first + " with " + shownText(*o.loanFile) + ")");
  // Reached by a command line that has only output options, such as "schedule -o loan.csv", as
  // well as by an empty one.
  if (!o.help && !o.loanFile && o.loan.empty())
    throw UsageError("no loan: name a saved loan file (B:LOAN1) or give a new loan's options");
  // Only a missing name is caught here. "-o -" passes, and whether standard output is a terminal
  // is asked in schedule, which has the ToolIo that this function lacks.
  if (!o.help && o.format == ExportFormat::Xlsx && o.output.empty())
    throw UsageError(
        "a workbook is written to a file: name it with -o FILE (-o - for standard output)");
  return o;
}

// Lets the export writers, which know only ExportOutput, write to a stream. It keeps a reference,
// so the stream must outlive it, and it does not flush: schedule does that once the export is
// complete.
class StreamOutput : public ExportOutput {
 public:
  explicit StreamOutput(std::ostream& out) : out_(out) {}
  void write(std::string_view bytes) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that has failed stays failed until it is cleared, so this test also stops the
    // export after an earlier failure. Bytes still in the stream's buffer are not covered, hence
    // the second test after the flush in schedule.
    if (!out_) throw std::runtime_error("cannot write the standard output");
  }

 private:
  std::ostream& out_;
};

// The same for an OutputFile, again by reference. It passes bytes on and never commits, so that
// the decision that the file is complete stays with schedule.
class FileOutput : public ExportOutput {
 public:
  explicit FileOutput(OutputFile& file) : file_(file) {}
  void write(std::string_view bytes) override { file_.write(bytes); }

 private:
  OutputFile& file_;
};

// Works in two stages with a try block each. The first reads the loan and prepares it before any
// output is opened, and everything it catches ends as kExitUsage. The second writes, and there
// only a RunError or an OutputRefused counts as usage; other exceptions give kExitFailed.
int schedule(const Options& o, ToolIo& io) {
  // Returns the exit status as well as printing the line, so that each refusal is a single "return
  // refused(...)".
  auto refused = [&](const std::string& why) {
    io.err << "vellantoro schedule: " << why << '\n';
    return kExitUsage;
  };
  // Asked before the loan is read, so a workbook bound for a terminal is refused whatever the loan
  // is. The empty output need not be tested, as parseOptions has already refused it for this
  // format.
  if (o.format == ExportFormat::Xlsx && o.output == "-" && io.outIsTerminal)
    return refused(
        "the workbook is not for a terminal: name a file (-o FILE) or send standard output "
        "elsewhere");
  // Both are declared outside the try block because they are needed after it: the RunError handler
  // describes record.loan, and the second stage writes from prepared. If the loading itself
  // throws, record still has its initial value.
  ExportedSchedule prepared;
  LoanRecord record;
  try {
    if (o.loanFile) {
      // The data folder is resolved only for a saved loan, so a loan given by options does not
      // depend on one. The drives and the path lookup below use the same folder string, so they
      // cannot disagree about where a drive lies.
      const std::string folder = platform::resolveDataFolder();
      platform::FolderDrives drives(folder);
      record = loanFromFile(*o.loanFile, drives,
                            [&](char drive) { return platform::drivePath(folder, drive); });
    } else {
      record = loanFromOptions(o.loan);
    }
    prepared = prepareExport(record);
  } catch (const RunError& e) {
    // Handlers are tried in order, so RunError stands before std::exception to get the message
    // that unschedulable makes from the error and the loan, and not just its what().
    return refused(unschedulable(e, record.loan));
  } catch (const std::exception& e) {
    return refused(e.what());
  }

  // The workbook has to be split off here: writeScheduleExport tells only CSV from the rest and
  // would write JSON for Xlsx.
  auto write = [&](ExportOutput& out) {
    if (o.format == ExportFormat::Xlsx)
      writeWorkbookExport(prepared, out);
    else
      writeScheduleExport(prepared, o.format, out);
  };
  try {
    if (o.output.empty() || o.output == "-") {
      StreamOutput out(io.out);
      write(out);
      // The flush comes before the last test because the stream may have accepted bytes that it
      // has not yet passed on. Without it, an error such as a full disk could go unnoticed and the
      // command would return kExitOk.
      io.out.flush();
      if (!io.out) throw std::runtime_error("cannot write the standard output");
    } else {
      // An export can be made again from its loan at any time.
      OutputFile file(o.output, Durability::Remade);
      // The adapter is declared after the file it refers to, so it is destroyed first and its
      // reference stays valid throughout.
      FileOutput out(file);
      write(out);
      // Reached only when write has returned, so an exception on the way leaves the file
      // uncommitted.
      file.commit();
    }
  } catch (const RunError& e) {
    // The payments are worked out while they are written, so a RunError is handled in this stage
    // too. It concerns the loan and not the output, hence kExitUsage, and the loan described is
    // the copy the export was made from.
    return refused(unschedulable(e, prepared.record.loan));
  } catch (const OutputRefused& e) {
    return refused(e.what());
  } catch (const std::exception& e) {
    // What is left are failures of the writing itself, such as the runtime_error for standard
    // output above, and they get the other exit status.
    io.err << "vellantoro schedule: " << e.what() << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

// parseOptions and schedule meet only here, through runSubcommand. schedule never looks at help,
// so that flag has to be dealt with before it is called.
int runSchedule(const std::vector<std::string>& args, ToolIo& io) {
  return runSubcommand<Options>("schedule", kHelp, args, io, parseOptions, schedule);
}

}  // namespace vel::tool

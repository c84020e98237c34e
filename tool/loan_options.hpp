// A loan for `vellantoro schedule`: a new one from command-line options, read
// with the checks and refusals of MERIVSCH's keyboard entry, or a saved loan
// file read from a drive as the retrieve dialogue reads it.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/run_error.hpp"
#include "loan/schedule_data.hpp"
#include "platform/command_line.hpp"
#include "platform/drives.hpp"

namespace vel::tool {

// Why there is no schedule to write: one line for the user.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text the user gave, as a message shows it (one line).
using platform::shownText;

// "the loan cannot be scheduled: " and the error's message, with what causes
// it for errors 6 and 11 in `loan`.
std::string unschedulable(const RunError& error, const LoanParameters& loan);

// The options that describe a new loan: "--frequency", "--amount", ...
std::span<const std::string_view> loanOptionNames();

// The options given, by name, with their values as typed.
using LoanOptions = std::map<std::string, std::string, std::less<>>;

// The loan of `given` with its derived quantities, checked in the order of
// the keyboard entry: names and addresses, frequency, payment type, amount,
// rate, term or payment, downpayment, the derived quantities (a specified
// payment must exceed the first period's interest), the dates with the
// first-due test, the balloon. Numbers are read as the line input reads a
// typed number. Throws Refusal naming the option and the reason.
LoanRecord loanFromOptions(const LoanOptions& given);

// The saved loan `spec` ("B:LOAN1"; drive B when no drive is given) read from
// `drives` as the retrieve dialogue reads it: a name of 1 to 8 characters,
// parsed as the programs parse the names of the files they open, record 1
// decoded and checked, the derived quantities, the retrieved texts trimmed;
// its dates must pass the first-due test (MERIVSCH would ask for them again).
// `folderOf` names the host folder of a drive, for the message of a drive
// without a disk. Throws Refusal.
LoanRecord loanFromFile(std::string_view spec, platform::Drives& drives,
                        const std::function<std::string(char drive)>& folderOf);

}  // namespace vel::tool

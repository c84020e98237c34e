// The command line of a subcommand: the scanner of its words and the runner
// that tells a wrong command line in one form for every subcommand.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tool/tool.hpp"

namespace vel::tool {

// A wrong command line; the message says why ("unknown option --x").
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The words after a subcommand's name, one at a time: an operand (a word not
// beginning with "-", every word after "--", and "-" itself where it stands
// for standard input), or an option with its value given as "--name value",
// "--name=value", "-o value" or "-ovalue".
class OptionScanner {
 public:
  OptionScanner(const std::vector<std::string>& args, bool dashIsOperand)
      : args_(args), dashIsOperand_(dashIsOperand) {}

  // Moves to the next word that is not "--"; false after the last.
  bool next();
  // The word as given.
  const std::string& word() const { return args_[k_]; }
  bool isOperand() const { return operand_; }
  // The option `name` without a value in the word ("--take", not "--take=x").
  bool isFlag(std::string_view name) const { return !operand_ && word() == name; }
  // The option `name`, which takes a value.
  bool isOption(std::string_view name) const;
  // The name of the option ("--format" of "--format=csv").
  std::string_view name() const;
  // The value of the option: in the word, or the next word. UsageError "<name>
  // needs a value" when there is none.
  std::string value();
  // UsageError "unknown option <word>".
  [[noreturn]] void unknown() const;

 private:
  const std::vector<std::string>& args_;
  bool dashIsOperand_;
  std::size_t k_ = 0;
  bool started_ = false;
  bool onlyOperands_ = false;
  bool operand_ = false;
};

// Runs subcommand `name`: `parse` reads the words into its options (a
// UsageError is told on standard error as "vellantoro NAME: WHY; 'vellantoro
// NAME --help' tells what it takes", exit status 2); with help asked for
// (options.help) the help text, else `run` with the options.
template <class Options>
int runSubcommand(std::string_view name, std::string_view help,
                  const std::vector<std::string>& args, ToolIo& io,
                  Options (*parse)(const std::vector<std::string>&),
                  int (*run)(const Options&, ToolIo&)) {
  Options options;
  try {
    options = parse(args);
  } catch (const UsageError& e) {
    io.err << "vellantoro " << name << ": " << e.what() << "; 'vellantoro " << name
           << " --help' tells what it takes\n";
    return kExitUsage;
  }
  if (options.help) {
    io.out << help;
    return kExitOk;
  }
  return run(options, io);
}

}  // namespace vel::tool

/*
 * Walks a subcommand's words with one index that next() and value() both move. next() classifies
 * the word it lands on; value() steps once more when the value is a word of its own, so the
 * following next() passes it. The other calls read the current word and need a next() that
 * returned true.
 */
#include "tool/subcommand_options.hpp"

#include "platform/command_line.hpp"

namespace vel::tool {

bool OptionScanner::next() {
  if (started_) ++k_;
  started_ = true;
  for (; k_ < args_.size(); ++k_) {
    const std::string& a = args_[k_];
    if (!onlyOperands_ && a == "--") {
      onlyOperands_ = true;
      continue;
    }
    operand_ = onlyOperands_ || a.empty() || (a == "-" && dashIsOperand_) || a[0] != '-';
    return true;
  }
  return false;
}

std::string_view OptionScanner::name() const {
  const std::string_view a = word();
  // "-oFILE": the short option and its value in one word.
  if (a.size() > 2 && a[0] == '-' && a[1] != '-') return a.substr(0, 2);
  if (const std::size_t eq = a.find('='); a.substr(0, 2) == "--" && eq != std::string_view::npos)
    return a.substr(0, eq);
  return a;
}

bool OptionScanner::isOption(std::string_view option) const {
  return !operand_ && name() == option;
}

std::string OptionScanner::value() {
  const std::string_view n = name();
  const std::string& a = word();
  // "--format=csv" has an 8-character name and skips 9, giving "csv"; "-ovalue" skips 2.
  if (n.size() < a.size()) return a.substr(n.size() + (n.substr(0, 2) == "--" ? 1 : 0));
  if (k_ + 1 >= args_.size()) throw UsageError(platform::shownText(n) + " needs a value");
  return args_[++k_];
}

void OptionScanner::unknown() const {
  throw UsageError("unknown option " + platform::shownText(word()));
}

}  // namespace vel::tool

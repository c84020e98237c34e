// MERIVSCH run against scripted keys (support/script.hpp), and the scripts of
// its keyboard entry.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "schedule/merivsch.hpp"
#include "support/console_fixture.hpp"
#include "support/screen_golden.hpp"
#include "support/script.hpp"

namespace vel::testing {

// The prompts that most MERIVSCH scripts wait for.
inline constexpr const char* kSourcePrompt = "ENTER YOUR SELECTION (A or B):";
inline constexpr const char* kDestinationPrompt = "ENTER YOUR SELECTION (S or P):";
inline constexpr const char* kPause = ">>----> PUSH ANY KEY TO CONTINUE <----<<";
inline constexpr const char* kSavePrompt = "ON A DISK FOR FUTURE USE ? (Y/N)";

// A loan typed at the keyboard, answer by answer ("" is RETURN alone).
struct TypedLoan {
  std::array<std::string, 5> borrower{"JOHN Q. BORROWER", "12 ELM STREET", "SPRINGFIELD", "IL",
                                      "62704"};
  std::array<std::string, 5> lender{"FIRST LENDING BANK", "1 BANK PLAZA", "CHICAGO", "IL", "60601"};
  std::string frequency = "M";
  std::string type = "L";
  std::string gross = "10000";
  std::string rate = "12";
  std::string termOrPayment = "1";  // the term (L, D) or the specified payment (S)
  std::string downpayment;
  std::array<std::string, 3> loanDate{"1", "15", "1985"};
  std::array<std::string, 3> firstDue{"2", "15", "1985"};
  std::string balloonYears;  // empty: N at the balloon question
};

inline std::vector<Step> namesAndAddresses(const TypedLoan& loan) {
  static const char* const kLabels[] = {
      "ENTER BORROWER'S NAME..",       "ENTER BORROWER'S ADDRESS-STREET",
      "ENTER BORROWER'S ADDRESS-CITY", "ENTER BORROWER'S ADDRESS-STATE",
      "ENTER BORROWER'S ZIP",          "ENTER LENDER'S NAME..",
      "ENTER LENDER'S ADDRESS-STREET", "ENTER LENDER'S ADDRESS-CITY",
      "ENTER LENDER'S ADDRESS-STATE",  "ENTER LENDER'S ZIP"};
  std::vector<Step> steps;
  for (int i = 0; i < 10; ++i)
    steps.push_back({kLabels[i], (i < 5 ? loan.borrower[i] : loan.lender[i - 5]) + "<ret>"});
  return steps;
}

inline std::vector<Step> loanParameters(const TypedLoan& loan) {
  std::vector<Step> steps{{"ENTER YOUR SELECTION (M,Q,S or A):", loan.frequency + "<ret>"},
                          {"ENTER YOUR SELECTION (L,S or D):", loan.type + "<ret>"},
                          {"ENTER TOTAL LOAN AMOUNT", loan.gross + "<ret>"},
                          {"ENTER ANNUAL INTEREST RATE", loan.rate + "<ret>"},
                          {loan.type == "S" || loan.type == "s" ? "ENTER SPECIFIED PAYMENT AMOUNT"
                                                                : "ENTER LOAN AMORTIZATION TERM",
                           loan.termOrPayment + "<ret>"},
                          {"IF THERE IS NO DOWNPAYMENT", loan.downpayment + "<ret>"}};
  return steps;
}

inline std::vector<Step> dates(const std::array<std::string, 3>& made,
                               const std::array<std::string, 3>& due) {
  return {{"MONTH:              --> (Example: JANUARY", made[0] + "<ret>"},
          {"DAY:", made[1] + "<ret>"},
          {"YEAR:", made[2] + "<ret>"},
          {"MONTH:              --> (Example: FEBRUARY", due[0] + "<ret>"},
          {"DAY:", due[1] + "<ret>"},
          {"YEAR:", due[2] + "<ret>"}};
}

inline std::vector<Step> balloon(const TypedLoan& loan) {
  if (loan.balloonYears.empty()) return {{"WITH A BALLOON PAYMENT? (Y/N):", "n<ret>"}};
  return {{"WITH A BALLOON PAYMENT? (Y/N):", "y<ret>"},
          {"IS DUE (Example 4, 5.5 or 7.75):", loan.balloonYears + "<ret>"}};
}

// The source menu's A and the whole keyboard entry of `loan`.
inline std::vector<Step> keyboardEntry(const TypedLoan& loan) {
  std::vector<Step> steps{{"ENTER YOUR SELECTION (A or B):", "a<ret>"}};
  for (auto part : {namesAndAddresses(loan), loanParameters(loan),
                    dates(loan.loanDate, loan.firstDue), balloon(loan)})
    steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

class MerivschTest : public ConsoleTest {
 protected:
  // The screen at each step, in the order of the script.
  const std::vector<platform::Screen>& shots = player_.shots;
  // The first step whose text was not shown, with the screen there.
  const std::string& missing = player_.missing;

  void script(std::vector<Step> steps) { player_.play(m.terminal, std::move(steps)); }

  // Runs the program; the script must have been followed to its end.
  RunResult start() {
    return start([this] { return schedule::run(con); });
  }
  // Runs `program` (returning the exit code) on the script instead.
  RunResult start(const std::function<int()>& program) {
    RunResult r;
    try {
      r.exitCode = program();
    } catch (const platform::FakeLauncher::HandedOff& h) {
      r.handedOffTo = h.program;
    }
    player_.expectFinished();
    return r;
  }

  // The screen at the step that showed `text` (the last such step).
  const platform::Screen& shotOf(const std::string& text) const {
    if (const platform::Screen* s = player_.shotOf(text)) return *s;
    ADD_FAILURE() << "no step shows " << text;
    return con.screen();
  }

 private:
  ScriptPlayer player_;
};

}  // namespace vel::testing

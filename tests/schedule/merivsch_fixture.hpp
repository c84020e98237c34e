// MERIVSCH run against scripted keys. A script is a list of steps, each the
// text the program must show when it waits for the keyboard (on the cursor's
// row during a line input, anywhere on the screen during a key wait) and the
// keys typed then; the screen of every step is kept.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "schedule/merivsch.hpp"
#include "support/console_fixture.hpp"
#include "support/screen_golden.hpp"

namespace vel::testing {

// The prompts that most MERIVSCH scripts wait for.
inline constexpr const char* kSourcePrompt = "ENTER YOUR SELECTION (A or B):";
inline constexpr const char* kDestinationPrompt = "ENTER YOUR SELECTION (S or P):";
inline constexpr const char* kPause = ">>----> PUSH ANY KEY TO CONTINUE <----<<";
inline constexpr const char* kSavePrompt = "ON A DISK FOR FUTURE USE ? (Y/N)";

struct Step {
  std::string shows;
  std::string keys;
};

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

inline std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class MerivschTest : public ConsoleTest {
 protected:
  // The screen at each step, in the order of the script.
  std::vector<platform::Screen> shots;
  // The first step whose text was not shown, with the screen there.
  std::string missing;

  void script(std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    shots.clear();
    missing.clear();
    m.terminal.onEmpty = [this](platform::FakeTerminal& t) {
      if (next_ >= steps_.size() || !missing.empty()) return;
      const Step& step = steps_[next_];
      if (!shows(t.shown, step.shows)) {
        missing = "step " + std::to_string(next_) + " \"" + step.shows + "\" not shown on\n" +
                  t.shown.text();
        return;
      }
      shots.push_back(t.shown);
      ++next_;
      t.type(step.keys);
    };
  }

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
    EXPECT_EQ(missing, "");
    EXPECT_EQ(next_, steps_.size()) << "steps taken of the script";
    return r;
  }

  // The screen at the step that showed `text` (the last such step).
  const platform::Screen& shotOf(const std::string& text) const {
    for (std::size_t i = shots.size(); i-- > 0;)
      if (steps_[i].shows == text) return shots[i];
    ADD_FAILURE() << "no step shows " << text;
    return con.screen();
  }

 private:
  static bool shows(const platform::Screen& s, const std::string& text) {
    if (s.cursorVisible) return s.rowText(s.cursorRow).find(text) != std::string::npos;
    return s.text().find(text) != std::string::npos;
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

}  // namespace vel::testing

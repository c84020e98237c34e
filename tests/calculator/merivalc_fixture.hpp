// MERIVALC run against scripted keys, with the screen captured at every key wait.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/merivalc.hpp"
#include "support/console_fixture.hpp"
#include "support/entry_rows.hpp"
#include "support/screen_golden.hpp"

namespace vel::testing {

// MERIVALC's questions as the text just before the cursor while it waits for
// their answer; tests find the screens they look at by them.
namespace prompt {
inline constexpr std::string_view kMainMenu = "ENTER YOUR SELECTION (A,B,C,D or X): ";
inline constexpr std::string_view kComputationMenu = "ENTER YOUR SELECTION (A or B): ";
inline constexpr std::string_view kFrequency = "ENTER YOUR SELECTION (M,Q,S or A): ";
inline constexpr std::string_view kPaymentType = "ENTER YOUR SELECTION (L,S or D): ";
inline constexpr std::string_view kGrossAmount =
    "ENTER TOTAL LOAN AMOUNT (Example: 3000 or 25000.00): $ ";
inline constexpr std::string_view kRate =
    "ENTER ANNUAL INTEREST RATE (Example: 12, 12.5 or 13.75): ";
inline constexpr std::string_view kTerm =
    "ENTER LOAN AMORTIZATION TERM IN YEARS (Example: 5, 7.5 or 12.75): ";
inline constexpr std::string_view kPayment =
    "ENTER SPECIFIED PAYMENT AMOUNT (Example: 500 or 350.00): $ ";
inline constexpr std::string_view kDownpayment = "IF THERE IS NO DOWNPAYMENT JUST HIT RETURN: $ ";
inline constexpr std::string_view kNewPayment = "ENTER NEW PAYMENT AMOUNT HERE $ ";
// The option prompt of the parameter screen and of the interest cost screen.
inline constexpr std::string_view kOption = "ENTER YOUR SELECTION: ";
inline constexpr std::string_view kNewGross = "ENTER NEW GROSS LOAN AMOUNT: $ ";
inline constexpr std::string_view kNewDownpayment = "ENTER NEW DOWNPAYMENT AMOUNT: $ ";
inline constexpr std::string_view kNewRate = "ENTER NEW INTEREST RATE: ";
inline constexpr std::string_view kNewYears = "ENTER NEW LOAN TERM IN YEARS: ";
inline constexpr std::string_view kNewMonths = "ENTER NEW LOAN TERM IN MONTHS: ";
inline constexpr std::string_view kNewSpecified = "ENTER NEW SPECIFIED PAYMENT AMOUNT: $ ";
inline constexpr std::string_view kContinue = ">>----> PUSH ANY KEY TO CONTINUE <----<<";
inline constexpr std::string_view kInterestAmount = "ENTER LOAN AMOUNT: $ ";
inline constexpr std::string_view kInterestRate = "ENTER INTEREST RATE: ";
inline constexpr std::string_view kDirectoryDrive =
    "ON WHICH DISK DRIVE DO YOU WANT THE DIRECTORY DISPLAYED (A,B,C, or D): ";
inline constexpr std::string_view kDeleteDrive =
    "ON WHICH DISK DRIVE IS THE FILE YOU WANT TO DELETE LOCATED? (A,B,C, or D): ";
inline constexpr std::string_view kFileListed =
    "IS THE FILE YOU WANT DELETED ON THE DIRECTORY OF THIS DISK DRIVE? (Y/N): ";
inline constexpr std::string_view kFileName = "ENTER FILE NAME: ";
}  // namespace prompt

class MerivalcTest : public ConsoleTest {
 protected:
  // Screens shown each time the program waited for the keyboard.
  std::vector<platform::Screen> waits;
  // Queues one script per wait: the first when the program first waits, and so on.
  void answer(std::vector<std::string> scripts) {
    scripts_ = std::move(scripts);
    next_ = 0;
    waitedPastScript_ = false;
    m.terminal.onEmpty = [this](platform::FakeTerminal& t) {
      waits.push_back(t.shown);
      if (next_ < scripts_.size())
        t.type(scripts_[next_++]);
      else
        waitedPastScript_ = true;
    };
  }
  RunResult start() {
    RunResult r;
    try {
      r.exitCode = calculator::run(con);
    } catch (const platform::FakeLauncher::HandedOff& h) {
      r.handedOffTo = h.program;
    }
    return r;
  }
  // Whether the program took every script and then ended without waiting for
  // more: no question was asked more or less often than the scripts expect.
  bool usedTheWholeScript() const { return next_ == scripts_.size() && !waitedPastScript_; }

  // The screens shown while the program waited for a key with `prompt` just
  // before the cursor, i.e. while it asked that question, in order.
  std::vector<const platform::Screen*> waitsAt(std::string_view prompt) const {
    std::vector<const platform::Screen*> found;
    for (const platform::Screen& s : waits)
      if (asking(s, prompt)) found.push_back(&s);
    return found;
  }
  // The screen shown the `n`-th time (from 0) the program asked `prompt`.
  const platform::Screen& at(std::string_view prompt, std::size_t n = 0) const {
    const auto found = waitsAt(prompt);
    if (n < found.size()) return *found[n];
    ADD_FAILURE() << "the program waited " << found.size() << " times at \"" << prompt << "\", not "
                  << n + 1;
    static const platform::Screen none{};
    return none;
  }
  std::size_t timesAt(std::string_view prompt) const { return waitsAt(prompt).size(); }

 private:
  static bool asking(const platform::Screen& s, std::string_view prompt) {
    const std::string before =
        s.rowText(s.cursorRow).substr(0, static_cast<std::size_t>(s.cursorColumn));
    return std::string_view(before).ends_with(prompt);
  }

  std::vector<std::string> scripts_;
  std::size_t next_ = 0;
  bool waitedPastScript_ = false;
};

// A loan entered, its parameter sheet printed (option 14), back to the main
// menu and out: `printer` gets the sheet.
inline const std::vector<std::string> kPrintTheSheet = {"a<ret>",     "a<ret>",  "m<ret>", "l<ret>",
                                                        "10000<ret>", "12<ret>", "5<ret>", "<ret>",
                                                        "14<ret>",    "15<ret>", "x<ret>"};

struct SheetRun {
  int exitCode = -1;
  std::vector<std::string> messages;  // row 12 at the start of each recovery pause
  platform::Screen afterPrinting;     // the screen when option 15 was asked for
};

// Runs MERIVALC on `printer`; `onPause` is called at the start of each recovery pause.
inline SheetRun runPrintingTheSheet(platform::FakeMachine& m, platform::Printer& printer,
                                    const std::function<void()>& onPause = {}) {
  Console con(platform::Devices{m.terminal, printer, m.clock, m.launcher, m.drives});
  SheetRun run;
  std::size_t next = 0;
  m.terminal.onEmpty = [&](platform::FakeTerminal& t) {
    if (next == 9) run.afterPrinting = t.shown;
    if (next < kPrintTheSheet.size()) t.type(kPrintTheSheet[next++]);
  };
  m.clock.onWait = [&](long steps) {
    // Each recovery pause is 3500 steps, counted in smaller waits.
    if ((m.clock.waitedSteps - steps) % 3500 != 0) return;
    run.messages.push_back(rowText(con.screen(), 12));
    if (onPause) onPause();
  };
  run.exitCode = calculator::run(con);
  return run;
}

// The sheet as a printer that always works gets it.
inline std::string referenceSheet() {
  platform::FakeMachine m;
  runPrintingTheSheet(m, m.printer);
  return m.printer.bytes;
}

}  // namespace vel::testing

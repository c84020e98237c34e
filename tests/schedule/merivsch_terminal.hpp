// MERIVSCH in tmux: the answers that lead from the source menu to a schedule
// (the keyboard entry's script of merivsch_fixture.hpp), to printing it and to
// saving the loan, shared by the real-terminal tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "schedule/merivsch_fixture.hpp"
#include "support/files.hpp"
#include "support/real_terminal.hpp"
#include "support/script.hpp"
#include "support/tmux.hpp"

namespace vel {

using testing::program;

// The monthly loan of the real-terminal tests: payment type `type` and the
// amount, rate, term or payment and downpayment of `figures` (by default
// 10,000.00 at 12 % over one year, level), made JAN 15 1985 and first due
// FEB 15 1985.
inline testing::TypedLoan monthlyLoan(const char* type = "l",
                                      const std::vector<const char*>& figures = {"10000", "12", "1",
                                                                                 ""}) {
  testing::TypedLoan loan;
  loan.frequency = "m";
  loan.type = type;
  loan.gross = figures[0];
  loan.rate = figures[1];
  loan.termOrPayment = figures[2];
  loan.downpayment = figures[3];
  loan.loanDate = {"JAN", "15", "1985"};
  loan.firstDue = {"FEB", "15", "1985"};
  return loan;
}

// From the source menu to the destination screen: A and the keyboard entry of
// monthlyLoan(type, figures).
inline void typeMonthlyLoan(testing::TmuxSession& t, const char* type = "l",
                            const std::vector<const char*>& figures = {"10000", "12", "1", ""}) {
  ASSERT_NO_FATAL_FAILURE(
      testing::playInTmux(t, testing::keyboardEntry(monthlyLoan(type, figures))));
  ASSERT_TRUE(t.waitFor(testing::kDestinationPrompt)) << t.capture();
}

// P at the destination screen, continuous forms, the default offset, the
// copies (RETURN alone: one), and the key that starts printing.
inline void startPrinting(testing::TmuxSession& t, const std::string& copies = "") {
  testing::typeInTmux(t, "p<ret>");
  ASSERT_NO_FATAL_FAILURE(testing::playInTmux(t, {{"ENTER YOUR SELECTION (C or S):", "<ret>"},
                                                  {"ENTER PAGE OFFSET NUMBER:", "<ret>"},
                                                  {"ENTER NUMBER OF COPIES:", copies + "<ret>"},
                                                  {"PUSH ANY KEY TO START PRINTING", "x"}}));
}

// At the save question: Y, then `drive` and `name` typed in.
inline void saveAgain(testing::TmuxSession& t, const std::string& drive, const std::string& name) {
  ASSERT_TRUE(t.waitFor("ON A DISK FOR FUTURE USE ? (Y/N)")) << t.capture();
  ASSERT_TRUE(t.answer("y", "ENTER DISK DRIVE WHERE FILE IS TO BE SAVED (A,B,C,or D):"))
      << t.capture();
  ASSERT_TRUE(t.answer(drive, "ENTER FILE NAME:")) << t.capture();
  t.sendLiteral(name);
  t.sendKeys("Enter");
}

// From the destination screen: the schedule on the screen, F3 at its first
// pause, Y to the save question, then `drive` and `name` typed in.
inline void saveFromTheScreenSchedule(testing::TmuxSession& t, const std::string& drive,
                                      const std::string& name) {
  t.sendKeys("s Enter");
  ASSERT_TRUE(t.waitFor(">>----> PUSH ANY KEY TO CONTINUE <----<<")) << t.capture();
  t.sendKeys("F3");
  ASSERT_NO_FATAL_FAILURE(saveAgain(t, drive, name));
}

}  // namespace vel

// MERIVSCH in tmux: the answers that lead from the source menu to a schedule,
// to printing it and to saving the loan, shared by the real-terminal tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/tmux.hpp"

namespace vel {

inline std::string program(const char* name) { return testing::TmuxSession::programDir() + name; }

// From the source menu to the destination screen: A, and a monthly loan of
// payment type `type` with the amount, rate, term or payment and downpayment
// of `figures` typed in (by default 10,000.00 at 12 % over one year, level).
inline void typeMonthlyLoan(testing::TmuxSession& t, const char* type = "l",
                            const std::vector<const char*>& figures = {"10000", "12", "1", ""}) {
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (A or B):")) << t.capture();
  t.sendKeys("a Enter");
  ASSERT_TRUE(t.waitFor("DATA INPUT SECTION")) << t.capture();
  for (const char* answer : {"JOHN Q. BORROWER", "12 ELM STREET", "SPRINGFIELD", "IL", "62704",
                             "FIRST LENDING BANK", "1 BANK PLAZA", "CHICAGO", "IL", "60601"}) {
    t.sendLiteral(answer);
    t.sendKeys("Enter");
  }
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (M,Q,S or A):")) << t.capture();
  t.sendKeys("m Enter");
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (L,S or D):")) << t.capture();
  t.sendLiteral(type);
  t.sendKeys("Enter");
  ASSERT_TRUE(t.waitFor("ENTER TOTAL LOAN AMOUNT")) << t.capture();
  for (const char* answer : figures) {
    t.sendLiteral(answer);
    t.sendKeys("Enter");
  }
  ASSERT_TRUE(t.waitFor("ENTER DATE WHEN LOAN WAS MADE:")) << t.capture();
  for (const char* answer : {"JAN", "15", "1985", "FEB", "15", "1985"}) {
    t.sendLiteral(answer);
    t.sendKeys("Enter");
  }
  ASSERT_TRUE(t.waitFor("WITH A BALLOON PAYMENT? (Y/N):")) << t.capture();
  t.sendKeys("n Enter");
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (S or P):")) << t.capture();
}

// P at the destination screen, continuous forms, the default offset, the
// copies (RETURN alone: one), and the key that starts printing.
inline void startPrinting(testing::TmuxSession& t, const std::string& copies = "") {
  t.sendKeys("p Enter");
  ASSERT_TRUE(t.waitFor("ENTER YOUR SELECTION (C or S):")) << t.capture();
  t.sendKeys("Enter");
  ASSERT_TRUE(t.waitFor("ENTER PAGE OFFSET NUMBER:")) << t.capture();
  t.sendKeys("Enter");
  ASSERT_TRUE(t.waitFor("ENTER NUMBER OF COPIES:")) << t.capture();
  if (!copies.empty()) t.sendLiteral(copies);
  t.sendKeys("Enter");
  ASSERT_TRUE(t.waitFor("PUSH ANY KEY TO START PRINTING")) << t.capture();
  t.sendKeys("x");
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

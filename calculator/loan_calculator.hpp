// MERIVALC's loan calculator (entry dialogue, parameter screen and sheet) and
// interest cost calculator. Run errors go to the program's error recovery.
#pragma once

#include "calculator/merivalc.hpp"

namespace vel::calculator {

// Computation-menu choice A: the entry dialogue, the calculation and the
// parameter screen; returns at option 15 (the main loop redraws the main menu).
void runLoanCalculator(Merivalc& p);
// Computation-menu choice B: the interest cost calculator; returns at option 4.
void runInterestCostCalculator(Merivalc& p);

// --- Entry dialogue ---------------------------------------------------------

// The frequency menu; stores the upper-case code (the screen is cleared after).
void chooseFrequency(Merivalc& p);
// The payment type menu for the chosen frequency; sets frequencyName and the type.
void choosePaymentType(Merivalc& p);
// Gross amount, rate, term or specified payment, and downpayment, each re-asked
// with a beep until acceptable.
void enterAmountsAndTerms(Merivalc& p);
// The screen for a specified payment that does not cover the first period's
// interest: shows the figures, reads a new payment and draws the parameter frame.
void enterPaymentAboveInterest(Merivalc& p);
// computeLoan, with the re-entry screen for as long as the payment is too small.
// Errors 6 and 11 go to the error recovery (general message, main menu).
void recomputeLoan(Merivalc& p);

// --- Parameter screen ---------------------------------------------------------

// A row of code 205 drawn from columns 40 and 41 outward to both edges.
void doubleLineFromMiddle(Console& con, int row);
// The title revealed from the middle outward, the frame and the dividers.
void drawParameterFrame(Console& con);
// Labels, values, explanatory note and option menu; returns the option typed
// (1 to 15, a fraction kept).
Single showParameterScreen(Merivalc& p);
// The parameter screen loop over the 15 options until option 15.
void parameterScreenLoop(Merivalc& p);
// The parameter sheet on LPT1 at printer width 135; errors 24, 25, 27 go to the recovery.
void printParameterSheet(Merivalc& p);

// --- Interest cost calculator ---------------------------------------------------

// Read the amount (double) and the rate (single) at row 12, re-asked until acceptable.
void enterInterestLoanAmount(Merivalc& p);
void enterInterestCostRate(Merivalc& p);
// Computes and shows the six interest figures and the options; returns the option (1 to 4).
Single showInterestCosts(Merivalc& p);
// The interest cost sheet on LPT1 at printer width 135.
void printInterestCosts(Merivalc& p);

}  // namespace vel::calculator

#include "schedule/loan_file_dialogue.hpp"

namespace vel::merivsch {

// Loan files are not read or written by this program yet: choice B leads
// back to the data-source menu, and Y at the save question is refused.
bool retrieveLoanFile(Merivsch&) { return false; }

bool saveLoanFile(Merivsch&) { return false; }

}  // namespace vel::merivsch

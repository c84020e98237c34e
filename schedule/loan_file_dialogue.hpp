// The two loan file dialogues of the flow: retrieving a saved loan (data-source
// choice B) and saving the current one (Y at the save question).
#pragma once

#include "schedule/merivsch.hpp"

namespace vel::merivsch {

// The retrieve dialogue: drive, directory listing (listingRecovery in force
// while it lists, no recovery from then until the data is prepared), file
// name, the record read into p.loan with its derived quantities and trimmed
// texts. Returns true when a loan was retrieved; false sends the user back
// to the data-source menu.
bool retrieveLoanFile(Merivsch& p);

// The save dialogue: drive, directory listing (generalRecovery in force),
// file name (no recovery until the file is closed), the record written.
// Returns true when the dialogue ran (the closing menu follows); false
// refuses the answer Y like any other and asks the save question again.
bool saveLoanFile(Merivsch& p);

}  // namespace vel::merivsch

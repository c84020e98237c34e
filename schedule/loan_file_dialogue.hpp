// The two loan file dialogues of the flow: retrieving a saved loan (data-source
// choice B) and saving the current one (Y at the save question), with the
// framed directory listing both show.
#pragma once

#include <string>

#include "schedule/merivsch.hpp"

namespace vel::schedule {

// The retrieve dialogue: drive (kept as typed), directory listing
// (listingRecovery in force while it lists, no recovery from then until the
// data is prepared), file name, the record read into p.record with its derived
// quantities and trimmed texts. A name the drive does not hold, or a file that
// is not a loan file, is told and the file name is asked again below the
// listing drawn anew; nothing is created on the drive. Any other error of the
// file ends the program with its message.
void retrieveLoanFile(Merivsch& p);

// The save dialogue: drive, directory listing (generalRecovery in force), file
// name, the record written as a replacement of any file of that name (record 1
// replaced, the bytes after it kept), generalRecovery again. True when the
// loan was saved. False when opening, writing or closing the file failed: the
// drive keeps what it held, the failure has been shown with its error number
// and message, and the save question comes again so the loan is not lost.
bool saveLoanFile(Merivsch& p);

// The framed listing of the files of `drive` (a letter in either case, shown
// as given) from the cursor's line: an empty line, a double line, the heading,
// the names, a double line (on row 23 when the cursor is on row 24) and an
// empty line. Errors of the listing (53 no files, 71 no disk) go to the
// recovery in force.
void listDrive(Merivsch& p, const std::string& drive);

// Code 205 on `row` from column 40 outward to columns 1 and 79, each character
// printed as a line of its own: the cursor ends at the start of the next row.
void drawDoubleLine(Console& con, int row);

}  // namespace vel::schedule

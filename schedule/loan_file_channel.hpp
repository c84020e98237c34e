// The saved loan file through a record-file channel of the console: the
// record's fields of the record buffer, record 1.
#pragma once

#include "console/console.hpp"
#include "loan/loan_file.hpp"

namespace vel::schedule {

// Writes the record as record 1 of `channel` (opened with record length 457)
// through the fields of its record buffer: the bytes of encodeLoanRecord.
// Statements: errors of the record file, and 6 as encodeLoanRecord.
void putLoanRecord(Console& con, int channel, const LoanRecord& record);

// Reads record 1 of `channel` and decodes it (decodeLoanRecord). Errors of
// the record file.
LoanFileContents getLoanRecord(Console& con, int channel);

}  // namespace vel::schedule

/*
 * Moves a loan between its encoded bytes and record 1 of an open record-file channel. Both
 * directions lay the same field widths over the record buffer, so the pieces written are the
 * pieces read back, in the same order.
 */
#include "schedule/loan_file_channel.hpp"

#include <vector>

#include "console/record_files.hpp"

namespace vel::schedule {

namespace {

std::vector<RecordField> loanFields(Console& con, int channel) {
  return defineFields(con, channel, {kLoanFieldWidths.begin(), kLoanFieldWidths.end()});
}

}  // namespace

void putLoanRecord(Console& con, int channel, const LoanRecord& record) {
  std::string bytes;
  con.statement([&] { bytes = encodeLoanRecord(record); });
  // A handler that went on after a record it could not encode: nothing to write.
  if (bytes.size() != static_cast<std::size_t>(kLoanRecordLength)) return;
  const std::vector<RecordField> fields = loanFields(con, channel);
  for (const RecordField& f : fields)
    setField(con, f,
             std::string_view(bytes).substr(static_cast<std::size_t>(f.offset),
                                            static_cast<std::size_t>(f.width)));
  putRecord(con, channel, 1);
}

LoanFileContents getLoanRecord(Console& con, int channel) {
  const std::vector<RecordField> fields = loanFields(con, channel);
  getRecord(con, channel, 1);
  std::string bytes;
  // Joining the fields in layout order rebuilds the byte string that decodeLoanRecord takes; the
  // record must be fetched into the buffer first.
  for (const RecordField& f : fields) bytes += fieldText(con, f);
  return decodeLoanRecord(bytes);
}

}  // namespace vel::schedule

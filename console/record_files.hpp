// Random-access record files on numbered file channels: a file opened with a
// fixed record length, a record buffer of that length cut into named fields,
// and records read and written by number. The drives are reached only through
// the drive seam (platform/drives.hpp), in blocks of 128 bytes that start at a
// multiple of 128 (the last block of a file ends at the end of the file).
// Every operation below that takes a Console is a statement; its failures are
// numbered run errors.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "platform/drives.hpp"

namespace vel {

inline constexpr int kMaxFileChannels = 15;     // channels 1-15
inline constexpr int kMaxRecordLength = 32767;  // bytes
inline constexpr long kMaxRecordNumber =
    16777215;                                   // the largest whole number a single holds exactly
inline constexpr std::size_t kDiskBlock = 128;  // bytes per block read or written

// How openRandomFile treats the file it opens.
enum class RandomOpen : std::uint8_t {
  // Records are read and written in the file itself (created when missing).
  InPlace,
  // The same for a file that exists: error 53 when there is none, and
  // nothing is created (for reading a file the user names).
  Existing,
  // Records are written to a new file beside the old one, which starts as a
  // copy of the old file's bytes; closeFile puts it in the old file's place in
  // one step. Any failure (which also closes the channel), or a program that
  // ends or hands off before closeFile, leaves the old file as it was and no
  // new file behind.
  Replacement,
};

// A field variable: a stretch of a channel's record buffer (defineFields).
struct RecordField {
  int channel = 0;
  std::uint64_t opening = 0;  // which opening of the channel it belongs to
  int offset = 0;
  int width = 0;
};

// The file channels of one program run. The Console holds one; the program
// end and the hand-off close them all.
class FileChannels {
 public:
  explicit FileChannels(platform::Drives& drives);
  ~FileChannels();
  FileChannels(const FileChannels&) = delete;
  FileChannels& operator=(const FileChannels&) = delete;

  // See openRandomFile and the operations below; these raise the same errors.
  void open(std::string_view mode, int channel, std::string_view name, int recordLength,
            RandomOpen how);
  std::vector<RecordField> defineFields(int channel, const std::vector<int>& widths);
  void setField(const RecordField& field, std::string_view text);
  std::string fieldText(const RecordField& field) const;
  void putRecord(int channel, std::optional<long> record);
  void getRecord(int channel, std::optional<long> record);
  void close(int channel);
  // Closes every channel; a replacement not yet closed is dropped. Never raises.
  void closeAll();

  bool isOpen(int channel) const;
  // Whether the file `name` ("NAME.EXT") of `drive` is open on a channel.
  bool isOpen(char drive, std::string_view name) const;

 private:
  struct Channel;
  Channel& channel(int number);  // error 52 unless open
  const Channel& channel(int number) const;
  const Channel& fieldChannel(const RecordField& field) const;
  // The record bytes at `offset`, written in whole blocks (the old bytes of a
  // block the record only partly covers read first), and read back.
  platform::DriveStatus writeBlocks(Channel& c, std::uint64_t offset, std::string_view bytes);
  platform::DriveStatus readBlocks(Channel& c, std::uint64_t offset, std::string& out);
  // Raises the error of a failed drive operation on an open channel; a full
  // disk closes the channel, and so does any failure of a replacement.
  [[noreturn]] void fail(int number, platform::DriveStatus status);

  platform::Drives& drives_;
  std::array<std::unique_ptr<Channel>, kMaxFileChannels + 1> channels_;  // index 1-15
  std::uint64_t openings_ = 0;
};

// Opens the file `name` (a DOS name, optionally with a drive "B:") for random
// access with records of `recordLength` bytes on `channel`, creating it when
// it does not exist (see RandomOpen); the record buffer starts as zero bytes.
// Errors: 52 (bad channel or name), 54 (mode other than "R"), 5 (record
// length outside 1-32767), 55 (channel or file already open), 68 (drive
// outside A-D), 67 (no file can be created), 53 (no such file, Existing
// only), 70, 71, 72, 61.
void openRandomFile(Console& con, std::string_view mode, int channel, std::string_view name,
                    int recordLength, RandomOpen how = RandomOpen::InPlace,
                    Where w = Where::current());

// Cuts the record buffer of `channel` into fields of these widths, laid one
// after the other from its first byte. Errors 52 (channel not open), 5 (a
// negative width), 50 (wider than the record).
std::vector<RecordField> defineFields(Console& con, int channel, const std::vector<int>& widths,
                                      Where w = Where::current());

// Copies `text` into the field, left-justified: cut to the field's width or
// followed by blanks up to it. Error 52 when its channel has been closed.
void setField(Console& con, const RecordField& field, std::string_view text,
              Where w = Where::current());

// What the field holds now (the bytes of its stretch of the buffer); error 52
// when its channel has been closed. Reading a variable: no statement.
std::string fieldText(Console& con, const RecordField& field);

// Writes the buffer as record `record`, or without a number as the record
// after the last one read or written (record 1 first). Errors: 52, 63 (record
// 0 or beyond 16777215), 5 (negative), 61 (disk full; the channel is then
// closed), 70, 71, 72, 57 (a write the host refused).
void putRecord(Console& con, int channel, std::optional<long> record = std::nullopt,
               Where w = Where::current());

// Reads record `record` (or the next one) into the buffer; bytes beyond the
// end of the file read as zero bytes. Errors 52, 63, 5, 71, 72.
void getRecord(Console& con, int channel, std::optional<long> record = std::nullopt,
               Where w = Where::current());

// Writes what is pending and closes the channel (a replacement takes the old
// file's place now); closing a channel that is not open does nothing. The
// channel is closed even when this fails: 61, 70, 71, 72, 57.
void closeFile(Console& con, int channel, Where w = Where::current());

}  // namespace vel

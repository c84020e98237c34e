/*
 * Keeps numbered channels, each holding one open file and one record buffer, and moves whole
 * records between the two. A channel is opened, its buffer is cut into fields, and the fields are
 * filled before putRecord or read after getRecord. Both turn a record number into a byte offset
 * and go to the drive through writeBlocks or readBlocks. The file size and the last record number
 * kept in the channel steer the next transfer. The free functions at the end run the same
 * operations through a Console.
 */
#include "console/record_files.hpp"

#include <algorithm>

#include "console/files.hpp"

namespace vel {

using platform::DriveStatus;

namespace {

// Bytes copied per read and write when a replacement takes over the old file.
constexpr std::size_t kCopyChunk = 512 * kDiskBlock;

// blockStart rounds down and blockEnd up to a multiple of 128: 300 gives 256 and 384, while 256
// gives 256 for both.
std::uint64_t blockStart(std::uint64_t offset) { return offset / kDiskBlock * kDiskBlock; }
std::uint64_t blockEnd(std::uint64_t offset) { return blockStart(offset + kDiskBlock - 1); }

void check(DriveStatus status) {
  if (status != DriveStatus::Ok) raise(driveError(status));
}

}  // namespace

struct FileChannels::Channel {
  // Copied into the fields cut from this buffer. Numbers start at 1, so a default RecordField,
  // with opening 0, matches no channel.
  std::uint64_t opening = 0;
  char drive = 'A';
  std::string name;
  int length = 0;
  std::string buffer;
  std::unique_ptr<platform::DriveFile> file;
  std::uint64_t size = 0;  // bytes of the file as written so far
  long current = 0;        // the last record read or written, 0 after opening
  bool replacement = false;
};

FileChannels::FileChannels(platform::Drives& drives) : drives_(drives) {}

FileChannels::~FileChannels() { closeAll(); }

FileChannels::Channel& FileChannels::channel(int number) {
  // The const overload holds the checks. The cast takes off only the const added here, since the
  // array owns non-const Channels.
  return const_cast<Channel&>(static_cast<const FileChannels*>(this)->channel(number));
}

const FileChannels::Channel& FileChannels::channel(int number) const {
  // The range is tested first, so a bad number never indexes the array. Slot 0 stays empty.
  if (number < 1 || number > kMaxFileChannels || !channels_[static_cast<std::size_t>(number)])
    raise(ErrorCode::BadFileNumber);
  return *channels_[static_cast<std::size_t>(number)];
}

const FileChannels::Channel& FileChannels::fieldChannel(const RecordField& field) const {
  const Channel& c = channel(field.channel);
  // A field of an earlier opening of the channel has no buffer any more.
  if (c.opening != field.opening) raise(ErrorCode::BadFileNumber);
  return c;
}

bool FileChannels::isOpen(int number) const {
  return number >= 1 && number <= kMaxFileChannels && channels_[static_cast<std::size_t>(number)];
}

bool FileChannels::isOpen(char drive, std::string_view name) const {
  return std::any_of(channels_.begin(), channels_.end(), [&](const std::unique_ptr<Channel>& c) {
    return c && c->drive == drive && c->name == name;
  });
}

void FileChannels::open(std::string_view mode, int number, std::string_view name, int recordLength,
                        RandomOpen how) {
  // These checks come before any drive is touched, and their order decides which error is raised
  // when several apply.
  if (number < 1 || number > kMaxFileChannels) raise(ErrorCode::BadFileNumber);
  if (mode != "R" && mode != "r") raise(ErrorCode::BadFileMode);
  if (recordLength < 1 || recordLength > kMaxRecordLength) raise(ErrorCode::IllegalFunctionCall);
  const DosFileName file = programFileName(name);
  if (file.drive < 'A' || file.drive > 'D') raise(ErrorCode::DeviceUnavailable);
  if (isOpen(number) || isOpen(file.drive, file.text())) raise(ErrorCode::FileAlreadyOpen);

  // Built outside the array: a raise further down destroys this Channel and leaves the slot empty,
  // so the number can be opened again.
  auto c = std::make_unique<Channel>();
  c->drive = file.drive;
  c->name = file.text();
  c->length = recordLength;
  c->buffer.assign(static_cast<std::size_t>(recordLength), '\0');
  c->replacement = how == RandomOpen::Replacement;
  if (how != RandomOpen::Replacement) {
    const platform::OpenMode mode =
        how == RandomOpen::Existing ? platform::OpenMode::Existing : platform::OpenMode::Create;
    check(drives_.open(c->drive, c->name, mode, c->file));
    check(c->file->size(c->size));
  } else {
    std::unique_ptr<platform::DriveFile> old;
    const DriveStatus found = drives_.open(c->drive, c->name, platform::OpenMode::Existing, old);
    // A missing old file is no error here: `old` stays null and the replacement starts empty.
    // Other failures raise before the new file is opened.
    if (found != DriveStatus::NotFound) check(found);
    check(drives_.open(c->drive, c->name, platform::OpenMode::Replace, c->file));
    // The new file starts as the old one, so that the bytes after the records
    // written are kept.
    std::uint64_t oldSize = 0;
    if (old) check(old->size(oldSize));
    std::string chunk;
    // A chunk is at most 65536 bytes, so 70000 bytes go as 65536 and 4464. The size advances by
    // what was really read, and an empty read ends the copy.
    while (c->size < oldSize) {
      const auto count =
          static_cast<std::size_t>(std::min<std::uint64_t>(kCopyChunk, oldSize - c->size));
      check(old->read(c->size, count, chunk));
      if (chunk.empty()) break;
      check(c->file->write(c->size, chunk));
      c->size += chunk.size();
    }
  }
  c->opening = ++openings_;
  channels_[static_cast<std::size_t>(number)] = std::move(c);
}

std::vector<RecordField> FileChannels::defineFields(int number, const std::vector<int>& widths) {
  const Channel& c = channel(number);
  std::vector<RecordField> fields;
  int offset = 0;
  for (int width : widths) {
    if (width < 0) raise(ErrorCode::IllegalFunctionCall);
    // `offset` never exceeds the record length, so the difference is not negative, and no sum of
    // widths can overflow. With length 128, widths 100 and 28 fit; a further 1 raises.
    if (width > c.length - offset) raise(ErrorCode::FieldOverflow);
    fields.push_back(RecordField{number, c.opening, offset, width});
    offset += width;
  }
  return fields;
}

void FileChannels::setField(const RecordField& field, std::string_view text) {
  fieldChannel(field);  // the field's channel is still the one it was defined on
  Channel& c = channel(field.channel);
  const auto width = static_cast<std::size_t>(field.width);
  // The value is brought to exactly the field's width, so the replace below keeps the buffer at
  // the record length. In width 5, "AB" gets three blanks and "ABCDEFG" becomes "ABCDE".
  std::string value(text.substr(0, width));
  value.resize(width, ' ');
  c.buffer.replace(static_cast<std::size_t>(field.offset), width, value);
}

std::string FileChannels::fieldText(const RecordField& field) const {
  const Channel& c = fieldChannel(field);
  return c.buffer.substr(static_cast<std::size_t>(field.offset),
                         static_cast<std::size_t>(field.width));
}

namespace {

long recordNumber(long current, std::optional<long> record) {
  // After opening, `current` is 0, so the first record without a number is 1. After record
  // 16777215 the next one raises BadRecordNumber.
  const long n = record ? *record : current + 1;
  if (n < 0) raise(ErrorCode::IllegalFunctionCall);
  if (n == 0 || n > kMaxRecordNumber) raise(ErrorCode::BadRecordNumber);
  return n;
}

}  // namespace

void FileChannels::fail(int number, DriveStatus status) {
  // DOS closes a file whose disk is full. A replacement is closed by any
  // failure: it is no longer the complete new file, and the old file stays.
  std::unique_ptr<Channel>& c = channels_[static_cast<std::size_t>(number)];
  // The reset destroys the Channel, so references the caller holds to it are dead. The raise that
  // follows keeps callers from using them.
  if (status == DriveStatus::DiskFull || c->replacement) c.reset();
  raise(driveError(status));
}

DriveStatus FileChannels::writeBlocks(Channel& c, std::uint64_t offset, std::string_view bytes) {
  const std::uint64_t end = offset + bytes.size();
  const std::uint64_t from = blockStart(offset);
  // The write ends at a block boundary or at the end of the file, whichever comes first. A
  // 100-byte record at offset 100 writes bytes 0 to 199 of a 100-byte file, but 0 to 255 of a
  // 1000-byte one.
  const std::uint64_t to = std::min(blockEnd(end), std::max(c.size, end));
  // Zeros stand for bytes between the old end of the file and the record's start within the first
  // block.
  std::string block(static_cast<std::size_t>(to - from), '\0');
  // The old bytes of the blocks the record only partly covers.
  if ((from < offset && from < c.size) || end < to) {
    std::string old;
    // Either condition above means that the file reaches past `from`, so this unsigned difference
    // cannot wrap.
    const DriveStatus s =
        c.file->read(from, static_cast<std::size_t>(std::min(to, c.size) - from), old);
    if (s != DriveStatus::Ok) return s;
    block.replace(0, old.size(), old);
  }
  block.replace(static_cast<std::size_t>(offset - from), bytes.size(), bytes);
  const DriveStatus s = c.file->write(from, block);
  if (s == DriveStatus::Ok) c.size = std::max(c.size, to);
  return s;
}

// `out` arrives sized to the record and keeps that size. With 250 bytes in the file, a 100-byte
// record at offset 200 reads bytes 128 to 249, gets 50 of them and ends in 50 zeros.
DriveStatus FileChannels::readBlocks(Channel& c, std::uint64_t offset, std::string& out) {
  const std::size_t length = out.size();
  std::fill(out.begin(), out.end(), '\0');
  if (offset >= c.size) return DriveStatus::Ok;
  const std::uint64_t from = blockStart(offset);
  const std::uint64_t to = std::min(blockEnd(offset + length), c.size);
  std::string block;
  const DriveStatus s = c.file->read(from, static_cast<std::size_t>(to - from), block);
  if (s != DriveStatus::Ok) return s;
  const auto at = static_cast<std::size_t>(offset - from);
  // The test covers a read that came back too short to reach the record. The count is clipped as
  // the copy is, so `out` neither grows nor shrinks.
  if (block.size() > at) out.replace(0, std::min(length, block.size() - at), block, at, length);
  return DriveStatus::Ok;
}

void FileChannels::putRecord(int number, std::optional<long> record) {
  Channel& c = channel(number);
  const long n = recordNumber(c.current, record);
  // Widened before multiplying, as the largest record number and length give an offset near 550
  // billion. Record 3 of length 100 starts at 200.
  const auto offset = static_cast<std::uint64_t>(n - 1) * static_cast<std::uint64_t>(c.length);
  if (DriveStatus s = writeBlocks(c, offset, c.buffer); s != DriveStatus::Ok) fail(number, s);
  // Moved only after success, so a failed put without a number aims at the same record when
  // repeated.
  c.current = n;
}

void FileChannels::getRecord(int number, std::optional<long> record) {
  Channel& c = channel(number);
  const long n = recordNumber(c.current, record);
  const auto offset = static_cast<std::uint64_t>(n - 1) * static_cast<std::uint64_t>(c.length);
  // Read into a separate string, so a failed read leaves the buffer and its fields unchanged.
  std::string bytes(c.buffer.size(), '\0');
  if (DriveStatus s = readBlocks(c, offset, bytes); s != DriveStatus::Ok) fail(number, s);
  c.buffer = std::move(bytes);
  c.current = n;
}

void FileChannels::close(int number) {
  if (!isOpen(number)) {
    if (number < 1 || number > kMaxFileChannels) raise(ErrorCode::BadFileNumber);
    return;
  }
  std::unique_ptr<Channel> c = std::move(channels_[static_cast<std::size_t>(number)]);
  // The channel is closed whatever the commit gives; a replacement that did
  // not commit is dropped with its file.
  check(c->file->commit());
}

void FileChannels::closeAll() {
  for (std::unique_ptr<Channel>& c : channels_) {
    // The commit's status is dropped because the destructor also comes through here, and an
    // exception leaving it would end the program.
    if (c && !c->replacement) c->file->commit();
    c.reset();
  }
}

void openRandomFile(Console& con, std::string_view mode, int channel, std::string_view name,
                    int recordLength, RandomOpen how, Where w) {
  con.statement([&] { con.fileChannels().open(mode, channel, name, recordLength, how); }, w);
}

std::vector<RecordField> defineFields(Console& con, int channel, const std::vector<int>& widths,
                                      Where w) {
  // Declared outside the lambda so that the fields outlive the statement that fills them.
  std::vector<RecordField> fields;
  con.statement([&] { fields = con.fileChannels().defineFields(channel, widths); }, w);
  return fields;
}

void setField(Console& con, const RecordField& field, std::string_view text, Where w) {
  con.statement([&] { con.fileChannels().setField(field, text); }, w);
}

std::string fieldText(Console& con, const RecordField& field) {
  return con.fileChannels().fieldText(field);
}

void putRecord(Console& con, int channel, std::optional<long> record, Where w) {
  con.statement([&] { con.fileChannels().putRecord(channel, record); }, w);
}

void getRecord(Console& con, int channel, std::optional<long> record, Where w) {
  con.statement([&] { con.fileChannels().getRecord(channel, record); }, w);
}

void closeFile(Console& con, int channel, Where w) {
  con.statement([&] { con.fileChannels().close(channel); }, w);
}

}  // namespace vel

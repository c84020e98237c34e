// Random-access record files: fields, numbered records, reads past the end,
// the errors, the blocks the drives see, replacements, and the channels the
// program end and the hand-off close.
#include "console/record_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/files.hpp"
#include "support/console_fixture.hpp"
#include "support/files.hpp"
#include "support/numbers.hpp"

namespace vel {
namespace {

using platform::DriveStatus;
using Op = platform::FakeDrives::Op;

using testing::errorOf;

// The tests act through con and check the outcome in m.drives, so what a call reports and what
// reached the drive are compared separately.
class RecordFileTest : public testing::ConsoleTest {
 protected:
  // A missing file gives a marker text instead of an empty string, so an expected "" proves that
  // the file exists and is empty.
  std::string content(char drive, const char* name) {
    return m.drives.content(drive, name).value_or("<no file>");
  }
  // The letters repeat every 26 bytes, so data taken from a wrong offset usually shows. Byte 457,
  // the start of record 2 at that record length, is 'p' because 457 % 26 is 15.
  static std::string pattern(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
    return s;
  }
};

TEST_F(RecordFileTest, SetFieldCutsOrPadsToTheFieldWidth) {
  openRandomFile(con, "R", 1, "B:NAMES", 60);
  // The widths add up to 56 of the 60 bytes, so the last four bytes of the record belong to no
  // field.
  std::vector<RecordField> f = defineFields(con, 1, {26, 26, 4});
  ASSERT_EQ(f.size(), 3u);
  // The text has 30 characters and the field 26, so "1234" is cut off and must not spill into the
  // next field.
  setField(con, f[0], "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
  setField(con, f[1], "BOB");
  EXPECT_EQ(fieldText(con, f[0]), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(fieldText(con, f[1]), "BOB" + std::string(23, ' '));
  EXPECT_EQ(fieldText(con, f[2]), std::string(4, '\0')) << "a fresh buffer is zero bytes";
  putRecord(con, 1);
  closeFile(con, 1);
  // The eight zero bytes at the end are the untouched third field and the four bytes outside every
  // field: 26 + 26 + 4 + 4 = 60.
  EXPECT_EQ(content('B', "NAMES"),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
            "BOB" +
                std::string(23, ' ') + std::string(8, '\0'));
}

TEST_F(RecordFileTest, ANewFileReadsAsZeroBytes) {
  openRandomFile(con, "r", 1, "a:fresh", 14);
  std::vector<RecordField> f = defineFields(con, 1, {8, 4, 2});
  // Without this the buffer would still hold its first zero bytes, and the check after getRecord
  // could not tell a read from no read at all.
  setField(con, f[0], "leftover");
  getRecord(con, 1, 1);
  EXPECT_EQ(fieldText(con, f[0]), std::string(8, '\0'));
  EXPECT_EQ(bytesToNumber<Double>(fieldText(con, f[0])), Double());
  EXPECT_EQ(bytesToNumber<Single>(fieldText(con, f[1])), Single());
  EXPECT_EQ(bytesToNumber<std::int16_t>(fieldText(con, f[2])), 0);
  closeFile(con, 1);
  EXPECT_EQ(content('A', "FRESH"), "") << "created, and reading wrote nothing";
}

TEST_F(RecordFileTest, NumbersKeepTheirStoredBytes) {
  // The explicit length is needed because the literal starts with a zero byte, where construction
  // from a plain C string would stop and give an empty string.
  EXPECT_EQ(numberToBytes(Single::fromInteger(1)), std::string("\x00\x00\x00\x81", 4));
  EXPECT_EQ(bytesToNumber<Single>(std::string("\x00\x00\x00\x81", 4)), Single::fromInteger(1));
  for (std::string_view shortText : {"", "\x81", "abc"})
    EXPECT_EQ(errorOf([&] { bytesToNumber<Single>(shortText); }), 5);
  // One byte short of the eight a Double takes; the int16_t case below is likewise one short of
  // two.
  EXPECT_EQ(errorOf([&] { bytesToNumber<Double>("1234567"); }), 5);
  EXPECT_EQ(errorOf([&] { bytesToNumber<std::int16_t>("1"); }), 5);

  openRandomFile(con, "R", 2, "C:NUMBERS", 14);
  std::vector<RecordField> f = defineFields(con, 2, {2, 4, 8});
  // -2 is 0xFFFE and is stored low byte first, which gives the FE FF at the start of the file.
  setField(con, f[0], numberToBytes(std::int16_t{-2}));
  setField(con, f[1], numberToBytes(Single::fromNative(0.1)));
  setField(con, f[2], numberToBytes(Double::fromInteger(10)));
  putRecord(con, 2);
  // The close has to come before the reopening on channel 1, since a file open on one channel
  // cannot be opened on another (error 55).
  closeFile(con, 2);
  EXPECT_EQ(content('C', "NUMBERS"), std::string("\xFE\xFF"
                                                 "\xCD\xCC\x4C\x7D"
                                                 "\x00\x00\x00\x00\x00\x00\x20\x84",
                                                 14));
  openRandomFile(con, "R", 1, "C:NUMBERS", 14);
  // Fields belong to one opening of a channel, so they are defined again here. The values read
  // below then come from the file and not from the buffer that was filled on channel 2.
  f = defineFields(con, 1, {2, 4, 8});
  getRecord(con, 1);
  EXPECT_EQ(bytesToNumber<std::int16_t>(fieldText(con, f[0])), -2);
  EXPECT_EQ(bytesToNumber<Single>(fieldText(con, f[1])), Single::fromNative(0.1));
  EXPECT_EQ(bytesToNumber<Double>(fieldText(con, f[2])), Double::fromInteger(10));
}

TEST_F(RecordFileTest, RecordsFollowOneAnotherOrGoWhereNumbered) {
  openRandomFile(con, "R", 1, "D:LIST", 3);
  RecordField f = defineFields(con, 1, {3})[0];
  for (const char* text : {"one", "two"}) {
    setField(con, f, text);
    putRecord(con, 1);
  }
  // Record 6 starts at byte 15, while the file so far ends at byte 6. The gap, records 3 to 5, is
  // the nine zero bytes expected below, and the file becomes 18 bytes long.
  setField(con, f, "six");
  putRecord(con, 1, 6);
  setField(con, f, "new");
  putRecord(con, 1, 1);
  EXPECT_EQ(content('D', "LIST"), std::string("newtwo") + std::string(9, '\0') + "six");
  // Reads and writes share one position. The last access was the write of record 1, so a read
  // without a number takes record 2, although record 6 is the furthest one written.
  getRecord(con, 1);
  EXPECT_EQ(fieldText(con, f), "two") << "the record after the last one written";
  getRecord(con, 1, 6);
  getRecord(con, 1);
  EXPECT_EQ(fieldText(con, f), std::string(3, '\0')) << "record 7 lies past the end";
  // The failed reach past the end still moved the position on to 7, so this write goes to record
  // 8, bytes 21 to 23, and the file grows to 24 bytes.
  putRecord(con, 1);
  EXPECT_EQ(content('D', "LIST").size(), 24u) << "record 8 written after it";
}

TEST_F(RecordFileTest, ARecordPastTheEndReadsItsMissingBytesAsZero) {
  m.drives.put('B', "SHORT", pattern(500));
  openRandomFile(con, "R", 1, "B:SHORT", 457);
  RecordField all = defineFields(con, 1, {457})[0];
  // Record 2 starts at byte 457 of 500, so 43 bytes come from the file and the other 414 are
  // filled with zeros. Record 40 below starts far past the end and is zeros throughout.
  getRecord(con, 1, 2);
  EXPECT_EQ(fieldText(con, all), pattern(500).substr(457) + std::string(414, '\0'));
  getRecord(con, 1, 40);
  EXPECT_EQ(fieldText(con, all), std::string(457, '\0'));
  closeFile(con, 1);
  EXPECT_EQ(content('B', "SHORT"), pattern(500)) << "reading changes nothing";
}

TEST_F(RecordFileTest, RecordNumbersAndChannelErrors) {
  m.drives.put('A', "OPEN");
  openRandomFile(con, "R", 1, "A:OPEN", 10);
  // Channel 1 stays open through the whole table, because several cases depend on it. The field is
  // kept to be tried again after the channel has been closed and reopened.
  RecordField old = defineFields(con, 1, {10})[0];
  // Each call is stored and run later by the loop, in table order on the same console, so a case
  // must leave no channel or file behind that would change the next. An error of 0 means that the
  // call raises none.
  struct Case {
    const char* what;
    std::function<void()> call;
    int error;
  } cases[] = {
      {"record 0", [&] { putRecord(con, 1, 0); }, 63},
      {"record 0 read", [&] { getRecord(con, 1, 0); }, 63},
      {"negative record", [&] { getRecord(con, 1, -1); }, 5},
      {"negative record write", [&] { putRecord(con, 1, -3); }, 5},
      {"record beyond the largest", [&] { getRecord(con, 1, kMaxRecordNumber + 1); }, 63},
      {"fields on a closed channel", [&] { defineFields(con, 2, {1}); }, 52},
      {"record on a closed channel", [&] { putRecord(con, 3); }, 52},
      {"channel 0", [&] { openRandomFile(con, "R", 0, "A:X", 10); }, 52},
      {"channel 16", [&] { defineFields(con, 16, {1}); }, 52},
      {"a mode that is not random", [&] { openRandomFile(con, "O", 2, "A:X", 10); }, 54},
      {"no mode", [&] { openRandomFile(con, "", 2, "A:X", 10); }, 54},
      {"record length 0", [&] { openRandomFile(con, "R", 2, "A:X", 0); }, 5},
      {"record length too long", [&] { openRandomFile(con, "R", 2, "A:X", 32768); }, 5},
      {"channel already open", [&] { openRandomFile(con, "R", 1, "A:OTHER", 10); }, 55},
      {"file open on another channel", [&] { openRandomFile(con, "R", 2, "a:open", 10); }, 55},
      {"deleting an open file", [&] { deleteFile(con, "A:OPEN"); }, 55},
      {"fields wider than the record",
       [&] {
         // 6 + 5 is 11, one byte more than the record length of 10. The last check of this test
         // fills the record exactly with 4 + 6 and is accepted.
         defineFields(con, 1, {6, 5});
       },
       50},
      {"a negative width", [&] { defineFields(con, 1, {-1}); }, 5},
      {"a path", [&] { openRandomFile(con, "R", 2, "A:../X", 10); }, 52},
      {"a device", [&] { openRandomFile(con, "R", 2, "LPT1:", 10); }, 52},
      {"a drive beyond D", [&] { openRandomFile(con, "R", 2, "E:X", 10); }, 68},
      {"an existing file that is not there",
       [&] { openRandomFile(con, "R", 2, "A:NOFILE", 10, RandomOpen::Existing); }, 53},
      {"closing a channel that is not open", [&] { closeFile(con, 4); }, 0},
      {"closing channel 16", [&] { closeFile(con, 16); }, 52},
  };
  for (const Case& c : cases) EXPECT_EQ(trapped(c.call), c.error) << c.what;
  EXPECT_EQ(m.drives.names('A'), std::vector<std::string>{"OPEN"}) << "nothing else created";

  closeFile(con, 1);
  EXPECT_EQ(trapped([&] { setField(con, old, "x"); }), 52) << "the field's channel is closed";
  // Same channel, file and record length as before, yet the old field stays invalid: it is tied to
  // the opening it was defined on, not to the channel number.
  openRandomFile(con, "R", 1, "A:OPEN", 10);
  EXPECT_EQ(trapped([&] { setField(con, old, "x"); }), 52) << "a field of the earlier opening";
  EXPECT_EQ(trapped([&] { defineFields(con, 1, {4, 6}); }), 0) << "exactly the record length";
}

TEST_F(RecordFileTest, DriveFailuresAreTheirRunErrors) {
  m.drives.put('C', "LOCKED", "old");
  m.drives.setWriteProtected('C', true);
  m.drives.setReady('D', false);
  EXPECT_EQ(trapped([&] { openRandomFile(con, "R", 1, "D:LOAN", 10); }), 71);
  EXPECT_EQ(trapped([&] { openRandomFile(con, "R", 1, "C:NEW", 10); }), 70);
  // Opening an existing file writes nothing, so the protection only shows at putRecord. For C:NEW
  // above, the file would have to be created, so there the opening itself fails.
  openRandomFile(con, "R", 1, "C:LOCKED", 10);
  EXPECT_EQ(trapped([&] { putRecord(con, 1); }), 70) << "a protected disk can be opened and read";
  closeFile(con, 1);
  EXPECT_EQ(content('C', "LOCKED"), "old");

  // closes tells whether the error also shuts the channel. Among these cases only the full disk
  // does; after the others the program can go on using it.
  struct Case {
    Op op;
    DriveStatus status;
    int error;
    bool closes;
  } cases[] = {
      {Op::Write, DriveStatus::DiskFull, 61, true},
      {Op::Write, DriveStatus::WriteProtected, 70, false},
      {Op::Write, DriveStatus::NotReady, 71, false},
      {Op::Write, DriveStatus::IoError, 72, false},
      {Op::Write, DriveStatus::Refused, 57, false},
      {Op::Read, DriveStatus::IoError, 72, false},
  };
  m.drives.put('A', "DATA", pattern(20));
  for (const Case& c : cases) {
    openRandomFile(con, "R", 1, "A:DATA", 10);
    // One failure is set up for the next such operation. It is used up by the first call below,
    // which is why the later putRecord can succeed on a channel that stayed open.
    m.drives.fail(c.op, c.status, 1);
    const int error = trapped([&] {
      if (c.op == Op::Write)
        putRecord(con, 1);
      else
        getRecord(con, 1);
    });
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(con.fileChannels().isOpen(1), !c.closes) << c.error;
    // A second write tells the two outcomes apart from the program's side: 52 when the channel was
    // closed by the error, 0 when it still works.
    EXPECT_EQ(trapped([&] { putRecord(con, 1, 2); }), c.closes ? 52 : 0) << c.error;
    closeFile(con, 1);
  }
  m.drives.fail(Op::Open, DriveStatus::TooManyFiles, 1);
  EXPECT_EQ(trapped([&] { openRandomFile(con, "R", 1, "A:MORE", 10); }), 67);
  // Set before the opening, which does not use it up: the commit belongs to the close, and that is
  // where the error must appear. The opening also shows that the failed one above left channel 1
  // free.
  m.drives.fail(Op::Commit, DriveStatus::IoError, 1);
  openRandomFile(con, "R", 1, "A:DATA", 10);
  EXPECT_EQ(trapped([&] { closeFile(con, 1); }), 72);
  EXPECT_FALSE(con.fileChannels().isOpen(1)) << "closed even when the close fails";
}

TEST_F(RecordFileTest, TheDrivesSeeWholeAlignedBlocks) {
  m.drives.put('B', "BIG", pattern(1000));
  openRandomFile(con, "R", 1, "B:BIG", 457);
  RecordField all = defineFields(con, 1, {457})[0];
  std::string expected = pattern(1000);
  // Record 2 lies inside the 1000 bytes, record 3 (914 to 1370) runs over the end, and record 5
  // starts at 1828, leaving record 4 as a gap that must read as zeros.
  for (long record : {2L, 1L, 3L, 5L}) {
    const std::string text(457, static_cast<char>('A' + record));
    setField(con, all, text);
    putRecord(con, 1, record);
    const auto at = static_cast<std::size_t>(record - 1) * 457;
    // The model grows with zero bytes just as the file should, and only when the record ends past
    // its present size; otherwise resize would cut off later records.
    if (expected.size() < at + 457) expected.resize(at + 457, '\0');
    expected.replace(at, 457, text);
  }
  // Reads the gap, a written record and one past the end. The last, record 9, leaves the zeros
  // checked next.
  for (long record : {4L, 2L, 9L}) getRecord(con, 1, record);
  EXPECT_EQ(fieldText(con, all), std::string(457, '\0'));
  closeFile(con, 1);
  EXPECT_EQ(content('B', "BIG"), expected);

  // With an empty list the loop below would check nothing and still pass.
  ASSERT_FALSE(m.drives.accesses.empty());
  std::uint64_t fileEnd = 1000;
  for (const auto& a : m.drives.accesses) {
    // The end is moved before the checks so that a write that lengthens the file may stop at the
    // new end. Other accesses must cover whole blocks.
    if (a.op == Op::Write) fileEnd = std::max<std::uint64_t>(fileEnd, a.offset + a.count);
    EXPECT_EQ(a.offset % kDiskBlock, 0u) << a.offset;
    EXPECT_TRUE(a.count % kDiskBlock == 0 || a.offset + a.count == fileEnd)
        << a.offset << " " << a.count << " " << fileEnd;
  }
}

TEST_F(RecordFileTest, AReplacementTakesThePlaceOfTheOldFileAtClose) {
  m.drives.put('B', "LOAN", pattern(1000));
  openRandomFile(con, "R", 1, "B:LOAN", 457, RandomOpen::Replacement);
  RecordField all = defineFields(con, 1, {457})[0];
  getRecord(con, 1, 2);
  EXPECT_EQ(fieldText(con, all), pattern(1000).substr(457, 457)) << "it reads as the old file";
  // The field spans the whole record, so the padding overwrites the bytes of record 2 still in the
  // buffer; otherwise they would end up in record 1.
  setField(con, all, "NEW");
  putRecord(con, 1, 1);
  EXPECT_EQ(content('B', "LOAN"), pattern(1000)) << "nothing changes before the close";
  closeFile(con, 1);
  EXPECT_EQ(content('B', "LOAN"), "NEW" + std::string(454, ' ') + pattern(1000).substr(457));

  openRandomFile(con, "R", 1, "B:FIRST", 457, RandomOpen::Replacement);
  EXPECT_EQ(m.drives.content('B', "FIRST"), std::nullopt) << "a new file appears at the close";
  closeFile(con, 1);
  EXPECT_EQ(content('B', "FIRST"), "");
}

TEST_F(RecordFileTest, ProgramEndAndHandOffCloseEveryChannel) {
  m.drives.put('A', "OLD", "old bytes");
  // Channel 1 is a replacement and channel 2 an ordinary opening, both written and neither closed
  // by the program, so the checks below show how the end treats each kind.
  con.run([&](int) {
    openRandomFile(con, "R", 1, "A:OLD", 3, RandomOpen::Replacement);
    openRandomFile(con, "R", 2, "A:KEPT", 3);
    RecordField r = defineFields(con, 1, {3})[0];
    RecordField k = defineFields(con, 2, {3})[0];
    setField(con, r, "NEW");
    putRecord(con, 1);
    setField(con, k, "YES");
    putRecord(con, 2);
    con.endProgram();
  });
  EXPECT_FALSE(con.fileChannels().isOpen(1));
  EXPECT_FALSE(con.fileChannels().isOpen(2));
  EXPECT_EQ(content('A', "OLD"), "old bytes") << "a replacement not closed is dropped";
  EXPECT_EQ(content('A', "KEPT"), "YES") << "a record written stays written";

  openRandomFile(con, "R", 3, "A:KEPT", 3);
  testing::RunResult result = runProgram([&](int) { con.handOff("MERIVALC"); });
  EXPECT_EQ(result.handedOffTo, "MERIVALC");
  EXPECT_FALSE(con.fileChannels().isOpen(3));
  // Deleting an open file raises error 55, so this also shows that the hand-off released the file.
  deleteFile(con, "A:KEPT");
}

// The real drive folders: a replacement leaves no file of its own behind,
// whether it is put in place or dropped.
TEST(RecordFilesOnFolders, AReplacementLeavesNoFileBeside) {
  // The order of these declarations matters: each object is built from ones above it, and the
  // folder outlives the drives that work in it because locals are destroyed in reverse order.
  platform::TempDataFolder data;
  platform::FolderDrives drives(data.path());
  platform::FakeMachine m;
  platform::Devices devices{m.terminal, m.printer, m.clock, m.launcher, drives};
  Console con(devices);
  // The host name is in lower case while the program opens LOAN1, so the test can see which name
  // the file carries after the replacement.
  data.write('B', "loan1", std::string(600, 'x'));
  auto entries = [&] { return vel::testing::namesIn(data.drive('B')); };
  openRandomFile(con, "R", 1, "B:LOAN1", 457, RandomOpen::Replacement);
  setField(con, defineFields(con, 1, {3})[0], "NEW");
  putRecord(con, 1);
  EXPECT_EQ(entries().size(), 2u) << "the new file is written beside the old one";
  closeFile(con, 1);
  EXPECT_EQ(entries(), std::vector<std::string>{"loan1"}) << "under its old host name";
  std::vector<std::string> listed;
  ASSERT_EQ(drives.list('B', listed), DriveStatus::Ok);
  EXPECT_EQ(listed, std::vector<std::string>{"LOAN1"});

  openRandomFile(con, "R", 1, "B:LOAN1", 457, RandomOpen::Replacement);
  putRecord(con, 1);
  // Unlike closeFile, closeAll drops a replacement instead of putting it in place, and the file
  // written beside the old one has to go with it.
  con.fileChannels().closeAll();
  EXPECT_EQ(entries(), std::vector<std::string>{"loan1"});
}

}  // namespace
}  // namespace vel

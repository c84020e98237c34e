// The saved loan file through record files: saving over a file, and saves
// that fail on the in-memory drives and on a real small file system.
#include "schedule/loan_file_channel.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "console/record_files.hpp"
#include "loan/schedule_computation.hpp"
#include "support/console_fixture.hpp"
#include "support/files.hpp"
#include "support/loan_file_fixture.hpp"
#include "support/loans.hpp"
#include "support/small_filesystem.hpp"

namespace vel::schedule {
namespace {

using namespace vel::testing;
using platform::DriveStatus;
using Op = platform::FakeDrives::Op;

const std::string& fixture() { return loanFileFixture(); }

// Saves `r` as the save dialogue does: a replacement of the file `spec` on
// channel 1, record 1, the close. The first run error met, 0 when none.
int saveOn(Console& con, const LoanRecord& r, const char* spec) {
  int error = 0;
  // Resuming at the next statement lets the put and the close run even after a failed open, so the
  // channel does not stay open. Errors that follow from the first one do not replace it.
  con.setErrorHandler([&](Console& c) {
    if (error == 0) error = c.errorNumber();
    return Resume::next();
  });
  openRandomFile(con, "R", 1, spec, kLoanRecordLength, RandomOpen::Replacement);
  putLoanRecord(con, 1, r);
  closeFile(con, 1);
  // The handler holds a reference to the local error, so it has to be taken off before this
  // function returns.
  con.setErrorHandler(nullptr);
  return error;
}

// The loan files of a drive, saved and retrieved through record files.
class LoanFileOnDrives : public ConsoleTest {
 protected:
  static constexpr const char* kTrailer = "bytes after the record that stay";
  void SetUp() override { m.drives.put('B', "LOAN1", fixture() + kTrailer); }

  int save(const LoanRecord& r, const char* spec) { return saveOn(con, r, spec); }
  LoanFileContents retrieve(const char* spec) {
    openRandomFile(con, "R", 1, spec, kLoanRecordLength);
    LoanFileContents read = getLoanRecord(con, 1);
    closeFile(con, 1);
    return read;
  }
  // A loan other than the one in LOAN1, so that a save that went through cannot be mistaken for a
  // file left alone. The quantities are derived first because they belong to the record that is
  // encoded.
  LoanRecord another() {
    LoanRecord r = loanOf(kSavedLoans[1]);
    EXPECT_EQ(deriveLoanQuantities(r), LoanOutcome::Done);
    return r;
  }
  std::string old() const { return fixture() + kTrailer; }
};

TEST_F(LoanFileOnDrives, RetrievedThroughARecordFile) {
  // Small letters in the name and the drive reach the file stored as LOAN1 on B.
  LoanFileContents read = retrieve("b:loan1");
  ASSERT_TRUE(read.isLoanFile());
  EXPECT_EQ(encodeLoanRecord(read.record), fixture());
  EXPECT_EQ(m.drives.content('B', "LOAN1"), old()) << "reading changes nothing";

  // The cut at 295 bytes takes away the first-due date's year, which stands at offset 299. The
  // short file is still read, and the fault names the field.
  m.drives.put('A', "SHORT", fixture().substr(0, 295));
  m.drives.put('A', "EMPTY");
  EXPECT_EQ(retrieve("A:SHORT").fault, LoanFileFault::FirstDueDate);
  EXPECT_EQ(retrieve("A:EMPTY").fault, LoanFileFault::FrequencyCode)
      << "an empty file: texts of NULs and numbers 0";
  int error = 0;
  con.setErrorHandler([&](Console& c) {
    error = c.errorNumber();
    return Resume::next();
  });
  // With Existing a missing file raises error 53 at the open.
  openRandomFile(con, "R", 1, "A:NOFILE", kLoanRecordLength, RandomOpen::Existing);
  EXPECT_EQ(error, 53);
  EXPECT_EQ(m.drives.names('A'), (std::vector<std::string>{"EMPTY", "SHORT"}))
      << "a name not on the drive is not created";
}

TEST_F(LoanFileOnDrives, SavingReplacesRecordOneAndKeepsTheBytesAfterIt) {
  const LoanRecord r = another();
  ASSERT_EQ(save(r, "B:LOAN1"), 0);
  EXPECT_EQ(m.drives.content('B', "LOAN1"), encodeLoanRecord(r) + kTrailer)
      << "the fields give the bytes of the format";
  EXPECT_TRUE(retrieve("B:LOAN1").isLoanFile());
  // A new file holds the record and nothing more, as there were no earlier bytes to carry over.
  ASSERT_EQ(save(r, "C:NEW"), 0);
  EXPECT_EQ(m.drives.content('C', "NEW"), encodeLoanRecord(r));

  // In place, as the record file is opened without the replacement.
  openRandomFile(con, "R", 2, "B:LOAN1", kLoanRecordLength);
  // Decoding the fixture and putting it back must give the same bytes, so the file returns to its
  // first state.
  putLoanRecord(con, 2, decodeLoanRecord(fixture()).record);
  closeFile(con, 2);
  EXPECT_EQ(m.drives.content('B', "LOAN1"), old());
}

TEST_F(LoanFileOnDrives, AFailedSaveLeavesTheEarlierFileAsItWas) {
  const LoanRecord r = another();
  // A failed save may leave neither a changed file, nor a second file beside it, nor an open
  // channel 1 that would hinder the next save.
  auto expectIntact = [&](const char* what) {
    EXPECT_EQ(m.drives.content('B', "LOAN1"), old()) << what;
    EXPECT_EQ(m.drives.names('B'), std::vector<std::string>{"LOAN1"}) << what;
    EXPECT_FALSE(con.fileChannels().isOpen(1)) << what;
  };
  m.drives.setWriteProtected('B', true);
  EXPECT_EQ(save(r, "B:LOAN1"), 70);
  expectIntact("write protected");
  m.drives.setWriteProtected('B', false);
  m.drives.setReady('B', false);
  EXPECT_EQ(save(r, "B:LOAN1"), 71);
  m.drives.setReady('B', true);
  expectIntact("no disk");

  // A failure at each write of the save, then at the rename.
  m.drives.accesses.clear();
  // The writes are counted on drive A so that LOAN1 on B stays as it was. The first count is for a
  // new file, the second for a file with the same old bytes as LOAN1, which is the count the loop
  // below needs.
  ASSERT_EQ(save(r, "A:COUNT"), 0);
  int writes = 0;
  for (const auto& a : m.drives.accesses) writes += a.op == Op::Write;
  ASSERT_GE(writes, 1);
  m.drives.put('A', "COUNT", old());
  m.drives.accesses.clear();
  ASSERT_EQ(save(r, "A:COUNT"), 0);
  writes = 0;
  for (const auto& a : m.drives.accesses) writes += a.op == Op::Write;
  ASSERT_GE(writes, 2) << "the old bytes are copied, then the record is written";
  for (int k = 0; k < writes; ++k) {
    for (auto [status, error] :
         {std::pair{DriveStatus::DiskFull, 61}, std::pair{DriveStatus::IoError, 72},
          std::pair{DriveStatus::NotReady, 71}}) {
      // One write fails after k have succeeded. With two writes, k = 0 hits the copy of the old
      // bytes and k = 1 the record.
      m.drives.fail(Op::Write, status, 1, k);
      EXPECT_EQ(save(r, "B:LOAN1"), error) << "write " << k;
      expectIntact("failed write");
    }
  }
  for (auto [status, error] :
       {std::pair{DriveStatus::DiskFull, 61}, std::pair{DriveStatus::IoError, 72}}) {
    // Here the new bytes are complete and only the step that puts them in place of the old file
    // fails.
    m.drives.fail(Op::Commit, status, 1);
    EXPECT_EQ(save(r, "B:LOAN1"), error);
    expectIntact("failed rename");
  }
  LoanRecord unencodable = r;
  // The year is stored as a two-byte signed integer, which ends at 32767, so 40000 gives the
  // overflow error 6.
  unencodable.loanDate.year = sgl("40000");
  EXPECT_EQ(save(unencodable, "B:LOAN1"), 6) << "a handler that goes on writes nothing";
  expectIntact("a record that cannot be encoded");
  EXPECT_EQ(save(r, "B:LOAN1"), 0) << "the drive works again";
  EXPECT_EQ(m.drives.content('B', "LOAN1"), encodeLoanRecord(r) + kTrailer);
}

// A real file system of 64 KiB mounted for the test (skipped where mounting
// is not allowed): a save that finds the disk full, or the disk read-only,
// leaves the earlier file and nothing else.
class LoanFileOnASmallDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk_.mounted()) GTEST_SKIP() << "a small file system cannot be mounted here";
    // Each drive is a folder named by its letter under the root, so B must exist before a file can
    // be saved on it.
    std::filesystem::create_directory(drive());
    std::ofstream(drive() / "LOAN1", std::ios::binary) << old();
  }
  std::filesystem::path drive() const { return std::filesystem::path(disk_.path()) / "B"; }
  static std::string old() { return fixture() + "trailing bytes"; }
  std::string host(const char* name) const { return readFile(drive() / name); }
  std::vector<std::string> entries() const { return vel::testing::namesIn(drive()); }
  // MS_REMOUNT changes the flags of the disk already mounted and keeps its files; with 0 it is
  // writable again.
  bool remount(unsigned long flags) const {
    return ::mount(nullptr, disk_.path().c_str(), nullptr, MS_REMOUNT | flags, nullptr) == 0;
  }
  int save(const LoanRecord& r) {
    platform::FolderDrives drives(disk_.path());
    platform::FakeMachine m;
    Console con(platform::Devices{m.terminal, m.printer, m.clock, m.launcher, drives});
    return saveOn(con, r, "B:LOAN1");
  }

  SmallFilesystem disk_{64 * 1024};
};

TEST_F(LoanFileOnASmallDisk, AFullOrReadOnlyDiskKeepsTheEarlierFile) {
  LoanRecord r = loanOf(kSavedLoans[0]);
  ASSERT_EQ(deriveLoanQuantities(r), LoanOutcome::Done);
  // The file system has 64 KiB in all and already holds LOAN1, so a filler of that size cannot fit
  // and takes up what is left.
  ASSERT_FALSE(disk_.fill("B/FILLER", 64 * 1024)) << "the disk is full";
  EXPECT_EQ(save(r), 61);
  EXPECT_EQ(host("LOAN1"), old());
  EXPECT_EQ(entries(), (std::vector<std::string>{"FILLER", "LOAN1"})) << "no file left beside";

  // The space is freed first, so that the next failure can only come from the read-only disk:
  // error 70 and not 61.
  std::filesystem::remove(drive() / "FILLER");
  ASSERT_TRUE(remount(MS_RDONLY));
  EXPECT_EQ(save(r), 70);
  EXPECT_EQ(host("LOAN1"), old());
  ASSERT_TRUE(remount(0));

  EXPECT_EQ(save(r), 0);
  EXPECT_EQ(host("LOAN1"), encodeLoanRecord(r) + "trailing bytes");
  EXPECT_EQ(entries(), std::vector<std::string>{"LOAN1"});
}

}  // namespace
}  // namespace vel::schedule

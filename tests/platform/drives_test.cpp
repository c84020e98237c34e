// The drives as folders of the data folder (host names, case, UTF-8, files
// opened, written beside and replaced), and the in-memory drives of the tests.
#include "platform/drives.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/fake.hpp"
#include "platform/temporary_files.hpp"
#include "support/files.hpp"

namespace vel::platform {
namespace {

using vel::testing::namesIn;
using vel::testing::readFile;

namespace fs = std::filesystem;

// Runs the folder-backed drives against a real temporary data folder, then the in-memory drives
// against the same interface. Tests put files in place through the host's file system, act through
// the drive calls, and look at the host again, so that both the returned status and the effect on
// disk are checked. An opened file carries its own state: a replacement reaches the real name only
// at commit, and dropping it leaves the old file. Where the outcome depends on a process ending or
// on user rights, a forked child does the work and reports through its exit status.
class FolderDrivesTest : public ::testing::Test {
 protected:
  // Declared before the drives, because members are built in this order and the drives take their
  // path from it.
  TempDataFolder data;
  FolderDrives drives{data.path()};
  fs::path host(char drive, const std::string& name) const {
    return fs::path(data.drive(drive)) / name;
  }
  // Starts from an empty vector at each call, so a test compares just the names of this listing.
  std::vector<std::string> list(char drive) {
    std::vector<std::string> names;
    EXPECT_EQ(drives.list(drive, names), DriveStatus::Ok);
    return names;
  }
  // The status check names the file in its message and does not end the test. Tests that expect
  // another status call drives.open themselves.
  std::unique_ptr<DriveFile> open(char drive, const char* name, OpenMode mode) {
    std::unique_ptr<DriveFile> file;
    EXPECT_EQ(drives.open(drive, name, mode, file), DriveStatus::Ok) << name;
    return file;
  }
};

TEST_F(FolderDrivesTest, ListsTheDosNamesOfTheFolderSorted) {
  // The first four are valid names and come back in upper case. The others fail by spaces, a base
  // name over eight characters, an empty base name, a device name and a second dot.
  for (const char* n : {"golf.ln", "ALPHA.DAT", "b", "Charlie.txt", "not a dos name.txt",
                        "toolongname.txt", ".hidden", "CON", "a.b.c"})
    data.write('B', n);
  // The name would be valid, so it is missing from the listing only because it belongs to a
  // folder.
  fs::create_directory(host('B', "SUBDIR"));
  EXPECT_EQ(list('B'), (std::vector<std::string>{"ALPHA.DAT", "B", "CHARLIE.TXT", "GOLF.LN"}));
}

TEST_F(FolderDrivesTest, HostNamesInUtf8AreNamesInThePcCharacterSet) {
  // The literal is split after the escape because a hex escape takes as many hex digits as follow:
  // the c of "cole" would otherwise be read as part of \x89. The same holds before BAD and COLE
  // below.
  data.write('A',
             "\xC3\x89"
             "cole.txt");  // É is PC 0x90
  data.write('A',
             "\xE4\xB8\xAD"
             ".TXT");  // a Chinese character has no PC character
  data.write('A',
             "\xFF"
             "BAD");  // not UTF-8
  data.write('A',
             "\xC1\x81"
             "LONG.TXT");  // 'A' in an overlong form: not UTF-8 either
  // Of the four host files only the first is listed; a name that cannot be converted is left out
  // without making the whole listing fail.
  EXPECT_EQ(list('A'), std::vector<std::string>{"\x90"
                                                "COLE.TXT"});
  // Removing by the PC name has to find the host file again, whose name is in UTF-8 and partly in
  // lower case.
  EXPECT_EQ(drives.remove('A',
                          "\x90"
                          "COLE.TXT"),
            DriveStatus::Ok);
  EXPECT_FALSE(fs::exists(host('A',
                               "\xC3\x89"
                               "cole.txt")));
  // A new file gets its PC characters in UTF-8.
  open('A', "\x90T\x81.X", OpenMode::Create);
  // The PC bytes 0x90 and 0x81 became the two-byte sequences C3 89 and C3 BC, while the plain
  // letters stayed single bytes.
  EXPECT_TRUE(fs::exists(host('A', "\xC3\x89T\xC3\xBC.X")));
}

TEST_F(FolderDrivesTest, HostFilesThatUpperCaseAlikeAreOneFile) {
  data.write('B', "smith.ln", "lower");
  data.write('B', "SMITH.LN", "upper");
  data.write('B', "Smith.Ln", "mixed");
  EXPECT_EQ(list('B'), std::vector<std::string>{"SMITH.LN"});
  std::string bytes;
  // In byte order capitals come before small letters, so SMITH.LN precedes Smith.Ln, which
  // precedes smith.ln. The contents tell which of the three was opened.
  open('B', "SMITH.LN", OpenMode::Existing)->read(0, 10, bytes);
  EXPECT_EQ(bytes, "upper") << "the first host name in byte order";
  EXPECT_EQ(drives.remove('B', "SMITH.LN"), DriveStatus::Ok);
  EXPECT_TRUE(fs::is_empty(data.drive('B'))) << "every host file of the name goes";
  // The second removal shows that the first took all three spellings; had one been left, it would
  // still answer to this name.
  EXPECT_EQ(drives.remove('B', "SMITH.LN"), DriveStatus::NotFound);
}

TEST_F(FolderDrivesTest, MissingOrUnusableDriveFolders) {
  // Three ways to have no usable folder: C is missing, D becomes a plain file, and E is outside
  // the four drives. Even Create must not make the folder.
  fs::remove(data.drive('C'));
  fs::remove(data.drive('D'));
  { std::ofstream(data.drive('D')) << "x"; }  // a file where the folder should be
  std::vector<std::string> names;
  std::unique_ptr<DriveFile> file;
  for (char d : {'C', 'D', 'E'}) {
    EXPECT_EQ(drives.list(d, names), DriveStatus::NotReady) << d;
    EXPECT_EQ(drives.open(d, "X", OpenMode::Create, file), DriveStatus::NotReady) << d;
    EXPECT_EQ(drives.remove(d, "X"), DriveStatus::NotReady) << d;
  }
  // A drive may be a link to any folder; a dangling one is a drive without a disk.
  fs::remove(data.drive('D'));
  fs::create_directory(data.path() + "/elsewhere");
  fs::create_directory_symlink(data.path() + "/elsewhere", data.drive('D'));
  EXPECT_EQ(drives.list('D', names), DriveStatus::Ok);
  fs::create_directory_symlink(data.path() + "/nowhere", data.drive('C'));
  EXPECT_EQ(drives.list('C', names), DriveStatus::NotReady);
}

TEST_F(FolderDrivesTest, NamesThatAreNoDosNamesNeverReachTheHost) {
  // This file lies in the data folder beside the drive folders, where "../victim" would lead from
  // drive A if the name were joined to the path unchecked.
  const fs::path outside = fs::path(data.path()) / "victim";
  { std::ofstream(outside) << "keep"; }
  std::unique_ptr<DriveFile> file;
  // The lower-case "a" is refused although a host file of that name would be listed as A: callers
  // must pass the upper-case form. ABCDEFGHI has nine characters and X.ABCD an extension of four,
  // each one too many.
  for (const char* name : {"../victim", "..", "A/B", "a", "LPT1", "", "ABCDEFGHI", "X.ABCD"}) {
    EXPECT_EQ(drives.remove('A', name), DriveStatus::BadName) << name;
    EXPECT_EQ(drives.open('A', name, OpenMode::Create, file), DriveStatus::BadName) << name;
  }
  EXPECT_TRUE(fs::exists(outside));
  // Create was tried with each name, so an empty folder shows that the refusal came before
  // anything was made.
  EXPECT_TRUE(fs::is_empty(data.drive('A')));
}

TEST_F(FolderDrivesTest, ReadAndWriteAtOffsets) {
  std::unique_ptr<DriveFile> missing;
  EXPECT_EQ(drives.open('B', "LOAN", OpenMode::Existing, missing), DriveStatus::NotFound);
  auto file = open('B', "LOAN", OpenMode::Create);
  // Starts at a value that the new file cannot have, so the zero below must have been stored by
  // the call.
  std::uint64_t size = 99;
  EXPECT_EQ(file->size(size), DriveStatus::Ok);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(file->write(4, "WXYZ"), DriveStatus::Ok);
  EXPECT_EQ(file->write(0, "ab"), DriveStatus::Ok);
  EXPECT_EQ(file->commit(), DriveStatus::Ok);
  // Writing four bytes at 4 and two at 0 leaves offsets 2 and 3 unwritten. The length 8 is given
  // because the literal contains zero bytes, at which a plain C string would end.
  EXPECT_EQ(readFile(host('B', "LOAN")), std::string("ab\0\0WXYZ", 8)) << "a gap is zeros";
  std::string bytes;
  // The file is 8 bytes long, so a read of 10 from offset 3 gives the five bytes at 3 to 7 and
  // still counts as Ok.
  EXPECT_EQ(file->read(3, 10, bytes), DriveStatus::Ok);
  EXPECT_EQ(bytes, std::string("\0WXYZ", 5)) << "fewer bytes at the end";
  // A read wholly past the end is no error either, and it clears what the previous read left in
  // the string.
  EXPECT_EQ(file->read(100, 10, bytes), DriveStatus::Ok);
  EXPECT_EQ(bytes, "");
  // Lets go of the first handle before the name is opened again, so the size below comes from the
  // file on disk.
  file.reset();
  auto again = open('B', "LOAN", OpenMode::Create);
  EXPECT_EQ(again->size(size), DriveStatus::Ok);
  EXPECT_EQ(size, 8u) << "Create opens an existing file as it is";
}

TEST_F(FolderDrivesTest, AReplacementTakesTheOldFilesPlaceOnlyAtCommit) {
  data.write('A', "loan1", "old contents");
  {
    // The inner block ends the life of this file without a commit, which is the step being tested.
    // The checks inside it see the drive while the replacement is still being written.
    auto file = open('A', "LOAN1", OpenMode::Replace);
    EXPECT_EQ(file->write(0, "new"), DriveStatus::Ok);
    EXPECT_EQ(readFile(host('A', "loan1")), "old contents");
    EXPECT_EQ(list('A'), std::vector<std::string>{"LOAN1"}) << "the file beside is not listed";
  }
  EXPECT_EQ(readFile(host('A', "loan1")), "old contents") << "dropped without commit";
  // Counts the host's own entries, since the drive listing hides the temporary file and could not
  // show that it was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(data.drive('A')), fs::directory_iterator()), 1);
  auto file = open('A', "LOAN1", OpenMode::Replace);
  EXPECT_EQ(file->write(0, "new"), DriveStatus::Ok);
  EXPECT_EQ(file->commit(), DriveStatus::Ok);
  // The file was opened as LOAN1 but existed as loan1; the commit keeps that spelling, so no
  // second host file of the same DOS name appears.
  EXPECT_EQ(readFile(host('A', "loan1")), "new") << "under the old host name";
  EXPECT_EQ(list('A'), std::vector<std::string>{"LOAN1"});
  auto fresh = open('A', "LOAN2", OpenMode::Replace);
  // Nothing was written, so the commit alone is enough to create the file.
  EXPECT_EQ(fresh->commit(), DriveStatus::Ok);
  EXPECT_TRUE(fs::exists(host('A', "LOAN2"))) << "a replacement of no file makes one";
}

// The new file of a save is named for the process writing it: one that a
// process left when it ended without a word (here a child that exits in the
// middle of the save, as SIGKILL would end it) is removed at a program's start,
// and one that a running process writes stays.
TEST_F(FolderDrivesTest, NewFilesLeftByAProcessThatEndedInTheMiddleOfASaveAreRemoved) {
  data.write('A', "LOAN1", "old A");
  data.write('B', "LOAN1", "old B");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<DriveFile> file;
    if (drives.open('B', "LOAN1", OpenMode::Replace, file) != DriveStatus::Ok) _exit(1);
    if (file->write(0, "half a new file") != DriveStatus::Ok) _exit(1);
    // _exit runs no destructors, so the open replacement is not dropped and its temporary file
    // remains. A normal return would clean it up and leave nothing to test.
    _exit(0);
  }
  int status = 0;
  // The child must be waited for before its file is judged: until then its process id is still
  // taken, even though it has ended.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::vector<std::string> left = namesIn(data.drive('B'));
  // The old LOAN1 and the unfinished file beside it. The temporary name begins with a dot, which
  // sorts before L, so it is the first entry.
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(left[0].starts_with(".~LOAN1.vellantoro-")) << left[0];
  EXPECT_TRUE(isAbandonedTemporary(left[0]));
  EXPECT_EQ(list('B'), std::vector<std::string>{"LOAN1"}) << "no listing shows it";

  // Held open across the clean-up below, so that drive A has a temporary file whose process is
  // still running.
  auto running = open('A', "LOAN1", OpenMode::Replace);
  ASSERT_EQ(namesIn(data.drive('A')).size(), 2u);
  fs::remove(data.drive('C'));  // a drive without a disk is passed over
  removeAbandonedReplacements(data.path());
  EXPECT_EQ(namesIn(data.drive('B')), std::vector<std::string>{"LOAN1"});
  EXPECT_EQ(readFile(host('B', "LOAN1")), "old B");
  EXPECT_EQ(namesIn(data.drive('A')).size(), 2u) << "the file this process writes stays";
  // The clean-up must leave the open replacement usable, not just present: it can still be written
  // and committed.
  EXPECT_EQ(running->write(0, "new A"), DriveStatus::Ok);
  EXPECT_EQ(running->commit(), DriveStatus::Ok);
  EXPECT_EQ(namesIn(data.drive('A')), std::vector<std::string>{"LOAN1"});
  EXPECT_EQ(readFile(host('A', "LOAN1")), "new A");
}

// How a file that cannot be written fares: its replacement at commit() and a
// write in place, for the user `uid` (in a child process that gave up root's
// rights for any other); nullopt when they cannot be given up here.
struct WriteAttempt {
  // The first status other than Ok from opening, writing and committing the replacement, or Ok
  // when all three succeed.
  DriveStatus replace;
  DriveStatus write;
  // Lets the test compare an expected pair with the successful one to choose the file contents it
  // looks for.
  bool operator==(const WriteAttempt&) const = default;
};

// The child packs both statuses into its exit code, the replacement's times 16 plus the write's,
// and the parent divides them apart. Values 3 and 3 would give 51, and 51 / 16 and 51 % 16 are
// both 3. Each status must stay below 16, and 255 is kept for rights that could not be given up.
std::optional<WriteAttempt> writeAs(uid_t uid, const std::string& dataFolder) {
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    if (uid != 0 && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(255);
    FolderDrives drives(dataFolder);
    std::unique_ptr<DriveFile> file;
    DriveStatus replace = drives.open('B', "LOAN1", OpenMode::Replace, file);
    if (replace == DriveStatus::Ok) replace = file->write(0, "new");
    if (replace == DriveStatus::Ok) replace = file->commit();
    // Drops a replacement that was refused, with its temporary file, before the second attempt.
    // The _exit below would not do it.
    file.reset();
    DriveStatus write = drives.open('B', "LOAN1", OpenMode::Create, file);
    if (write == DriveStatus::Ok) write = file->write(0, "new");
    _exit(static_cast<int>(replace) * 16 + static_cast<int>(write));
  }
  int status = 0;
  // A signal can interrupt the wait; it is repeated so that the child's result is not lost.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return std::nullopt;
  return WriteAttempt{static_cast<DriveStatus>(WEXITSTATUS(status) / 16),
                      static_cast<DriveStatus>(WEXITSTATUS(status) % 16)};
}

// A loan file in a drive folder that its user may write: a file whose mode
// makes it read-only, or one that user has no right to write, is write
// protected, though the folder would let a new file take its name. Root gets
// the same for a read-only mode, which it could write past.
TEST_F(FolderDrivesTest, AFileThatCannotBeWrittenIsNeitherReplacedNorWritten) {
  constexpr uid_t kRoot = 0, kNobody = 65534;
  // Only root can give files to another owner and then take on that user's identity in the child.
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to hand files to another user";
  const WriteAttempt refused{DriveStatus::WriteProtected, DriveStatus::WriteProtected};
  const WriteAttempt done{DriveStatus::Ok, DriveStatus::Ok};
  const struct {
    fs::perms mode;
    uid_t owner;
    uid_t user;
    WriteAttempt expected;
  } cases[] = {
      {fs::perms(0444), kNobody, kNobody, refused}, {fs::perms(0444), kNobody, kRoot, refused},
      {fs::perms(0400), kRoot, kRoot, refused},     {fs::perms(0644), kRoot, kNobody, refused},
      {fs::perms(0644), kNobody, kNobody, done},    {fs::perms(0644), kRoot, kRoot, done},
  };
  // The other user must be able to pass through the data folder to reach drive B.
  fs::permissions(data.path(), fs::perms(0755));
  // With the folder owned by that user, new files could be made and renamed in it, so a refusal
  // can only come from the loan file itself.
  ASSERT_EQ(chown(data.drive('B').c_str(), kNobody, kNobody), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << std::oct << static_cast<int>(c.mode) << std::dec
                                      << ", owner " << c.owner << ", user " << c.user);
    // Each case starts from a fresh file, as the one before may have left other contents, another
    // owner or a read-only mode.
    fs::remove(host('B', "LOAN1"));
    data.write('B', "LOAN1", "old contents");
    ASSERT_EQ(chown(host('B', "LOAN1").c_str(), c.owner, c.owner), 0);
    fs::permissions(host('B', "LOAN1"), c.mode);
    const std::optional<WriteAttempt> got = writeAs(c.user, data.path());
    if (!got) GTEST_SKIP() << "cannot give up root's rights here";
    EXPECT_EQ(got->replace, c.expected.replace);
    EXPECT_EQ(got->write, c.expected.write);
    // Exactly "new" proves the replacement: the write in place alone would change three bytes of
    // "old contents" and leave "new contents".
    EXPECT_EQ(readFile(host('B', "LOAN1")), c.expected == done ? "new" : "old contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(data.drive('B')), fs::directory_iterator()), 1)
        << "nothing left beside it";
    // A file put in place by a replacement has the mode of the one it replaced, and a refused
    // attempt leaves the mode alone.
    EXPECT_EQ(fs::status(host('B', "LOAN1")).permissions(), c.mode);
  }
}

// The same host error can mean different things: EACCES is write protection when writing but an
// IoError when reading, which is why the mapping takes the second argument.
TEST(DriveStatus, HostFailuresMapToDriveStatuses) {
  struct Case {
    int host;
    bool writing;
    DriveStatus status;
  } cases[] = {
      {ENOENT, false, DriveStatus::NotFound},      {ENOSPC, true, DriveStatus::DiskFull},
      {EDQUOT, true, DriveStatus::DiskFull},       {EROFS, true, DriveStatus::WriteProtected},
      {EACCES, true, DriveStatus::WriteProtected}, {EPERM, true, DriveStatus::WriteProtected},
      {EACCES, false, DriveStatus::IoError},       {EMFILE, true, DriveStatus::TooManyFiles},
      {EIO, true, DriveStatus::IoError},           {ENOTDIR, false, DriveStatus::IoError},
      {EFBIG, true, DriveStatus::Refused}};
  for (const Case& c : cases)
    EXPECT_EQ(driveStatusOf(c.host, c.writing), c.status) << c.host << " " << c.writing;
}

// The in-memory drives behave as the folders do, and fail when told to.
TEST(FakeDrivesTest, FilesReplacementsAndFailures) {
  FakeDrives drives;
  drives.put('B', "LOAN1", "old");
  std::unique_ptr<DriveFile> file;
  ASSERT_EQ(drives.open('B', "LOAN1", OpenMode::Replace, file), DriveStatus::Ok);
  // Writing at offset 2 of a replacement starts from an empty file, not from "old", so the two
  // bytes before it become zeros.
  EXPECT_EQ(file->write(2, "new"), DriveStatus::Ok);
  EXPECT_EQ(drives.content('B', "LOAN1"), "old");
  EXPECT_EQ(file->commit(), DriveStatus::Ok);
  EXPECT_EQ(drives.content('B', "LOAN1"), std::string("\0\0new", 5));

  // The last two arguments let one write pass and then make one fail, so of the three writes below
  // only the second is refused.
  drives.fail(FakeDrives::Op::Write, DriveStatus::DiskFull, 1, 1);
  ASSERT_EQ(drives.open('B', "LOAN2", OpenMode::Create, file), DriveStatus::Ok);
  EXPECT_EQ(file->write(0, "a"), DriveStatus::Ok) << "the first write is let through";
  EXPECT_EQ(file->write(1, "b"), DriveStatus::DiskFull);
  EXPECT_EQ(file->write(1, "c"), DriveStatus::Ok) << "then it works again";
  // The refused "b" left nothing behind, so "c" at the same offset gives "ac".
  EXPECT_EQ(drives.content('B', "LOAN2"), "ac");

  drives.setWriteProtected('B', true);
  // The file was opened before the protection was set, so protection applies to each write and not
  // only to opening.
  EXPECT_EQ(file->write(0, "x"), DriveStatus::WriteProtected);
  EXPECT_EQ(drives.open('B', "NEW", OpenMode::Create, file), DriveStatus::WriteProtected);
  EXPECT_EQ(drives.open('B', "LOAN1", OpenMode::Existing, file), DriveStatus::Ok)
      << "a write-protected disk can be read";
  std::string bytes;
  EXPECT_EQ(file->read(2, 3, bytes), DriveStatus::Ok);
  EXPECT_EQ(bytes, "new");
  drives.setReady('B', false);
  EXPECT_EQ(file->read(0, 3, bytes), DriveStatus::NotReady) << "the disk was taken out";
  std::vector<std::string> names;
  EXPECT_EQ(drives.list('B', names), DriveStatus::NotReady);
  // The drive is both write protected and not ready here, yet the answer is BadName: the name is
  // judged first.
  EXPECT_EQ(drives.open('B', "../X", OpenMode::Create, file), DriveStatus::BadName);

  // Every read and write is logged, the refused ones too.
  ASSERT_FALSE(drives.accesses.empty());
  // The last entry is the read refused as NotReady. The list and open calls made after it added
  // none.
  const FakeDrives::Access& last = drives.accesses.back();
  EXPECT_EQ(last.op, FakeDrives::Op::Read);
  EXPECT_EQ(last.name, "LOAN1");
  EXPECT_EQ(last.offset, 0u);
  EXPECT_EQ(last.count, 3u);
  EXPECT_EQ(drives.accesses.front().op, FakeDrives::Op::Write);
  EXPECT_EQ(drives.accesses.front().offset, 2u);
}

}  // namespace
}  // namespace vel::platform

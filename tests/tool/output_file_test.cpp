// Where `vellantoro print -o` and `vellantoro schedule -o` write: every kind of
// target treated as a user expects (a regular file replaced whole, a link
// followed, a FIFO or device written in place, a directory refused), a full
// disk or a file-size limit reported with nothing left behind, and no
// temporary file outliving a signal or a killed process.
#include "tool/output_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "platform/fake.hpp"
#include "platform/temporary_files.hpp"
#include "support/files.hpp"
#include "support/process.hpp"
#include "support/programs.hpp"
#include "support/scoped_env.hpp"
#include "support/small_filesystem.hpp"
#include "tool_run.hpp"

namespace vel::tool {
namespace {

using vel::testing::readFile;
using vel::testing::writeFile;

namespace fs = std::filesystem;
using vel::testing::ScopedEnv;

// A stream of `pages` forms of random text, which compresses badly: its PDF
// is large.
std::string randomPrintout(int pages) {
  // The fixed seed makes the text the same on each call with the same page count, so a test can
  // call randomPrintout(40) again later to check that LPT1 still holds what it wrote there.
  std::mt19937 random(7);
  std::string out;
  for (int p = 0; p < pages; ++p) {
    for (int line = 0; line < 60; ++line) {
      for (int k = 0; k < 78; ++k) out += static_cast<char>('A' + random() % 26);
      out += "\r\n";
    }
    // Each page ends with a form feed, since its 60 lines do not fill a form of 66. A page is 60 *
    // 80 + 1 = 4,801 bytes, so 40 pages make 192,040.
    out += '\f';
  }
  return out;
}

// The two commands that write an output file, each with what it writes.
struct Command {
  const char* name;
  std::vector<std::string> args;  // before -o
  std::string start;              // what the file begins with
};

// Runs both commands against targets in a scratch folder that is also VELLANTORO_HOME. LPT1
// therefore lies beside the outputs and appears in every expected list of names. Comparing the
// whole list, not just looking for the output, is what exposes a forgotten temporary file.
class OutputTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(at("LPT1"), "A LINE ON PAPER\r\n");
    commands = {
        {"print", {"print", at("LPT1")}, "%PDF-"},
        {"schedule",
         {"schedule", "--amount", "1000", "--rate", "12", "--years", "1", "--loan-date",
          "1985-01-15", "--first-due", "1985-02-15"},
         "line,"},
    };
  }
  std::string at(const std::string& name) const { return scratch.path() + "/" + name; }
  ToolRun run(const Command& c, const std::string& output) {
    // Works on a copy, so that the same Command can be run again with another output.
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", output});
    return runInProcess(args);
  }
  // The names in the scratch folder, drive folders left out.
  std::vector<std::string> names() const { return vel::testing::namesBesideDrives(scratch.path()); }

  // Must stay declared before `home`, whose initializer takes the path from it. Members are
  // destroyed in reverse order, so the variable is also given back before the folder object goes.
  platform::TempDataFolder scratch;
  ScopedEnv home{"VELLANTORO_HOME", scratch.path()};
  ScopedEnv lpt1{"VELLANTORO_LPT1", std::nullopt};
  std::vector<Command> commands;
};

TEST_F(OutputTargets, ARegularFileIsReplacedWholeAndKeepsItsPermissions) {
  for (const Command& c : commands) {
    writeFile(at("old.out"), "yesterday");
    // 0640 differs from the 0644 that a new file commonly gets, so a replacement that did not
    // carry the old permissions over would show.
    ASSERT_EQ(chmod(at("old.out").c_str(), 0640), 0);
    ToolRun r = run(c, at("old.out"));
    EXPECT_EQ(r.code, kExitOk) << c.name << ": " << r.err;
    EXPECT_TRUE(readFile(at("old.out")).starts_with(c.start)) << c.name;
    EXPECT_EQ(fs::status(at("old.out")).permissions(), static_cast<fs::perms>(0640)) << c.name;
    r = run(c, at("new.out"));
    EXPECT_EQ(r.code, kExitOk) << c.name << ": " << r.err;
    EXPECT_TRUE(readFile(at("new.out")).starts_with(c.start)) << c.name;
    EXPECT_EQ(names(), (std::vector<std::string>{"LPT1", "new.out", "old.out"})) << c.name;
    // Both files go, so that the second command also meets an old old.out and no new.out.
    fs::remove(at("old.out"));
    fs::remove(at("new.out"));
  }
}

TEST_F(OutputTargets, ASymbolicLinkIsFollowedAndStaysALink) {
  fs::create_directory(at("real"));
  for (const Command& c : commands) {
    struct Case {
      const char* what;
      std::string link;
      std::string linkTo;  // as the link holds it
      std::string target;  // the file that gets the output
    };
    // The last case goes through two links: twice -> rel -> real/file. The relative ones hold only
    // if they are resolved from the folder of the link, not from the current directory of the
    // test.
    const Case cases[] = {
        {"to an old file, relative", at("rel"), "real/file", at("real/file")},
        {"to no file yet, absolute", at("abs"), at("real/new"), at("real/new")},
        {"through a second link", at("twice"), "rel", at("real/file")},
    };
    writeFile(at("real/file"), "old");
    for (const Case& k : cases) fs::create_symlink(k.linkTo, k.link);
    for (const Case& k : cases) {
      fs::remove(k.target);
      ToolRun r = run(c, k.link);
      EXPECT_EQ(r.code, kExitOk) << c.name << ", " << k.what << ": " << r.err;
      EXPECT_TRUE(fs::is_symlink(k.link)) << c.name << ", " << k.what;
      // read_symlink gives the text stored in the link, so a relative link must still read
      // "real/file" and not a resolved path.
      EXPECT_EQ(fs::read_symlink(k.link), k.linkTo) << c.name << ", " << k.what;
      EXPECT_TRUE(readFile(k.target).starts_with(c.start)) << c.name << ", " << k.what;
    }
    // Looks in the folder of the final target, where names() does not show what is inside.
    // Temporary names begin with ".~".
    for (const auto& e : fs::directory_iterator(at("real")))
      EXPECT_FALSE(e.path().filename().string().starts_with(".~")) << e.path();
    // Removes the link itself, not its target. Without this, create_symlink would fail for the
    // second command because the names exist.
    for (const Case& k : cases) fs::remove(k.link);
  }
  // Two links that point at each other never reach a file, so resolving them has to end in an
  // error and not in an endless walk.
  fs::create_symlink("loop2", at("loop1"));
  fs::create_symlink("loop1", at("loop2"));
  ToolRun r = run(commands[1], at("loop1"));
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_EQ(r.err, "vellantoro schedule: cannot write " + at("loop1") +
                       ": Too many levels of symbolic links\n");
}

TEST_F(OutputTargets, AFifoIsWrittenInPlaceForTheReaderWaitingOnIt) {
  ASSERT_EQ(mkfifo(at("pipe").c_str(), 0600), 0);
  for (const Command& c : commands) {
    std::string got;
    // Opening a FIFO blocks until its other end is opened too, so the reader needs a thread of its
    // own while the command writes. It sees the end of the data only when the writer closes, and
    // `got` may be read only after the join.
    std::thread reader([&] { got = readFile(at("pipe")); });
    ToolRun r = run(c, at("pipe"));
    reader.join();
    EXPECT_EQ(r.code, kExitOk) << c.name << ": " << r.err;
    EXPECT_TRUE(got.starts_with(c.start)) << c.name;
    // Renaming a temporary file over the pipe would have left a regular file here.
    EXPECT_TRUE(fs::is_fifo(at("pipe"))) << c.name;
    EXPECT_EQ(names(), (std::vector<std::string>{"LPT1", "pipe"})) << c.name;
  }
  // The same bytes as a file gets.
  std::string fromFifo;
  std::thread reader([&] { fromFifo = readFile(at("pipe")); });
  EXPECT_EQ(run(commands[1], at("pipe")).code, kExitOk);
  reader.join();
  EXPECT_EQ(run(commands[1], at("file.csv")).code, kExitOk);
  EXPECT_EQ(fromFifo, readFile(at("file.csv")));
}

TEST_F(OutputTargets, CharacterDevicesAreWrittenInPlaceWithTheirErrorsReported) {
  // Private nodes of the null and full devices (major 1, minors 3 and 7).
  if (mknod(at("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      mknod(at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "cannot make device nodes here";
  for (const Command& c : commands) {
    ToolRun r = run(c, at("null"));
    EXPECT_EQ(r.code, kExitOk) << c.name << ": " << r.err;
    // Each write to the full device fails with ENOSPC, however short. Output small enough to sit
    // in a stream's buffer can meet that error only when it is flushed, so a command that ignored
    // the result of flushing or closing would report success here.
    r = run(c, at("full"));
    EXPECT_EQ(r.code, kExitFailed) << c.name;
    EXPECT_EQ(r.err, "vellantoro " + std::string(c.name) + ": cannot write " + at("full") +
                         ": No space left on device\n");
    EXPECT_EQ(r.out, "") << c.name << ": no success reported";
    for (const char* node : {"null", "full"})
      EXPECT_TRUE(fs::is_character_file(at(node)))
          << c.name << ": " << node << " is still a device";
    EXPECT_EQ(names(), (std::vector<std::string>{"LPT1", "full", "null"})) << c.name;
  }
}

TEST_F(OutputTargets, ADirectoryOrASocketIsRefused) {
  fs::create_directory(at("folder"));
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = at("sock");
  // Strictly less, so that at least one zero byte of the cleared address remains after the path
  // and ends it. bind then creates the socket's node in the scratch folder.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const Command& c : commands) {
    const std::string prefix = "vellantoro " + std::string(c.name) + ": cannot write ";
    ToolRun r = run(c, at("folder"));
    // A target of the wrong kind gives kExitUsage, unlike a write that fails on the way, which
    // gives kExitFailed.
    EXPECT_EQ(r.code, kExitUsage) << c.name;
    EXPECT_EQ(r.err, prefix + at("folder") + ": Is a directory\n");
    r = run(c, at("sock"));
    EXPECT_EQ(r.code, kExitUsage) << c.name;
    EXPECT_EQ(r.err, prefix + at("sock") + ": not a file, a FIFO or a character device\n");
    EXPECT_TRUE(fs::is_directory(at("folder")));
    EXPECT_TRUE(fs::is_socket(at("sock")));
    EXPECT_TRUE(fs::is_empty(at("folder")));
  }
  close(sock);
}

TEST_F(OutputTargets, DashIsStandardOutput) {
  for (const Command& c : commands) {
    ToolRun r = run(c, "-");
    EXPECT_EQ(r.code, kExitOk) << c.name << ": " << r.err;
    EXPECT_TRUE(r.out.starts_with(c.start)) << c.name;
  }
  // With the PDF itself on standard output, the summary line goes to standard error, where it
  // cannot mix with the PDF's bytes.
  EXPECT_EQ(runInProcess({"print", at("LPT1"), "-o", "-"}).err,
            "standard output: 1 page on 8.5 x 11 in forms\n");
}

TEST_F(OutputTargets, AFullDiskLeavesNothingAndIsAFailure) {
  vel::testing::SmallFilesystem disk(128 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  writeFile(at("LPT1"), randomPrintout(40));
  const std::string pdf = disk.path() + "/out.pdf";
  // No input is named, so print reads LPT1 from the data folder. With --take a successful run
  // would take LPT1 away, so the output has to be complete before that happens, or a full disk
  // would cost the user the printout.
  ToolRun r = runInProcess({"print", "--take", "-o", pdf});
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_EQ(r.err, "vellantoro print: cannot write " + pdf + ": No space left on device\n");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::is_empty(disk.path())) << "no temporary file, nothing renamed";
  EXPECT_EQ(readFile(at("LPT1")), randomPrintout(40)) << "LPT1 not taken";

  const std::string csv = disk.path() + "/out.csv";
  // The term of 300 years, against 1 in the other tests, makes the CSV outgrow the 131,072 bytes
  // of the disk, which the failed print has left empty again.
  r = runInProcess({"schedule", "--amount", "100000", "--rate", "9", "--years", "300",
                    "--loan-date", "1985-01-15", "--first-due", "1985-02-15", "-o", csv});
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_EQ(r.err, "vellantoro schedule: cannot write " + csv + ": No space left on device\n");
  EXPECT_TRUE(fs::is_empty(disk.path()));
}

TEST_F(OutputTargets, AFileSizeLimitLeavesNothingAndIsAFailure) {
  SKIP_UNLESS_BUILT("vellantoro");
  writeFile(at("LPT1"), randomPrintout(40));
  // The tool itself in a child under a limit of 64 KiB.
  pid_t child = fork();
  if (child == 0) {
    // Set in the child only, so the test process keeps its own limit; a limit survives exec. Going
    // past it raises SIGXFSZ, which ends a process by default, and only where that signal is
    // ignored or handled does the write fail with EFBIG.
    rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Standard error goes to a file in the scratch folder, which is why "err" is among the names
    // expected below.
    const int err = open(at("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    execl(vel::testing::program("vellantoro").c_str(), "vellantoro", "print", "--take", "-o",
          at("out.pdf").c_str(), static_cast<char*>(nullptr));
    // Reached only if exec fails. The status 127 then fails the comparison with kExitFailed.
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // An exit, not an end by SIGXFSZ, shows that the tool lived on to report the error and clean up.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), kExitFailed);
  EXPECT_EQ(readFile(at("err")),
            "vellantoro print: cannot write " + at("out.pdf") + ": File too large\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"LPT1", "err"}));
  EXPECT_EQ(readFile(at("LPT1")), randomPrintout(40)) << "LPT1 not taken";
}

// Runs `body` in a child process and returns how it ended.
int inChild(const std::function<void()>& body) {
  pid_t child = fork();
  if (child == 0) {
    body();
    // _exit skips the exit handlers and the flushing of stream buffers inherited from the test
    // process, which would otherwise happen in both processes. A body that returns gives an exit
    // status of 0, so a signal that failed to end the child is noticed by the caller.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST_F(OutputTargets, AnEndSignalRemovesTheFileBeingWritten) {
  // Each signal gets its own child, because it ends the process and the handlers should not stay
  // in the test process.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    const int status = inChild([&] {
      platform::removeTemporariesAtEndSignals();
      OutputFile file(at("out.csv"), Durability::Lasting);
      std::fputs("half of it", file.file());
      // Puts the text into the file itself before the signal, so that there is a partly written
      // file to remove.
      std::fflush(file.file());
      raise(sig);
    });
    // The child has to end by the signal itself, not by an ordinary exit after the cleanup, so
    // that whoever waits for it sees the true cause.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig;
    EXPECT_EQ(names(), std::vector<std::string>{"LPT1"}) << "signal " << sig;
  }
}

TEST_F(OutputTargets, ALaterRunRemovesWhatAKilledOneLeft) {
  // A child makes its temporary file and is killed before it can remove it.
  int ready[2];
  // The pipe tells the parent when to kill: the child writes one byte once its temporary file
  // exists, and the parent's read blocks until then.
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    OutputFile file(at("out.csv"), Durability::Lasting);
    std::fputs("half of it", file.file());
    std::fflush(file.file());
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  char x;
  ASSERT_EQ(read(ready[0], &x, 1), 1);
  // SIGKILL cannot be caught, so neither a handler nor the destructor of OutputFile can remove the
  // file.
  kill(child, SIGKILL);
  // A dead child keeps its process id until it is waited for, so it is reaped before
  // isAbandonedTemporary is asked about its file.
  waitpid(child, nullptr, 0);
  std::vector<std::string> left = names();
  ASSERT_EQ(left.size(), 2u) << "the killed child's temporary file";
  // The leftover is first because '.' sorts before the 'L' of LPT1.
  const std::string leftover = left[0];
  EXPECT_TRUE(leftover.starts_with(".~out.csv.vellantoro-")) << leftover;
  EXPECT_TRUE(platform::isAbandonedTemporary(leftover));
  // One of a process that runs (this one) is not touched.
  const std::string live = fs::path(platform::temporaryPathBeside(at("other.csv"), 0)).filename();
  writeFile(at(live), "being written");
  EXPECT_FALSE(platform::isAbandonedTemporary(live));
  // Near misses of the pattern: the first lacks the last part, the second has a letter where a
  // number belongs, the third lacks the leading ".~".
  for (const char* name : {".~x.vellantoro-1-2", ".~x.vellantoro-a-2-b", "x.vellantoro-1-2-b"})
    EXPECT_FALSE(platform::isAbandonedTemporary(name)) << name << " is no such name";

  ToolRun r = run(commands[1], at("out.csv"));
  EXPECT_EQ(r.code, kExitOk) << r.err;
  // The dead child's file is gone, while the one bearing the id of this running process stays,
  // though its name has the same form.
  EXPECT_EQ(names(), (std::vector<std::string>{live, "LPT1", "out.csv"}));
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace vel::tool

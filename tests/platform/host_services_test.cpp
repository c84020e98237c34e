// The data folder, the clock and the program hand-off on the host.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "platform/clock.hpp"
#include "platform/data_folder.hpp"
#include "platform/fake.hpp"
#include "platform/launcher.hpp"
#include "platform/standard_streams.hpp"
#include "support/files.hpp"

namespace vel::platform {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back.
class Environment {
 public:
  // The old value is saved only at the first change of a name. A test that sets one variable in
  // several rows would otherwise save its own earlier value and put that back.
  void set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  // Runs also when an assertion or a skip leaves the test early, so later tests in the same
  // process see the environment as it was.
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  // A nullopt value means that the variable was unset before and must be unset again; a name
  // without an entry has not been touched.
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DataFolder, FirstVariableThatIsSetAndNotEmptyWins) {
  TempDataFolder tmp;  // never the real home: HOME and XDG point into a temp folder
  std::string home = tmp.path() + "/home";
  std::string xdg = tmp.path() + "/xdg";
  struct Row {
    std::optional<std::string> vellantoroHome, xdgDataHome, homeVar;
    std::string expected;
  };
  // The rows go down the order of choice. An empty variable counts as unset, as in the second and
  // fourth rows, and each row also sets the later variables, so that a wrong preference would
  // show.
  const Row rows[] = {
      {"/v/data", xdg, home, "/v/data"},
      {"", xdg, home, xdg + "/vellantoro"},
      {std::nullopt, xdg, home, xdg + "/vellantoro"},
      {std::nullopt, "", home, home + "/.local/share/vellantoro"},
      {std::nullopt, std::nullopt, home, home + "/.local/share/vellantoro"},
  };
  Environment env;
  for (const Row& r : rows) {
    env.set("VELLANTORO_HOME", r.vellantoroHome);
    env.set("XDG_DATA_HOME", r.xdgDataHome);
    env.set("HOME", r.homeVar);
    EXPECT_EQ(resolveDataFolder(), r.expected);
  }
  // The last row left the other two variables unset, so with HOME gone too there is nothing to
  // build a path from.
  env.set("HOME", std::nullopt);
  EXPECT_THROW(resolveDataFolder(), std::runtime_error);
}

TEST(DataFolder, PreparingCreatesTheFourDrivesOnlyWhenMissing) {
  TempDataFolder tmp;
  // Neither "new" nor "vellantoro" exists yet, so the call has to make the parents as well as the
  // drives.
  std::string folder = tmp.path() + "/new/vellantoro";
  prepareDataFolder(folder);
  EXPECT_EQ(vel::testing::namesIn(folder), (std::vector<std::string>{"A", "B", "C", "D"}));

  // Existing drives are left as they are: files kept, a link (even dangling) kept.
  std::ofstream(folder + "/A/LOAN1") << "x";
  fs::remove(folder + "/B");
  // A check that follows links would take this drive for missing. The link must stay, and its
  // target must not be created through it.
  fs::create_directory_symlink(tmp.path() + "/nowhere", folder + "/B");
  prepareDataFolder(folder);
  EXPECT_TRUE(fs::exists(folder + "/A/LOAN1"));
  EXPECT_TRUE(fs::is_symlink(folder + "/B"));
  EXPECT_FALSE(fs::exists(tmp.path() + "/nowhere"));

  // /dev/null is no directory, so creating a folder below it fails even for root.
  EXPECT_THROW(prepareDataFolder("/dev/null/vellantoro"), std::runtime_error);
}

TEST(DataFolder, AFolderThatCannotBeCreatedIsToldInPlainWords) {
  TempDataFolder tmp;
  // A plain file where a folder is needed makes creation fail for any user, so these rows need no
  // change of rights.
  const std::string file = tmp.path() + "/file";
  std::ofstream(file) << "x";
  struct Row {
    std::optional<std::string> vellantoroHome, xdgDataHome, homeVar;
    std::string message;
  };
  // The reason in brackets is the same in each row, while the last sentence depends on which
  // variable chose the folder.
  const Row rows[] = {
      {file + "/vel", std::nullopt, std::nullopt,
       "Cannot create the data folder " + file +
           "/vel (not a directory). The data folder is chosen by the variable VELLANTORO_HOME."},
      {std::nullopt, file, std::nullopt,
       "Cannot create the data folder " + file +
           "/vellantoro (not a directory). The data folder is vellantoro in $XDG_DATA_HOME; the "
           "variable VELLANTORO_HOME chooses another."},
      {std::nullopt, std::nullopt, file,
       "Cannot create the data folder " + file +
           "/.local/share/vellantoro (not a directory). The data folder is "
           ".local/share/vellantoro in $HOME; the variable VELLANTORO_HOME chooses another."},
  };
  Environment env;
  for (const Row& r : rows) {
    env.set("VELLANTORO_HOME", r.vellantoroHome);
    env.set("XDG_DATA_HOME", r.xdgDataHome);
    env.set("HOME", r.homeVar);
    try {
      prepareDataFolder(resolveDataFolder());
      ADD_FAILURE() << "created";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
}

// The case that showed the library's own text: a folder on the way that the
// user may not look into. Run in a child process without root's rights.
TEST(DataFolder, APermissionDeniedIsToldInPlainWordsToo) {
  TempDataFolder tmp;
  const std::string locked = tmp.path() + "/locked";
  fs::create_directory(locked);
  // Without search permission on this folder, even asking whether "vel" exists in it is refused.
  // The folder above is opened to everyone, so the refusal comes from here.
  fs::permissions(locked, fs::perms::none);
  fs::permissions(tmp.path(), fs::perms::all);
  const std::string folder = locked + "/vel";
  const std::string expected =
      "Cannot create the data folder " + folder +
      " (permission denied). The data folder is chosen by the variable VELLANTORO_HOME.";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Root would pass the permission check, so the child gives up its rights, group before user.
    // Exit code 2 tells the parent to skip the test.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    // Changes only the child's copy of the environment, so nothing has to be put back.
    setenv("VELLANTORO_HOME", folder.c_str(), 1);
    try {
      prepareDataFolder(resolveDataFolder());
    } catch (const std::runtime_error& e) {
      if (e.what() == expected) _exit(0);
      std::fprintf(stderr, "%s\n", e.what());
    }
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Gives the owner access again before a check or skip can end the test, so that the folder can
  // be opened for clean-up.
  fs::permissions(locked, fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot give up root's rights here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "expected: " << expected;
}

TEST(RealClock, StepLengthFromTheEnvironment) {
  Environment env;
  struct Row {
    std::optional<std::string> value;
    long expected;
  };
  // Unset and empty both give the default of 250. Leading zeros are allowed, and 1000000 is the
  // highest value taken.
  for (const Row& r : {Row{std::nullopt, 250}, Row{"0", 0}, Row{"1000", 1000}, Row{"", 250},
                       Row{"1000000", 1000000}, Row{"0000250", 250}}) {
    env.set("VELLANTORO_STEP_US", r.value);
    EXPECT_EQ(RealClock().stepMicros(), r.expected);
  }
  // Besides signs, spaces and fractions, the list has 1000001, just past the limit, and a number
  // too large for 64 bits, which must be refused rather than wrap round.
  for (const char* refused :
       {"99999999999999999999", "-1", "fast", "1000001", "10000000", "+5", " 5", "5 ", "2.5"}) {
    SCOPED_TRACE(refused);
    env.set("VELLANTORO_STEP_US", refused);
    try {
      RealClock clock;
      // Reached only when the constructor did not throw; the message shows the number that the
      // text was taken for.
      ADD_FAILURE() << "taken as " << clock.stepMicros();
    } catch (const BadSetting& e) {
      EXPECT_EQ(std::string(e.what()),
                "VELLANTORO_STEP_US must be a whole number of microseconds from 0 to 1000000, "
                "not \"" +
                    std::string(refused) + "\".");
    }
  }
  env.set("VELLANTORO_STEP_US", "0");
  RealClock clock;
  auto start = std::chrono::steady_clock::now();
  clock.wait(100000000);  // 25000 s at the default step; instant at 0
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The two readings are taken in this order, and equal values are allowed because both may fall
  // in the same microsecond.
  std::int64_t a = clock.nowMicros(), b = clock.nowMicros();
  EXPECT_LE(a, b);
}

// In a child process: descriptors closed at start are opened on /dev/null, the
// others are left as they are.
TEST(StandardStreams, ClosedOnesAreOpenedOnDevNull) {
  // Closing descriptors in the test program itself would cut off its own output.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct stat before {};
    // Remembers what descriptor 2 refers to, so that it can be compared after the call.
    fstat(2, &before);
    close(0);
    close(1);
    openClosedStandardStreams();
    char c;
    struct stat null {
    }, in{}, out{}, err{};
    stat("/dev/null", &null);
    fstat(0, &in);
    fstat(1, &out);
    fstat(2, &err);
    // Reading /dev/null gives end of file at once and writing to it succeeds. The device numbers
    // confirm that 0 and 1 are that device, and the inode that 2 was not reopened.
    const bool ok = read(0, &c, 1) == 0 && write(1, "x", 1) == 1 && in.st_rdev == null.st_rdev &&
                    out.st_rdev == null.st_rdev && err.st_ino == before.st_ino &&
                    (fcntl(0, F_GETFL) & O_ACCMODE) == O_RDONLY;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ExecLauncher, SiblingsAreRegularExecutableFilesWithPlainNames) {
  TempDataFolder tmp;
  std::string dir = tmp.path();
  std::ofstream(dir + "/MERIVALC") << "#!/bin/sh\nexit 0\n";
  fs::permissions(dir + "/MERIVALC", fs::perms::owner_all);
  std::ofstream(dir + "/NOTEXEC") << "data";
  fs::create_directory(dir + "/FOLDER");
  // The folder gets the execute bit too, so it can only be refused for not being a regular file.
  fs::permissions(dir + "/FOLDER", fs::perms::owner_all);
  ExecLauncher launcher = ExecLauncher::forFolder(dir);
  EXPECT_TRUE(launcher.exists("MERIVALC"));
  for (const char* name : {"NOTEXEC", "FOLDER", "MISSING", "", ".", "..", "A/MERIVALC", "../A"}) {
    EXPECT_FALSE(launcher.exists(name)) << name;
  }
  // A successful exec never comes back, so the test going on past these two calls is itself the
  // check.
  launcher.exec("MISSING");  // returns: nothing to run
  launcher.exec("NOTEXEC");

  // The running program's folder is found without help.
  EXPECT_EQ(ExecLauncher().folder(), fs::read_symlink("/proc/self/exe").parent_path().string());
}

TEST(ExecLauncher, ExecReplacesTheProgramWithArgvZeroTheName) {
  TempDataFolder tmp;
  std::string dir = tmp.path();
  std::string out = dir + "/out";
  // A shell under the program's name, reading its commands from stdin: $0 is argv[0].
  fs::copy_file("/bin/sh", dir + "/Keystrel");
  fs::permissions(dir + "/Keystrel", fs::perms::owner_all);
  // The shell writes its own name and its number of arguments to the file, then ends with 7, a
  // code that the other paths of the child do not use.
  std::string commands = "echo \"$0 $#\" > '" + out + "'; exit 7\n";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The commands go in before the fork; they are short enough for the pipe to hold with nobody
  // reading yet.
  ASSERT_EQ(write(fds[1], commands.data(), commands.size()), ssize_t(commands.size()));
  // Closed before the fork so that the child gets no copy of it. The shell's input can then end
  // after the commands.
  close(fds[1]);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(fds[0], 0);
    ExecLauncher::forFolder(dir).exec("Keystrel");
    // Reached only if exec returned, so 99 in the parent's check would mean that the program was
    // not replaced.
    _exit(99);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "Keystrel 0");
}

}  // namespace
}  // namespace vel::platform

// Temporary files that never outlive the work they are for: each is named for
// the process that writes it, so that a later run can tell one left by a
// process that no longer runs (killed, or the machine stopped) and remove it;
// and the handlers of the signals that end the process remove the ones being
// written.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

namespace vel::platform {

// The temporary name for writing `path` beside it: ".~NAME.vellantoro-TAG"
// in the same folder, TAG telling this process apart from every other one
// (its id, its start time and the boot it runs in) and `attempt` a number
// that makes the name new when an earlier try left it taken.
std::string temporaryPathBeside(const std::string& path, int attempt);

// Whether `fileName` is a temporary name made by temporaryPathBeside in a
// process that no longer runs.
bool isAbandonedTemporary(std::string_view fileName);

// Removes the abandoned temporaries in `folder` (an empty folder is the
// current one); a folder that cannot be read is left alone.
void removeAbandonedTemporaries(const std::string& folder);

// While it lives, the file `path` is removed by the end-signal handlers
// (removeTemporariesFromSignal). A few are registered at once at most; past
// that the registration is quietly not made.
class RemovedAtEndSignal {
 public:
  explicit RemovedAtEndSignal(const std::string& path);
  ~RemovedAtEndSignal();
  RemovedAtEndSignal(const RemovedAtEndSignal&) = delete;
  RemovedAtEndSignal& operator=(const RemovedAtEndSignal&) = delete;

 private:
  int slot_ = -1;
};

// A new file beside the file it is written for, under a temporary name.
struct TemporaryBeside {
  int fd = -1;
  std::string path;
  std::unique_ptr<RemovedAtEndSignal> removed;  // registered before the file exists
};

// Creates the temporary file for writing `path` (temporaryPathBeside), trying
// up to 100 names for one that is free: opened with `flags` and made with
// `mode`, O_CREAT | O_EXCL always, so that a file of another is never taken
// over, and registered for removal at an end signal from before it exists, so
// that no moment leaves it behind. On failure `fd` is -1 and errno the
// reason: the open's, or EEXIST when every name is taken.
TemporaryBeside createTemporaryBeside(const std::string& path, int flags, mode_t mode);

// Removes the files registered (async-signal-safe), for a handler of a signal
// that ends the process.
void removeTemporariesFromSignal();

// For a program without a terminal of its own (the command-line tool): the
// signals that end the process (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT, a closed
// pipe) first remove the registered files, then end it as they would have.
// A signal ignored at start stays ignored.
void removeTemporariesAtEndSignals();

}  // namespace vel::platform

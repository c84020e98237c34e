// A file-size limit (ulimit -f) for one scope of a test: on the test's own
// process and every program it starts meanwhile (a tmux server, a program run
// by runProgram), which inherit it; the limit it replaced comes back at the end.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace vel::testing {

class ScopedFileSizeLimit {
 public:
  // What SIGXFSZ does in the test's own process meanwhile. Programs started in
  // the scope inherit an ignored signal, so a test of a program that must
  // ignore it itself keeps the default (and writes no large file of its own).
  enum class OwnWrites { EndTheTest, FailWithEfbig };

  explicit ScopedFileSizeLimit(std::uint64_t bytes, OwnWrites own = OwnWrites::EndTheTest) {
    applied_ = getrlimit(RLIMIT_FSIZE, &saved_) == 0;
    rlimit limit = saved_;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    applied_ = applied_ && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (own == OwnWrites::FailWithEfbig) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      ignoring_ = sigaction(SIGXFSZ, &ignore, &savedAction_) == 0;
    }
  }
  ~ScopedFileSizeLimit() {
    if (applied_) setrlimit(RLIMIT_FSIZE, &saved_);
    if (ignoring_) sigaction(SIGXFSZ, &savedAction_, nullptr);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  // Whether the limit is in force (false: the test cannot rely on it).
  bool applied() const { return applied_; }

  // Sets the limit of the running process `pid` to `bytes`, or lifts it
  // (nullopt): room made for a program that is waiting to try again.
  static bool setFor(pid_t pid, std::optional<std::uint64_t> bytes) {
    rlimit limit{};
    if (prlimit(pid, RLIMIT_FSIZE, nullptr, &limit) != 0) return false;
    limit.rlim_cur = bytes ? static_cast<rlim_t>(*bytes) : limit.rlim_max;
    return prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
  }

 private:
  rlimit saved_{};
  bool applied_ = false;
  struct sigaction savedAction_ {};
  bool ignoring_ = false;
};

}  // namespace vel::testing

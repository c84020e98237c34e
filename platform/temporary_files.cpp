#include "platform/temporary_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace vel::platform {

namespace {

constexpr std::string_view kMarker = ".vellantoro-";

// The start time of process `pid` in clock ticks since the boot (the 22nd
// field of /proc/PID/stat), or nothing when no such process runs.
std::optional<unsigned long long> startTime(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return std::nullopt;
  // The command name in parentheses may hold blanks: count from its end.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int k = 3; k <= 22; ++k)
    if (!(fields >> field)) return std::nullopt;
  unsigned long long ticks = 0;
  if (std::from_chars(field.data(), field.data() + field.size(), ticks).ec != std::errc())
    return std::nullopt;
  return ticks;
}

// The first eight hexadecimal digits of this boot's id: the start times of
// processes count from the boot.
std::string bootTag() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  std::string tag;
  for (char c : id)
    if (std::isxdigit(static_cast<unsigned char>(c)) && tag.size() < 8) tag += c;
  return tag.empty() ? "0" : tag;
}

// PID-START-BOOT of this process (made afresh in a child after a fork).
std::string processTag() {
  static pid_t taggedPid = 0;
  static std::string tag;
  if (taggedPid != getpid()) {
    taggedPid = getpid();
    const std::string pid = std::to_string(taggedPid);
    tag = pid + "-" + std::to_string(startTime(pid).value_or(0)) + "-" + bootTag();
  }
  return tag;
}

bool allDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The registered files, laid out for a signal handler: a slot is in use once
// its path is in place.
constexpr int kSlots = 8;
constexpr std::size_t kPathCapacity = 4096;
struct Slot {
  std::atomic<int> state{0};  // 0 free, 1 being filled, 2 registered
  char path[kPathCapacity];
};
Slot gSlots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

void onEndSignal(int sig) {
  removeTemporariesFromSignal();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

std::string temporaryPathBeside(const std::string& path, int attempt) {
  const std::filesystem::path target(path);
  const std::string name = ".~" + target.filename().string() + std::string(kMarker) + processTag() +
                           (attempt > 0 ? "." + std::to_string(attempt) : "");
  return (target.parent_path() / name).string();
}

bool isAbandonedTemporary(std::string_view fileName) {
  if (!fileName.starts_with(".~")) return false;
  const std::size_t marker = fileName.rfind(kMarker);
  if (marker == std::string_view::npos) return false;
  std::string_view tag = fileName.substr(marker + kMarker.size());
  // PID-START-BOOT, perhaps followed by .ATTEMPT.
  if (const std::size_t dot = tag.find('.'); dot != std::string_view::npos) {
    if (!allDigits(tag.substr(dot + 1))) return false;
    tag = tag.substr(0, dot);
  }
  const std::size_t first = tag.find('-');
  const std::size_t second = first == std::string_view::npos ? first : tag.find('-', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string pid(tag.substr(0, first));
  const std::string_view start = tag.substr(first + 1, second - first - 1);
  const std::string_view boot = tag.substr(second + 1);
  if (!allDigits(pid) || !allDigits(start) || boot.empty()) return false;
  if (boot != bootTag()) return true;  // made before the machine last started
  const std::optional<unsigned long long> running = startTime(pid);
  return !running || std::to_string(*running) != start;
}

void removeAbandonedTemporaries(const std::string& folder) {
  const std::string where = folder.empty() ? "." : folder;
  DIR* dir = opendir(where.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    if (isAbandonedTemporary(entry->d_name))
      unlinkat(dirfd(dir), entry->d_name, 0);  // gone already, or not ours to remove: left
  }
  closedir(dir);
}

RemovedAtEndSignal::RemovedAtEndSignal(const std::string& path) {
  if (path.size() >= kPathCapacity) return;
  for (int k = 0; k < kSlots; ++k) {
    int expected = 0;
    if (!gSlots[k].state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(gSlots[k].path, path.c_str(), path.size() + 1);
    gSlots[k].state.store(2);
    slot_ = k;
    return;
  }
}

RemovedAtEndSignal::~RemovedAtEndSignal() {
  if (slot_ >= 0) gSlots[slot_].state.store(0);
}

TemporaryBeside createTemporaryBeside(const std::string& path, int flags, mode_t mode) {
  TemporaryBeside temporary;
  for (int attempt = 0; attempt < 100 && temporary.fd < 0; ++attempt) {
    temporary.path = temporaryPathBeside(path, attempt);
    temporary.removed = std::make_unique<RemovedAtEndSignal>(temporary.path);
    temporary.fd = ::open(temporary.path.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (temporary.fd < 0 && errno != EEXIST) break;
  }
  if (temporary.fd < 0) {
    const int error = errno;
    temporary.removed.reset();
    errno = error;
  }
  return temporary;
}

void removeTemporariesFromSignal() {
  for (Slot& s : gSlots)
    if (s.state.load() == 2) unlink(s.path);
}

void removeTemporariesAtEndSignals() {
  for (int sig : kEndSignals) {
    struct sigaction current {};
    if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(sig, &sa, nullptr);
  }
}

}  // namespace vel::platform

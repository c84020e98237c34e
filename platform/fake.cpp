/*
 * Answers device calls from state a test sets beforehand, and records them for it to inspect. Keys
 * queued by type() are drained by readKey(). Printing goes through take(), which notes what a
 * failed request left on paper so that a retry sends only the rest. Drive files are shared
 * strings: an open file and the drive's map hold the same one, so writes show at once, except that
 * a Replace file joins the map at commit(). Planned failures are consulted before the state of the
 * drive.
 */
#include "platform/fake.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vel::platform {

void FakeTerminal::present(const Screen& screen) {
  shown = screen;
  ++presents;
  if (onPresent) onPresent(screen);
}

// onEmpty gets one chance to queue keys, so the queue is tested again after it. If it is still
// empty, a waiting call throws; a polling one returns nothing unless the input is closed.
std::optional<Key> FakeTerminal::readKey(bool wait) {
  if (pending.empty() && wait && onEmpty) onEmpty(*this);
  if (pending.empty()) {
    if (wait || inputClosed) throw EndOfInput();
    return std::nullopt;
  }
  Key k = pending.front();
  pending.pop_front();
  // Ctrl-Z is counted but not handed to the caller: with <c-z>a queued, one call returns 'a' and
  // leaves suspends at 1.
  if (k.code == KeyCode::Suspend) {
    ++suspends;
    return readKey(wait);
  }
  return k;
}

void FakeTerminal::type(std::string_view script) { type(parseKeys(script)); }

void FakeTerminal::type(const std::vector<Key>& keys) {
  pending.insert(pending.end(), keys.begin(), keys.end());
}

PrinterStatus FakePrinter::print(std::string_view request) {
  const PrinterStatus status = take(request);
  if (onPrint) onPrint(status);
  return status;
}

// With acceptedBeforeFailure at 2, a failing request ABCDE puts AB on paper and notes it; when
// skip() then reports 2 for the retry, only CDE is written.
PrinterStatus FakePrinter::take(std::string_view request) {
  const std::size_t skipped = onPaper_.skip(request);
  const std::string_view rest = request.substr(skipped);
  if (rest.empty()) {
    onPaper_.clear();
    return PrinterStatus::Ready;
  }
  writes.emplace_back(rest);
  if (state == PrinterStatus::Ready) {
    bytes.append(rest);
    onPaper_.clear();
    return PrinterStatus::Ready;
  }
  // Saved first because the countdown may reset state: with failuresLeft at 1, this request still
  // fails and the next finds the printer ready.
  const PrinterStatus failed = state;
  if (failuresLeft > 0 && --failuresLeft == 0) state = PrinterStatus::Ready;
  const std::size_t accepted = std::min(acceptedBeforeFailure, rest.size());
  bytes.append(rest.substr(0, accepted));
  // Counted from the start of the whole request, so partial failures add up: 2 bytes skipped and 2
  // more accepted keep 4.
  onPaper_.keep(request.substr(0, skipped + accepted));
  return failed;
}

bool FakeLauncher::exists(const std::string& name) {
  return std::find(programs.begin(), programs.end(), name) != programs.end();
}

// A successful exec does not return to its caller, hence the throw; a returned value is an errno.
// An unknown program gives ENOENT even when failWith is set.
int FakeLauncher::exec(const std::string& name) {
  if (!exists(name)) return ENOENT;
  if (failWith != 0) return failWith;
  handOffs.push_back(name);
  throw HandedOff{name};
}

// An open file of FakeDrives. A Replace file holds its own bytes until commit().
class FakeDriveFile : public DriveFile {
 public:
  FakeDriveFile(FakeDrives& drives, char drive, std::string name, std::shared_ptr<std::string> data,
                bool replace)
      : drives_(drives),
        drive_(drive),
        name_(std::move(name)),
        data_(std::move(data)),
        replace_(replace) {}

  DriveStatus read(std::uint64_t offset, std::size_t count, std::string& out) override {
    out.clear();
    drives_.accesses.push_back({FakeDrives::Op::Read, name_, offset, count});
    if (DriveStatus s = check(FakeDrives::Op::Read, false); s != DriveStatus::Ok) return s;
    // At or past the end, out stays empty with Ok. substr cuts the count: 10 bytes from offset 3
    // of HELLO give LO.
    if (offset < data_->size()) out = data_->substr(static_cast<std::size_t>(offset), count);
    return DriveStatus::Ok;
  }

  DriveStatus write(std::uint64_t offset, std::string_view bytes) override {
    drives_.accesses.push_back({FakeDrives::Op::Write, name_, offset, bytes.size()});
    if (DriveStatus s = check(FakeDrives::Op::Write, true); s != DriveStatus::Ok) return s;
    const auto at = static_cast<std::size_t>(offset);
    // Growing first fills the gap, and replace() needs its position inside the string: 2 bytes at
    // offset 5 of a 3-byte file make it 7 long, with zeros at 3 and 4.
    if (data_->size() < at + bytes.size()) data_->resize(at + bytes.size(), '\0');
    data_->replace(at, bytes.size(), bytes);
    return DriveStatus::Ok;
  }

  DriveStatus size(std::uint64_t& bytes) override {
    if (DriveStatus s = check(FakeDrives::Op::Size, false); s != DriveStatus::Ok) return s;
    bytes = data_->size();
    return DriveStatus::Ok;
  }

  DriveStatus commit() override {
    if (DriveStatus s = check(FakeDrives::Op::Commit, replace_); s != DriveStatus::Ok) return s;
    if (replace_) {
      // The map now shares this string, so later writes through this file reach the drive
      // directly. Clearing the flag keeps a second commit from installing it again.
      drives_.drive(drive_)->files[name_] = data_;
      replace_ = false;
    }
    return DriveStatus::Ok;
  }

 private:
  // A planned failure wins over a missing disk, and that over write protection. open() has refused
  // letters outside A to D, so drive() gives no null here.
  DriveStatus check(FakeDrives::Op op, bool writing) {
    if (DriveStatus s = drives_.injected(op); s != DriveStatus::Ok) return s;
    const FakeDrives::Drive& d = *drives_.drive(drive_);
    if (!d.ready) return DriveStatus::NotReady;
    if (writing && d.writeProtected) return DriveStatus::WriteProtected;
    return DriveStatus::Ok;
  }

  FakeDrives& drives_;
  char drive_;
  std::string name_;
  std::shared_ptr<std::string> data_;
  bool replace_;
};

FakeDrives::Drive* FakeDrives::drive(char letter) {
  return letter >= 'A' && letter <= 'D' ? &drives_[static_cast<std::size_t>(letter - 'A')]
                                        : nullptr;
}

const FakeDrives::Drive* FakeDrives::drive(char letter) const {
  return const_cast<FakeDrives*>(this)->drive(letter);
}

// The first entry for op with times left decides alone. fail(Op::Read, status, 2, 1) lets one read
// through, fails two, then stands at times 0 and is passed over; a negative count is not lowered.
DriveStatus FakeDrives::injected(Op op) {
  for (Failure& f : failures_) {
    if (f.op != op || f.times == 0) continue;
    if (f.skip > 0) {
      --f.skip;
      return DriveStatus::Ok;
    }
    if (f.times > 0) --f.times;
    return f.status;
  }
  return DriveStatus::Ok;
}

void FakeDrives::fail(Op op, DriveStatus status, int times, int skip) {
  failures_.push_back(Failure{op, status, times, skip});
}

void FakeDrives::setReady(char letter, bool ready) { drive(letter)->ready = ready; }

void FakeDrives::setWriteProtected(char letter, bool writeProtected) {
  drive(letter)->writeProtected = writeProtected;
}

// A fresh string takes the place of the old one, so a file already open keeps the bytes it had.
void FakeDrives::put(char letter, const std::string& name, const std::string& content) {
  drive(letter)->files[name] = std::make_shared<std::string>(content);
}

std::optional<std::string> FakeDrives::content(char letter, std::string_view name) const {
  const Drive* d = drive(letter);
  auto it = d->files.find(name);
  if (it == d->files.end()) return std::nullopt;
  return *it->second;
}

std::vector<std::string> FakeDrives::names(char letter) const {
  std::vector<std::string> out;
  for (const auto& [name, data] : drive(letter)->files) out.push_back(name);
  return out;
}

DriveStatus FakeDrives::list(char letter, std::vector<std::string>& out) {
  out.clear();
  if (DriveStatus s = injected(Op::List); s != DriveStatus::Ok) return s;
  const Drive* d = drive(letter);
  if (!d || !d->ready) return DriveStatus::NotReady;
  out = names(letter);
  return DriveStatus::Ok;
}

DriveStatus FakeDrives::open(char letter, std::string_view name, OpenMode mode,
                             std::unique_ptr<DriveFile>& file) {
  file.reset();
  // A bad name is refused ahead of injected(), so it uses up no planned failure.
  if (!isDosFileName(name) || isDeviceName(name)) return DriveStatus::BadName;
  if (DriveStatus s = injected(Op::Open); s != DriveStatus::Ok) return s;
  Drive* d = drive(letter);
  if (!d || !d->ready) return DriveStatus::NotReady;
  auto it = d->files.find(name);
  const bool exists = it != d->files.end();
  if (mode == OpenMode::Existing && !exists) return DriveStatus::NotFound;
  // Existing and Create still open a file that is present on a protected disk; its writes are what
  // fail.
  if ((mode == OpenMode::Replace || !exists) && d->writeProtected)
    return DriveStatus::WriteProtected;
  std::shared_ptr<std::string> data;
  if (mode == OpenMode::Replace) {
    data = std::make_shared<std::string>();
  } else if (exists) {
    data = it->second;
  } else {
    data = std::make_shared<std::string>();
    d->files.emplace(std::string(name), data);
  }
  file = std::make_unique<FakeDriveFile>(*this, letter, std::string(name), std::move(data),
                                         mode == OpenMode::Replace);
  return DriveStatus::Ok;
}

DriveStatus FakeDrives::remove(char letter, std::string_view name) {
  if (!isDosFileName(name) || isDeviceName(name)) return DriveStatus::BadName;
  if (DriveStatus s = injected(Op::Remove); s != DriveStatus::Ok) return s;
  Drive* d = drive(letter);
  if (!d || !d->ready) return DriveStatus::NotReady;
  auto it = d->files.find(name);
  if (it == d->files.end()) return DriveStatus::NotFound;
  if (d->writeProtected) return DriveStatus::WriteProtected;
  // A file still open keeps its string alive, though the drive no longer lists it.
  d->files.erase(it);
  return DriveStatus::Ok;
}

TempDataFolder::TempDataFolder() {
  namespace fs = std::filesystem;
  // mkdtemp overwrites the X's in place, so it needs a writable string.
  std::string pattern = (fs::temp_directory_path() / "vellantoro-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
  path_ = pattern;
  for (char d : std::string("ABCD")) fs::create_directory(fs::path(path_) / std::string(1, d));
}

TempDataFolder::~TempDataFolder() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDataFolder::drive(char letter) const {
  return (std::filesystem::path(path_) / std::string(1, letter)).string();
}

void TempDataFolder::write(char drive, const std::string& name, const std::string& content) const {
  std::ofstream out(std::filesystem::path(this->drive(drive)) / name, std::ios::binary);
  out << content;
}

}  // namespace vel::platform

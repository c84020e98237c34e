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

std::optional<Key> FakeTerminal::readKey(bool wait) {
  if (pending.empty() && wait && onEmpty) onEmpty(*this);
  if (pending.empty()) {
    if (wait) throw EndOfInput();
    return std::nullopt;
  }
  Key k = pending.front();
  pending.pop_front();
  return k;
}

void FakeTerminal::type(std::string_view script) { type(parseKeys(script)); }

void FakeTerminal::type(const std::vector<Key>& keys) {
  pending.insert(pending.end(), keys.begin(), keys.end());
}

PrinterStatus FakePrinter::send(std::uint8_t byte) {
  if (state != PrinterStatus::Ready) {
    if (failuresLeft > 0 && --failuresLeft == 0) {
      PrinterStatus failed = state;
      state = PrinterStatus::Ready;
      return failed;
    }
    return state;
  }
  bytes.push_back(static_cast<char>(byte));
  return PrinterStatus::Ready;
}

bool FakeLauncher::exists(const std::string& name) {
  return std::find(programs.begin(), programs.end(), name) != programs.end();
}

int FakeLauncher::exec(const std::string& name) {
  if (!exists(name)) return ENOENT;
  if (failWith != 0) return failWith;
  handOffs.push_back(name);
  throw HandedOff{name};
}

TempDataFolder::TempDataFolder() {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "vellantoro-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
  path_ = pattern;
  for (char d : std::string("ABCD")) fs::create_directory(fs::path(path_) / std::string(1, d));
}

TempDataFolder::~TempDataFolder() {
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

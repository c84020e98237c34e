// MERIVALC's start: the time to its first complete frame (in process on the
// in-memory devices, and as a real process on a pseudo-terminal), and the bytes
// the renderer sends for the main menu, one typed character and an unchanged screen.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "calculator/merivalc.hpp"
#include "platform/fake.hpp"
#include "platform/render.hpp"

namespace {

using namespace vel;

// The main menu as the program leaves it when it first waits for a key.
platform::Screen mainMenuScreen() {
  platform::FakeMachine m;
  Console con(m.devices());
  calculator::run(con);  // returns at the first key wait: the script is empty
  return m.terminal.shown;
}

void BM_MainMenuFirstFrameInProcess(benchmark::State& state) {
  platform::FakeMachine m;
  std::size_t bytes = 0;
  for (auto _ : state) {
    Console con(m.devices());
    platform::Screen blank = con.screen();
    bytes = 0;
    m.terminal.onPresent = [&](const platform::Screen& s) {
      bytes += platform::render(blank, s).size();
      blank = s;
    };
    calculator::run(con);
    benchmark::DoNotOptimize(m.terminal.shown);
  }
  state.counters["bytes_to_first_frame"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MainMenuFirstFrameInProcess)->Unit(benchmark::kMicrosecond);

void BM_RenderBytes(benchmark::State& state) {
  const platform::Screen menu = mainMenuScreen();
  platform::Screen cleared;
  for (auto& c : cleared.cells) c = platform::Cell{' ', 0x07};
  platform::Screen typed = menu;
  typed.at(typed.cursorRow, typed.cursorColumn) = platform::Cell{'A', 0x07};
  typed.cursorColumn += 1;
  std::size_t full = 0, one = 0, same = 0;
  for (auto _ : state) {
    full = platform::render(cleared, menu).size();
    one = platform::render(menu, typed).size();
    same = platform::render(menu, menu).size();
    benchmark::ClobberMemory();
  }
  state.counters["main_menu_bytes"] = static_cast<double>(full);
  state.counters["typed_char_bytes"] = static_cast<double>(one);
  state.counters["unchanged_bytes"] = static_cast<double>(same);
}
BENCHMARK(BM_RenderBytes);

// Starts build/bin/MERIVALC on a pseudo-terminal of 80 x 25 and waits until the
// selection prompt (the last thing of the first frame) has arrived.
void BM_MainMenuFirstFrameProcess(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path program =
      fs::read_symlink("/proc/self/exe").parent_path() / ".." / "bin" / "MERIVALC";
  if (!fs::exists(program)) {
    state.SkipWithError("MERIVALC is not built");
    return;
  }
  platform::TempDataFolder data;
  for (auto _ : state) {
    winsize ws{25, 80, 0, 0};
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
      setenv("VELLANTORO_HOME", data.path().c_str(), 1);
      setenv("VELLANTORO_STEP_US", "0", 1);
      setenv("TERM", "xterm", 1);
      execl(program.c_str(), "MERIVALC", static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string seen;
    char buf[4096];
    while (seen.find("(A,B,C,D or X):") == std::string::npos) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
    }
    state.PauseTiming();
    kill(pid, SIGTERM);
    // Drain until the program has restored the terminal and ended.
    while (read(master, buf, sizeof buf) > 0) {
    }
    waitpid(pid, nullptr, 0);
    close(master);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainMenuFirstFrameProcess)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();

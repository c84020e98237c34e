// Runs a fuzz target without the fuzzing runtime: replays the files and
// folders named on the command line, then feeds seeded random inputs for a
// bounded time ("--seconds=N", default 2) or count ("--runs=N").
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void runFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Characters that mean something to number reading, templates and key decoding, so that
// random inputs reach the interesting paths often.
constexpr char kAlphabet[] = "0123456789012345.,+-&HhOoEeDd#%!$*^_\\ \t\n<>\x1b[~;P\r";

}  // namespace

int main(int argc, char** argv) {
  double seconds = 2;
  long runs = -1;
  unsigned seed = 1;
  int replayed = 0;
  for (int k = 1; k < argc; ++k) {
    std::string arg = argv[k];
    if (arg.rfind("--seconds=", 0) == 0) {
      seconds = std::stod(arg.substr(10));
    } else if (arg.rfind("--runs=", 0) == 0) {
      runs = std::stol(arg.substr(7));
    } else if (arg.rfind("--seed=", 0) == 0) {
      seed = static_cast<unsigned>(std::stoul(arg.substr(7)));
    } else if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg)) {
        if (entry.is_regular_file()) {
          runFile(entry.path());
          ++replayed;
        }
      }
    } else {
      runFile(arg);
      ++replayed;
    }
  }
  std::mt19937 rng(seed);
  auto start = std::chrono::steady_clock::now();
  long done = 0;
  std::vector<std::uint8_t> input;
  while (runs < 0
             ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
                   seconds
             : done < runs) {
    input.resize(rng() % 64);
    for (auto& byte : input) {
      byte = rng() % 4 == 0 ? static_cast<std::uint8_t>(rng())
                            : static_cast<std::uint8_t>(kAlphabet[rng() % (sizeof kAlphabet - 1)]);
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
    ++done;
  }
  std::printf("replayed %d inputs, ran %ld random inputs\n", replayed, done);
  return 0;
}

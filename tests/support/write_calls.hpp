// How many write system calls this process has made, as the kernel counts them
// in /proc/self/io; for tests and benchmarks of what a print request costs.
#pragma once

#include <fstream>
#include <string>

namespace vel::testing {

// The count so far, or -1 where the kernel keeps none.
inline long writeCallsSoFar() {
  std::ifstream in("/proc/self/io");
  for (std::string key; in >> key;) {
    long value = 0;
    in >> value;
    if (key == "syscw:") return value;
  }
  return -1;
}

}  // namespace vel::testing

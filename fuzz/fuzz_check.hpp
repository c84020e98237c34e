// The one assertion of the fuzz targets: a broken property aborts, which the
// fuzzer and the plain driver both report as a crash with the input.
#pragma once

#include <cstdlib>

inline void check(bool condition) {
  if (!condition) std::abort();
}

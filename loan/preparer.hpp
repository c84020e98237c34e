// The three lines naming the preparer of schedules.
#pragma once

#include <array>
#include <string>

namespace vel {

struct PreparerLines {
  std::array<std::string, 3> lines{
      ">>--> [YOUR NAME OR FIRM GOES HERE] <--<<",
      ">>--> [Description/Address No. 1] <--<<",
      ">>--> [Description/Address No. 2] <--<<",
  };
};

}  // namespace vel

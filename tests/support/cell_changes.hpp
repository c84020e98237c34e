// The cells a program changes, in the order it changes them: every statement
// presents the screen, and each presented screen is compared with the last.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/fake.hpp"

namespace vel::testing {

struct CellChanges {
  // Starts recording on `m` (its clock made to present at every statement).
  explicit CellChanges(platform::FakeMachine& m) : last(m.terminal.shown) {
    m.clock.tick = 1000000;
    m.terminal.onPresent = [this](const platform::Screen& s) { record(s); };
  }
  // Each cell (1-based row and column) that came to hold a character other
  // than a blank, in screen order within one presented screen.
  std::vector<std::pair<int, int>> cells;
  platform::Screen last;
  // When set, only changes presented while it holds are recorded.
  std::function<bool()> when;
  // When set, only cells that came to hold this character are recorded.
  std::optional<std::uint8_t> only;

  void record(const platform::Screen& s) {
    if (!when || when()) {
      for (int r = 0; r < platform::kRows; ++r)
        for (int c = 0; c < platform::kColumns; ++c) {
          const platform::Cell& cell = s.at(r, c);
          if (cell == last.at(r, c) || cell.ch == ' ' || (only && cell.ch != *only)) continue;
          cells.emplace_back(r + 1, c + 1);
        }
    }
    last = s;
  }
  // Where (row, column) first changed; cells.size() when it never did.
  long firstAt(int row, int column) const {
    return std::find(cells.begin(), cells.end(), std::make_pair(row, column)) - cells.begin();
  }
  long lastAt(int row, int column) const {
    return cells.rend() - std::find(cells.rbegin(), cells.rend(), std::make_pair(row, column)) - 1;
  }
};

}  // namespace vel::testing

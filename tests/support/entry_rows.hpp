// Prompt rows after a refused entry, for the tests of the entry screens: what
// an entry typed up to column 80 leaves once its erasure has blanked part of it.
#pragma once

#include <string>
#include <string_view>

#include "support/screen_golden.hpp"

namespace vel::testing {

// An entry from `entryColumn` to column 80, so that what its erasure leaves
// shows: `first`, then `filler` up to the closing `last`.
inline std::string fillTo80(int entryColumn, const std::string& first, char filler,
                            const std::string& last) {
  std::string typed = first;
  typed.resize(static_cast<std::size_t>(81 - entryColumn) - last.size(), filler);
  return typed + last;
}

// A prompt row after a refused entry: the prompt asked again over the row as
// typed, with `count` blanks written from `eraseColumn`.
inline std::string erasedRow(int promptColumn, std::string_view prompt, const std::string& typed,
                             int eraseColumn, int count) {
  std::string row =
      std::string(static_cast<std::size_t>(promptColumn - 1), ' ') + std::string(prompt) + typed;
  row.replace(static_cast<std::size_t>(eraseColumn - 1), static_cast<std::size_t>(count),
              static_cast<std::size_t>(count), ' ');
  row.replace(static_cast<std::size_t>(promptColumn - 1), prompt.size(), prompt);
  return trimRight(row, ' ');
}

}  // namespace vel::testing

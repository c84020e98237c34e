// The preparer lines of the schedules as a setting of the data folder: the text
// file preparer.txt beside the drive folders, in UTF-8, one preparer line to a
// line. A line the file lacks (or all three, without the file) is the built-in
// one. A line is at most 80 characters that the PC can print: characters of
// its character set (code page 437), no control characters.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vel::platform {

inline constexpr std::size_t kPreparerLineLength = 80;
using PreparerTexts = std::array<std::string, 3>;

// preparer.txt in `dataFolder`.
std::string preparerFilePath(const std::string& dataFolder);

// A preparer line typed as UTF-8, as PC text; nullopt with the reason in `why`
// when it is not UTF-8, holds a character the PC cannot print or is longer
// than 80 characters.
std::optional<std::string> preparerLineFromUtf8(std::string_view typed, std::string& why);

// The lines of the file at `path` in PC text; each line it lacks, or all three
// when there is no file, taken from `defaults`. Lines end with LF (or CR LF);
// the last may lack its end; empty lines after the third are left out. Throws
// BadSetting (platform/clock.hpp) naming the file and the line when a line
// breaks the rules above or there are more than three, and naming the file
// when it cannot be read.
PreparerTexts readPreparerFile(const std::string& path, const PreparerTexts& defaults);

// The text of a preparer file that holds `lines` (PC text): each line in UTF-8,
// then LF.
std::string preparerFileText(const PreparerTexts& lines);

}  // namespace vel::platform

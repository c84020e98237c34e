// DOS file names, the directory listing and file deletion on drives A: to D:,
// all through the drive seam (platform/drives.hpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "platform/drives.hpp"

namespace vel {

// A file name as DOS parses it: drive letter, upper-cased name and extension.
struct DosFileName {
  char drive = 'A';
  std::string name;       // up to 8 characters, wildcards already expanded to '?'
  std::string extension;  // up to 3 characters
  bool device = false;    // a device name such as LPT1:
  // "NAME.EXT", or "NAME" without an extension.
  std::string text() const;
};

// Parses a name the way DOS does for listings, deletes and hand-offs: optional
// drive and colon, upper-cased, name and extension cut to 8 and 3 characters.
// Wildcards "*" and "?" only when `wildcards`. nullopt for a name DOS cannot
// parse (blank, "..", a path separator, a control character, a bad character).
std::optional<DosFileName> parseDosName(std::string_view text, bool wildcards);

// A name of a file the program opens: a name of 9 to 11 characters without a
// point continues into the extension, characters past the 11th are ignored.
// Error 52 for a point with no name before it, a point after more than 8 name
// characters, a control character, or a name DOS cannot parse.
DosFileName programFileName(std::string_view text);

// The run error a failed drive operation raises: 53 not found, 71 no disk, 70
// write protected, 61 disk full, 67 too many files, 64 a bad name, 57 a request
// the host refused, 72 otherwise.
ErrorCode driveError(platform::DriveStatus status);
// Raises driveError(status) unless the operation succeeded.
void checkDrive(platform::DriveStatus status);

// Writes the names of the files matching `pattern` ("B:*.*") at the cursor,
// 12 characters an entry, six to a row. Errors 53 (no match), 71 (no disk), 52.
void listDirectory(Console& con, std::string_view pattern, Where w = Where::current());

// Deletes a file. Errors 53 (missing), 64 (a device name), 52 (a bad name),
// 55 (open on a channel), 70, 71, 72.
void deleteFile(Console& con, std::string_view name, Where w = Where::current());

}  // namespace vel

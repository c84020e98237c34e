/*
 * Turns typed file names into drive, name and extension fields, then lists or deletes files by
 * those fields. parseDosName does the splitting; programFileName first puts in a missing point and
 * then relies on it. Listing and deletion check the parsed name and the drive range before they
 * touch a drive, and checkDrive turns a failed drive status into a raised error. Nothing is kept
 * here between calls.
 */
#include "console/files.hpp"

#include <cctype>

#include "console/record_files.hpp"
#include "platform/drives.hpp"

namespace vel {

namespace {

// DOS refuses these in a name (besides control characters).
bool badNameChar(unsigned char c) {
  // The unsigned parameter matters: as a signed char, a byte of 128 or more would be negative and
  // count as below 32. Colon and blank are not in this list; parseDosName refuses them itself.
  return c < 32 ||
         std::string_view("\"+,/;<=>[\\]|").find(static_cast<char>(c)) != std::string_view::npos;
}

// Matches a name or extension field against a pattern field ('?' any character,
// blank-padded positions included).
bool fieldMatches(const std::string& pattern, const std::string& value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    char p = i < pattern.size() ? pattern[i] : ' ';
    char v = i < value.size() ? value[i] : ' ';
    if (p != '?' && p != v) return false;
  }
  return true;
}

// Expands "*" into "?" up to the field width; what follows a "*" is ignored.
std::string expandStar(std::string_view field, std::size_t width) {
  std::string out;
  for (char c : field) {
    if (out.size() == width) break;
    if (c == '*') {
      out.append(width - out.size(), '?');
      break;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string DosFileName::text() const { return extension.empty() ? name : name + "." + extension; }

std::optional<DosFileName> parseDosName(std::string_view text, bool wildcards) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  DosFileName f;
  if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]))) {
    f.drive = platform::dosUpper(text.substr(0, 1))[0];
    text.remove_prefix(2);
  }
  std::string upper = platform::dosUpper(text);
  // Device names are tested before the character checks, which would refuse the colon in "LPT1:".
  // The stored name ends before the first point or colon, here "LPT1".
  if (platform::isDeviceName(upper)) {
    f.device = true;
    f.name = upper.substr(0, upper.find_first_of(".:"));
    return f;
  }
  if (upper.empty() || upper.front() == '.') return std::nullopt;
  for (char c : upper) {
    unsigned char u = static_cast<unsigned char>(c);
    if (badNameChar(u) || c == ':' || c == ' ') return std::nullopt;
    if (!wildcards && (c == '*' || c == '?')) return std::nullopt;
  }
  std::size_t dot = upper.find('.');
  std::string_view all(upper);
  // Without a point, dot is npos, so base takes the whole text and ext stays empty.
  std::string_view base = all.substr(0, dot);
  std::string_view ext = dot == std::string::npos ? std::string_view() : all.substr(dot + 1);
  if (ext.find('.') != std::string_view::npos) return std::nullopt;
  f.name = expandStar(base, 8);
  f.extension = expandStar(ext, 3);
  if (f.name.empty()) return std::nullopt;
  return f;
}

DosFileName programFileName(std::string_view text) {
  std::string_view rest = text;
  if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);
  // The whole text is tested here because characters past the 11th are dropped below, where
  // parseDosName would not see them.
  for (char c : rest)
    if (static_cast<unsigned char>(c) < 32) raise(ErrorCode::BadFileNumber);
  std::size_t dot = rest.find('.');
  if (dot == 0 || (dot != std::string_view::npos && dot > 8)) raise(ErrorCode::BadFileNumber);
  std::string name(text.substr(0, text.size() - rest.size()));
  // "LONGNAMEX" becomes "LONGNAME.X". A drive prefix is already in name and does not count towards
  // the 8 characters.
  if (dot == std::string_view::npos && rest.size() > 8) {
    std::string_view cut = rest.substr(0, 11);
    name += std::string(cut.substr(0, 8)) + "." + std::string(cut.substr(8));
  } else {
    name += std::string(rest);
  }
  auto parsed = parseDosName(name, false);
  if (!parsed || parsed->device) raise(ErrorCode::BadFileNumber);
  return *parsed;
}

ErrorCode driveError(platform::DriveStatus status) {
  using platform::DriveStatus;
  switch (status) {
    case DriveStatus::NotFound:
      return ErrorCode::FileNotFound;
    case DriveStatus::NotReady:
      return ErrorCode::DiskNotReady;
    case DriveStatus::WriteProtected:
      return ErrorCode::DiskWriteProtect;
    case DriveStatus::DiskFull:
      return ErrorCode::DiskFull;
    case DriveStatus::TooManyFiles:
      return ErrorCode::TooManyFiles;
    case DriveStatus::BadName:
      return ErrorCode::BadFileName;
    case DriveStatus::Refused:
      return ErrorCode::DeviceIoError;
    case DriveStatus::Ok:
    case DriveStatus::IoError:
      break;
  }
  return ErrorCode::DiskMediaError;
}

void checkDrive(platform::DriveStatus status) {
  if (status != platform::DriveStatus::Ok) raise(driveError(status));
}

void listDirectory(Console& con, std::string_view pattern, Where w) {
  con.statement(
      [&] {
        auto p = parseDosName(pattern, true);
        if (!p || p->device) raise(ErrorCode::FileNotFound);
        if (p->drive < 'A' || p->drive > 'D') raise(ErrorCode::DeviceUnavailable);
        std::vector<std::string> names;
        checkDrive(con.devices().drives.list(p->drive, names));
        // Matches are gathered first, so a pattern without a match raises its error before
        // anything is printed.
        std::vector<std::string> matches;
        for (const std::string& dos : names) {
          std::size_t dot = dos.find('.');
          std::string name = dos.substr(0, dot);
          std::string ext = dot == std::string::npos ? "" : dos.substr(dot + 1);
          if (fieldMatches(p->name, name, 8) && fieldMatches(p->extension, ext, 3))
            matches.push_back(name + std::string(8 - name.size(), ' ') + (ext.empty() ? " " : ".") +
                              ext + std::string(3 - ext.size(), ' '));
        }
        if (matches.empty()) raise(ErrorCode::FileNotFound);
        for (const std::string& entry : matches) {
          con.putText(entry);
          // At width 80, entries starting from column 1 stand in columns 1, 14, 27, 40, 53 and 66.
          // After the sixth the cursor is in column 78, and 78 + 12 exceeds 80, so the row ends.
          if (con.cursorColumn() + 12 <= con.width())
            con.putText(" ");
          else
            con.newLine();
        }
        if (con.cursorColumn() != 1) con.newLine();
      },
      w);
}

void deleteFile(Console& con, std::string_view name, Where w) {
  con.statement(
      [&] {
        // Parsed without wildcards, so "*.BAK" is refused as a bad name instead of deleting
        // several files.
        auto f = parseDosName(name, false);
        if (!f) raise(ErrorCode::BadFileNumber);
        if (f->device) raise(ErrorCode::BadFileName);
        if (f->drive < 'A' || f->drive > 'D') raise(ErrorCode::DeviceUnavailable);
        // This check has to come before the removal, or a file could vanish under a channel still
        // using it.
        if (con.fileChannels().isOpen(f->drive, f->text())) raise(ErrorCode::FileAlreadyOpen);
        checkDrive(con.devices().drives.remove(f->drive, f->text()));
      },
      w);
}

}  // namespace vel

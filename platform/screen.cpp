/*
 * Converts between PC character codes and Unicode or UTF-8, scrolls a screen in place, and turns
 * screens into text for reading and comparing. One 256-entry table drives the conversions: it is
 * indexed directly towards Unicode, and a map built from it on first use answers the other way.
 * The text dump and the difference report pass each character through the UTF-8 conversion, while
 * comparisons use the stored bytes, so two codes that print alike still count as different. Apart
 * from that map no state is shared, and only the scroll changes a screen.
 */
#include "platform/screen.hpp"

#include <cstdio>

namespace vel::platform {

namespace {

// Code page 437 as Unicode. 0x00 is shown as a blank; 0x01-0x1F and 0x7F are the
// glyphs the PC's character generator draws for them.
constexpr std::array<char16_t, 256> kCp437 = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Code points that are commonly typed for a PC character but are not the one the
// table above shows for it (Greek beta for the sharp s, micro for mu, ...).
struct Alias {
  char32_t cp;
  std::uint8_t pc;
};
// These work in one direction only: U+03B2 becomes 0xE1, but 0xE1 is shown as U+00DF, so an
// aliased character does not come back as it was typed.
constexpr Alias kAliases[] = {
    {0x03B2, 0xE1},  // Greek small beta
    {0x03BC, 0xE6},  // Greek small mu
    {0x2126, 0xEA},  // ohm sign
    {0x2211, 0xE4},  // n-ary summation
    {0x2208, 0xEE},  // element of
    {0x03D5, 0xED},  // phi symbol
    {0x2205, 0xED},  // empty set
    {0x2300, 0xED},  // diameter sign
    {0x2713, 0xFB},  // check mark
    {0x00F0, 0xEB},  // eth, drawn like the delta
    {0x2044, 0x2F},  // fraction slash
};

// Gives two upper-case digits, as 07 for 7; the mask keeps the result at two digits for larger
// values.
std::string hexByte(unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", value & 0xFFu);
  return buf;
}

// Rows and columns are printed 0-based, as they are stored.
std::string cursorText(const Screen& s) {
  return "row " + std::to_string(s.cursorRow) + " column " + std::to_string(s.cursorColumn) +
         (s.cursorVisible ? " visible " : " hidden ") +
         (s.cursorShape == CursorShape::Block ? "block" : "underline");
}

}  // namespace

// A byte cannot index past the 256 entries, so no range check is needed.
char32_t pcToUnicode(std::uint8_t ch) { return kCp437[ch]; }

int unicodeToPc(char32_t cp) {
  // Values below 0x80 bypass the table, control codes included: U+0007 gives 7, and so does the
  // bullet U+2022 through the map.
  if (cp < 0x80) return static_cast<int>(cp);
  // Built once: the reverse of the table for the characters 0x80-0xFF and the
  // glyphs of the control positions.
  static const std::map<char32_t, std::uint8_t> reverse = [] {
    std::map<char32_t, std::uint8_t> m;
    for (int i = 1; i < 256; ++i) {
      // Entries below 0x80 were answered above. The test is on the code point, not the index, so
      // the glyphs of 0x01-0x1F and 0x7F get in: U+2302 maps to 0x7F.
      if (kCp437[i] >= 0x80) m.emplace(kCp437[i], static_cast<std::uint8_t>(i));
    }
    // emplace leaves an existing key alone, so the table must go in first for its own entries to
    // win over an alias.
    for (const Alias& a : kAliases) m.emplace(a.cp, a.pc);
    return m;
  }();
  auto it = reverse.find(cp);
  // -1 lies outside 0-255; test for it before narrowing to a byte, where it would turn into 0xFF.
  return it == reverse.end() ? -1 : it->second;
}

std::string pcToUtf8(std::uint8_t ch) {
  char32_t cp = pcToUnicode(ch);
  std::string out;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // Two bytes, for example 0x80 is U+00C7 and gives C3 87.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    // Three bytes are enough because the table holds 16-bit values: 0xB3 is U+2502 and gives E2 94
    // 82.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

// `lines` must be 1-24, as nothing here checks it; a larger value would make the copied range run
// backwards.
void Screen::scrollUp(int lines, std::uint8_t attr) {
  auto row = [&](int r) { return cells.begin() + r * kColumns; };
  // The ranges overlap, which a forward copy allows because the destination starts before the
  // source. With `lines` 3, rows 3-23 (0-based) land on 0-20 and rows 21-23 are then filled; with
  // 24 nothing is copied and all 24 are blanked.
  std::copy(row(lines), row(kRows - 1), row(0));
  std::fill(row(kRows - 1 - lines), row(kRows - 1), Cell{' ', attr});
}

std::string Screen::rowText(int row) const {
  std::string out;
  out.reserve(kColumns);
  // Raw codes, so the string may contain zero bytes; use its size, not a terminator.
  for (int c = 0; c < kColumns; ++c) out.push_back(static_cast<char>(at(row, c).ch));
  return out;
}

std::string Screen::text() const {
  std::string out;
  // One byte per cell is only a starting size; characters of two or three bytes make the string
  // grow.
  out.reserve(kRows * (kColumns + 1));
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) out += pcToUtf8(at(r, c).ch);
    out.push_back('\n');
  }
  return out;
}

std::string Screen::attributesText(const std::map<std::uint8_t, char>& legend) const {
  std::string out;
  out.reserve(kRows * (kColumns + 1));
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      auto it = legend.find(at(r, c).attr);
      out.push_back(it == legend.end() ? '?' : it->second);
    }
    out.push_back('\n');
  }
  return out;
}

// Reports row by row, text before attributes, and the cursor last; rows that match add nothing,
// which keeps the result empty for equal screens.
std::string describeDifference(const Screen& expected, const Screen& actual) {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    bool textDiffers = false;
    std::string attrs;
    for (int c = 0; c < kColumns; ++c) {
      const Cell& e = expected.at(r, c);
      const Cell& a = actual.at(r, c);
      if (e.ch != a.ch) textDiffers = true;
      if (e.attr != a.attr) {
        // Column 5 going from 0x07 to 0x0F adds " 5:07/0F".
        attrs += " " + std::to_string(c) + ":" + hexByte(e.attr) + "/" + hexByte(a.attr);
      }
    }
    if (!textDiffers && attrs.empty()) continue;
    std::string label = "row " + std::to_string(r);
    if (textDiffers) {
      std::string e, a;
      for (int c = 0; c < kColumns; ++c) {
        e += pcToUtf8(expected.at(r, c).ch);
        a += pcToUtf8(actual.at(r, c).ch);
      }
      std::string marks;
      for (int c = 0; c < kColumns; ++c) {
        // Marks follow the codes, so 0x00 against 0x20 gets a caret although both print as a
        // blank.
        marks.push_back(expected.at(r, c).ch == actual.at(r, c).ch ? ' ' : '^');
      }
      while (!marks.empty() && marks.back() == ' ') marks.pop_back();
      out += label + " expected |" + e + "|\n";
      out += label + " actual   |" + a + "|\n";
      // 11 is the length of " expected |" and of " actual   |", which puts each caret under its
      // column; changing either wording means changing this number.
      out += std::string(label.size() + 11, ' ') + marks + "\n";
    }
    if (!attrs.empty()) {
      out += label + " attributes (column:expected/actual):" + attrs + "\n";
    }
  }
  if (expected.cursorRow != actual.cursorRow || expected.cursorColumn != actual.cursorColumn ||
      expected.cursorVisible != actual.cursorVisible ||
      expected.cursorShape != actual.cursorShape) {
    out += "cursor expected " + cursorText(expected) + "\n";
    out += "cursor actual   " + cursorText(actual) + "\n";
  }
  return out;
}

}  // namespace vel::platform

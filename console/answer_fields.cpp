/*
 * Converts a typed line in one pass from left to right, with a single position that each field
 * moves past its own characters. After a field the position must stand on a comma or, for the last
 * one, at the end of the line; otherwise the answer is to be typed again. Fields converted before
 * a failure stay in the output, so callers should use it only after Ok.
 */
#include "console/answer_fields.hpp"

#include <algorithm>

#include "console/number_internal.hpp"

namespace vel {

FieldSplit splitFields(std::string_view line, const std::vector<FieldKind>& kinds,
                       std::vector<FieldValue>& out) {
  std::size_t pos = 0;
  out.assign(kinds.size(), FieldValue{});
  for (std::size_t f = 0; f < kinds.size(); ++f) {
    if (kinds[f] == FieldKind::Text) {
      while (pos < line.size() && line[pos] == ' ') ++pos;
      // Quotes let a text hold commas: "A,B",5 read as a text and an integer gives A,B and 5.
      if (pos < line.size() && line[pos] == '"') {
        std::size_t close = line.find('"', pos + 1);
        if (close == std::string_view::npos) close = line.size();
        out[f].text = std::string(line.substr(pos + 1, close - pos - 1));
        // An unclosed quote takes the rest of the line, and the limit keeps the position from
        // passing its end.
        pos = std::min(close + 1, line.size());
        while (pos < line.size() && line[pos] == ' ') ++pos;
      } else {
        std::size_t end = line.find(',', pos);
        if (end == std::string_view::npos) end = line.size();
        std::string_view t = line.substr(pos, end - pos);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        out[f].text = std::string(t);
        pos = end;
      }
    } else {
      NumberKind kind = kinds[f] == FieldKind::Integer  ? NumberKind::Integer
                        : kinds[f] == FieldKind::Single ? NumberKind::Single
                                                        : NumberKind::Double;
      ParsedNumber n = parseNumber(line.substr(pos), kind);
      if (n.overflow) return FieldSplit::Overflow;
      out[f].integer = n.integer;
      out[f].single = n.single;
      out[f].dbl = n.dbl;
      pos += n.length;
      while (pos < line.size() && isNumberBlank(line[pos])) ++pos;
    }
    const bool last = f + 1 == kinds.size();
    if (last) {
      while (pos < line.size() && line[pos] == ' ') ++pos;
      if (pos != line.size()) return FieldSplit::Redo;
    } else {
      if (pos >= line.size() || line[pos] != ',') return FieldSplit::Redo;
      ++pos;
    }
  }
  return FieldSplit::Ok;
}

}  // namespace vel

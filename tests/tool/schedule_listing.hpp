// Reading a schedule back for comparison: a CSV export split as RFC 4180 has
// it, and the rows, year totals and grand totals of the export and of the
// screen schedule in one form: every field as text, the due date as month
// abbreviation, day and year, amounts without grouping commas.
#pragma once

#include <cctype>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "loan/schedule_data.hpp"

namespace vel::testing {

// Records of a CSV text: fields in quotes (doubled quotes inside), CR LF or LF.
inline std::vector<std::vector<std::string>> csvRecords(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      record.push_back(std::move(field));
      field.clear();
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r') ++i;
      record.push_back(std::move(field));
      field.clear();
      records.push_back(std::move(record));
      record.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty() || !record.empty()) {
    record.push_back(std::move(field));
    records.push_back(std::move(record));
  }
  return records;
}

struct ListedRow {
  std::string number, month, day, year, principal, interest, payment, balance;
  bool operator==(const ListedRow&) const = default;
};
struct ListedTotals {
  std::string year, principal, interest, payment;  // year empty for the grand totals
  bool operator==(const ListedTotals&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const ListedRow& r) {
  return o << "{" << r.number << " " << r.month << " " << r.day << ", " << r.year << " "
           << r.principal << " " << r.interest << " " << r.payment << " " << r.balance << "}";
}
inline std::ostream& operator<<(std::ostream& o, const ListedTotals& t) {
  return o << "{" << t.year << " " << t.principal << " " << t.interest << " " << t.payment << "}";
}

struct Listing {
  std::vector<ListedRow> rows;
  std::vector<ListedTotals> years;  // in the order handed over
  std::optional<ListedTotals> grand;
};

// 1 for "JAN" ... 12 for "DEC", 0 for anything else.
inline int monthNumber(std::string_view abbreviation) {
  for (int m = 1; m <= 12; ++m)
    if (abbreviation == kMonthAbbreviations[static_cast<std::size_t>(m - 1)]) return m;
  return 0;
}

inline std::string trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

// A JSON export read back: the loan object's items by name, a group's items
// as "group_key" (adjustment_amount), and the fields of each record of the
// schedule; every value as its text (strings without quotes and escapes).
struct JsonExport {
  std::map<std::string, std::string> loan;
  std::vector<std::map<std::string, std::string>> schedule;
};

// The scalars of the JSON value at `i` under their paths ("loan_borrower_name",
// "schedule_3_kind"), for the objects, arrays, strings, numbers and null that
// an export holds.
inline void flattenJson(std::string_view text, std::size_t& i, const std::string& path,
                        std::map<std::string, std::string>& out) {
  auto skip = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  auto string = [&] {
    std::string s;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
      if (text[i] == '\\') ++i;
      s += text[i];
    }
    ++i;
    return s;
  };
  auto under = [&](const std::string& name) { return path.empty() ? name : path + "_" + name; };
  skip();
  if (text[i] == '{' || text[i] == '[') {
    const bool object = text[i] == '{';
    ++i;
    for (int index = 0;; ++index) {
      skip();
      if (text[i] == '}' || text[i] == ']') break;
      std::string name = std::to_string(index);
      if (object) {
        name = string();
        skip();
        ++i;  // the colon
      }
      flattenJson(text, i, under(name), out);
      skip();
      if (text[i] == ',') ++i;
    }
    ++i;
  } else if (text[i] == '"') {
    out[path] = string();
  } else {
    const std::size_t end = text.find_first_of(",}] \n", i);
    out[path] = std::string(text.substr(i, end - i));
    i = end;
  }
}

inline JsonExport readJsonExport(std::string_view text) {
  std::map<std::string, std::string> flat;
  std::size_t i = 0;
  flattenJson(text, i, "", flat);
  JsonExport e;
  for (const auto& [path, value] : flat) {
    if (path.rfind("loan_", 0) == 0) {
      e.loan[path.substr(5)] = value;
    } else if (path.rfind("schedule_", 0) == 0) {
      const std::size_t underscore = path.find('_', 9);
      const std::size_t index = std::stoul(path.substr(9, underscore - 9));
      if (e.schedule.size() <= index) e.schedule.resize(index + 1);
      e.schedule[index][path.substr(underscore + 1)] = value;
    }
  }
  return e;
}

// The payment records of a CSV export, with the due date as printed; and
// the year and grand totals of a JSON export.
inline Listing listingOf(std::string_view csv, std::string_view json) {
  Listing l;
  for (const auto& r : csvRecords(csv)) {
    if (r.size() != 8 || r[0] != "payment") continue;
    // "FEB 31, 1985", "MAR  5, 1985"
    const std::string& printed = r[3];
    l.rows.push_back({r[1], printed.substr(0, 3), trimmed(printed.substr(4, 2)),
                      trimmed(printed.substr(8)), r[4], r[5], r[6], r[7]});
  }
  for (const auto& record : readJsonExport(json).schedule) {
    auto field = [&](const char* name) {
      auto it = record.find(name);
      return it == record.end() ? std::string() : it->second;
    };
    const ListedTotals t{field("year"), field("principal"), field("interest"), field("payment")};
    if (field("kind") == "year_totals") l.years.push_back(t);
    if (field("kind") == "grand_totals") l.grand = t;
  }
  return l;
}

// Screen amounts without their grouping commas.
inline std::string screenAmount(std::string_view field) {
  std::string out;
  for (char c : trimmed(field))
    if (c != ',') out += c;
  return out;
}

// Gathers the schedule lines of screen rows or printed lines (moved to the
// screen's columns) into `rows` by payment number and `years` by year: a line
// shown on several screens counts once. Columns as the screen schedule lays
// them out.
struct ScreenListing {
  std::map<int, ListedRow> rows;
  std::map<std::string, ListedTotals> years;
  std::vector<std::string> yearOrder;
  std::optional<ListedTotals> grand;

  void add(std::string_view line) {
    auto col = [&](int first, int last) {
      return line.size() >= static_cast<std::size_t>(last)
                 ? line.substr(static_cast<std::size_t>(first - 1),
                               static_cast<std::size_t>(last - first + 1))
                 : std::string_view();
    };
    // The screen's totals labels start in column 5, the printed ones in
    // column 6 (at the page offset + 1); the amounts stand in the same columns.
    const std::size_t label = line.find_first_not_of(' ');
    const bool labelled = label == 4 || label == 5;
    if (labelled && line.substr(label, 11) == "TOTALS FOR ") {
      ListedTotals t{trimmed(line.substr(label + 11, 4)), screenAmount(col(24, 35)),
                     screenAmount(col(37, 48)), screenAmount(col(50, 61))};
      if (years.emplace(t.year, t).second) yearOrder.push_back(t.year);
      return;
    }
    if (labelled && line.substr(label, 13) == "GRAND TOTALS ") {
      grand = ListedTotals{"", screenAmount(col(24, 35)), screenAmount(col(37, 48)),
                           screenAmount(col(50, 61))};
      return;
    }
    if (line.size() < 75 || line.substr(0, 5) != "     " || col(12, 12) != ",") return;
    bool month = false;
    for (const char* m : kMonthAbbreviations) month = month || col(6, 8) == m;
    if (!month) return;
    ListedRow r{trimmed(col(20, 22)),      std::string(col(6, 8)),    trimmed(col(10, 11)),
                trimmed(col(14, 17)),      screenAmount(col(24, 35)), screenAmount(col(37, 48)),
                screenAmount(col(50, 61)), screenAmount(col(64, 75))};
    rows.emplace(std::stoi(r.number), r);
  }

  Listing listing() const {
    Listing l;
    for (const auto& [n, r] : rows) l.rows.push_back(r);
    for (const std::string& y : yearOrder) l.years.push_back(years.at(y));
    l.grand = grand;
    return l;
  }
};

}  // namespace vel::testing

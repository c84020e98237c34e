// Reading a schedule back for comparison: a CSV export split as RFC 4180 has
// it, and the rows, year totals and grand totals of the export and of the
// screen schedule in one form: every field as text, the due date as month
// abbreviation, day and year, amounts without grouping commas.
#pragma once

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

inline std::string trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

// The listing of a CSV export.
inline Listing listingOfCsv(std::string_view csv) {
  Listing l;
  for (const auto& r : csvRecords(csv)) {
    if (r.size() != 10) continue;
    if (r[0] == "row") {
      // YYYY-MM-DD: the day without its leading zero, as the screen's field shows it.
      const std::string& date = r[2];
      const std::size_t dash = date.rfind('-');
      const int month = std::stoi(date.substr(dash - 2, 2));
      std::string day = date.substr(dash + 1);
      if (day.size() == 2 && day[0] == '0') day.erase(0, 1);
      l.rows.push_back({r[1], kMonthAbbreviations.at(month - 1), day, date.substr(0, dash - 3),
                        r[3], r[4], r[5], r[6]});
    } else if (r[0] == "year_totals") {
      l.years.push_back({r[7], r[3], r[4], r[5]});
    } else if (r[0] == "grand_totals") {
      l.grand = ListedTotals{"", r[3], r[4], r[5]};
    }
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

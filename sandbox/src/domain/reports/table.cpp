/*
 * Takes a finished report table to its output: searchAndSort filters and orders the rows in place,
 * then the JSON functions or toCsv read them. Searching and sorting have to come before
 * pageOfRows, which slices whatever order it finds. Cells are texts, numbers included; a missing
 * or non-text cell counts as null and comes out as JSON null or an empty CSV field.
 */
#include "domain/reports/table.h"

#include <algorithm>
#include <cstdio>

#include "util/decimal.h"

namespace veskar::reports {

namespace {
// Lower-case for ASCII and the accented letters of Spanish, so "JOSÉ" finds "josé".
std::string folded(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(s[i]);
    if (ch == 0xC3 && i + 1 < s.size()) {
      unsigned char next = static_cast<unsigned char>(s[i + 1]);
      // In UTF-8 these capitals are 0xC3 plus a byte 0x20 below that of the small letter: É is C3
      // 89 and é is C3 A9. 0x97 is the multiplication sign, which would turn into the division
      // sign. Accents themselves stay, so "jose" does not find "josé".
      if (next >= 0x80 && next <= 0x9E && next != 0x97) next += 0x20;  // À..Þ -> à..þ
      out += static_cast<char>(ch);
      out += static_cast<char>(next);
      ++i;
    } else {
      out += static_cast<char>(std::tolower(ch));
    }
  }
  return out;
}

bool numeric(const std::string& format) { return format == "money" || format == "number" || format == "percent"; }

std::optional<std::string> cell(const json& row, const std::string& key) {
  auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}
}  // namespace

// Gives nothing when either value is missing or unreadable, or when the earlier one is zero and no
// ratio exists. From 120 to 150 the difference is 300000 ten-thousandths; times 10000 and divided
// by 1200000 that is 2500, printed as "25.00".
std::optional<std::string> changePercent(const std::optional<std::string>& now,
                                         const std::optional<std::string>& before) {
  if (!now || !before) return std::nullopt;
  auto a = dec::parse(*now), b = dec::parse(*before);
  if (!a || !b || *b == 0) return std::nullopt;
  // (a - b) / |b| in hundredths of a percent, rounded half away from zero.
  __int128 num = static_cast<__int128>(*a - *b) * 10000;
  // Dividing by the absolute value keeps a rise positive even from a negative start: -100 to -50
  // gives 50.00.
  __int128 den = *b < 0 ? -static_cast<__int128>(*b) : static_cast<__int128>(*b);
  __int128 h = (num + (num >= 0 ? den / 2 : -den / 2)) / den;
  // The sign is printed separately because the whole part can be zero: -50 hundredths would
  // otherwise lose its minus and read 0.50.
  bool negative = h < 0;
  unsigned long long m = static_cast<unsigned long long>(negative ? -h : h);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%llu.%02llu", negative ? "-" : "", m / 100, m % 100);
  return std::string(buf);
}

void searchAndSort(Table& t, const Query& q) {
  if (q.search) {
    std::string needle = folded(*q.search);
    // A row stays if at least one non-numeric column contains the text; dates count as text here,
    // while amounts and counts are not searched.
    std::erase_if(t.rows, [&](const json& row) {
      for (const auto& c : t.columns)
        if (!numeric(c.format))
          if (auto v = cell(row, c.key); v && folded(*v).find(needle) != std::string::npos) return false;
      return true;
    });
  }
  if (!q.sortBy) return;
  auto col = std::find_if(t.columns.begin(), t.columns.end(), [&](const Column& c) { return c.key == *q.sortBy; });
  if (col == t.columns.end()) return;  // an unknown column leaves the report's own order
  const std::string key = col->key;
  const bool byNumber = numeric(col->format);
  // A stable sort leaves rows with equal keys in the report's own order. Descending uses greater
  // rather than the negation of less, because equal rows have to compare false both ways for the
  // ordering to be valid.
  std::stable_sort(t.rows.begin(), t.rows.end(), [&](const json& x, const json& y) {
    auto a = cell(x, key), b = cell(y, key);
    if (!a || !b) return a.has_value() && !b.has_value();  // nulls last either way
    bool less, greater;
    if (byNumber) {
      dec::Fixed na = dec::parse(*a).value_or(0), nb = dec::parse(*b).value_or(0);
      less = na<nb, greater = na> nb;
    } else {
      less = *a<*b, greater = *a> * b;
    }
    return q.ascending ? less : greater;
  });
}

json kpisJson(const Table& t) {
  json out = json::array();
  for (const auto& k : t.kpis) {
    json j{{"key", k.key},
           {"label", k.label},
           {"value", k.value ? json(*k.value) : json(nullptr)},
           {"format", k.format},
           {"previousValue", !k.current && k.previousValue ? json(*k.previousValue) : json(nullptr)},
           {"changePercent", nullptr}};
    if (k.current)
      j["basis"] = "current";
    else {
      j["basis"] = "period";
      if (auto change = changePercent(k.value, k.previousValue)) j["changePercent"] = *change;
    }
    out.push_back(std::move(j));
  }
  return out;
}

json columnsJson(const Table& t) {
  json out = json::array();
  for (const auto& c : t.columns) out.push_back({{"key", c.key}, {"label", c.label}, {"format", c.format}});
  return out;
}

json pageOfRows(const Table& t, const Query& q) {
  json out = json::array();
  // Page 3 of 25 starts at row 50. A page past the end gives an empty array, and the ranges set in
  // parseQuery keep the product small and never negative.
  std::size_t start = static_cast<std::size_t>((q.page - 1) * q.pageSize);
  for (std::size_t i = start; i < t.rows.size() && i < start + static_cast<std::size_t>(q.pageSize); ++i) {
    json row = json::object();
    for (const auto& c : t.columns) {
      // Only declared columns are copied, so extra keys in a row do not reach the output.
      auto v = cell(t.rows[i], c.key);
      row[c.key] = v ? json(*v) : json(nullptr);
    }
    out.push_back(std::move(row));
  }
  return out;
}

std::string csvField(const std::string& text) {
  bool quote = text.find_first_of(",\"\r\n;") != std::string::npos ||
               (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  // A leading = + - @ would run as a formula in a spreadsheet; a quote mark keeps it text.
  bool formula = !text.empty() && std::string("=+@").find(text.front()) != std::string::npos;
  std::string body = formula ? "'" + text : text;
  // A field changed by the formula guard is also quoted: =A1 is written as "'=A1". Quote marks
  // inside a quoted field are doubled, as CSV readers expect.
  if (!quote && !formula) return body;
  std::string out = "\"";
  for (char ch : body) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

// Writes every row of the table, not one page, under a header of column labels. Fields follow the
// order of t.columns, so an empty cell still holds its place.
std::string toCsv(const Table& t) {
  std::string out;
  auto line = [&](const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + csvField(fields[i]);
    out += "\r\n";
  };
  std::vector<std::string> header;
  for (const auto& c : t.columns) header.push_back(c.label);
  line(header);
  for (const auto& row : t.rows) {
    std::vector<std::string> fields;
    for (const auto& c : t.columns) fields.push_back(cell(row, c.key).value_or(""));
    line(fields);
  }
  return out;
}

}  // namespace veskar::reports

#pragma once
// What a report computes (indicators, columns, rows, notes) and how its rows are searched,
// sorted, paged and written as CSV.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "domain/reports/query.h"

namespace veskar::reports {

using json = nlohmann::json;

struct Column {
  std::string key, label, format;  // format: text, money, number, percent, date
};

struct Kpi {
  std::string key, label, format;
  std::optional<std::string> value, previousValue;
  bool current = false;  // a balance now rather than a total of the period
};

struct Table {
  std::vector<Kpi> kpis;
  std::vector<Column> columns;
  std::vector<json> rows;  // column key -> text or null
  std::vector<std::string> notes;
};

// Signed change from `before` to `now` in percent with two decimals; none when there is no
// base to compare with.
std::optional<std::string> changePercent(const std::optional<std::string>& now,
                                         const std::optional<std::string>& before);
// Keeps the rows that hold the search text (case-insensitive) in a text column, then sorts.
void searchAndSort(Table& t, const Query& q);
json kpisJson(const Table& t);
json columnsJson(const Table& t);
json pageOfRows(const Table& t, const Query& q);
// Header row of labels, then every row; UTF-8, fields quoted when they need it.
std::string toCsv(const Table& t);
std::string csvField(const std::string& text);

}  // namespace veskar::reports

/*
 * Shared building blocks for report queries: SQL conditions gathered with their values, and number
 * and date text. A Where grows its fragment and its bind list together, and prepare later binds
 * such a list purely by position. Conditions must therefore reach the final query in the order
 * their values were added.
 */
#include "domain/reports/scope.h"

#include "util/clock.h"
#include "util/decimal.h"

namespace veskar::reports {

Where& Where::add(const std::string& condition, std::vector<std::string> values) {
  // Each condition opens with AND, so the fragment has to follow an existing condition.
  sql += " AND " + condition;
  for (auto& v : values) binds.push_back(std::move(v));
  return *this;
}

Where& Where::branches(const std::string& column, const Scope& s) {
  // An empty branch list must match no rows; two branches would give `IN (?,?)`.
  if (s.branches.empty()) return add("0");
  return add(column + " IN (" + placeholders(s.branches.size()) + ")", s.branches);
}

const char* const kVariantLabel =
    "p.name || CASE WHEN v.title IS NULL OR v.title = '' OR v.title = 'Default' THEN '' ELSE ' · ' || v.title END";

Where catalogWhere(const Scope& s, Where w) {
  if (auto v = s.q.id("productVariantId")) w.add("v.id = ?", {*v});
  if (auto v = s.q.id("productId")) w.add("p.id = ?", {*v});
  if (auto v = s.q.id("categoryId")) w.add("p.category_id = ?", {*v});
  if (auto v = s.q.id("brandId")) w.add("p.brand_id = ?", {*v});
  return w;
}

Where& withMatchingLine(const Scope& s, Where& w, const std::string& linesTable, const std::string& linkCondition) {
  Where lines;
  // Assigned directly because it comes right after WHERE, where a leading AND would be invalid
  // SQL.
  lines.sql = linkCondition;
  lines = catalogWhere(s, lines);
  // Every catalog filter adds a bind, so no binds means no filter and w stays unchanged.
  if (lines.binds.empty()) return w;
  return w.add("EXISTS (SELECT 1 FROM " + linesTable +
                   " l JOIN variants v ON v.id = l.variant_id JOIN products p ON p.id = v.product_id WHERE " +
                   lines.sql + ")",
               lines.binds);
}

db::Stmt prepare(db::Connection& db, const std::string& sql, const std::vector<std::string>& binds) {
  db::Stmt st = db.prepare(sql);
  int i = 0;
  for (const auto& b : binds) st.bind(++i, b);
  return st;
}

std::string placeholders(std::size_t n) {
  std::string list;
  for (std::size_t i = 0; i < n; ++i) list += i ? ",?" : "?";
  return list;
}

bool tableExists(db::Connection& db, const std::string& name) {
  auto st = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  st.bindAll(name);
  return st.step();
}

std::string fixedText(std::int64_t value) { return dec::format(value); }
std::string countText(std::int64_t value) { return std::to_string(value); }
// dayStart counts in seconds, hence the factor of 1000.
std::string dayStartIso(const Scope& s, Day day) { return clock::isoFromMillis(dayStart(s.period.zone, day) * 1000); }

}  // namespace veskar::reports

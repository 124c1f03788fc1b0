/*
 * Answers a filter's search by looking up its dimension in a fixed table of SQL texts, adding a
 * branch limit where the kind has one, and returning id and label pairs. The dimension only
 * selects an entry, while the organization, search text and branch ids are bound as parameters. An
 * unknown dimension or an overlong search fails before any query runs, and a kind without a table
 * gives an empty list.
 */
#include "domain/reports/options.h"

#include <map>

#include "domain/reports/scope.h"
#include "http/api.h"

namespace veskar::reports {

namespace {
// An empty branchColumn means the kind is not limited by branch, and an empty select means it has
// no records to offer.
struct Source {
  std::string select;  // id, label FROM ... WHERE org = ?1 and, when searching, matches ?2
  std::string branchColumn;
};

// Each query must select id and label in that order and end inside its WHERE, because more AND
// conditions are appended. The OR groups need their parentheses for the same reason. Numbering the
// parameters lets one bound search text serve several comparisons.
const std::map<std::string, Source>& sources() {
  static const std::map<std::string, Source> all = {
      {"branch", {"SELECT id, name FROM branches t WHERE org_id = ?1 AND (name LIKE ?2 OR code LIKE ?2)", "t.id"}},
      {"warehouse",
       {"SELECT id, name FROM warehouses t WHERE org_id = ?1 AND (name LIKE ?2 OR code LIKE ?2)", "t.branch_id"}},
      {"cashRegister",
       {"SELECT id, name FROM registers t WHERE org_id = ?1 AND (name LIKE ?2 OR code LIKE ?2)", "t.branch_id"}},
      {"user",
       {"SELECT u.id, u.display_name FROM memberships m JOIN users u ON u.id = m.user_id WHERE m.org_id = ?1 AND "
        "(u.display_name LIKE ?2 OR u.email LIKE ?2)",
        ""}},
      {"customer", {"SELECT id, name FROM customers WHERE org_id = ?1 AND (name LIKE ?2 OR code LIKE ?2)", ""}},
      {"category", {"SELECT id, name FROM categories WHERE org_id = ?1 AND name LIKE ?2", ""}},
      {"brand", {"SELECT id, name FROM brands WHERE org_id = ?1 AND name LIKE ?2", ""}},
      {"product",
       {"SELECT id, name FROM products p WHERE org_id = ?1 AND (name LIKE ?2 OR EXISTS (SELECT 1 FROM codes c JOIN "
        "variants v ON v.id = c.variant_id WHERE v.product_id = p.id AND c.code LIKE ?2))",
        ""}},
      {"productVariant",
       {"SELECT v.id, p.name || CASE WHEN v.title = 'Default' THEN '' ELSE ' · ' || v.title END FROM variants v "
        "JOIN products p ON p.id = v.product_id WHERE p.org_id = ?1 AND (p.name LIKE ?2 OR v.title LIKE ?2 OR "
        "EXISTS (SELECT 1 FROM codes c WHERE c.variant_id = v.id AND c.code LIKE ?2))",
        ""}},
      {"service",
       {"SELECT v.id, p.name FROM variants v JOIN products p ON p.id = v.product_id WHERE p.org_id = ?1 AND "
        "p.catalog_kind = 'service' AND p.name LIKE ?2",
        ""}},
      {"provider", {"SELECT id, display_name FROM providers WHERE org_id = ?1 AND display_name LIKE ?2", ""}},
      {"supplier", {"", ""}},
  };
  return all;
}
}  // namespace

nlohmann::json reportingOptions(db::Connection& db, const std::string& orgId, const std::string& dimension,
                                const std::string& search, const std::vector<std::string>& branches) {
  auto it = sources().find(dimension);
  if (it == sources().end()) api::fail(422, "validation_error", "La dimensión del filtro no es válida.");
  if (search.size() > 120) api::fail(422, "validation_error", "La búsqueda admite hasta 120 caracteres.");
  nlohmann::json data = nlohmann::json::array();
  const Source& src = it->second;
  // Providers and suppliers live in other areas' tables, which may not exist yet.
  bool available = !src.select.empty() && (dimension != "provider" || tableExists(db, "providers"));
  if (!available) return {{"data", data}, {"hasMore", false}};
  std::string sql = src.select;
  // An empty search becomes "%%", which matches any text, so the first choices by label are
  // listed.
  std::vector<std::string> binds = {orgId, "%" + search + "%"};
  if (!src.branchColumn.empty()) {
    // An empty branch list means no access rather than no limit: AND 0 makes the query return
    // nothing.
    sql += branches.empty() ? " AND 0" : " AND " + src.branchColumn + " IN (" + placeholders(branches.size()) + ")";
    binds.insert(binds.end(), branches.begin(), branches.end());
  }
  // One row more than the 50 shown is fetched, so hasMore is known without a separate count.
  sql += " ORDER BY 2 LIMIT 51";
  auto st = prepare(db, sql, binds);
  while (st.step()) data.push_back({{"id", st.text(0)}, {"label", st.text(1)}});
  bool more = data.size() > 50;
  // The 51st row only proves that there are more, so it is removed before answering.
  if (more) data.erase(data.end() - 1);
  return {{"data", data}, {"hasMore", more}};
}

}  // namespace veskar::reports

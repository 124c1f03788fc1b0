// Branch master data (registers, warehouses, price lists, units, categories, brands) and products.
#include "domain/catalog.h"

#include <regex>

#include "app/app.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;
using http::kOrg;

namespace {

// Serves the reference data of an organization, such as registers, units and categories, and a
// searchable product list. Simple lists run one query through listOf, and a small function per
// type turns each row into JSON; the create routes check a permission, insert, and read the row
// back through one with the same function. Those functions read columns by position, so each
// SELECT must keep the order they expect. Registers and warehouses are also filtered by the
// caller's branches, which is done here after the query. Products are paged with a cursor that
// names the last product shown.
bool branchAllowed(const api::Ctx& c, const std::string& branchId) {
  return c.member->allBranches || c.member->branches.count(branchId) > 0;
}

// Reads a code of 1 to 40 characters that starts with an uppercase letter or digit. KG-1 passes,
// while kg and -KG are rejected with an error on the field's own path. The pattern is static, so
// it is compiled once.
std::string referenceCode(const api::Fields& f, const char* key) {
  std::string code = f.str(key, 1, 40);
  static const std::regex pattern("^[A-Z0-9][A-Z0-9_-]*$");
  if (!std::regex_match(code, pattern)) api::invalid(f.path(key), "usa mayúsculas, dígitos, _ o -");
  return code;
}

// Expects id, org_id, branch_id, name, code, status. The /registers route reads branchId back out
// of this JSON to filter by branch, so the key must stay.
json registerJson(db::Stmt& st) {
  return {{"id", st.text(0)},   {"organizationId", st.text(1)}, {"branchId", st.text(2)},
          {"name", st.text(3)}, {"code", st.text(4)},           {"status", st.text(5)}};
}
// Name comes before code here, while units select code before name. Swapping them in a query would
// not fail, it would just exchange the two texts.
json priceListJson(db::Stmt& st) {
  return {{"id", st.text(0)},   {"organizationId", st.text(1)}, {"name", st.text(2)},
          {"code", st.text(3)}, {"isDefault", st.flag(4)},      {"status", st.text(5)}};
}
// Column 5 is the fractional flag, shown as allowsFractionalQuantity. Code comes before name in
// this SELECT.
json unitJson(db::Stmt& st) {
  return {{"id", st.text(0)},     {"organizationId", st.text(1)},           {"code", st.text(2)},  {"name", st.text(3)},
          {"symbol", st.text(4)}, {"allowsFractionalQuantity", st.flag(5)}, {"status", st.text(6)}};
}
// A category without a parent has parentId null.
json categoryJson(db::Stmt& st) {
  return {{"id", st.text(0)},     {"organizationId", st.text(1)},
          {"name", st.text(2)},   {"parentId", api::toJsonOrNull(st.optText(3))},
          {"status", st.text(4)}, {"sortOrder", st.i64(5)}};
}
json brandJson(db::Stmt& st) {
  return {{"id", st.text(0)}, {"organizationId", st.text(1)}, {"name", st.text(2)}, {"status", st.text(3)}};
}

// Runs a query whose only parameter is the organization id and converts every row with toJson.
// There is no paging, so the whole list is returned, in the order the SQL asks for.
template <typename F>
json listOf(db::Connection& c, const char* sql, const std::string& org, F toJson) {
  json out = json::array();
  auto st = c.prepare(sql);
  st.bindAll(org);
  while (st.step()) out.push_back(toJson(st));
  return out;
}

// Reads a single row by id, with no organization filter. The row must exist, because the result of
// the step is not looked at; callers pass the id they have just inserted.
template <typename F>
json one(db::Connection& c, const char* sql, const std::string& id, F toJson) {
  auto st = c.prepare(sql);
  st.bindAll(id);
  st.step();
  return toJson(st);
}

constexpr const char* kRegisterCols = "SELECT id, org_id, branch_id, name, code, status FROM registers";
// This and the next three constants are used to read a row back after its insert. The GET routes
// write out the same columns themselves, so a new column has to be added in both places and in the
// matching JSON function.
constexpr const char* kPriceListCols = "SELECT id, org_id, name, code, is_default, status FROM price_lists";
constexpr const char* kUnitCols = "SELECT id, org_id, code, name, symbol, fractional, status FROM units";
constexpr const char* kCategoryCols = "SELECT id, org_id, name, parent_id, status, sort_order FROM categories";
constexpr const char* kBrandCols = "SELECT id, org_id, name, status FROM brands";

// Reports a bad query parameter as 422. It never returns, so code after a call can rely on the
// value being valid.
[[noreturn]] void badQuery(const std::string& message) { api::fail(422, "validation_error", message); }

// Cursors name the last product of a page ("p" + its id); the next page starts after it in the
// list's order, so products created or renamed meanwhile never repeat or shift a page.
struct After {
  // Names can repeat, so the id is kept as well to give each product a single place in the order.
  std::string name, id;
};
// Turns the cursor into the position to continue from, or nothing for the first page. The cursor
// holds only the id; the name is looked up on each request.
std::optional<After> productCursor(const api::Ctx& c) {
  auto cursor = c.query("cursor");
  // An empty cursor is treated like a missing one and starts at the first page.
  if (!cursor || cursor->empty()) return std::nullopt;
  // A valid cursor has 37 characters: the letter p and the 36 of a UUID. The length is tested
  // before the first character is read and the rest is cut out.
  if (cursor->size() > 1000 || cursor->size() != 37 || (*cursor)[0] != 'p' || !crypto::isUuid(cursor->substr(1)))
    badQuery("El cursor no es válido.");
  auto st = c.db.prepare("SELECT name, id FROM products WHERE id = ? AND org_id = ?");
  st.bindAll(cursor->substr(1), c.orgId());
  // A cursor naming a product that is gone, or that belongs to another organization, is refused
  // and does not restart the list.
  if (!st.step()) badQuery("El cursor no es válido.");
  return After{st.text(0), st.text(1)};
}

// Lists products by name with optional search, status, kind and wholesale filters. An empty filter
// counts as absent, and an unknown value is refused rather than ignored.
api::Reply listProducts(api::Ctx& c) {
  std::int64_t limit = 30;
  if (auto v = c.query("limit"); v && !v->empty()) {
    // At most three digits reach stoll, so it can neither throw nor overflow. Anything else, such
    // as abc or 1000, becomes 0 and fails the range check below.
    bool digits = v->size() <= 3 && v->find_first_not_of("0123456789") == std::string::npos;
    limit = digits ? std::stoll(*v) : 0;
    if (limit < 1 || limit > 100) badQuery("El límite debe ser un número entre 1 y 100.");
  }
  auto search = c.query("search");
  auto status = c.query("status");
  auto kind = c.query("kind");
  auto wholesale = c.query("wholesalePrice");
  if (search && search->size() > 160) badQuery("La búsqueda admite hasta 160 caracteres.");
  if (status && !status->empty() && *status != "active" && *status != "inactive" && *status != "archived")
    badQuery("El estado debe ser active, inactive o archived.");
  if (kind && !kind->empty() && *kind != "service" && *kind != "physical")
    badQuery("El tipo debe ser service o physical.");
  if (wholesale && !wholesale->empty() && *wholesale != "with" && *wholesale != "without")
    badQuery("El filtro de mayoreo debe ser with o without.");
  auto after = productCursor(c);
  // The row mapping below depends on this column order. The code shown is taken from the first
  // variant by position that has one outside any presentation, and is_primary only decides between
  // codes at the same position. The price is that of the first variant priced on the default list.
  // The left join keeps products without a category.
  std::string sql =
      "SELECT p.id, p.name, p.image_url, p.status, p.product_type, p.catalog_kind, cat.name, p.is_favorite, "
      "p.updated_at, (SELECT COUNT(*) FROM variants v WHERE v.product_id = p.id), "
      "(SELECT c.code FROM codes c JOIN variants v ON v.id = c.variant_id WHERE v.product_id = p.id AND "
      " c.presentation_id IS NULL ORDER BY v.position, c.is_primary DESC LIMIT 1), "
      "(SELECT vp.amount FROM variant_prices vp JOIN variants v ON v.id = vp.variant_id JOIN price_lists pl ON "
      " pl.id = vp.price_list_id WHERE v.product_id = p.id AND pl.is_default = 1 ORDER BY v.position LIMIT 1) "
      "FROM products p LEFT JOIN categories cat ON cat.id = p.category_id WHERE p.org_id = ?1";
  // The same text is used in two ways: anywhere inside the name, or as a complete code. Searching
  // lec finds Leche by name, but a code is found only when typed in full.
  if (search && !search->empty())
    sql +=
        // The products holding the code are found once by the code's index, not asked product by product.
        " AND (p.name LIKE '%' || ?2 || '%' OR p.id IN (SELECT v.product_id FROM codes c JOIN variants v ON v.id = "
        "c.variant_id WHERE c.org_id = ?1 AND c.code = ?2))";
  if (status && !status->empty()) sql += " AND p.status = ?3";
  // physical covers every kind other than service, so it is a negative test and not a match on the
  // word physical. Only fixed text is added to the SQL, so nothing has to be bound.
  if (kind && !kind->empty())
    sql += *kind == "service" ? " AND p.catalog_kind = 'service'" : " AND p.catalog_kind <> 'service'";
  if (wholesale && !wholesale->empty())
    sql += *wholesale == "with" ? " AND p.wholesale_enabled = 1" : " AND p.wholesale_enabled = 0";
  // Compares name and id as a pair, in the same order as the ORDER BY. After Pan with id b, the
  // product pan with id c still follows because case is ignored, pan with id a does not, and Queso
  // does. Changing the sort without this condition would skip or repeat products.
  if (after) sql += " AND (p.name COLLATE NOCASE, p.id) > (?5, ?6)";
  sql += " ORDER BY p.name COLLATE NOCASE, p.id LIMIT ?4";
  auto st = c.db.prepare(sql);
  // Values are bound by number, not by their place in the text, so a filter left out does not move
  // the others. Each optional bind repeats the condition that added its placeholder.
  st.bind(1, c.orgId());
  if (search && !search->empty()) st.bind(2, *search);
  if (status && !status->empty()) st.bind(3, *status);
  st.bind(4, limit + 1);
  if (after) st.bind(5, after->name).bind(6, after->id);
  json rows = json::array();
  while (st.step()) {
    // Columns are not read in SELECT order: 10 is the code, 11 the price, 9 the variant count, 7
    // the favorite flag and 8 the update time. A product without a default price gets null, which
    // differs from a price of zero.
    rows.push_back({{"id", st.text(0)},
                    {"name", st.text(1)},
                    {"imageUrl", api::toJsonOrNull(st.optText(2))},
                    {"status", st.text(3)},
                    {"productType", st.text(4)},
                    {"catalogKind", st.text(5)},
                    {"categoryName", api::toJsonOrNull(st.optText(6))},
                    {"primaryCode", api::toJsonOrNull(st.optText(10))},
                    {"defaultPrice", st.isNull(11) ? json(nullptr) : json(dec::format(st.i64(11)))},
                    {"variantCount", st.i64(9)},
                    {"isFavorite", st.flag(7)},
                    {"updatedAt", st.text(8)}});
  }
  json next = nullptr;
  // One row more than the limit was requested. With a limit of 30, a 31st row means there is
  // another page: it is dropped and the cursor names the 30th. The limit is at least 1, so a last
  // row is still there after the erase. With 30 rows or fewer the cursor is null.
  if (static_cast<std::int64_t>(rows.size()) > limit) {
    rows.erase(rows.end() - 1);
    next = "p" + rows.back()["id"].get<std::string>();
  }
  return api::ok({{"data", rows}, {"nextCursor", next}});
}
}  // namespace

void catalog(http::Router& r, App&) {
  r.add("GET", route("/registers"), Access::Org, [](api::Ctx& c) {
    json out = json::array();
    // The query returns the registers of the whole organization, and those of branches outside the
    // caller's membership are left out here.
    for (auto& reg : listOf(c.db,
                            "SELECT id, org_id, branch_id, name, code, status FROM registers WHERE org_id = ? "
                            "ORDER BY position",
                            c.orgId(), registerJson))
      if (branchAllowed(c, reg["branchId"])) out.push_back(reg);
    return api::ok({{"data", out}});
  });
  r.add("GET", route("/warehouses"), Access::Org, [](api::Ctx& c) {
    json out = json::array();
    auto st = c.db.prepare(
        "SELECT id, branch_id, name, code, status, is_default FROM warehouses WHERE org_id = ? ORDER BY position");
    st.bindAll(c.orgId());
    // The rows are built in place, because the branch in column 1 has to be tested before a row is
    // added.
    while (st.step())
      if (branchAllowed(c, st.text(1)))
        out.push_back({{"id", st.text(0)},
                       {"branchId", st.text(1)},
                       {"name", st.text(2)},
                       {"code", st.text(3)},
                       {"status", st.text(4)},
                       {"isDefault", st.flag(5)}});
    return api::ok({{"data", out}});
  });
  r.add("GET", route("/price-lists"), Access::Org, [](api::Ctx& c) {
    return api::ok({{"data", listOf(c.db,
                                    "SELECT id, org_id, name, code, is_default, status FROM price_lists "
                                    "WHERE org_id = ? ORDER BY position",
                                    c.orgId(), priceListJson)}});
  });
  r.add("GET", route("/units"), Access::Org, [](api::Ctx& c) {
    return api::ok({{"data", listOf(c.db,
                                    "SELECT id, org_id, code, name, symbol, fractional, status FROM units "
                                    "WHERE org_id = ? ORDER BY position",
                                    c.orgId(), unitJson)}});
  });
  r.add("GET", route("/categories"), Access::Org, [](api::Ctx& c) {
    // Sorted by sort_order and then by name, so categories left at the default of 0 come out
    // alphabetically among themselves.
    return api::ok({{"data", listOf(c.db,
                                    "SELECT id, org_id, name, parent_id, status, sort_order FROM categories "
                                    "WHERE org_id = ? ORDER BY sort_order, name",
                                    c.orgId(), categoryJson)}});
  });
  r.add("GET", route("/brands"), Access::Org, [](api::Ctx& c) {
    return api::ok({{"data", listOf(c.db,
                                    "SELECT id, org_id, name, status FROM brands WHERE org_id = ? "
                                    "ORDER BY name",
                                    c.orgId(), brandJson)}});
  });

  // Creates a price list and, when asked, makes it the default one. The duplicate check, the
  // change of default and the insert share a transaction, so a failure does not leave the
  // organization without its old default.
  r.add("POST", route("/price-lists"), Access::Org, [](api::Ctx& c) {
    c.require("prices.manage");
    json body = c.body();
    api::Fields f(body);
    f.strict({"code", "name", "isDefault"});
    std::string code = referenceCode(f, "code");
    std::string name = f.str("name", 1, 100);
    bool isDefault = f.optBool("isDefault").value_or(false);
    db::Transaction tx(c.db, true);
    auto dup = c.db.prepare("SELECT 1 FROM price_lists WHERE org_id = ? AND code = ?");
    dup.bindAll(c.orgId(), code);
    if (dup.step()) api::fail(409, "duplicate_code", "Ya existe una lista de precios con esa clave.");
    // Clears the old default before the insert, so the new list is the only one flagged. The
    // product list takes its price from the list with is_default = 1, so two defaults would make
    // that price ambiguous.
    if (isDefault) c.db.run("UPDATE price_lists SET is_default = 0 WHERE org_id = ?", c.orgId());
    std::string id = crypto::uuid4();
    // The values follow the column order of the table, since no columns are named; a schema change
    // must be matched here. The last value is the number of lists already there: with three
    // existing lists the new one gets 3.
    c.db.run("INSERT INTO price_lists VALUES(?,?,?,?,?,'active',(SELECT COUNT(*) FROM price_lists WHERE org_id = ?))",
             id, c.orgId(), name, code, isDefault, c.orgId());
    // Read on the same connection before the commit, where the new row is already visible.
    json out = one(c.db, (std::string(kPriceListCols) + " WHERE id = ?").c_str(), id, priceListJson);
    tx.commit();
    return api::created({{"data", out}});
  });
  // Works like the creation of price lists, without a default to move. The code must be unique
  // within the organization, and allowsFractionalQuantity is false when not sent.
  r.add("POST", route("/units"), Access::Org, [](api::Ctx& c) {
    c.require("products.manage");
    json body = c.body();
    api::Fields f(body);
    f.strict({"code", "name", "symbol", "allowsFractionalQuantity"});
    std::string code = referenceCode(f, "code");
    std::string name = f.str("name", 1, 100), symbol = f.str("symbol", 1, 24);
    bool fractional = f.optBool("allowsFractionalQuantity").value_or(false);
    db::Transaction tx(c.db, true);
    auto dup = c.db.prepare("SELECT 1 FROM units WHERE org_id = ? AND code = ?");
    dup.bindAll(c.orgId(), code);
    if (dup.step()) api::fail(409, "duplicate_code", "Ya existe una unidad con esa clave.");
    std::string id = crypto::uuid4();
    // Code goes before name here, the reverse of the price list insert, and again no columns are
    // named.
    c.db.run("INSERT INTO units VALUES(?,?,?,?,?,?,'active',(SELECT COUNT(*) FROM units WHERE org_id = ?))", id,
             c.orgId(), code, name, symbol, fractional, c.orgId());
    json out = one(c.db, (std::string(kUnitCols) + " WHERE id = ?").c_str(), id, unitJson);
    tx.commit();
    return api::created({{"data", out}});
  });
  r.add("POST", route("/categories"), Access::Org, [](api::Ctx& c) {
    c.require("categories.manage");
    json body = c.body();
    api::Fields f(body);
    f.strict({"name", "parentId", "sortOrder"});
    std::string name = f.str("name", 1, 160);
    auto parent = f.optUuid("parentId");
    std::int64_t sort = f.optInteger("sortOrder", 0, 1000000).value_or(0);
    // The parent must be a category of the same organization. Its id is checked before the insert,
    // and because the new category gets a fresh id that no other row points to, the link cannot
    // form a loop.
    if (parent) {
      auto p = c.db.prepare("SELECT 1 FROM categories WHERE id = ? AND org_id = ?");
      p.bindAll(*parent, c.orgId());
      if (!p.step()) api::fail(422, "invalid_parent", "La categoría superior no existe.");
    }
    std::string id = crypto::uuid4();
    // Without a parent the empty optional is stored, and sort falls back to 0. It is the only
    // write of the route, so no explicit transaction is opened.
    c.db.run("INSERT INTO categories VALUES(?,?,?,?,'active',?)", id, c.orgId(), name, parent, sort);
    return api::created(
        {{"data", one(c.db, (std::string(kCategoryCols) + " WHERE id = ?").c_str(), id, categoryJson)}});
  });
  r.add("POST", route("/brands"), Access::Org, [](api::Ctx& c) {
    c.require("brands.manage");
    json body = c.body();
    api::Fields f(body);
    f.strict({"name"});
    std::string name = f.str("name", 1, 160);
    std::string id = crypto::uuid4();
    // Relies on the table order id, organization, name, status, like the other inserts without
    // column names.
    c.db.run("INSERT INTO brands VALUES(?,?,?,'active')", id, c.orgId(), name);
    return api::created({{"data", one(c.db, (std::string(kBrandCols) + " WHERE id = ?").c_str(), id, brandJson)}});
  });

  r.add("GET", route("/products"), Access::Org, listProducts);
  // The product id from the path is passed on together with the caller's organization, and the
  // full product JSON is built in the domain code.
  r.add("GET", route("/products/:productId"), Access::Org, [](api::Ctx& c) {
    return api::ok({{"data", domain::productJson(c.db, c.orgId(), c.param("productId"))}});
  });
  (void)kRegisterCols;
}

}  // namespace veskar::routes

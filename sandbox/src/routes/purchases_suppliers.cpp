// Suppliers: the directory with its search, creating and editing, the product references and
// the statement of charges and payments.
#include <algorithm>

#include "routes/inventory_scope.h"
#include "routes/purchases_scope.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes::buying {

using api::json;
using http::Access;

namespace {

// `supplierDetail` reads these columns by position, for example 10 for `credit_enabled` and 13 for
// `balance`, so a new column belongs at the end or the indexes there must change with it.
constexpr const char* kSupplierCols =
    "SELECT id, supplier_code, name, business_name, contact_name, phone, email, tax_id, notes, status, "
    "credit_enabled, credit_limit, payment_term_days, balance FROM suppliers";

// Expects a statement that begins with `kMovementCols` and already stands on a row. Amounts go out
// as formatted decimal text, not as JSON numbers.
json movementJson(db::Stmt& st) {
  return {{"id", st.text(0)},   {"createdAt", st.text(1)},          {"purchaseFolio", st.text(2)},
          {"type", st.text(3)}, {"amount", dec::format(st.i64(4))}, {"resultingBalance", dec::format(st.i64(5))}};
}

// Shared by the paged statement and the supplier detail, which each add their own WHERE and order;
// the column order must match `movementJson`.
constexpr const char* kMovementCols =
    "SELECT id, created_at, purchase_folio, type, amount, resulting_balance FROM supplier_movements";

// Holds the complete set of editable fields, not a list of changes: an empty optional is written
// as NULL.
struct SupplierInput {
  std::string name, status;
  std::optional<std::string> businessName, contactName, phone, email, taxId, notes;
  bool creditEnabled = false;
  dec::Fixed creditLimit = 0;
  std::optional<std::int64_t> termDays;
};

// Creating and updating share this reader, so its defaults apply to both. An update that omits
// `status` writes "active", and one that omits the credit fields turns credit off with a limit of
// 0.
SupplierInput readSupplier(const json& body) {
  api::Fields f(body);
  f.strict({"name", "businessName", "contactName", "phone", "email", "taxId", "notes", "status", "creditEnabled",
            "creditLimit", "paymentTermDays"});
  SupplierInput in;
  in.name = f.str("name", 1, 200);
  in.businessName = f.optText("businessName", 240);
  in.contactName = f.optText("contactName", 200);
  in.phone = f.optStr("phone", 3, 40);
  in.email = f.optStr("email", 3, 320);
  if (in.email) {
    auto at = in.email->find('@');
    if (at == std::string::npos || at == 0 || in.email->find('.', at) == std::string::npos ||
        in.email->find(' ') != std::string::npos)
      api::invalid("email", "escribe un correo electrónico válido");
  }
  in.taxId = f.optText("taxId", 40);
  in.notes = f.optText("notes", 4000);
  in.status = f.has("status") ? f.oneOf("status", {"active", "inactive", "archived"}) : "active";
  in.creditEnabled = f.optBool("creditEnabled").value_or(false);
  in.creditLimit = f.optDecimal("creditLimit").value_or(0);
  in.termDays = f.optInteger("paymentTermDays", 0, 3650);
  return in;
}

// Ties the id to the organization. Handlers call it before statements that filter by supplier id
// alone, so it must stay ahead of them.
void requireSupplier(api::Ctx& c, const std::string& id) {
  auto st = c.db.prepare("SELECT 1 FROM suppliers WHERE id = ? AND org_id = ?");
  st.bindAll(id, c.orgId());
  if (!st.step()) api::notFound("No encontramos el proveedor.");
}

api::Reply listSuppliers(api::Ctx& c) {
  requireAny(c, {"suppliers.view", "purchases.view"});
  std::int64_t limit = api::limitParam(c, 30, 100);
  std::int64_t offset = api::decodeCursor(c.query("cursor"));
  auto search = stock::textQuery(c, "search", 200);
  auto status = c.query("status");
  // An empty `status` in the query counts as no filter, not as an invalid value.
  if (status && status->empty()) status.reset();
  if (status && *status != "active" && *status != "inactive" && *status != "archived")
    api::fail(422, "validation_error", "El parámetro status no es válido.");
  // LIKE with the search's own wildcards escaped, so "%" or "_" match themselves.
  std::optional<std::string> pattern;
  if (search) {
    std::string escaped;
    for (char ch : *search) {
      // The backslash is escaped as well because it is the ESCAPE character of the query: a search
      // for `50%_a` becomes `%50\%\_a%`, where only the outer signs are wildcards.
      if (ch == '%' || ch == '_' || ch == '\\') escaped.push_back('\\');
      escaped.push_back(ch);
    }
    pattern = "%" + escaped + "%";
  }
  // The numbered parameters let one bound value serve several places, and a NULL status or pattern
  // switches its condition off. `seq` settles the order of equal names, since pages cut by offset
  // need a fixed order to avoid repeating or skipping rows.
  auto st = c.db.prepare(
      "SELECT id, supplier_code, name, phone, email, tax_id, status, balance FROM suppliers WHERE org_id = ?1 AND (?2 "
      "IS NULL OR status = ?2) AND (?3 IS NULL OR name LIKE ?3 ESCAPE '\\' OR supplier_code LIKE ?3 ESCAPE '\\' OR "
      "phone LIKE ?3 ESCAPE '\\' OR email LIKE ?3 ESCAPE '\\' OR tax_id LIKE ?3 ESCAPE '\\') ORDER BY name, seq LIMIT "
      "?4 OFFSET ?5");
  // Asks for one row more than the page holds, 31 for a limit of 30, so that `nextPageCursor` can
  // tell whether another page follows.
  st.bindAll(c.orgId(), status, pattern, limit + 1, offset);
  json rows = json::array();
  while (st.step())
    rows.push_back({{"id", st.text(0)},
                    {"supplierCode", st.text(1)},
                    {"name", st.text(2)},
                    {"phone", api::toJsonOrNull(st.optText(3))},
                    {"email", api::toJsonOrNull(st.optText(4))},
                    {"taxId", api::toJsonOrNull(st.optText(5))},
                    {"status", st.text(6)},
                    {"currentBalance", dec::format(st.i64(7))}});
  // Must run before the reply is built, while `rows` may still hold the extra row.
  json next = api::nextPageCursor(rows, limit, offset);
  return api::ok({{"data", rows}, {"nextCursor", next}});
}

api::Reply getSupplier(api::Ctx& c) {
  requireAny(c, {"suppliers.view", "purchases.view"});
  return api::ok({{"data", supplierDetail(c, c.param("supplierId"))}});
}

// The body is validated before the transaction opens, so a malformed one fails without starting a
// write.
api::Reply createSupplier(api::Ctx& c) {
  c.require("suppliers.manage");
  json body = c.body();
  SupplierInput in = readSupplier(body);
  db::Transaction tx(c.db, true);
  // The code is the organization's supplier count plus one, padded to four digits: with 41
  // suppliers the next is PRV-0042. Inactive and archived suppliers count too, and the count
  // shares a transaction with the insert that uses it.
  auto count = c.db.prepare("SELECT COUNT(*) FROM suppliers WHERE org_id = ?");
  count.bindAll(c.orgId());
  count.step();
  char code[16];
  std::snprintf(code, sizeof code, "PRV-%04lld", static_cast<long long>(count.i64(0) + 1));
  std::string id = crypto::uuid4(), now = clock::nowIso();
  // `balance` is not among the columns, so it starts at the table's default; from then on it moves
  // through `postSupplierMovement`, not through these forms.
  c.db.run(
      "INSERT INTO suppliers(id, org_id, supplier_code, name, business_name, contact_name, phone, email, tax_id, "
      "notes, status, credit_enabled, credit_limit, payment_term_days, created_at, updated_at) "
      "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      id, c.orgId(), std::string(code), in.name, in.businessName, in.contactName, in.phone, in.email, in.taxId,
      in.notes, in.status, in.creditEnabled, in.creditLimit, in.termDays, now, now);
  // Read on the same connection before the commit, so the reply already shows the new row, and an
  // error while building it leaves the supplier uncommitted.
  json out = supplierDetail(c, id);
  tx.commit();
  return api::created({{"data", out}});
}

api::Reply updateSupplier(api::Ctx& c) {
  c.require("suppliers.manage");
  json body = c.body();
  SupplierInput in = readSupplier(body);
  const std::string& id = c.param("supplierId");
  db::Transaction tx(c.db, true);
  // The UPDATE below filters by id alone, so this check is what confines it to the organization's
  // own suppliers.
  requireSupplier(c, id);
  c.db.run(
      "UPDATE suppliers SET name = ?, business_name = ?, contact_name = ?, phone = ?, email = ?, tax_id = ?, "
      "notes = ?, status = ?, credit_enabled = ?, credit_limit = ?, payment_term_days = ?, updated_at = ? WHERE "
      "id = ?",
      in.name, in.businessName, in.contactName, in.phone, in.email, in.taxId, in.notes, in.status, in.creditEnabled,
      in.creditLimit, in.termDays, clock::nowIso(), id);
  json out = supplierDetail(c, id);
  tx.commit();
  return api::ok({{"data", out}});
}

// Creates or replaces the supplier's reference for one variant. There is one row per supplier and
// variant, so sending the same variant again overwrites its reference instead of adding a second.
api::Reply saveVariant(api::Ctx& c) {
  c.require("suppliers.manage");
  json body = c.body();
  api::Fields f(body);
  f.strict({"variantId", "supplierSku", "lastQuotedCost", "status"});
  std::string variantId = f.uuid("variantId");
  auto sku = f.optText("supplierSku", 160);
  auto cost = f.optDecimal("lastQuotedCost");
  std::string status = f.has("status") ? f.oneOf("status", {"active", "inactive"}) : "active";
  const std::string& id = c.param("supplierId");
  db::Transaction tx(c.db, true);
  requireSupplier(c, id);
  // The variant must belong to the organization too. The statement stays on its row because the
  // reply further down takes both names from it.
  auto v = c.db.prepare(
      "SELECT p.name, v.title FROM variants v JOIN products p ON p.id = v.product_id WHERE v.id = ? "
      "AND v.org_id = ?");
  v.bindAll(variantId, c.orgId());
  if (!v.step()) api::fail(422, "invalid_variant", "La variante no existe.");
  // The values follow the table's column order, as no columns are named. On conflict all the other
  // fields are replaced, so leaving out the SKU or the cost clears the stored one.
  c.db.run(
      "INSERT INTO supplier_variants VALUES(?,?,?,?,?,?) ON CONFLICT(supplier_id, variant_id) DO UPDATE SET "
      "supplier_sku = excluded.supplier_sku, last_quoted_cost = excluded.last_quoted_cost, status = "
      "excluded.status, updated_at = excluded.updated_at",
      id, variantId, sku, cost, status, clock::nowIso());
  // Built from the validated input and not read back, so a field added to the table must also be
  // added here.
  json out = {{"supplierId", id},
              {"variantId", variantId},
              {"productName", v.text(0)},
              {"variantName", v.text(1)},
              {"supplierSku", api::toJsonOrNull(sku)},
              {"lastQuotedCost", api::moneyOrNull(cost)},
              {"status", status}};
  tx.commit();
  return api::ok({{"data", out}});
}

api::Reply statement(api::Ctx& c) {
  requireAny(c, {"suppliers.view", "accounts_payable.view"});
  const std::string& id = c.param("supplierId");
  requireSupplier(c, id);
  std::int64_t limit = api::limitParam(c, 100, 200);
  std::int64_t offset = api::decodeCursor(c.query("cursor"));
  // A missing or empty parameter leaves that side of the range open. The length test admits a date
  // alone, which the query relies on when it appends to `to`.
  auto bound = [&](const char* name) -> std::optional<std::string> {
    auto v = c.query(name);
    if (!v || v->empty()) return std::nullopt;
    if (v->size() != 10 || !clock::parseIso(*v)) api::fail(400, "validation_error", "El rango de fechas no es válido.");
    return v;
  };
  auto from = bound("from"), to = bound("to");
  // Comparing as text works because year-month-day dates sort in calendar order; equal dates are
  // allowed and mean a single day.
  if (from && to && *from > *to) api::fail(400, "validation_error", "El rango de fechas no es válido.");
  // Dates are whole days: `to` takes in everything up to its last instant.
  auto st =
      c.db.prepare(std::string(kMovementCols) +
                   " WHERE supplier_id = ?1 AND created_at >= ?2 AND created_at < ?3 ORDER BY seq LIMIT ?4 OFFSET "
                   "?5");
  // The bounds are compared as text with ISO timestamps. For `to` = 2024-03-01 the limit is
  // "2024-03-01T99", which sorts after any hour of that day and before 2024-03-02. "0000" and
  // "9999" stand in for an open side.
  st.bindAll(id, from.value_or("0000"), to ? *to + "T99" : std::string("9999"), limit + 1, offset);
  json rows = json::array();
  while (st.step()) rows.push_back(movementJson(st));
  json next = api::nextPageCursor(rows, limit, offset);
  // This is the supplier's balance now, whatever the range or page; the balance after each
  // movement is in its own `resultingBalance`. The row is known to exist because `requireSupplier`
  // ran first.
  auto bal = c.db.prepare("SELECT balance FROM suppliers WHERE id = ?");
  bal.bindAll(id);
  bal.step();
  return api::ok(
      {{"supplierId", id}, {"currentBalance", dec::format(bal.i64(0))}, {"data", rows}, {"nextCursor", next}});
}

}  // namespace

// Reading, creating and updating all answer with this, so a field added here reaches the three
// replies. It ends in not found for a supplier of another organization, and that check covers the
// later queries, which filter by supplier id alone.
json supplierDetail(api::Ctx& c, const std::string& supplierId) {
  auto st = c.db.prepare(std::string(kSupplierCols) + " WHERE id = ? AND org_id = ?");
  st.bindAll(supplierId, c.orgId());
  if (!st.step()) api::notFound("No encontramos el proveedor.");
  // Available credit below is the limit less the balance, never under zero: a limit of 1000 with a
  // balance of 250 leaves 750, and with 1200 it leaves 0. With credit disabled it is 0 whatever
  // the limit.
  dec::Fixed limit = st.i64(11), balance = st.i64(13);
  bool credit = st.flag(10);
  auto term = st.optI64(12);
  json out = {{"id", st.text(0)},
              {"supplierCode", st.text(1)},
              {"name", st.text(2)},
              {"businessName", api::toJsonOrNull(st.optText(3))},
              {"contactName", api::toJsonOrNull(st.optText(4))},
              {"phone", api::toJsonOrNull(st.optText(5))},
              {"email", api::toJsonOrNull(st.optText(6))},
              {"taxId", api::toJsonOrNull(st.optText(7))},
              {"notes", api::toJsonOrNull(st.optText(8))},
              {"status", st.text(9)},
              {"creditEnabled", credit},
              {"creditLimit", dec::format(limit)},
              {"paymentTermDays", term ? json(*term) : json(nullptr)},
              {"currentBalance", dec::format(balance)},
              {"availableCredit", dec::format(credit ? std::max<dec::Fixed>(limit - balance, 0) : 0)}};
  auto ps = c.db.prepare(
      "SELECT p.id, p.folio, w.name, p.created_at, p.status, p.total - p.amount_paid, p.branch_id FROM purchases p "
      "JOIN warehouses w ON w.id = p.warehouse_id WHERE p.supplier_id = ? ORDER BY p.seq DESC");
  ps.bindAll(supplierId);
  json purchases = json::array();
  while (ps.step()) {
    // Purchases of branches the member may not see are left out, but the balance and the movements
    // are not filtered by branch, so the dues listed here need not add up to the balance.
    if (!stock::branchAllowed(c, ps.text(6))) continue;
    purchases.push_back({{"id", ps.text(0)},
                         {"folio", ps.text(1)},
                         {"supplierName", out["name"]},
                         {"warehouseName", ps.text(2)},
                         {"createdAt", ps.text(3)},
                         {"status", ps.text(4)},
                         {"amountDue", dec::format(ps.i64(5))}});
  }
  out["purchases"] = purchases;
  // Only active references are listed; one saved as inactive keeps its row but disappears from the
  // detail.
  auto vs = c.db.prepare(
      "SELECT sv.variant_id, p.name, v.title, sv.supplier_sku FROM supplier_variants sv JOIN variants v ON v.id = "
      "sv.variant_id JOIN products p ON p.id = v.product_id WHERE sv.supplier_id = ? AND sv.status = 'active' ORDER BY "
      "p.name, v.title");
  vs.bindAll(supplierId);
  json variants = json::array();
  while (vs.step())
    variants.push_back({{"variantId", vs.text(0)},
                        {"productName", vs.text(1)},
                        {"variantName", vs.text(2)},
                        {"supplierSku", api::toJsonOrNull(vs.optText(3))}});
  out["variants"] = variants;
  // All movements, oldest first and without pages, unlike the `statement` route, which takes a
  // date range and a cursor.
  auto ms = c.db.prepare(std::string(kMovementCols) + " WHERE supplier_id = ? ORDER BY seq");
  ms.bindAll(supplierId);
  json movements = json::array();
  while (ms.step()) movements.push_back(movementJson(ms));
  out["movements"] = movements;
  return out;
}

// The PUT routes go with handlers that replace whole records. The router asks only for
// organization access, so each handler must check its own permission first.
void supplierRoutes(http::Router& r) {
  r.add("GET", route("/suppliers"), Access::Org, listSuppliers);
  r.add("POST", route("/suppliers"), Access::Org, createSupplier);
  r.add("GET", route("/suppliers/:supplierId"), Access::Org, getSupplier);
  r.add("PUT", route("/suppliers/:supplierId"), Access::Org, updateSupplier);
  r.add("PUT", route("/suppliers/:supplierId/variants"), Access::Org, saveVariant);
  r.add("GET", route("/suppliers/:supplierId/statement"), Access::Org, statement);
}

}  // namespace veskar::routes::buying

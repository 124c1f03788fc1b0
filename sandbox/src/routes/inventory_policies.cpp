// Stock policies per warehouse and variant, and the alerts derived from them on every read.
#include "domain/stock_alerts.h"
#include "domain/stock_ledger.h"
#include "routes/inventory_scope.h"
#include "routes/routes.h"
#include "util/clock.h"

namespace veskar::routes::stock {

using api::json;

namespace {

// Saves the whole policy at once: the update overwrites all four levels, so a maximum or preferred
// level left out of the body replaces the stored one instead of keeping it.
api::Reply savePolicy(api::Ctx& c) {
  c.require("inventory.manage_stock_policy");
  const std::string& warehouseId = c.param("warehouseId");
  const std::string& variantId = c.param("variantId");
  json body = c.body();
  api::Fields f(body);
  f.strict({"minimumStock", "reorderPoint", "maximumStock", "preferredStock"});
  domain::StockPolicy p{f.decimal("minimumStock"), f.decimal("reorderPoint"), f.optDecimal("maximumStock"),
                        f.optDecimal("preferredStock")};
  // The levels are judged together before anything is looked up or written, and the text returned
  // is what the user sees.
  if (auto problem = domain::policyProblem(p)) api::fail(422, "validation_error", *problem);
  warehouseFor(c, warehouseId);
  requireStockedVariant(c, variantId);
  std::string now = clock::nowIso();
  // The insert lists no columns, so the values must stay in the table's order. The conflict clause
  // needs warehouse and variant to be unique together; a second save for the same pair then
  // updates the existing row.
  c.db.run(
      "INSERT INTO stock_policies VALUES(?,?,?,?,?,?,?,?) ON CONFLICT(warehouse_id, variant_id) DO UPDATE SET "
      "minimum_stock = excluded.minimum_stock, reorder_point = excluded.reorder_point, maximum_stock = "
      "excluded.maximum_stock, preferred_stock = excluded.preferred_stock, updated_at = excluded.updated_at",
      warehouseId, variantId, c.orgId(), p.minimum, p.reorderPoint, p.maximum, p.preferred, now);
  // The status is not stored. It comes from the stock on hand and the policy just saved, through
  // the same function listAlerts uses, so both routes judge a level alike.
  auto alert = domain::alertFor(domain::onHandOf(c.db, warehouseId, variantId), p);
  return api::ok({{"warehouseId", warehouseId},
                  {"variantId", variantId},
                  {"minimumStock", dec::format(p.minimum)},
                  {"reorderPoint", dec::format(p.reorderPoint)},
                  {"maximumStock", api::moneyOrNull(p.maximum)},
                  {"preferredStock", api::moneyOrNull(p.preferred)},
                  {"status", alert.status},
                  {"updatedAt", now}});
}

// Lists policies with their current status, including those that are normal unless the status
// parameter narrows it. A variant without a policy in a warehouse has no row here, however low its
// stock.
api::Reply listAlerts(api::Ctx& c) {
  c.require("inventory.view");
  std::int64_t limit = api::limitParam(c, 30, 100);
  std::int64_t offset = api::decodeCursor(c.query("cursor"));
  auto warehouseId = uuidQuery(c, "warehouseId");
  auto categoryId = uuidQuery(c, "categoryId");
  auto brandId = uuidQuery(c, "brandId");
  auto status = c.query("status");
  if (status && !status->empty() && *status != "normal" && *status != "low" && *status != "reorder" &&
      *status != "out_of_stock" && *status != "overstock")
    api::fail(422, "validation_error", "El parámetro status no es válido.");
  if (warehouseId) warehouseFor(c, *warehouseId);
  // The left join keeps a policy whose variant has never moved in that warehouse and counts its
  // stock as 0. A warehouse, category or brand that was not given binds as null, which switches
  // its condition off.
  auto st = c.db.prepare(
      "SELECT sp.warehouse_id, w.name, w.branch_id, sp.variant_id, pr.name, v.title, COALESCE(s.quantity, 0), "
      "sp.minimum_stock, sp.reorder_point, sp.maximum_stock, sp.preferred_stock FROM stock_policies sp JOIN "
      "warehouses w ON w.id = sp.warehouse_id JOIN variants v ON v.id = sp.variant_id JOIN products pr ON pr.id = "
      "v.product_id LEFT JOIN stock s ON s.warehouse_id = sp.warehouse_id AND s.variant_id = sp.variant_id WHERE "
      "sp.org_id = ?1 AND (?2 IS NULL OR sp.warehouse_id = ?2) AND (?3 IS NULL OR pr.category_id = ?3) AND (?4 IS "
      "NULL OR pr.brand_id = ?4) ORDER BY pr.name COLLATE NOCASE, v.position, w.position");
  st.bindAll(c.orgId(), warehouseId, categoryId, brandId);
  api::FilteredPage page(limit, offset);
  while (st.step()) {
    if (!branchAllowed(c, st.text(2))) continue;
    dec::Fixed current = st.i64(6);
    // Maximum and preferred are read as optional values, so a level that was never set stays
    // distinct from a level of zero.
    domain::StockPolicy p{st.i64(7), st.i64(8), st.optI64(9), st.optI64(10)};
    auto alert = domain::alertFor(current, p);
    // The status is known only after alertFor, so it cannot be filtered in SQL. Skipping the row
    // before it is offered keeps it from taking a place in the page.
    if (status && !status->empty() && alert.status != *status) continue;
    bool taken = page.offer([&]() -> json {
      return {{"warehouseId", st.text(0)},
              {"warehouseName", st.text(1)},
              {"variantId", st.text(3)},
              {"productName", st.text(4)},
              {"variantTitle", st.text(5)},
              {"status", alert.status},
              {"currentStock", dec::format(current)},
              {"suggestedReorder", api::moneyOrNull(alert.suggestedReorder)},
              {"minimumStock", dec::format(p.minimum)},
              {"reorderPoint", dec::format(p.reorderPoint)}};
    });
    if (!taken) break;
  }
  return api::ok({{"data", page.rows()}, {"nextCursor", page.nextCursor()}});
}

}  // namespace

void policyRoutes(http::Router& r) {
  r.add("PUT", route("/inventory/policies/:warehouseId/:variantId"), http::Access::Org, savePolicy);
  r.add("GET", route("/inventory/alerts"), http::Access::Org, listAlerts);
}

}  // namespace veskar::routes::stock

// Lots: switching a variant's lot tracking, and the lot list with its expiry and what each lot
// received, sold, sent away and had adjusted. The list runs soonest expiry first, and marks per
// warehouse and variant the lot to take first.
#include <set>

#include "domain/lots.h"
#include "domain/promotions.h"
#include "routes/inventory_scope.h"
#include "routes/routes.h"
#include "util/clock.h"

namespace veskar::routes::stock {

using api::json;

namespace {

// The variant is checked first; the stock count and the update then share one transaction, so the
// count still holds when the flag is written.
api::Reply setTracking(api::Ctx& c) {
  c.require("inventory.manage_lots");
  const std::string& variantId = c.param("variantId");
  json body = c.body();
  api::Fields f(body);
  f.strict({"trackLots"});
  bool track = f.boolean("trackLots");
  requireStockedVariant(c, variantId);
  db::Transaction tx(c.db, true);
  // Stock that is not in lots (or lots that would stop adding up to it) would break the ledger.
  auto st = c.db.prepare("SELECT COUNT(*) FROM stock WHERE variant_id = ? AND quantity <> 0");
  st.bindAll(variantId);
  st.step();
  // Asking for the setting the variant already has passes even with stock on hand. With 5 units in
  // a warehouse and tracking on, sending true succeeds and sending false gets the 409. Stock rows
  // at zero do not block the change.
  if (st.i64(0) > 0 && domain::tracksLots(c.db, variantId) != track)
    api::fail(409, "stock_exists",
              "No puedes cambiar el control por lotes mientras la variante tenga existencia en algún almacén.");
  c.db.run("UPDATE variants SET track_lots = ? WHERE id = ?", track, variantId);
  tx.commit();
  return api::ok({{"variantId", variantId}, {"trackLots", track}});
}

// Quantities and both statuses are worked out on each read. SQL narrows by organization, warehouse
// and variant; branch, status and expiry are tested in the loop, because the last two exist only
// once a row has been computed.
api::Reply listLots(api::Ctx& c) {
  c.require("inventory.view");
  std::int64_t limit = api::limitParam(c, 30, 100);
  std::int64_t offset = api::decodeCursor(c.query("cursor"));
  auto warehouseId = uuidQuery(c, "warehouseId");
  auto variantId = uuidQuery(c, "variantId");
  auto status = c.query("status");
  auto expiry = c.query("expiry");
  if (status && !status->empty() && *status != "active" && *status != "depleted" && *status != "quarantined")
    api::fail(422, "validation_error", "El parámetro status no es válido.");
  if (expiry && !expiry->empty() && *expiry != "expired" && *expiry != "expiring_soon" && *expiry != "valid")
    api::fail(422, "validation_error", "El parámetro expiry no es válido.");
  std::int64_t days = 30;
  if (auto d = c.query("days"); d && !d->empty()) {
    char* end = nullptr;
    // The end pointer must reach the terminator, so "7d" is refused. A number too large for the
    // type comes back as its limit and fails the 3650 test, and an empty value never gets here and
    // keeps the default of 30.
    long long v = std::strtoll(d->c_str(), &end, 10);
    if (*end != '\0' || v < 1 || v > 3650) api::fail(422, "validation_error", "El parámetro days va de 1 a 3650.");
    days = v;
  }
  if (warehouseId) warehouseFor(c, *warehouseId);
  // The left joins keep a lot that has no movements, with zero in each sum. Outflows are stored as
  // negative deltas, so sales and transfers out are negated for display: +10 purchased and -3 sold
  // give quantity 7, received 10, sold 3. Ordering by "IS NULL" first puts undated lots after the
  // dated ones, and the marking of the first lot in the loop depends on this order.
  auto st = c.db.prepare(
      "SELECT l.id, l.lot_code, l.variant_id, p.name, l.warehouse_id, w.name, w.branch_id, l.acquired_at, "
      "l.supplier_name, l.expiration_date, COALESCE(SUM(m.quantity_delta), 0), COALESCE(SUM(CASE WHEN "
      "im.reference_type "
      "IN ('purchase', 'opening', 'transfer_in') THEN m.quantity_delta END), 0), COALESCE(-SUM(CASE WHEN "
      "im.reference_type = 'sale' THEN m.quantity_delta END), 0), COALESCE(-SUM(CASE WHEN im.reference_type = "
      "'transfer_out' THEN m.quantity_delta END), 0), COALESCE(SUM(CASE WHEN im.reference_type IN ('adjustment_in', "
      "'adjustment_out') THEN m.quantity_delta END), 0), v.title FROM inventory_lots l JOIN variants v ON v.id = "
      "l.variant_id JOIN products p ON p.id = v.product_id JOIN warehouses w ON w.id = l.warehouse_id LEFT JOIN "
      "lot_movements m ON m.lot_id = l.id LEFT JOIN inventory_movements im ON im.id = m.movement_id WHERE l.org_id = "
      "?1 AND (?2 IS NULL OR l.warehouse_id = ?2) AND (?3 IS NULL OR l.variant_id = ?3) GROUP BY l.id ORDER BY "
      "l.expiration_date IS NULL, l.expiration_date, l.acquired_at, l.seq");
  st.bindAll(c.orgId(), warehouseId, variantId);
  std::int64_t now = clock::nowMillis();
  const std::string zoneName = domain::orgZone(c.db, c.orgId());
  std::set<std::string> suggested;  // warehouse and variant pairs whose first lot is already marked
  api::FilteredPage page(limit, offset);
  while (st.step()) {
    if (!branchAllowed(c, st.text(6))) continue;
    dec::Fixed quantity = st.i64(10);
    std::string lotStatus = quantity > 0 ? "active" : "depleted";
    auto expiration = st.optText(9);
    std::string expiryStatus = domain::expiryStatus(expiration, now, days, zoneName);
    // This has to run before the status and expiry filters, so that a hidden lot still claims its
    // warehouse and variant. If the first lot with stock is filtered out, the second is listed
    // with the mark false instead of being promoted. The quantity test comes first in the
    // expression, so a depleted lot does not use up the pair.
    bool first = quantity > 0 && suggested.insert(st.text(4) + st.text(2)).second;
    if (status && !status->empty() && lotStatus != *status) continue;
    if (expiry && !expiry->empty() && expiryStatus != *expiry) continue;
    bool taken = page.offer([&]() -> json {
      return {{"id", st.text(0)},
              {"lotCode", st.text(1)},
              {"variantId", st.text(2)},
              {"productName", st.text(3)},
              {"variantTitle", st.text(15)},
              {"warehouseId", st.text(4)},
              {"warehouseName", st.text(5)},
              {"acquiredAt", st.text(7)},
              {"supplierName", api::toJsonOrNull(st.optText(8))},
              {"expirationDate", api::toJsonOrNull(expiration)},
              {"expiryStatus", expiryStatus},
              {"status", lotStatus},
              {"fefoSuggested", first},
              {"quantity", dec::format(quantity)},
              {"received", dec::format(st.i64(11))},
              {"sold", dec::format(st.i64(12))},
              {"transferredOut", dec::format(st.i64(13))},
              {"adjusted", dec::format(st.i64(14))}};
    });
    // A refused row ends the scan; the rows after it cannot change marks already given.
    if (!taken) break;
  }
  return api::ok({{"data", page.rows()}, {"nextCursor", page.nextCursor()}});
}

}  // namespace

void lotRoutes(http::Router& r) {
  r.add("PATCH", route("/variants/:variantId/lot-tracking"), http::Access::Org, setTracking);
  r.add("GET", route("/inventory/lots"), http::Access::Org, listLots);
}

}  // namespace veskar::routes::stock

/*
 * Keeps the lots of tracked variants in SQL: finds or creates them, works out which ones an
 * outflow should draw on and records each movement's share. No quantity is stored on a lot; it is
 * summed from lot_movements whenever it is needed. fefoPlan only reads, so its plan changes stock
 * once the caller passes it to recordLotShares with the movement's id.
 */
#include "domain/lots.h"

#include "util/calendar_day.h"
#include "util/crypto.h"
#include "util/zone.h"

namespace veskar::domain {

bool tracksLots(db::Connection& c, const std::string& variantId) {
  auto st = c.prepare("SELECT track_lots FROM variants WHERE id = ?");
  st.bindAll(variantId);
  return st.step() && st.flag(0);
}

dec::Fixed lotQuantity(db::Connection& c, const std::string& lotId) {
  auto st = c.prepare("SELECT COALESCE(SUM(quantity_delta), 0) FROM lot_movements WHERE lot_id = ?");
  st.bindAll(lotId);
  st.step();
  return st.i64(0);
}

std::optional<std::vector<LotShare>> fefoPlan(db::Connection& c, const std::string& warehouseId,
                                              const std::string& variantId, dec::Fixed quantity, bool upTo) {
  auto st = c.prepare(
      "SELECT l.id, COALESCE(SUM(m.quantity_delta), 0) AS q FROM inventory_lots l LEFT JOIN lot_movements m ON "
      "m.lot_id = l.id WHERE l.warehouse_id = ? AND l.variant_id = ? GROUP BY l.id HAVING q > 0 ORDER BY "
      "l.expiration_date IS NULL, l.expiration_date, l.acquired_at, l.seq");
  st.bindAll(warehouseId, variantId);
  std::vector<LotShare> plan;
  dec::Fixed left = quantity;
  // Asking for 5 from lots holding 3 and 4 takes 3 and then 2. A quantity of zero or less never
  // enters the loop and yields an empty plan, not nullopt.
  while (left > 0 && st.step()) {
    dec::Fixed take = std::min(left, st.i64(1));
    plan.push_back({st.text(0), take});
    left -= take;
  }
  if (left > 0 && !upTo) return std::nullopt;
  return plan;
}

void recordLotShares(db::Connection& c, const std::string& movementId, const std::vector<LotShare>& shares, int sign) {
  // A lot listed twice for one movement adds to its existing row, so the shares still sum to the
  // whole movement.
  for (const auto& s : shares)
    c.run(
        "INSERT INTO lot_movements VALUES(?,?,?) ON CONFLICT(movement_id, lot_id) DO UPDATE SET quantity_delta = "
        "quantity_delta + excluded.quantity_delta",
        movementId, s.lotId, sign * s.quantity);
}

std::string lotFor(db::Connection& c, const std::string& orgId, const std::string& warehouseId,
                   const std::string& variantId, const LotOrigin& origin) {
  auto found = c.prepare("SELECT id FROM inventory_lots WHERE warehouse_id = ? AND variant_id = ? AND lot_code = ?");
  found.bindAll(warehouseId, variantId, origin.code);
  // A lot that already exists keeps its stored expiry, supplier and receipt date; those of
  // `origin` are used only on creation.
  if (found.step()) return found.text(0);
  std::string id = crypto::uuid4();
  c.run(
      "INSERT INTO inventory_lots(id, org_id, variant_id, warehouse_id, lot_code, expiration_date, acquired_at, "
      "supplier_name) VALUES(?,?,?,?,?,?,?,?)",
      id, orgId, variantId, warehouseId, origin.code, origin.expirationDate, origin.acquiredAt, origin.supplierName);
  return id;
}

std::optional<LotOrigin> originOf(db::Connection& c, const std::string& lotId) {
  auto st = c.prepare("SELECT lot_code, expiration_date, supplier_name, acquired_at FROM inventory_lots WHERE id = ?");
  st.bindAll(lotId);
  if (!st.step()) return std::nullopt;
  return LotOrigin{st.text(0), st.optText(1), st.optText(2), st.text(3)};
}

std::string expiryStatus(const std::optional<std::string>& expirationDate, std::int64_t nowMillis, std::int64_t days,
                         const std::string& zoneName) {
  if (!expirationDate) return "valid";
  // Only the first ten characters are read, so a full time stamp counts by its date part.
  auto expires = calendar_day::parseDay(std::string_view(*expirationDate).substr(0, 10));
  if (!expires) return "valid";
  calendar_day::Day today = zone::localDay(zoneName, nowMillis / 1000);
  if (*expires < today) return "expired";
  // Expired lots have already returned, so the difference is zero or more here: with `days` 7, a
  // lot expiring in 7 days is expiring_soon and one expiring in 8 is valid.
  return *expires - today <= days ? "expiring_soon" : "valid";
}

}  // namespace veskar::domain

/*
 * Reads and posts stock in two places that have to agree: ledger rows in inventory_movements, and
 * the on-hand total cached in the stock table. Sales and manual movements write both with the same
 * signed amount, while holds and releases touch the ledger alone, so reserved stock is summed from
 * it on demand. A hold is opened by reserveStock, found again through heldBy by its reference id,
 * and closed by releaseAll. No transaction is opened here, so a caller that needs the paired
 * writes to succeed or fail together has to provide one.
 */
#include "domain/stock_ledger.h"

#include <nlohmann/json.hpp>

#include "domain/lots.h"
#include "util/crypto.h"

namespace veskar::domain {

namespace {
// The same condition as the partial indexes on reservations, so lookups use them.
const std::string kReservationKinds = "reference_type IN ('layaway_reserve', 'layaway_release')";
}  // namespace

// Reads the cached balance instead of summing the ledger; a variant with no stock row in the
// warehouse counts as zero.
dec::Fixed onHandOf(db::Connection& c, const std::string& warehouseId, const std::string& variantId) {
  auto st = c.prepare("SELECT quantity FROM stock WHERE warehouse_id = ? AND variant_id = ?");
  st.bindAll(warehouseId, variantId);
  return st.step() ? st.i64(0) : 0;
}

// Releases are stored as negative rows, so a plain sum nets them against the holds. SUM over no
// rows is NULL in SQL, which COALESCE turns into 0, and an aggregate without GROUP BY yields
// exactly one row.
dec::Fixed reservedOf(db::Connection& c, const std::string& warehouseId, const std::string& variantId) {
  auto st = c.prepare(
      "SELECT COALESCE(SUM(quantity_delta), 0) FROM inventory_movements WHERE warehouse_id = ? AND "
      "variant_id = ? AND " +
      kReservationKinds);
  st.bindAll(warehouseId, variantId);
  st.step();
  return st.i64(0);
}

std::map<std::string, StockFigures> stockFiguresOf(db::Connection& c, const std::string& warehouseId,
                                                   const std::vector<std::string>& variantIds) {
  std::map<std::string, StockFigures> out;
  if (variantIds.empty()) return out;
  // The ids travel as one JSON array in a single bound parameter, so the statement text is the
  // same for one variant or hundreds.
  const std::string ids = nlohmann::json(variantIds).dump();
  auto onHand = c.prepare(
      "SELECT variant_id, quantity FROM stock WHERE warehouse_id = ?1 AND variant_id IN (SELECT value FROM "
      "json_each(?2))");
  onHand.bindAll(warehouseId, ids);
  while (onHand.step()) out[onHand.text(0)].onHand = onHand.i64(1);
  // GROUP BY returns no row for a variant without holds, so no COALESCE is needed. Both loops
  // write through operator[], so a variant found by just one query keeps 0 for the other figure.
  auto reserved = c.prepare(
      "SELECT variant_id, SUM(quantity_delta) FROM inventory_movements WHERE warehouse_id = ?1 AND variant_id IN "
      "(SELECT value FROM json_each(?2)) AND " +
      kReservationKinds + " GROUP BY variant_id");
  reserved.bindAll(warehouseId, ids);
  while (reserved.step()) out[reserved.text(0)].reserved = reserved.i64(1);
  return out;
}

void reserveStock(db::Connection& c, const std::string& orgId, const std::string& warehouseId,
                  const std::string& variantId, dec::Fixed quantity, const std::string& referenceId,
                  const std::string& now) {
  // The values are positional, so their order has to follow the table's columns.
  c.run("INSERT INTO inventory_movements VALUES(?,?,?,?,?,?,?,?)", crypto::uuid4(), orgId, warehouseId, variantId,
        quantity, kReserveMove, referenceId, now);
}

std::vector<Held> heldBy(db::Connection& c, const std::string& referenceId) {
  // HAVING drops what is already fully released: holds of 3 and 2 show as 5, and after a release
  // of -5 the sum is 0 and the row disappears. MIN(rowid) lists the rest in the order they were
  // first held.
  auto st = c.prepare(
      "SELECT warehouse_id, variant_id, SUM(quantity_delta) FROM inventory_movements WHERE "
      "reference_id = ? AND " +
      kReservationKinds + " GROUP BY warehouse_id, variant_id HAVING SUM(quantity_delta) <> 0 ORDER BY MIN(rowid)");
  st.bindAll(referenceId);
  std::vector<Held> out;
  while (st.step()) out.push_back({st.text(0), st.text(1), st.i64(2)});
  return out;
}

std::vector<Held> releaseAll(db::Connection& c, const std::string& orgId, const std::string& referenceId,
                             const std::string& now) {
  // Read before the releases are written, because afterwards the same query would find nothing.
  // For that reason a second call posts no rows and returns an empty list.
  auto held = heldBy(c, referenceId);
  for (const auto& h : held)
    c.run("INSERT INTO inventory_movements VALUES(?,?,?,?,?,?,?,?)", crypto::uuid4(), orgId, h.warehouseId, h.variantId,
          -h.quantity, kReleaseMove, referenceId, now);
  return held;
}

std::string takeForSale(db::Connection& c, const std::string& orgId, const std::string& warehouseId,
                        const std::string& variantId, dec::Fixed quantity, const std::string& saleId,
                        const std::string& now) {
  std::string id = crypto::uuid4();
  // Adds the negative amount to the balance: with 10 on hand and a sale of 3 the row becomes 7.
  // Without a row, one is created at -3; nothing here stops the balance from going below zero.
  c.run(
      "INSERT INTO stock VALUES(?,?,?,?) ON CONFLICT(warehouse_id, variant_id) DO UPDATE SET "
      "quantity = quantity + excluded.quantity, updated_at = excluded.updated_at",
      warehouseId, variantId, -quantity, now);
  // The id is made up front because the lot shares recorded below refer to this movement by it.
  c.run("INSERT INTO inventory_movements VALUES(?,?,?,?,?,'sale',?,?)", id, orgId, warehouseId, variantId, -quantity,
        saleId, now);
  // The sale already passed the stock check; lots give what they hold, soonest expiry first.
  if (tracksLots(c, variantId)) recordLotShares(c, id, *fefoPlan(c, warehouseId, variantId, quantity, true), -1);
  return id;
}

std::string postManual(db::Connection& c, const ManualMovement& m, const std::optional<std::string>& referenceId) {
  std::string id = crypto::uuid4();
  c.run(
      "INSERT INTO stock VALUES(?,?,?,?) ON CONFLICT(warehouse_id, variant_id) DO UPDATE SET "
      "quantity = quantity + excluded.quantity, updated_at = excluded.updated_at",
      m.warehouseId, m.variantId, m.delta, m.now);
  // Takes the same signed delta as the cached balance above; posting one without the other would
  // make the balance drift from its ledger.
  c.run("INSERT INTO inventory_movements VALUES(?,?,?,?,?,?,?,?)", id, m.orgId, m.warehouseId, m.variantId, m.delta,
        m.type, referenceId, m.now);
  c.run("INSERT INTO movement_details VALUES(?,?,?,?,?,?)", id, m.operationId, m.reasonCode, m.note, m.userId,
        m.userName);
  return id;
}

}  // namespace veskar::domain

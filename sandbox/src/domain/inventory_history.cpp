#include "domain/inventory_history.h"

#include "util/decimal.h"

namespace veskar::domain {

using nlohmann::json;

namespace {
// Movements made by the service itself (seeded openings, sales) have no person behind them in
// the ledger; the sale's cashier is named when there is one.
constexpr const char* kNobody = "00000000-0000-0000-0000-000000000000";

// Used only when a movement has no reason code of its own; both directions of a transfer or an
// adjustment share one reason.
std::string reasonFor(const std::string& type) {
  if (type == "transfer_in" || type == "transfer_out") return "transfer";
  if (type == "adjustment_in" || type == "adjustment_out") return "count_correction";
  return type;  // opening, sale, purchase
}
}  // namespace

json movements(db::Connection& c, const MovementQuery& q) {
  // The running balance is the sum of every physical movement of the warehouse and variant up
  // to this one. It is summed for the rows of the page only (a few movements of one variant
  // each, from their index), not as a window over the whole ledger before paging; filters that
  // cut a variant's movements (dates, one movement) apply to the page, never to that sum.
  std::string sql =
      "WITH m AS (SELECT im.rowid AS seq, im.id, im.warehouse_id, im.variant_id, im.quantity_delta, "
      "im.reference_type, im.reference_id, im.created_at FROM inventory_movements im CROSS JOIN warehouses "
      "wh ON wh.id = im.warehouse_id WHERE im.org_id = ?1 AND im.reference_type NOT IN ('layaway_reserve', "
      "'layaway_release')";
  if (q.branchId) sql += " AND wh.branch_id = ?2";
  // The newest movements first, read backwards from the ledger's end until the page is full (CROSS
  // JOIN and the unary + keep SQLite from collecting a whole warehouse's ledger to sort it); one
  // variant's movements are few, and come from their index.
  if (q.warehouseId) sql += q.variantId ? " AND im.warehouse_id = ?3" : " AND +im.warehouse_id = ?3";
  if (q.variantId) sql += " AND im.variant_id = ?4";
  sql +=
      ") SELECT m.id, COALESCE(d.operation_id, m.reference_id, m.id), m.warehouse_id, w.name, m.variant_id, p.name, "
      "v.title, m.reference_type, m.quantity_delta, (SELECT SUM(x.quantity_delta) FROM inventory_movements x WHERE "
      "x.warehouse_id = m.warehouse_id AND x.variant_id = m.variant_id AND x.rowid <= m.seq AND x.reference_type NOT "
      "IN ('layaway_reserve', 'layaway_release')), m.reference_id, d.reason_code, d.note, d.user_id, "
      "COALESCE(d.user_name, s.cashier_name, 'VESKAR'), m.created_at FROM m CROSS JOIN warehouses w ON w.id = "
      "m.warehouse_id JOIN variants v ON v.id = m.variant_id JOIN products p ON p.id = v.product_id LEFT JOIN "
      "movement_details d ON d.movement_id = m.id LEFT JOIN sales s ON s.id = m.reference_id WHERE 1 = 1";
  if (q.from) sql += " AND m.created_at >= ?5";
  if (q.to) sql += " AND m.created_at < ?6";
  if (q.movementId) sql += " AND m.id = ?7";
  sql += " ORDER BY m.seq DESC LIMIT ?8 OFFSET ?9";
  auto st = c.prepare(sql);
  st.bind(1, q.orgId);
  if (q.branchId) st.bind(2, *q.branchId);
  if (q.warehouseId) st.bind(3, *q.warehouseId);
  if (q.variantId) st.bind(4, *q.variantId);
  if (q.from) st.bind(5, *q.from);
  if (q.to) st.bind(6, *q.to);
  if (q.movementId) st.bind(7, *q.movementId);
  st.bind(8, q.limit + 1).bind(9, q.offset);
  json rows = json::array();
  while (st.step()) {
    std::string type = st.text(7);
    auto reference = st.optText(10);
    rows.push_back({{"id", st.text(0)},
                    {"operationId", st.text(1)},
                    {"warehouseId", st.text(2)},
                    {"warehouseName", st.text(3)},
                    {"variantId", st.text(4)},
                    {"productName", st.text(5)},
                    {"variantTitle", st.text(6)},
                    {"type", type},
                    {"quantityDelta", dec::format(st.i64(8))},
                    {"resultingQuantity", dec::format(st.i64(9))},
                    {"referenceType", reference ? json(type) : json(nullptr)},
                    {"referenceId", reference ? json(*reference) : json(nullptr)},
                    {"reasonCode", st.isNull(11) ? reasonFor(type) : st.text(11)},
                    {"note", st.isNull(12) ? json(nullptr) : json(st.text(12))},
                    {"performedByUserId", st.isNull(13) ? std::string(kNobody) : st.text(13)},
                    {"performedByName", st.text(14)},
                    {"createdAt", st.text(15)}});
  }
  return rows;
}

}  // namespace veskar::domain

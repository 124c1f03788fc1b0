/*
 * Creates the tables that explain stock changes: transfers, stock limits, counts and lots. The SQL
 * is held in one constant and run as a single batch by the function at the end. Lots link to the
 * ledger through lot_movements, so a movement of 8 units can be split as 5 from one lot and 3 from
 * another. A lot is identified by warehouse, variant and code together, so the same code in two
 * warehouses makes two lots. A variant can appear once per count.
 */
#include "db/schema.h"

namespace veskar::db {

namespace {
// Transfers, counts, policies and lots. Every quantity they change is still a row of
// inventory_movements: these tables say why, never hold a second balance.
constexpr const char* kInventorySchema = R"SQL(
CREATE TABLE IF NOT EXISTS stock_transfers(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, operation_id TEXT NOT NULL,
  source_warehouse_id TEXT NOT NULL, destination_warehouse_id TEXT NOT NULL, note TEXT, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS stock_policies(warehouse_id TEXT NOT NULL, variant_id TEXT NOT NULL, org_id TEXT NOT NULL,
  minimum_stock INTEGER NOT NULL, reorder_point INTEGER NOT NULL, maximum_stock INTEGER, preferred_stock INTEGER,
  updated_at TEXT NOT NULL, PRIMARY KEY(warehouse_id, variant_id));
-- started_after: the last ledger row when counting began; a later row of a counted variant asks for a recount.
CREATE TABLE IF NOT EXISTS stock_counts(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, mode TEXT NOT NULL, status TEXT NOT NULL, note TEXT,
  started_after INTEGER, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS stock_count_lines(id TEXT PRIMARY KEY, count_id TEXT NOT NULL, variant_id TEXT NOT NULL,
  position INTEGER NOT NULL, expected INTEGER, counted INTEGER, difference INTEGER, UNIQUE(count_id, variant_id));
CREATE TABLE IF NOT EXISTS inventory_lots(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, variant_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, lot_code TEXT NOT NULL,
  expiration_date TEXT, acquired_at TEXT NOT NULL, supplier_name TEXT, UNIQUE(warehouse_id, variant_id, lot_code));
-- Which lots a ledger movement took from or put into; one movement may touch several lots.
CREATE TABLE IF NOT EXISTS lot_movements(movement_id TEXT NOT NULL, lot_id TEXT NOT NULL,
  quantity_delta INTEGER NOT NULL, PRIMARY KEY(movement_id, lot_id));
CREATE INDEX IF NOT EXISTS lot_movements_lot ON lot_movements(lot_id);
)SQL";
}  // namespace

// Can run again on an existing database, since tables and index are skipped when present; altered
// definitions are therefore not applied to old tables.
void createInventorySchema(Connection& c) { c.exec(kInventorySchema); }

}  // namespace veskar::db

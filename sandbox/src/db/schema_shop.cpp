#include "db/schema.h"

namespace veskar::db {

namespace {
// The shop's settings are read and written whole (one JSON document per organization);
// a web order keeps its lines as JSON and the sale that charged it.
constexpr const char* kShopSchema = R"SQL(
CREATE TABLE IF NOT EXISTS shop_settings(org_id TEXT PRIMARY KEY, slug TEXT NOT NULL, doc TEXT NOT NULL,
  updated_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS shop_collection_notes(collection_id TEXT PRIMARY KEY, description TEXT);
CREATE TABLE IF NOT EXISTS shop_orders(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, branch_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, price_list_id TEXT NOT NULL,
  folio TEXT NOT NULL, status TEXT NOT NULL, idempotency_key TEXT NOT NULL, customer_name TEXT NOT NULL,
  customer_email TEXT, customer_phone TEXT, fulfillment_method TEXT NOT NULL, delivery_address TEXT, notes TEXT,
  lines TEXT NOT NULL, total INTEGER NOT NULL, currency TEXT NOT NULL, sale_id TEXT, created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL, UNIQUE(org_id, idempotency_key));
CREATE INDEX IF NOT EXISTS shop_orders_by_branch ON shop_orders(org_id, branch_id, seq);
)SQL";
}  // namespace

void createShopSchema(Connection& c) { c.exec(kShopSchema); }

}  // namespace veskar::db

// Automatic offers, automatic price-list rules and their targets. Amounts are ten-thousandths;
// schedule instants are milliseconds since the epoch (null when open-ended).
#include "db/schema.h"

namespace veskar::db {

// Existing tables and indexes are skipped, so running this twice changes nothing, and an edited
// definition does not alter a table already created.
void createPromotionsSchema(Connection& c) {
  // Columns such as percentage_off or buy_quantity are nullable because an offer fills those its
  // type uses. seq has no default and does not number itself, so the writer must supply it.
  // price_targets has no column telling offers from rules, so ids must be distinct across both
  // tables, and deleting an owner does not delete its targets.
  c.exec(R"sql(
CREATE TABLE IF NOT EXISTS promotions(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, name TEXT NOT NULL,
  description TEXT, status TEXT NOT NULL, type TEXT NOT NULL, priority INTEGER NOT NULL, stackable INTEGER NOT NULL,
  percentage_off INTEGER, fixed_amount INTEGER, quantity_required INTEGER, quantity_price INTEGER,
  buy_quantity INTEGER, pay_quantity INTEGER, minimum_quantity INTEGER, minimum_amount INTEGER,
  starts_at INTEGER, ends_at INTEGER, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, seq INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS promotions_org ON promotions(org_id, status);
CREATE TABLE IF NOT EXISTS pricing_rules(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, name TEXT NOT NULL,
  status TEXT NOT NULL, condition_type TEXT NOT NULL, threshold INTEGER NOT NULL, quantity_mode TEXT NOT NULL,
  price_list_id TEXT NOT NULL, priority INTEGER NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL,
  seq INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS pricing_rules_org ON pricing_rules(org_id, status);
-- One row per target of an offer or a rule (owner_id is either), in the order sent.
CREATE TABLE IF NOT EXISTS price_targets(id TEXT PRIMARY KEY, owner_id TEXT NOT NULL, position INTEGER NOT NULL,
  target_type TEXT NOT NULL, target_id TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS price_targets_owner ON price_targets(owner_id, position);
)sql");
}

}  // namespace veskar::db

/*
 * Builds the SQLite tables the application stores its data in, and can remove them again.
 * createSchema runs one large SQL text for the core tables (accounts, catalog, stock, sales,
 * cash), then hands the same connection to one function per area, ending with the counter's search
 * table and the list indexes, which are built on the core tables. dropSchema needs no such list:
 * it asks the database for its table names and drops what it finds, after which createSchema has
 * to run again before the tables can be used. Both work directly on the caller's connection and
 * open no transaction of their own.
 */
#include "db/schema.h"

#include <string>
#include <vector>

namespace veskar::db {

namespace {
// REFERENCES appears on few columns here; most ids, such as codes.variant_id or
// stock.warehouse_id, are plain text, so the code writing them must keep them valid. Emails use
// NOCASE, so two that differ only in ASCII letter case collide in users. cash_one_open covers only
// rows with status 'open': a register may have many closed sessions but one open. idempotency
// allows an operation_id once per organization, whatever its kind. An amount of 12.50 is stored as
// 125000. sessions and login_failures keep times as integers, while created_at elsewhere in this
// text is text, so the two don't compare directly.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS users(id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  display_name TEXT NOT NULL, password_hash TEXT NOT NULL, email_verified INTEGER NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id),
  client_type TEXT NOT NULL, created_at INTEGER NOT NULL, expires_at INTEGER NOT NULL, revoked INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS login_failures(email TEXT NOT NULL COLLATE NOCASE, at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS login_failures_email ON login_failures(email, at);
CREATE TABLE IF NOT EXISTS organizations(id TEXT PRIMARY KEY, slug TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL,
  status TEXT NOT NULL, timezone TEXT NOT NULL, currency TEXT NOT NULL, country_code TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS branches(id TEXT PRIMARY KEY, org_id TEXT NOT NULL REFERENCES organizations(id),
  name TEXT NOT NULL, code TEXT NOT NULL, status TEXT NOT NULL, position INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS roles(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, name TEXT NOT NULL, permissions TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS memberships(id TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id),
  org_id TEXT NOT NULL REFERENCES organizations(id), role_id TEXT NOT NULL REFERENCES roles(id),
  status TEXT NOT NULL, branch_access_mode TEXT NOT NULL, position INTEGER NOT NULL, UNIQUE(user_id, org_id));
CREATE TABLE IF NOT EXISTS membership_branches(membership_id TEXT NOT NULL, branch_id TEXT NOT NULL,
  PRIMARY KEY(membership_id, branch_id));
CREATE TABLE IF NOT EXISTS business_profiles(org_id TEXT PRIMARY KEY, profile_key TEXT NOT NULL, logo_url TEXT,
  overrides TEXT NOT NULL, terminology_overrides TEXT NOT NULL, updated_at TEXT);
CREATE TABLE IF NOT EXISTS media(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, content_type TEXT NOT NULL,
  bytes BLOB NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS registers(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, branch_id TEXT NOT NULL,
  name TEXT NOT NULL, code TEXT NOT NULL, status TEXT NOT NULL, position INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS warehouses(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, branch_id TEXT NOT NULL,
  name TEXT NOT NULL, code TEXT NOT NULL, status TEXT NOT NULL, is_default INTEGER NOT NULL, position INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS price_lists(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, name TEXT NOT NULL, code TEXT NOT NULL,
  is_default INTEGER NOT NULL, status TEXT NOT NULL, position INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS units(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, code TEXT NOT NULL, name TEXT NOT NULL,
  symbol TEXT NOT NULL, fractional INTEGER NOT NULL, status TEXT NOT NULL, position INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS categories(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, name TEXT NOT NULL, parent_id TEXT,
  status TEXT NOT NULL, sort_order INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS brands(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, name TEXT NOT NULL, status TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS products(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, name TEXT NOT NULL, description TEXT,
  image_url TEXT, image_key TEXT, status TEXT NOT NULL, product_type TEXT NOT NULL, catalog_kind TEXT NOT NULL,
  category_id TEXT, brand_id TEXT, unit_id TEXT NOT NULL, track_inventory INTEGER NOT NULL, fractional INTEGER NOT NULL,
  precision INTEGER NOT NULL, is_favorite INTEGER NOT NULL, tax_treatment TEXT NOT NULL, tax_rate INTEGER NOT NULL,
  tax_included INTEGER NOT NULL, wholesale_enabled INTEGER NOT NULL DEFAULT 0, options TEXT NOT NULL DEFAULT '[]',
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL, position INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS products_org ON products(org_id, position);
CREATE TABLE IF NOT EXISTS variants(id TEXT PRIMARY KEY, product_id TEXT NOT NULL REFERENCES products(id),
  org_id TEXT NOT NULL, title TEXT NOT NULL, is_default INTEGER NOT NULL, track_lots INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL, option_values TEXT NOT NULL DEFAULT '[]', position INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS variants_product ON variants(product_id);
CREATE TABLE IF NOT EXISTS codes(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, variant_id TEXT NOT NULL,
  presentation_id TEXT, code_type TEXT NOT NULL, code TEXT NOT NULL, label TEXT, is_primary INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS codes_code ON codes(org_id, code);
CREATE INDEX IF NOT EXISTS codes_variant ON codes(variant_id);
CREATE TABLE IF NOT EXISTS variant_prices(variant_id TEXT NOT NULL, price_list_id TEXT NOT NULL, amount INTEGER NOT NULL,
  PRIMARY KEY(variant_id, price_list_id));
CREATE TABLE IF NOT EXISTS presentations(id TEXT PRIMARY KEY, variant_id TEXT NOT NULL, unit_id TEXT, name TEXT NOT NULL,
  factor INTEGER NOT NULL, sale_enabled INTEGER NOT NULL, purchase_enabled INTEGER NOT NULL, status TEXT NOT NULL,
  position INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS presentation_prices(presentation_id TEXT NOT NULL, price_list_id TEXT NOT NULL,
  amount INTEGER NOT NULL, PRIMARY KEY(presentation_id, price_list_id));
CREATE TABLE IF NOT EXISTS wholesale_tiers(id TEXT PRIMARY KEY, product_id TEXT NOT NULL, from_quantity INTEGER NOT NULL,
  unit_price INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS components(bundle_variant_id TEXT NOT NULL, component_variant_id TEXT NOT NULL,
  quantity INTEGER NOT NULL, PRIMARY KEY(bundle_variant_id, component_variant_id));
CREATE TABLE IF NOT EXISTS stock(warehouse_id TEXT NOT NULL, variant_id TEXT NOT NULL, quantity INTEGER NOT NULL,
  updated_at TEXT NOT NULL, PRIMARY KEY(warehouse_id, variant_id));
CREATE TABLE IF NOT EXISTS inventory_movements(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, warehouse_id TEXT NOT NULL,
  variant_id TEXT NOT NULL, quantity_delta INTEGER NOT NULL, reference_type TEXT NOT NULL, reference_id TEXT,
  created_at TEXT NOT NULL);
-- Goods held for layaways are movements of the same ledger (see domain/stock_ledger.h).
CREATE INDEX IF NOT EXISTS inventory_reservations ON inventory_movements(warehouse_id, variant_id)
  WHERE reference_type IN ('layaway_reserve', 'layaway_release');
CREATE INDEX IF NOT EXISTS inventory_reservations_by_ref ON inventory_movements(reference_id)
  WHERE reference_type IN ('layaway_reserve', 'layaway_release');
-- Who made a manual movement, why and under which operation (sales and seeded openings have none).
CREATE TABLE IF NOT EXISTS movement_details(movement_id TEXT PRIMARY KEY, operation_id TEXT NOT NULL,
  reason_code TEXT NOT NULL, note TEXT, user_id TEXT NOT NULL, user_name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS shop_collections(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, name TEXT NOT NULL,
  active INTEGER NOT NULL, position INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS shop_products(product_id TEXT PRIMARY KEY, org_id TEXT NOT NULL, published INTEGER NOT NULL,
  collection_ids TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS shop_variants(variant_id TEXT PRIMARY KEY, org_id TEXT NOT NULL, published INTEGER NOT NULL);
-- Rows of a confirmed spreadsheet import and what they became, so a repeated confirmation creates nothing twice.
CREATE TABLE IF NOT EXISTS product_import_rows(org_id TEXT NOT NULL, source_import_id TEXT NOT NULL,
  source_row INTEGER NOT NULL, product_id TEXT NOT NULL, variant_id TEXT NOT NULL,
  PRIMARY KEY(org_id, source_import_id, source_row));
CREATE TABLE IF NOT EXISTS customers(id TEXT PRIMARY KEY, org_id TEXT NOT NULL, code TEXT NOT NULL, name TEXT NOT NULL,
  phone TEXT, email TEXT, status TEXT NOT NULL, credit_enabled INTEGER NOT NULL, credit_limit INTEGER NOT NULL,
  balance INTEGER NOT NULL, points INTEGER NOT NULL, birthday TEXT, notes TEXT, credit_term_days INTEGER,
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL, seq INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS credit_movements(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, customer_id TEXT NOT NULL, type TEXT NOT NULL, amount INTEGER NOT NULL,
  resulting_balance INTEGER NOT NULL, sale_id TEXT, folio TEXT, payment_method TEXT, reference TEXT, note TEXT,
  user_id TEXT NOT NULL, user_name TEXT NOT NULL, operation_id TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS points_movements(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, customer_id TEXT NOT NULL, type TEXT NOT NULL, points INTEGER NOT NULL,
  resulting_points INTEGER NOT NULL, monetary_value INTEGER NOT NULL, sale_id TEXT, folio TEXT, user_id TEXT NOT NULL,
  user_name TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS loyalty_settings(org_id TEXT PRIMARY KEY, enabled INTEGER NOT NULL, spend_amount INTEGER NOT NULL,
  points_earned INTEGER NOT NULL, redemption_value INTEGER NOT NULL, minimum_redemption INTEGER, updated_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sales(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, org_id TEXT NOT NULL,
  branch_id TEXT NOT NULL, status TEXT NOT NULL, folio TEXT, customer_id TEXT, customer_name TEXT, cashier_name TEXT NOT NULL,
  cash_session_id TEXT, total INTEGER NOT NULL, created_at TEXT NOT NULL, completed_at TEXT, input TEXT, doc TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS sales_org ON sales(org_id, seq);
CREATE TABLE IF NOT EXISTS sale_payments(id TEXT PRIMARY KEY, sale_id TEXT NOT NULL, org_id TEXT NOT NULL,
  cash_session_id TEXT, method TEXT NOT NULL, amount INTEGER NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS layaways(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, branch_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, register_id TEXT,
  price_list_id TEXT NOT NULL, customer_id TEXT NOT NULL, customer_name TEXT NOT NULL, number INTEGER NOT NULL,
  status TEXT NOT NULL, total INTEGER NOT NULL, pricing TEXT NOT NULL, due_date TEXT NOT NULL, note TEXT,
  sale_id TEXT, folio TEXT, created_by TEXT NOT NULL, created_by_name TEXT NOT NULL, created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL, cancelled_at TEXT, completed_at TEXT);
CREATE INDEX IF NOT EXISTS layaways_org ON layaways(org_id, branch_id, seq);
CREATE TABLE IF NOT EXISTS layaway_lines(id TEXT PRIMARY KEY, layaway_id TEXT NOT NULL, position INTEGER NOT NULL,
  sale_line TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS layaway_lines_layaway ON layaway_lines(layaway_id, position);
CREATE TABLE IF NOT EXISTS layaway_payments(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  layaway_id TEXT NOT NULL, org_id TEXT NOT NULL, kind TEXT NOT NULL, method TEXT NOT NULL, amount INTEGER NOT NULL,
  reference TEXT, register_id TEXT, user_id TEXT NOT NULL, user_name TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS layaway_payments_layaway ON layaway_payments(layaway_id, seq);
CREATE TABLE IF NOT EXISTS cash_sessions(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, branch_id TEXT NOT NULL, register_id TEXT NOT NULL, status TEXT NOT NULL,
  opened_by TEXT NOT NULL, opened_by_name TEXT NOT NULL, opened_at TEXT NOT NULL, opening_amount INTEGER NOT NULL,
  closed_by TEXT, closed_by_name TEXT, closed_at TEXT, expected_cash INTEGER, counted_cash INTEGER, difference INTEGER,
  close_mode TEXT, opening_note TEXT, closing_note TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS cash_one_open ON cash_sessions(register_id) WHERE status = 'open';
CREATE TABLE IF NOT EXISTS cash_movements(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, branch_id TEXT NOT NULL, register_id TEXT NOT NULL, session_id TEXT NOT NULL, type TEXT NOT NULL,
  direction TEXT NOT NULL, amount INTEGER NOT NULL, reason_code TEXT NOT NULL, note TEXT, reference_type TEXT,
  reference_id TEXT, reference_folio TEXT, user_id TEXT NOT NULL, user_name TEXT NOT NULL, operation_id TEXT NOT NULL,
  created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS idempotency(org_id TEXT NOT NULL, operation_id TEXT NOT NULL, kind TEXT NOT NULL,
  request_hash TEXT NOT NULL, status INTEGER NOT NULL, response TEXT NOT NULL, created_at TEXT NOT NULL,
  PRIMARY KEY(org_id, operation_id));
CREATE TABLE IF NOT EXISTS devices(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, org_id TEXT NOT NULL,
  branch_id TEXT, register_id TEXT, capability TEXT NOT NULL, name TEXT NOT NULL, driver TEXT NOT NULL,
  enabled INTEGER NOT NULL, is_default INTEGER NOT NULL, configuration TEXT NOT NULL, auto_open_cash INTEGER NOT NULL,
  auto_open_non_cash INTEGER NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS news(id TEXT PRIMARY KEY, org_id TEXT, title TEXT NOT NULL, summary TEXT NOT NULL,
  content TEXT NOT NULL, kind TEXT NOT NULL, published_at TEXT NOT NULL, announce INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS news_state(user_id TEXT NOT NULL, org_id TEXT NOT NULL, news_id TEXT NOT NULL, seen_at TEXT,
  read_at TEXT, claimed INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(user_id, org_id, news_id));
CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS counters(scope TEXT PRIMARY KEY, value INTEGER NOT NULL);
)SQL";
}  // namespace

// Can be called on a new database or on one already in use: the core statements skip a table or
// index whose name exists. That also means an existing table is never altered, so a column added
// to the CREATE text doesn't reach a database that already has the table; such a change needs its
// own ALTER TABLE. Since no transaction is opened here, tables made before a failing step stay,
// and the next call carries on past them.
void createSchema(Connection& c) {
  // Has to come first, because the search table and the list indexes below read or index tables
  // made here. The order of tables inside the text is freer: SQLite doesn't check that a
  // REFERENCES target exists when the table is created, only when rows are written with
  // enforcement on.
  c.exec(kSchema);
  createInventorySchema(c);
  createFiscalSchema(c);
  createIntegrationsSchema(c);
  createBookingSchema(c);
  // Makes a single table that refers to no other through a constraint, so its place in this
  // sequence doesn't matter.
  createLabelSchema(c);
  createPromotionsSchema(c);
  createProductPhotoSchema(c);
  createReportsSchema(c);
  // Receipt lines point at inventory_movements through movement_id, but as plain text without
  // REFERENCES, so SQLite never checks that the ledger row exists.
  createPurchasesSchema(c);
  createShopSchema(c);
  createSiteSchema(c);
  createHelpSchema(c);
  // Not a plain "create when missing" step: it drops pos_search and its text index and fills them
  // again from variants, products, brands and codes, so its cost grows with the catalog on every
  // call. A product with 3 variants gives 3 rows. Afterwards triggers on those four tables keep
  // the rows current, for example renewing all 3 when the product is updated. It needs an SQLite
  // build with FTS5 and its trigram tokenizer.
  createPosSearchSchema(c);
  // Every table indexed here comes from kSchema, so this call depends on the first step and not on
  // the area functions in between. On a database that already holds many sales, the first run
  // reads them all to build the indexes; later runs find the names and do nothing. For the same
  // reason, changing an index's columns while keeping its name has no effect on an existing
  // database.
  createListIndexes(c);
}

void dropSchema(Connection& c) {
  // Every table there is, so an area's own schema file needs no entry here.
  std::vector<std::string> tables;
  {
    // Names are copied into the vector first, and the inner block ends the statement's life before
    // any drop: SQLite refuses to drop a table while a read is still active on the connection, and
    // each drop changes the very list being read. Names starting with sqlite_ are left out because
    // SQLite doesn't allow its internal tables to be dropped. One of them, sqlite_sequence, holds
    // the AUTOINCREMENT counters; SQLite clears a table's counter when that table is dropped, so
    // seq starts from 1 again.
    Stmt q = c.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    while (q.step()) tables.push_back(q.text(0));
  }
  // The names come in no order that respects references. With enforcement on, SQLite first deletes
  // a table's rows as part of dropping it, so dropping users while sessions still points at its
  // rows would fail. With it off, that delete is skipped and any order works.
  c.exec("PRAGMA foreign_keys=OFF");
  // IF EXISTS matters because one drop can remove several listed names. pos_search_text is an FTS5
  // virtual table, and its shadow tables, such as pos_search_text_data, are listed as tables too;
  // once the virtual table is dropped they are gone, and their own turn in the loop must pass
  // quietly. The double quotes keep a name that is also an SQL keyword from being read as one.
  for (const std::string& t : tables) c.exec("DROP TABLE IF EXISTS \"" + t + "\"");
  // Turns enforcement on whatever it was before the call, so rows written next are checked against
  // REFERENCES again. The setting belongs to this connection and isn't saved in the database file.
  c.exec("PRAGMA foreign_keys=ON");
}

}  // namespace veskar::db

// Tables of invoicing: the issuer's configuration, receiver and product profiles,
// the imported SAT catalogs and the fiscal documents (CFDI) of sales.
#include "db/schema.h"

namespace veskar::db {

// Each run is harmless once the tables exist, because IF NOT EXISTS skips them; for the same
// reason a column added to this text does not reach a database that already has the table.
void createFiscalSchema(Connection& c) {
  // A sale may own several rows of fiscal_documents, and the index returns them in seq order
  // within the sale. UNIQUE(org_id, idempotency_key) makes a second insert with the same key fail
  // for one organization, while another organization may use that key.
  c.exec(R"SQL(
CREATE TABLE IF NOT EXISTS fiscal_config(org_id TEXT PRIMARY KEY, doc TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS fiscal_credentials(org_id TEXT NOT NULL, kind TEXT NOT NULL, PRIMARY KEY(org_id, kind));
CREATE TABLE IF NOT EXISTS customer_fiscal(customer_id TEXT PRIMARY KEY, org_id TEXT NOT NULL, doc TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS product_fiscal(product_id TEXT PRIMARY KEY, org_id TEXT NOT NULL, doc TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sat_catalog(kind TEXT NOT NULL, code TEXT NOT NULL, description TEXT NOT NULL,
  position INTEGER NOT NULL, PRIMARY KEY(kind, code));
CREATE TABLE IF NOT EXISTS sat_catalog_source(kind TEXT PRIMARY KEY, published_at TEXT, workbook_version TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS fiscal_documents(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, sale_id TEXT NOT NULL, idempotency_key TEXT NOT NULL, status TEXT NOT NULL, fiscal_uuid TEXT,
  error_message TEXT, attempts INTEGER NOT NULL, xml TEXT, model TEXT, cancellation_reason TEXT,
  replacement_uuid TEXT, cancelled_at TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL,
  UNIQUE(org_id, idempotency_key));
CREATE INDEX IF NOT EXISTS fiscal_documents_sale ON fiscal_documents(org_id, sale_id, seq);
)SQL");
}

}  // namespace veskar::db

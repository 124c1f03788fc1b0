// Indexes of the counter's lookups and of the lists, for a store with a large catalog and years
// of sales. CREATE ... IF NOT EXISTS: a database kept from before gets them at its next start.
#include "db/schema.h"

namespace veskar::db {

namespace {
constexpr const char* kIndexes = R"SQL(
-- A scanned or typed code is compared without case.
CREATE INDEX IF NOT EXISTS codes_code_nocase ON codes(org_id, code COLLATE NOCASE);
-- The sales history of a branch, newest first: its filters (status, folio or customer, dates) and
-- the rows a later page skips are read from the index, the sale itself only for the rows shown.
CREATE INDEX IF NOT EXISTS sales_history ON sales(org_id, branch_id, seq, status, folio, customer_name, completed_at,
  created_at);
-- A drawer's figures: its sales, payments and movements.
CREATE INDEX IF NOT EXISTS sales_cash_session ON sales(cash_session_id, status, total);
CREATE INDEX IF NOT EXISTS sale_payments_cash_session ON sale_payments(cash_session_id, method, amount);
CREATE INDEX IF NOT EXISTS cash_movements_session ON cash_movements(session_id, seq);
CREATE INDEX IF NOT EXISTS cash_sessions_org ON cash_sessions(org_id, seq);
-- The catalog and the stock lists, by name: a page is read in order instead of sorting the catalog.
CREATE INDEX IF NOT EXISTS products_by_name ON products(org_id, name COLLATE NOCASE, id);
CREATE INDEX IF NOT EXISTS variants_product_position ON variants(product_id, position);
-- A variant's ledger in a warehouse, for the running balance of the movements list.
CREATE INDEX IF NOT EXISTS inventory_movements_ledger ON inventory_movements(warehouse_id, variant_id, reference_type,
  quantity_delta);
-- What the counter reads of each product it shows: presentations and wholesale prices.
CREATE INDEX IF NOT EXISTS presentations_variant ON presentations(variant_id, position);
CREATE INDEX IF NOT EXISTS wholesale_tiers_product ON wholesale_tiers(product_id, from_quantity);
-- A customer's last sales.
CREATE INDEX IF NOT EXISTS sales_customer ON sales(customer_id, seq);
)SQL";
}  // namespace

void createListIndexes(Connection& c) { c.exec(kIndexes); }

}  // namespace veskar::db

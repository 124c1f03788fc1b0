// Suppliers, their product references and statement, purchase orders with their lines,
// receipts and payments. Amounts and quantities are ten-thousandths; stock itself stays in the
// one ledger (inventory_movements), which receipts post to.
#include "db/schema.h"

namespace veskar::db {

// None of these tables declares REFERENCES, so SQLite accepts a purchase for an unknown supplier
// and lets a supplier be deleted while its purchases remain; the calling code has to keep the ids
// consistent. A supplier's balance is stored twice, in suppliers.balance and as resulting_balance
// on each statement row, so both must be written in the same transaction or they drift apart. The
// same care applies to quantity_received beside the receipt lines, and amount_paid beside the
// payments.
void createPurchasesSchema(Connection& c) {
  // A folio is unique within its organization, so two organizations may use the same one. A
  // receipt holds an order line at most once, but a line may appear in several receipts: 10
  // ordered and delivered as 4 and then 6 gives two rows, stored as 40000 and 60000.
  // supplier_movements requires a purchase_id, so a statement entry without a purchase can't be
  // stored. New purchases and lines start with nothing paid or received through the DEFAULT 0
  // columns.
  c.exec(R"sql(
CREATE TABLE IF NOT EXISTS suppliers(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, supplier_code TEXT NOT NULL, name TEXT NOT NULL, business_name TEXT, contact_name TEXT,
  phone TEXT, email TEXT, tax_id TEXT, notes TEXT, status TEXT NOT NULL, credit_enabled INTEGER NOT NULL,
  credit_limit INTEGER NOT NULL, payment_term_days INTEGER, balance INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS suppliers_org ON suppliers(org_id, seq);
CREATE TABLE IF NOT EXISTS supplier_variants(supplier_id TEXT NOT NULL, variant_id TEXT NOT NULL,
  supplier_sku TEXT, last_quoted_cost INTEGER, status TEXT NOT NULL, updated_at TEXT NOT NULL,
  PRIMARY KEY(supplier_id, variant_id));
-- The supplier's statement: a charge when a purchase's goods first arrive, a payment per payment.
CREATE TABLE IF NOT EXISTS supplier_movements(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, supplier_id TEXT NOT NULL, purchase_id TEXT NOT NULL, purchase_folio TEXT NOT NULL,
  type TEXT NOT NULL, amount INTEGER NOT NULL, resulting_balance INTEGER NOT NULL, created_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS supplier_movements_supplier ON supplier_movements(supplier_id, seq);
CREATE TABLE IF NOT EXISTS purchases(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, folio TEXT NOT NULL, branch_id TEXT NOT NULL, warehouse_id TEXT NOT NULL,
  supplier_id TEXT NOT NULL, currency TEXT NOT NULL, status TEXT NOT NULL, note TEXT, total INTEGER NOT NULL,
  amount_paid INTEGER NOT NULL DEFAULT 0, ordered_at TEXT, created_by TEXT NOT NULL, created_by_name TEXT NOT NULL,
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL, UNIQUE(org_id, folio));
CREATE INDEX IF NOT EXISTS purchases_org ON purchases(org_id, seq);
CREATE TABLE IF NOT EXISTS purchase_lines(id TEXT PRIMARY KEY, purchase_id TEXT NOT NULL, position INTEGER NOT NULL,
  variant_id TEXT NOT NULL, presentation_id TEXT, presentation_name TEXT, conversion_factor INTEGER NOT NULL,
  entered_quantity INTEGER NOT NULL, quantity_ordered INTEGER NOT NULL, quantity_received INTEGER NOT NULL DEFAULT 0,
  entered_unit_cost INTEGER NOT NULL, unit_cost INTEGER NOT NULL, discount_amount INTEGER NOT NULL,
  tax_amount INTEGER NOT NULL, total INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS purchase_lines_purchase ON purchase_lines(purchase_id, position);
CREATE TABLE IF NOT EXISTS purchase_receipts(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  purchase_id TEXT NOT NULL, received_by TEXT NOT NULL, received_by_name TEXT NOT NULL, received_at TEXT NOT NULL);
-- One row per line of a receipt: the base quantity and the ledger movement that took it in.
CREATE TABLE IF NOT EXISTS purchase_receipt_lines(receipt_id TEXT NOT NULL, purchase_line_id TEXT NOT NULL,
  quantity INTEGER NOT NULL, movement_id TEXT NOT NULL, PRIMARY KEY(receipt_id, purchase_line_id));
CREATE TABLE IF NOT EXISTS purchase_payments(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  purchase_id TEXT NOT NULL, method TEXT NOT NULL, amount INTEGER NOT NULL, reference TEXT, note TEXT,
  register_id TEXT, cash_session_id TEXT, performed_by TEXT NOT NULL, performed_by_name TEXT NOT NULL,
  created_at TEXT NOT NULL);
)sql");
}

}  // namespace veskar::db

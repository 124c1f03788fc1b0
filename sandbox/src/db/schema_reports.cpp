// Figures the reports read, kept beside the sales by triggers: a sale's JSON document is
// parsed once when it is written, not on every report over a year of sales.
#include "db/schema.h"

namespace veskar::db {

namespace {
// Decimal texts in sale documents always carry four decimals ("12.5000"), so dropping the
// point gives the stored ten-thousandths exactly.
std::string fixed(const std::string& text) { return "CAST(REPLACE(COALESCE(" + text + ", '0'), '.', '') AS INTEGER)"; }

constexpr const char* kTables = R"SQL(
CREATE TABLE IF NOT EXISTS report_sales(sale_id TEXT PRIMARY KEY, org_id TEXT NOT NULL, branch_id TEXT NOT NULL,
  register_id TEXT, user_id TEXT, cashier_name TEXT NOT NULL, customer_id TEXT, folio TEXT, completed_at TEXT NOT NULL,
  total INTEGER NOT NULL, subtotal INTEGER NOT NULL, discount INTEGER NOT NULL, tax INTEGER NOT NULL,
  units INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS report_sales_time ON report_sales(org_id, completed_at);
CREATE TABLE IF NOT EXISTS report_sale_lines(sale_id TEXT NOT NULL, position INTEGER NOT NULL, org_id TEXT NOT NULL,
  branch_id TEXT NOT NULL, completed_at TEXT NOT NULL, variant_id TEXT NOT NULL, product_name TEXT NOT NULL,
  variant_name TEXT NOT NULL, quantity INTEGER NOT NULL, gross INTEGER NOT NULL, discount INTEGER NOT NULL,
  net INTEGER NOT NULL, total INTEGER NOT NULL, sale_seq INTEGER, PRIMARY KEY(sale_id, position));
CREATE INDEX IF NOT EXISTS report_sale_lines_time ON report_sale_lines(org_id, completed_at);
CREATE INDEX IF NOT EXISTS sale_payments_sale ON sale_payments(sale_id);
-- Each promotion a completed sale's line took, and the price list and automatic rule the sale
-- was priced with (every completed sale has a pricing row).
CREATE TABLE IF NOT EXISTS report_sale_promotions(sale_id TEXT NOT NULL, position INTEGER NOT NULL,
  promotion_id TEXT NOT NULL, org_id TEXT NOT NULL, branch_id TEXT NOT NULL, completed_at TEXT NOT NULL,
  variant_id TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL, quantity INTEGER NOT NULL, discount INTEGER NOT NULL,
  PRIMARY KEY(sale_id, position, promotion_id));
CREATE INDEX IF NOT EXISTS report_sale_promotions_time ON report_sale_promotions(org_id, completed_at);
CREATE TABLE IF NOT EXISTS report_sale_pricing(sale_id TEXT PRIMARY KEY, org_id TEXT NOT NULL, branch_id TEXT NOT NULL,
  completed_at TEXT NOT NULL, price_list_id TEXT, price_list_name TEXT, rule_id TEXT, rule_name TEXT);
CREATE INDEX IF NOT EXISTS report_sale_pricing_time ON report_sale_pricing(org_id, completed_at);
)SQL";

// Everything the period figures read, so a year of sales is read from these indexes alone
// rather than row by row from tables kept in the order sales were written.
constexpr const char* kCoveringIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS report_sales_cover ON report_sales(org_id, completed_at, branch_id, sale_id, total,
  discount, units, cashier_name, customer_id, register_id, user_id);
-- Lines by variant: the products report reads each variant's lines of the period from it,
-- and the slow-moving report a variant's sales in a window and its last sale. The sale's
-- number (sales.seq) counts a group's tickets far faster than its 36-character id.
DROP INDEX IF EXISTS report_sale_lines_variant;
CREATE INDEX IF NOT EXISTS report_sale_lines_by_variant ON report_sale_lines(variant_id, completed_at, org_id,
  branch_id, sale_id, sale_seq, quantity, total, discount);
CREATE INDEX IF NOT EXISTS sale_payments_cover ON sale_payments(sale_id, method, amount);
-- Only the sales an automatic rule priced, which the pricing report reads.
CREATE INDEX IF NOT EXISTS report_sale_pricing_rules ON report_sale_pricing(org_id, completed_at, branch_id, rule_id,
  price_list_id, rule_name, price_list_name) WHERE rule_id IS NOT NULL;
)SQL";

// Copies the completed sales `src` into both tables: NEW in a trigger (`from` empty), or
// the rows of sales named `src` in the back-fill.
std::string copySale(const std::string& src, const std::string& from, const std::string& where) {
  const std::string doc = src + ".doc";
  const std::string sourceSale = from.empty() ? "" : " FROM " + from;
  const std::string sourceLines = (from.empty() ? "" : from + ", ") + "json_each(" + doc + ", '$.lines') l";
  // Lines first: the back-fill's condition looks for the sale row still missing.
  return "INSERT OR REPLACE INTO report_sale_lines SELECT " + src + ".id, l.key, " + src + ".org_id, " + src +
         ".branch_id, " + src +
         ".completed_at, json_extract(l.value, '$.variantId'), json_extract(l.value, '$.productName'), "
         "COALESCE(json_extract(l.value, '$.variantName'), ''), " +
         fixed("json_extract(l.value, '$.baseQuantity')") + ", " + fixed("json_extract(l.value, '$.grossAmount')") +
         ", " + fixed("json_extract(l.value, '$.discountAmount')") + " + " +
         fixed("json_extract(l.value, '$.promotionDiscountAmount')") + ", " +
         fixed("json_extract(l.value, '$.netAmount')") + ", " + fixed("json_extract(l.value, '$.totalAmount')") + ", " +
         src + ".seq FROM " + sourceLines + " WHERE " + where + ";\n" +
         "INSERT OR REPLACE INTO report_sales(sale_id, org_id, branch_id, register_id, user_id, cashier_name, "
         "customer_id, folio, completed_at, total, subtotal, discount, tax, units) SELECT " +
         src + ".id, " + src + ".org_id, " + src + ".branch_id, " + "json_extract(" + doc +
         ", '$.registerId'), COALESCE(json_extract(" + doc + ", '$.completedByUserId'), json_extract(" + doc +
         ", '$.createdByUserId')), " + src + ".cashier_name, " + src + ".customer_id, " + src + ".folio, " + src +
         ".completed_at, " + src + ".total, " + fixed("json_extract(" + doc + ", '$.subtotal')") + ", " +
         fixed("json_extract(" + doc + ", '$.discountTotal')") + ", " +
         fixed("json_extract(" + doc + ", '$.taxTotal')") +
         ", (SELECT COALESCE(SUM(u.quantity), 0) FROM report_sale_lines u WHERE u.sale_id = " + src + ".id)" +
         sourceSale + " WHERE " + where + ";\n";
}
// The promotions and pricing of the completed sales `src`, the same way as copySale.
std::string copyPricing(const std::string& src, const std::string& from, const std::string& where) {
  const std::string doc = src + ".doc";
  const std::string prefix = from.empty() ? "" : from + ", ";
  return "INSERT OR REPLACE INTO report_sale_promotions SELECT " + src +
         ".id, l.key, json_extract(pr.value, "
         "'$.promotionId'), " +
         src + ".org_id, " + src + ".branch_id, " + src +
         ".completed_at, json_extract(l.value, '$.variantId'), COALESCE(json_extract(pr.value, '$.promotionName'), "
         "''), "
         "COALESCE(json_extract(pr.value, '$.promotionType'), ''), " +
         fixed("json_extract(pr.value, '$.affectedQuantity')") + ", " +
         fixed("json_extract(pr.value, '$.discountAmount')") + " FROM " + prefix + "json_each(" + doc +
         ", '$.lines') l, json_each(l.value, '$.promotions') pr WHERE " + where + ";\n" +
         "INSERT OR REPLACE INTO report_sale_pricing SELECT " + src + ".id, " + src + ".org_id, " + src +
         ".branch_id, " + src + ".completed_at, json_extract(" + doc + ", '$.priceListId'), json_extract(" + doc +
         ", '$.priceListName'), json_extract(" + doc + ", '$.automaticPriceRuleId'), json_extract(" + doc +
         ", '$.automaticPriceRuleName')" + (from.empty() ? "" : " FROM " + from) + " WHERE " + where + ";\n";
}
bool hasColumn(Connection& c, const char* table, const char* column) {
  auto st = c.prepare(std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = ?");
  st.bindAll(std::string(column));
  return st.step();
}
}  // namespace

void createReportsSchema(Connection& c) {
  c.exec(kTables);
  // A database kept from before sales carried their units: add them, from the copied lines.
  if (!hasColumn(c, "report_sales", "units"))
    c.exec(
        "ALTER TABLE report_sales ADD COLUMN units INTEGER NOT NULL DEFAULT 0;"
        "UPDATE report_sales SET units = (SELECT COALESCE(SUM(l.quantity), 0) FROM report_sale_lines l WHERE "
        "l.sale_id = report_sales.sale_id);");
  // And before lines carried their sale's number.
  if (!hasColumn(c, "report_sale_lines", "sale_seq"))
    c.exec(
        "ALTER TABLE report_sale_lines ADD COLUMN sale_seq INTEGER;"
        "UPDATE report_sale_lines SET sale_seq = (SELECT s.seq FROM sales s WHERE s.id = report_sale_lines.sale_id);");
  c.exec(kCoveringIndexes);
  const std::string forget =
      "DELETE FROM report_sales WHERE sale_id = OLD.id; DELETE FROM report_sale_lines WHERE sale_id = OLD.id; "
      "DELETE FROM report_sale_promotions WHERE sale_id = OLD.id; DELETE FROM report_sale_pricing WHERE sale_id = "
      "OLD.id;\n";
  // A sale counts once it is completed with a time; a later change (cancellation, edits in
  // tests) replaces what was copied. Made anew at every start, so a kept database copies
  // what this version copies.
  const std::string whenDone = "NEW.status = 'completed' AND NEW.completed_at IS NOT NULL";
  c.exec(
      "DROP TRIGGER IF EXISTS report_sales_insert; CREATE TRIGGER report_sales_insert AFTER INSERT ON sales BEGIN\n" +
      copySale("NEW", "", whenDone) + copyPricing("NEW", "", whenDone) + "END;");
  c.exec(
      "DROP TRIGGER IF EXISTS report_sales_update; CREATE TRIGGER report_sales_update AFTER UPDATE ON sales BEGIN\n" +
      forget + copySale("NEW", "", whenDone) + copyPricing("NEW", "", whenDone) + "END;");
  c.exec(
      "DROP TRIGGER IF EXISTS report_sales_delete; CREATE TRIGGER report_sales_delete AFTER DELETE ON sales BEGIN\n" +
      forget + "END;");
  // Sales written before these tables existed (a database kept across versions).
  c.exec(copySale("s", "sales s",
                  "s.status = 'completed' AND s.completed_at IS NOT NULL AND NOT EXISTS (SELECT 1 FROM report_sales r "
                  "WHERE r.sale_id = s.id)"));
  c.exec(copyPricing("s", "sales s",
                     "s.status = 'completed' AND s.completed_at IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                     "report_sale_pricing r WHERE r.sale_id = s.id)"));
}

}  // namespace veskar::db

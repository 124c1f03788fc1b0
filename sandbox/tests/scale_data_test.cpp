// The store at scale keeps the records consistent (seeded history of sales), and the counter's
// lookup keys follow every catalog change made after them.
#include "db/db.h"
#include "sandbox_fixture.h"
#include "seed/sales_history.h"

namespace veskar::testing {
namespace {

class ScaleData : public SandboxSuite<ScaleData> {
 protected:
  static std::int64_t count(const std::string& sql) {
    db::Connection c(sandbox().dbPath());
    auto st = c.prepare(sql);
    st.step();
    return st.i64(0);
  }
  static json lookup(const std::string& query) {
    auto r =
        sandbox().request("GET", orgPath("/pos/lookup?branchId=" + kCentro + "&limit=24&query=" + urlEncode(query)),
                          std::nullopt, ownerToken());
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body["data"];
  }
  static std::vector<std::string> names(const json& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row["productName"]);
    return out;
  }
};

TEST_F(ScaleData, SeededSalesLeaveLedgerDrawersReportsAndFoliosConsistent) {
  {
    db::Connection c(sandbox().dbPath());
    db::Transaction tx(c, true);
    auto seeded = seed::seedSalesHistory(c, seed::SalesPlan{kOrgA, 600, 20, 3, 30});
    tx.commit();
    ASSERT_EQ(seeded.sales, 600);
    EXPECT_GT(seeded.cashSessions, 20);
  }
  const std::string mine = "(SELECT id FROM sales WHERE folio IS NOT NULL AND input IS NULL AND status = 'completed')";
  EXPECT_EQ(count("SELECT COUNT(*) FROM report_sales WHERE sale_id IN " + mine), 600);
  // Stock on hand is the sum of the physical ledger, and nothing was sold below zero.
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock s WHERE s.quantity <> (SELECT COALESCE(SUM(m.quantity_delta), 0) FROM "
                  "inventory_movements m WHERE m.warehouse_id = s.warehouse_id AND m.variant_id = s.variant_id AND "
                  "m.reference_type NOT IN ('layaway_reserve', 'layaway_release')) OR s.quantity < 0"),
            0);
  // Each sale: its payment and its lines add up to its total; its drawer closed with what it holds.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sales s WHERE s.id IN " + mine +
                  " AND (s.total <> (SELECT SUM(amount) FROM sale_payments p WHERE p.sale_id = s.id) OR s.total <> "
                  "(SELECT SUM(total) FROM report_sale_lines l WHERE l.sale_id = s.id))"),
            0);
  EXPECT_EQ(
      count("SELECT COUNT(*) FROM cash_sessions c WHERE c.id IN (SELECT cash_session_id FROM sales WHERE id IN " +
            mine +
            ") AND (c.status <> 'closed' OR c.expected_cash <> c.opening_amount + (SELECT COALESCE(SUM(amount), 0) "
            "FROM cash_movements m WHERE m.session_id = c.id AND m.type = 'sale_cash'))"),
      0);
  // The next sale of a branch takes the folio after the last seeded one.
  EXPECT_EQ(count("SELECT value FROM counters WHERE scope = 'folio:" + kCentro + "'"),
            count("SELECT MAX(CAST(substr(folio, 5) AS INTEGER)) FROM sales WHERE branch_id = '" + kCentro + "'"));

  auto page = sandbox().request("GET", orgPath("/sales?branchId=" + kCentro + "&limit=5"), std::nullopt, ownerToken());
  ASSERT_EQ(page.status, 200) << page.body.dump();
  ASSERT_EQ(page.body["data"].size(), 5u);
  for (const auto& row : page.body["data"]) {
    EXPECT_EQ(row["branchName"], "Centro");
    EXPECT_TRUE(row["registerName"].is_string());
    EXPECT_FALSE(row["cashierName"].get<std::string>().empty());
  }
  EXPECT_TRUE(page.body["nextCursor"].is_string());
}

TEST_F(ScaleData, LookupFollowsRenamesNewCodesArchivingAndAccents) {
  ASSERT_EQ(names(lookup("azucar")), std::vector<std::string>{"Azúcar estándar 1 kg"});
  // Short texts are read in order, longer ones through the trigram index: both find the same.
  for (const std::string part : {"zu", "azú", "AZÚCAR EST", "car est"}) {
    auto found = names(lookup(part));
    EXPECT_NE(std::find(found.begin(), found.end(), "Azúcar estándar 1 kg"), found.end()) << part;
  }
  // Quotes are text, not search syntax.
  for (const std::string odd : {"\"", "a\"b\"c", "\"\"\"", "azúcar\" OR \"leche"})
    EXPECT_TRUE(lookup(odd).empty()) << odd;
  runSql(sandbox(),
         "UPDATE products SET name = 'Ñandú Ártico de prueba' WHERE id = (SELECT product_id FROM variants "
         "WHERE id = '" +
             variantOf("Azúcar estándar 1 kg") + "')");
  EXPECT_TRUE(lookup("azucar estandar").empty());
  EXPECT_EQ(names(lookup("NANDU artico")), std::vector<std::string>{"Ñandú Ártico de prueba"});

  runSql(sandbox(), "INSERT INTO codes VALUES('" + crypto::uuid4() + "', '" + kOrgA + "', '" +
                        variantOf("Frijol negro 1 kg") + "', NULL, 'internal', 'FRJ-XYZ-9', NULL, 0)");
  auto scanned = lookup("frj-xyz-9");
  ASSERT_EQ(scanned.size(), 1u);
  EXPECT_EQ(scanned[0]["productName"], "Frijol negro 1 kg");
  EXPECT_TRUE(scanned[0]["exactCodeMatch"].get<bool>());
  EXPECT_EQ(names(lookup("xyz-9")), std::vector<std::string>{"Frijol negro 1 kg"});
  runSql(sandbox(), "DELETE FROM codes WHERE code = 'FRJ-XYZ-9'");
  EXPECT_TRUE(lookup("xyz-9").empty());

  runSql(sandbox(), "UPDATE products SET status = 'archived' WHERE name = 'Ñandú Ártico de prueba'");
  EXPECT_TRUE(lookup("nandu").empty());
}

}  // namespace
}  // namespace veskar::testing

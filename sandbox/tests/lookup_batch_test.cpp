// The counter's lookup reads its rows a page at a time, every variant of a page with one statement
// per table: each variant must come out as it does alone, and any page size must give the first
// rows of the same answer.
#include "db/db.h"
#include "db/text_fold.h"
#include "domain/catalog.h"
#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

class LookupBatch : public SandboxSuite<LookupBatch> {
 protected:
  // Everything the counter shows of a variant, comparable.
  static json shown(const domain::VariantInfo& v) {
    json codes = json::array(), prices = json::object(), presentations = json::array(), tiers = json::array(),
         components = json::array();
    for (const auto& c : v.codes) codes.push_back({c.id, c.code, c.primary, c.presentationId.value_or("")});
    for (const auto& [list, amount] : v.prices) prices[list] = amount;
    for (const auto& p : v.presentations) {
      json own = json::object();
      for (const auto& [list, amount] : p.prices) own[list] = amount;
      presentations.push_back({p.id, p.name, p.factor, p.saleEnabled, p.status, own});
    }
    for (const auto& t : v.tiers) tiers.push_back({t.id, t.fromQuantity, t.unitPrice});
    for (const auto& c : v.components) components.push_back({c.variantId, c.productName, c.quantity});
    return {v.productId,
            v.productName,
            v.variantName,
            v.catalogKind,
            v.unitName,
            v.brandName.value_or(""),
            v.trackInventory,
            v.favorite,
            v.wholesaleEnabled,
            codes,
            prices,
            presentations,
            tiers,
            components};
  }

  static json lookup(const std::string& query, int limit) {
    auto r = sandbox().request(
        "GET",
        orgPath("/pos/lookup?branchId=" + kCentro + "&limit=" + std::to_string(limit) + "&query=" + urlEncode(query)),
        std::nullopt, ownerToken());
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body["data"];
  }
};

TEST_F(LookupBatch, EveryVariantOfOneBatchIsWhatItIsAloneAndOthersAreLeftOut) {
  db::Connection c(sandbox().dbPath());
  std::vector<std::string> ids;
  auto all = c.prepare("SELECT id FROM variants WHERE org_id = ? ORDER BY id");
  all.bindAll(kOrgA);
  while (all.step()) ids.push_back(all.text(0));
  // The demo catalog has what could be mixed up between variants of one batch.
  ASSERT_GT(ids.size(), 20u);
  auto has = [&](const char* sql) {
    auto st = c.prepare(sql);
    st.bindAll(kOrgA);
    return st.step();
  };
  ASSERT_TRUE(
      has("SELECT 1 FROM presentation_prices pp JOIN presentations p ON p.id = pp.presentation_id JOIN "
          "variants v ON v.id = p.variant_id WHERE v.org_id = ?"));
  ASSERT_TRUE(has("SELECT 1 FROM wholesale_tiers t JOIN products p ON p.id = t.product_id WHERE p.org_id = ?"));
  ASSERT_TRUE(has("SELECT 1 FROM components c JOIN variants v ON v.id = c.bundle_variant_id WHERE v.org_id = ?"));

  std::vector<std::string> asked = ids;
  auto other = c.prepare("SELECT id FROM variants WHERE org_id = ? LIMIT 1");
  other.bindAll(kOrgB);
  ASSERT_TRUE(other.step());
  asked.push_back(other.text(0));    // another organization's
  asked.push_back(crypto::uuid4());  // none at all
  asked.push_back(ids.front());      // asked twice
  auto batch = domain::loadVariants(c, kOrgA, asked);
  EXPECT_EQ(batch.size(), ids.size());
  EXPECT_EQ(batch.count(other.text(0)), 0u);

  std::vector<std::string> stockIds;
  for (const auto& id : ids) {
    auto alone = domain::loadVariant(c, kOrgA, id);
    ASSERT_TRUE(alone) << id;
    ASSERT_EQ(batch.count(id), 1u) << id;
    EXPECT_EQ(shown(batch.at(id)), shown(*alone)) << alone->productName;
    auto more = domain::stockVariantsOf(*alone);
    stockIds.insert(stockIds.end(), more.begin(), more.end());
  }
  // Stock read for all at once: what each variant may sell (bundles through their components).
  const auto figures = domain::stockFiguresOf(c, kBodegaCentro, stockIds);
  for (const auto& [id, v] : batch)
    EXPECT_EQ(domain::availableIn(v, figures), domain::availableOf(c, v, kBodegaCentro)) << v.productName;
}

TEST_F(LookupBatch, EveryPageSizeGivesTheFirstRowsOfTheSameAnswer) {
  // A product with nothing to sell it at is passed over, so a page may need the next candidates.
  const auto full = lookup("a", 100);
  ASSERT_GT(full.size(), 6u);
  const std::string priceless = full[1]["variantId"];
  runSql(sandbox(), "DELETE FROM variant_prices WHERE variant_id = '" + priceless + "'");
  const auto after = lookup("a", 100);
  ASSERT_EQ(after.size(), full.size() - 1);
  for (const auto& row : after) EXPECT_NE(row["variantId"], priceless);
  for (int limit : {1, 2, 3, 5, static_cast<int>(after.size()) - 1}) {
    const auto page = lookup("a", limit);
    ASSERT_EQ(page.size(), static_cast<std::size_t>(limit));
    for (int i = 0; i < limit; ++i) EXPECT_EQ(page[i], after[i]) << "limit " << limit << ", row " << i;
  }
  // A text of three characters or more (the trigram index) too, and a page larger than the answer.
  const auto words = lookup("aceite", 100);
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(lookup("aceite", static_cast<int>(words.size()) + 5), words);
}

TEST_F(LookupBatch, TheTrigramQuestionMissesNoKeyHoldingTheText) {
  // Names with what the question must quote or count right: double quotes, characters of two and
  // three bytes that the fold keeps, words of every length.
  runSql(sandbox(),
         "UPDATE products SET name = 'Café \"El Güero\" façon ™ 1/2 kg' WHERE id = (SELECT product_id FROM "
         "variants WHERE id = '" +
             variantOf("Aceite vegetal 1 L") + "')");
  db::Connection c(sandbox().dbPath());
  auto ask = [&](const std::string& sql, const std::string& needle, bool match) {
    auto st = c.prepare(sql);
    st.bind(1, needle);
    if (match) st.bind(2, db::trigramMatch(needle));
    std::vector<std::int64_t> rowids;
    while (st.step()) rowids.push_back(st.i64(0));
    return rowids;
  };
  for (const std::string needle : {"aceite", "cafe \"el", "\"el guero\"", "façon", "on ™", "™ 1", "1/2 kg", "abc",
                                   "zzzz", "gue", "guer", "guero", "l ve"}) {
    const auto holding =
        ask("SELECT rowid FROM pos_search WHERE instr(haystack, ?1) > 0 ORDER BY rowid", needle, false);
    const auto found = ask(
        "SELECT rowid FROM pos_search WHERE rowid IN (SELECT rowid FROM pos_search_text WHERE pos_search_text MATCH "
        "?2) AND instr(haystack, ?1) > 0 ORDER BY rowid",
        needle, true);
    EXPECT_EQ(found, holding) << needle << " asked as " << db::trigramMatch(needle);
  }
  EXPECT_FALSE(ask("SELECT rowid FROM pos_search WHERE instr(haystack, ?1) > 0", "el guero", false).empty());
}

}  // namespace
}  // namespace veskar::testing

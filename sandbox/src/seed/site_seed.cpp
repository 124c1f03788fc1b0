/*
 * Publishes three grocery products in an organization's shop and puts them in one collection, by
 * upserting rows whose ids are derived from names instead of looked up.
 */
#include "seed/site_seed.h"

#include <nlohmann/json.hpp>

#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::seed {

void seedSiteProducts(db::Connection& c, const std::string& orgId) {
  std::string pantry = crypto::uuidFromName("collection:" + orgId + ":Despensa");
  for (const char* name : {"Refresco Coca-Cola 600 ml", "Frijol negro 1 kg", "Aceite vegetal 1 L"}) {
    // The id depends on the exact text, so editing a name above yields another id, not a renamed
    // product.
    std::string product = crypto::uuidFromName("product:" + orgId + ":" + name);
    std::string variant = crypto::uuidFromName("variant:" + orgId + ":" + name);
    // The shop may have published some of them already: they join the pantry collection then.
    c.run(
        "INSERT INTO shop_products VALUES(?,?,1,?,?) ON CONFLICT(product_id) DO UPDATE SET published = 1, "
        "collection_ids = excluded.collection_ids",
        product, orgId, nlohmann::json::array({pantry}).dump(), clock::nowIso());
    c.run("INSERT OR IGNORE INTO shop_variants VALUES(?,?,1)", variant, orgId);
  }
}

}  // namespace veskar::seed

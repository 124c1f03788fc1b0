#include "seed/site_seed.h"

#include <nlohmann/json.hpp>

#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::seed {

void seedSiteProducts(db::Connection& c, const std::string& orgId) {
  std::string pantry = crypto::uuidFromName("collection:" + orgId + ":Despensa");
  for (const char* name : {"Refresco Coca-Cola 600 ml", "Frijol negro 1 kg", "Aceite vegetal 1 L"}) {
    std::string product = crypto::uuidFromName("product:" + orgId + ":" + name);
    std::string variant = crypto::uuidFromName("variant:" + orgId + ":" + name);
    c.run("INSERT INTO shop_products VALUES(?,?,1,?,?)", product, orgId, nlohmann::json::array({pantry}).dump(),
          clock::nowIso());
    c.run("INSERT INTO shop_variants VALUES(?,?,1)", variant, orgId);
  }
}

}  // namespace veskar::seed

/*
 * Gives the grocery an online shop with settings, four published products and five orders in
 * different states. It writes the settings and switches the feature on first, then opens the shop
 * by its slug and places the orders through the domain code. The ids of the branch, price list,
 * products and variants are rebuilt from names, so esperanza() must have run before.
 */
#include "seed/shop_seed.h"

#include <nlohmann/json.hpp>

#include "domain/shop_orders.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::seed {

using nlohmann::json;

namespace {

std::string named(const std::string& name) { return crypto::uuidFromName(name); }

}  // namespace

void seedShop(db::Connection& c, const std::string& orgId) {
  const std::string now = clock::nowIso();
  // These name patterns must stay identical to those in Seeder::branch and Seeder::priceList; a
  // difference would produce a valid-looking id that belongs to no row.
  const std::string centro = named("branch:" + orgId + ":CEN");
  const std::string menudeo = named("pricelist:" + orgId + ":MENUDEO");
  json settings{{"enabled", true},
                {"publicName", "Abarrotes La Esperanza"},
                {"slug", "abarrotes-la-esperanza"},
                {"branchId", centro},
                {"priceListId", menudeo},
                {"email", nullptr},
                {"phone", "+52 55 1234 5678"},
                {"pickupEnabled", true},
                {"deliveryEnabled", true},
                {"paymentProvider", "none"}};
  c.run("INSERT INTO shop_settings VALUES(?,?,?,?)", orgId, "abarrotes-la-esperanza", settings.dump(), now);
  // A grocery has no online shop by default: this one switched it on.
  {
    // Reads the present overrides and appends to them, because the array already holds the
    // grocery's layaway entry and a plain overwrite would switch that off.
    auto st = c.prepare("SELECT overrides FROM business_profiles WHERE org_id = ?");
    st.bindAll(orgId);
    json overrides = st.step() ? json::parse(st.text(0)) : json::array();
    overrides.push_back({{"featureKey", "shop"}, {"enabled", true}, {"order", nullptr}});
    c.run("UPDATE business_profiles SET overrides = ? WHERE org_id = ?", overrides.dump(), orgId);
  }

  const char* published[] = {"Café soluble 200 g", "Galletas Marías 170 g", "Atún en agua 140 g", "Aceite vegetal 1 L"};
  // Product and variant are published separately, and the names must match the catalog's spelling,
  // accents included.
  for (const char* name : published) {
    c.run("INSERT INTO shop_products VALUES(?,?,1,'[]',?)", named("product:" + orgId + ":" + name), orgId, now);
    c.run("INSERT INTO shop_variants VALUES(?,?,1)", named("variant:" + orgId + ":" + name), orgId);
  }

  // Finds the shop by the slug stored in the settings above, so it has to come after that insert.
  auto shop = domain::openShopBySlug(c, "abarrotes-la-esperanza");
  struct DemoOrder {
    const char* customer;
    const char* phone;
    const char* method;
    const char* address;
    std::vector<std::pair<const char*, std::int64_t>> lines;
    const char* status;
  };
  const DemoOrder orders[] = {
      {"Lucía Hernández",
       "55 1111 2222",
       "pickup",
       nullptr,
       {{"Café soluble 200 g", 1}, {"Galletas Marías 170 g", 2}},
       "ready_for_payment"},
      {"Jorge Ramírez",
       "55 3333 4444",
       "delivery",
       "Av. Juárez 120, Col. Centro",
       {{"Aceite vegetal 1 L", 2}},
       "accepted"},
      {"Marta Solís", "+52 55 5555 6666", "pickup", nullptr, {{"Atún en agua 140 g", 3}}, "paid"},
      {"Pedro Gómez", "55 7777 8888", "pickup", nullptr, {{"Galletas Marías 170 g", 1}}, "pending_payment"},
      {"Ana Torres", "123", "delivery", "Calle Roble 8", {{"Café soluble 200 g", 2}}, "cancelled"},
  };
  int n = 0;
  for (const auto& o : orders) {
    domain::ShopOrderIn in;
    // Gives each order its own key, demo-1 to demo-5, so that none is taken for a repeat of
    // another.
    in.idempotencyKey = "demo-" + std::to_string(++n);
    in.fulfillmentMethod = o.method;
    in.customerName = o.customer;
    in.customerPhone = o.phone;
    if (o.address) in.deliveryAddress = o.address;
    for (const auto& [name, quantity] : o.lines)
      in.lines.push_back({named("variant:" + orgId + ":" + name), dec::fromInt(quantity), std::nullopt});
    json order = domain::placeShopOrder(c, *shop, in, now, false);
    // The order is placed first and its status set afterwards by a direct update, which changes
    // that column alone and runs none of the steps a real status change might involve.
    c.run("UPDATE shop_orders SET status = ? WHERE id = ?", o.status, order["id"].get<std::string>());
  }
}

}  // namespace veskar::seed

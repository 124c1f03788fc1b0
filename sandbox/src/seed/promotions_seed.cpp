/*
 * Stores four automatic offers and one wholesale price rule through the domain's own store
 * functions. A shared helper fills the fields common to the offers, and a small callback adds the
 * terms of each type. Targets and the price list are tied to existing demo rows by ids derived
 * from organization and name.
 */
#include "seed/promotions_seed.h"

#include "domain/promotions.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::seed {

namespace {

// Dereferences the parse result unchecked, so the text must be a valid decimal. It also serves for
// percentages and quantities.
dec::Fixed money(const char* text) { return *dec::parse(text); }

domain::PriceTarget product(const std::string& orgId, const std::string& name) {
  return {"", "product", crypto::uuidFromName("product:" + orgId + ":" + name), name};
}

}  // namespace

void seedPromotions(db::Connection& c, const std::string& orgId) {
  const std::string now = clock::nowIso();
  // The key feeds the promotion's id, so it must be unique within the organization. Terms run last
  // before storing and set only the fields their type uses.
  auto offer = [&](const std::string& key, const std::string& name, const std::string& type,
                   std::vector<domain::PriceTarget> targets, auto&& terms) {
    domain::Promotion p;
    p.id = crypto::uuidFromName("promotion:" + orgId + ":" + key);
    p.orgId = orgId;
    p.name = name;
    p.type = type;
    p.targets = std::move(targets);
    p.createdAt = p.updatedAt = now;
    terms(p);
    domain::storePromotion(c, p);
  };
  offer("botanas", "Promo botanas 10 %", "percentage_discount",
        {product(orgId, "Papas Sabritas Original 45 g"), product(orgId, "Papas Sabritas Adobadas 45 g")},
        [](domain::Promotion& p) { p.percentageOff = money("10"); });
  offer("galletas", "Galletas Marías: $5 menos llevando 2", "fixed_discount", {product(orgId, "Galletas Marías 170 g")},
        [](domain::Promotion& p) {
          p.fixedAmount = money("5");
          p.minimumQuantity = money("2");
        });
  offer("sopas", "3 sopas por $25", "quantity_price", {product(orgId, "Sopa de pasta codo 200 g")},
        [](domain::Promotion& p) {
          p.quantityRequired = 3;
          p.quantityPrice = money("25");
        });
  // Take three, pay for two: buyQuantity is the full group, including the free unit.
  offer("yogurt", "Yogurt 3 × 2", "buy_x_get_y", {product(orgId, "Yogurt bebible fresa 250 g")},
        [](domain::Promotion& p) {
          p.buyQuantity = 3;
          p.payQuantity = 2;
        });

  // From 6 units of the brand the rule points to the MAYOREO price list. It holds no price itself,
  // only that list's id.
  domain::PriceRule rule;
  rule.id = crypto::uuidFromName("pricing-rule:" + orgId + ":costena");
  rule.orgId = orgId;
  rule.name = "Mayoreo La Costeña 6 piezas";
  rule.conditionType = "minimum_quantity";
  rule.threshold = dec::fromInt(6);
  rule.priceListId = crypto::uuidFromName("pricelist:" + orgId + ":MAYOREO");
  rule.targets = {{"", "brand", crypto::uuidFromName("brands:" + orgId + ":La Costeña"), "La Costeña"}};
  rule.createdAt = rule.updatedAt = now;
  domain::storePriceRule(c, rule);
}

}  // namespace veskar::seed

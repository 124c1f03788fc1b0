// Automatic offers, automatic price-list rules and each product's wholesale tiers.
#include "domain/promotions.h"

#include <algorithm>
#include <regex>

#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;

namespace {

// Ignores letter case byte by byte and leaves accents alone, so accented letters must be typed as
// stored. An empty search would match everything.
bool containsFolded(const std::string& text, const std::string& search) {
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
  };
  return lower(text).find(lower(search)) != std::string::npos;
}

// An empty search counts as no search, so callers need to test only for a missing value. The limit
// is in bytes.
std::optional<std::string> searchParam(const api::Ctx& c) {
  auto search = c.query("search");
  if (search && search->size() > 160) api::invalid("search", "admite hasta 160 caracteres");
  if (search && search->empty()) return std::nullopt;
  return search;
}

// One permission from the list is enough, and an empty list is refused.
void requireAny(const api::Ctx& c, std::initializer_list<const char*> permissions) {
  for (const char* p : permissions)
    if (c.can(p)) return;
  api::fail(403, "forbidden", "Tu rol no tiene permiso para consultar promociones y precios.");
}

// Adds to the rule a map from each targeted variant to its product, which the rule itself doesn't
// hold. Targets of other types, and variants no longer found, are left out; with none the map is
// an empty object.
json ruleJson(db::Connection& db, const domain::PriceRule& r) {
  json out = domain::priceRuleJson(r);
  json products = json::object();
  for (const auto& t : r.targets) {
    if (t.type != "variant") continue;
    auto st = db.prepare("SELECT product_id FROM variants WHERE id = ?");
    st.bindAll(t.targetId);
    if (st.step()) products[t.targetId] = st.text(0);
  }
  out["targetProductIds"] = products;
  return out;
}

// Creates when id is missing and replaces otherwise. The identity and creation time come from here
// or from the stored promotion, never from what the body parsed to.
api::Reply savePromotion(api::Ctx& c, const std::optional<std::string>& id) {
  c.require("promotions.manage");
  json body = c.body();
  std::string zone = domain::orgZone(c.db, c.orgId());
  db::Transaction tx(c.db, true);
  // Parsing takes the database too, so it runs inside the transaction, on the same state the store
  // step will change.
  domain::Promotion p = domain::parsePromotion(c.db, c.orgId(), body, zone);
  std::string now = clock::nowIso();
  if (id) {
    // The load is limited to the organization, so another organization's promotion gets a 404 and
    // can't be overwritten.
    auto old = domain::loadPromotion(c.db, c.orgId(), *id);
    if (!old) api::notFound("La promoción no existe.");
    p.createdAt = old->createdAt;
    p.id = *id;
  } else {
    p.id = crypto::uuid4();
    p.createdAt = now;
  }
  p.updatedAt = now;
  domain::storePromotion(c.db, p);
  // Dereferenced without a test because the promotion was stored just above in this same
  // transaction.
  json out = domain::promotionJson(*domain::loadPromotion(c.db, c.orgId(), p.id), zone);
  tx.commit();
  return id ? api::ok({{"data", out}}) : api::created({{"data", out}});
}

// Follows the same steps as savePromotion, but without a time zone, and replies through ruleJson
// so the product map is included.
api::Reply saveRule(api::Ctx& c, const std::optional<std::string>& id) {
  c.require("pricing_rules.manage");
  json body = c.body();
  db::Transaction tx(c.db, true);
  domain::PriceRule r = domain::parsePriceRule(c.db, c.orgId(), body);
  std::string now = clock::nowIso();
  if (id) {
    auto old = domain::loadPriceRule(c.db, c.orgId(), *id);
    if (!old) api::notFound("La regla no existe.");
    // Carried over because storing writes the whole rule, and the freshly parsed one doesn't know
    // when the original was created.
    r.createdAt = old->createdAt;
    r.id = *id;
  } else {
    r.id = crypto::uuid4();
    r.createdAt = now;
  }
  r.updatedAt = now;
  domain::storePriceRule(c.db, r);
  json out = ruleJson(c.db, *domain::loadPriceRule(c.db, c.orgId(), r.id));
  tx.commit();
  return id ? api::ok({{"data", out}}) : api::created({{"data", out}});
}

void requireProduct(api::Ctx& c, const std::string& productId) {
  auto st = c.db.prepare("SELECT 1 FROM products WHERE id = ? AND org_id = ?");
  st.bindAll(productId, c.orgId());
  if (!st.step()) api::notFound("El producto no existe.");
}

// Filters by product id alone, so callers run requireProduct first to tie the product to the
// organization. Tiers are listed even when wholesale is off, which keeps them for when it is
// turned on again. Quantities and prices go out as strings.
json wholesaleJson(db::Connection& db, const std::string& productId) {
  auto p = db.prepare("SELECT wholesale_enabled FROM products WHERE id = ?");
  p.bindAll(productId);
  bool enabled = p.step() && p.flag(0);
  json tiers = json::array();
  auto st = db.prepare(
      "SELECT id, from_quantity, unit_price FROM wholesale_tiers WHERE product_id = ? "
      "ORDER BY from_quantity");
  st.bindAll(productId);
  while (st.step())
    tiers.push_back(
        {{"id", st.text(0)}, {"fromQuantity", std::to_string(st.i64(1))}, {"unitPrice", dec::format(st.i64(2))}});
  return {{"productId", productId}, {"enabled", enabled}, {"tiers", tiers}};
}

// Replaces the product's full list of tiers. The entire body is checked before the transaction
// opens, so a bad tier leaves the stored ones untouched.
api::Reply saveWholesale(api::Ctx& c) {
  c.require("pricing_rules.manage");
  const std::string& productId = c.param("productId");
  json body = c.body();
  api::Fields f(body);
  f.strict({"enabled", "tiers"});
  bool enabled = f.boolean("enabled");
  const json& list = f.array("tiers", 0, 20);
  struct Tier {
    std::string id;
    std::int64_t from;
    dec::Fixed price;
  };
  std::vector<Tier> tiers;
  // At most 14 digits, which fits easily in 64 bits, so stoll below can't overflow. "0" and "012"
  // are refused.
  static const std::regex whole(R"(^[1-9][0-9]{0,13}$)");
  // Up to 14 whole digits, a point and up to 4 decimals make 19 characters, the same maximum used
  // when reading the field. "0.5" passes; ".5" and "01" don't.
  static const std::regex price(R"(^(0|[1-9][0-9]{0,13})(\.[0-9]{1,4})?$)");
  for (std::size_t i = 0; i < list.size(); ++i) {
    api::Fields t(list[i], "tiers[" + std::to_string(i) + "]");
    t.strict({"id", "fromQuantity", "unitPrice"});
    Tier tier{t.uuid("id"), 0, 0};
    std::string from = t.str("fromQuantity", 1, 14), unit = t.str("unitPrice", 1, 19);
    if (!std::regex_match(from, whole))
      api::fail(422, "validation_error", "Escribe una cantidad de piezas entera y mayor que cero.");
    tier.from = std::stoll(from);
    // Each tier must start above the previous one, so the client has to send them in order: 6, 12,
    // 24 passes, while 6, 6 or 12, 6 fails. This also rules out duplicates.
    if (!tiers.empty() && tier.from <= tiers.back().from)
      api::fail(422, "validation_error",
                "El siguiente precio debe comenzar después de " + std::to_string(tiers.back().from) + " piezas.");
    // The pattern has to be tested first, because the parsed value is dereferenced without a
    // check. The comparison with zero catches text such as "0.00", which the pattern accepts.
    if (!std::regex_match(unit, price) || *dec::parse(unit) == 0)
      api::fail(422, "validation_error",
                "Escribe un precio por pieza mayor que cero para " + std::to_string(tier.from) + "+ piezas.");
    tier.price = *dec::parse(unit);
    tiers.push_back(tier);
  }
  // An empty list is fine while wholesale is off, and clears the stored tiers.
  if (enabled && tiers.empty()) api::fail(422, "validation_error", "Agrega al menos un precio de mayoreo.");
  db::Transaction tx(c.db, true);
  // Must come before the DELETE, which doesn't look at the organization.
  requireProduct(c, productId);
  c.db.run("DELETE FROM wholesale_tiers WHERE product_id = ?", productId);
  for (const auto& t : tiers) c.db.run("INSERT INTO wholesale_tiers VALUES(?,?,?,?)", t.id, productId, t.from, t.price);
  c.db.run("UPDATE products SET wholesale_enabled = ?, updated_at = ? WHERE id = ?", enabled, clock::nowIso(),
           productId);
  json out = wholesaleJson(c.db, productId);
  tx.commit();
  return api::ok({{"data", out}});
}

}  // namespace

// Reading promotions or rules takes one of three permissions, so whoever manages one side can
// consult the other; saving asks for the specific manage permission inside the handler.
void promotions(http::Router& r, App&) {
  r.add("GET", route("/promotions"), Access::Org, [](api::Ctx& c) {
    requireAny(c, {"promotions.view", "promotions.manage", "pricing_rules.manage"});
    auto status = c.query("status"), type = c.query("type");
    auto search = searchParam(c);
    std::string zone = domain::orgZone(c.db, c.orgId());
    json data = json::array();
    for (const auto& p : domain::loadPromotions(c.db, c.orgId())) {
      // The filters run over the loaded promotions, and all of those given must match. A blank
      // status or type counts as not given, so a form can send its empty fields.
      if (status && !status->empty() && p.status != *status) continue;
      if (type && !type->empty() && p.type != *type) continue;
      if (search && !containsFolded(p.name, *search)) continue;
      data.push_back(domain::promotionJson(p, zone));
    }
    return api::ok({{"data", data}});
  });
  r.add("POST", route("/promotions"), Access::Org, [](api::Ctx& c) { return savePromotion(c, std::nullopt); });
  r.add("PUT", route("/promotions/:promotionId"), Access::Org,
        [](api::Ctx& c) { return savePromotion(c, c.param("promotionId")); });

  r.add("GET", route("/pricing-rules"), Access::Org, [](api::Ctx& c) {
    requireAny(c, {"pricing_rules.manage", "promotions.view", "promotions.manage"});
    auto search = searchParam(c);
    json data = json::array();
    for (const auto& rule : domain::loadPriceRules(c.db, c.orgId()))
      if (!search || containsFolded(rule.name, *search)) data.push_back(ruleJson(c.db, rule));
    return api::ok({{"data", data}});
  });
  r.add("POST", route("/pricing-rules"), Access::Org, [](api::Ctx& c) { return saveRule(c, std::nullopt); });
  r.add("PUT", route("/pricing-rules/:ruleId"), Access::Org,
        [](api::Ctx& c) { return saveRule(c, c.param("ruleId")); });

  r.add("GET", route("/products/:productId/wholesale"), Access::Org, [](api::Ctx& c) {
    // Has to run first, since wholesaleJson would answer for a product of another organization.
    requireProduct(c, c.param("productId"));
    return api::ok({{"data", wholesaleJson(c.db, c.param("productId"))}});
  });
  r.add("PUT", route("/products/:productId/wholesale"), Access::Org, saveWholesale);
}

}  // namespace veskar::routes

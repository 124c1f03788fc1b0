// The online shop's settings and the report of its state, and the storefront collections
// products are grouped into.
#include "app/app.h"
#include "domain/web_address.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;

namespace {

// parseSettings fills in this document, so a saved one has all the keys even when an optional
// field was not sent.
json defaultSettings() {
  return {{"enabled", false},         {"publicName", ""},         {"slug", ""},       {"branchId", ""},
          {"priceListId", ""},        {"email", nullptr},         {"phone", nullptr}, {"pickupEnabled", true},
          {"deliveryEnabled", false}, {"paymentProvider", "none"}};
}

// No value means the organization has not saved its shop yet. The routes report that as null
// instead of showing the defaults as if they had been chosen.
std::optional<json> savedSettings(const api::Ctx& c) {
  auto st = c.db.prepare("SELECT doc FROM shop_settings WHERE org_id = ?");
  st.bindAll(c.orgId());
  if (!st.step()) return std::nullopt;
  return json::parse(st.text(0));
}

// A table name cannot be a bound parameter, so it is joined into the SQL. It must stay a literal
// written in the code, as it is in the calls here, and must not come from a request. An empty id
// is simply not active.
bool activeRecord(const api::Ctx& c, const char* table, const std::string& id) {
  if (id.empty()) return false;
  auto st = c.db.prepare(std::string("SELECT 1 FROM ") + table + " WHERE id = ? AND org_id = ? AND status = 'active'");
  st.bindAll(id, c.orgId());
  return st.step();
}

// The options for a selector: active records only, by position and then name. The table name
// follows the same rule as in activeRecord.
json choices(const api::Ctx& c, const char* table) {
  auto st = c.db.prepare(std::string("SELECT id, name FROM ") + table +
                         " WHERE org_id = ? AND status = 'active' ORDER BY position, name");
  st.bindAll(c.orgId());
  json out = json::array();
  while (st.step()) out.push_back({{"id", st.text(0)}, {"name", st.text(1)}});
  return out;
}

// The two members are judged separately. A complete shop with no published products has an issue
// and still has `hasShop` true, while one that is merely switched off has `hasShop` false without
// an issue for it.
struct ShopState {
  json issues = json::array();
  bool hasShop = false;
};

// What keeps the saved shop from selling, in words the owner can act on.
ShopState stateOf(const api::Ctx& c, const std::optional<json>& settings) {
  ShopState s;
  // A shop that was not set up yet has no issues to list, and `hasShop` stays false.
  if (!settings) return s;
  const json& d = *settings;
  std::string branchId = d.value("branchId", ""), priceListId = d.value("priceListId", "");
  // Checked again on each report, because a branch or list that was active when the settings were
  // saved may have been deactivated since.
  bool branch = activeRecord(c, "branches", branchId), list = activeRecord(c, "price_lists", priceListId);
  if (!branch)
    s.issues.push_back(branchId.empty() ? "Sucursal sin asignar."
                                        : "La sucursal asignada está inactiva o no está disponible.");
  if (!list)
    s.issues.push_back(priceListId.empty() ? "Lista de precios sin asignar."
                                           : "La lista de precios asignada está inactiva o no está disponible.");
  if (!d.value("pickupEnabled", false) && !d.value("deliveryEnabled", false))
    s.issues.push_back("Activa la recogida en sucursal o la entrega a domicilio para recibir pedidos.");
  // One published product is enough, so the query stops at the first.
  auto published = c.db.prepare("SELECT 1 FROM shop_products WHERE org_id = ? AND published = 1 LIMIT 1");
  published.bindAll(c.orgId());
  if (!published.step()) s.issues.push_back("No hay productos publicados en la tienda.");
  // Needs the switch on, an active branch and price list, a valid address and a public name.
  // Pickup, delivery and published products do not count here.
  s.hasShop = d.value("enabled", false) && branch && list && domain::isValidWebAddress(d.value("slug", "")) &&
              !d.value("publicName", "").empty();
  return s;
}

// Checks the form of each field first, then the records they refer to, then what an enabled shop
// requires. Returns the document to store and writes nothing itself.
json parseSettings(const api::Ctx& c, const json& body) {
  api::Fields f(body);
  f.strict({"enabled", "publicName", "slug", "branchId", "priceListId", "email", "phone", "pickupEnabled",
            "deliveryEnabled", "paymentProvider"});
  json out = defaultSettings();
  out["enabled"] = f.boolean("enabled");
  out["publicName"] = f.str("publicName", 0, 160);
  std::string slug = f.str("slug", 0, domain::kWebAddressMaxLength);
  // An address that normalizing would change is refused rather than corrected, so what the person
  // typed is exactly what gets stored. Empty means not chosen yet.
  if (!slug.empty() && (domain::normalizeWebAddress(slug) != slug || !domain::isValidWebAddress(slug)))
    api::invalid("slug", "sólo admite letras minúsculas sin acentos, números y guiones");
  out["slug"] = slug;
  // Empty is allowed and means nothing was chosen; anything else has to be a UUID, whose text form
  // is 36 characters long.
  for (const char* key : {"branchId", "priceListId"}) {
    std::string id = f.str(key, 0, 36);
    if (!id.empty() && !crypto::isUuid(id)) api::invalid(key, "se esperaba un identificador");
    out[key] = id;
  }
  out["email"] = api::toJsonOrNull(f.optText("email", 254));
  out["phone"] = api::toJsonOrNull(f.optText("phone", 40));
  out["pickupEnabled"] = f.boolean("pickupEnabled");
  out["deliveryEnabled"] = f.boolean("deliveryEnabled");
  out["paymentProvider"] = f.has("paymentProvider") ? f.str("paymentProvider", 1, 40) : "none";

  // A chosen branch or list must be one that may be chosen; a shop that sells needs all of it.
  if (!out["branchId"].get<std::string>().empty() && !activeRecord(c, "branches", out["branchId"]))
    api::fail(422, "invalid_branch", "La sucursal elegida no está activa.");
  if (!out["priceListId"].get<std::string>().empty() && !activeRecord(c, "price_lists", out["priceListId"]))
    api::fail(422, "invalid_price_list", "La lista de precios elegida no está activa.");
  // A shop that is switched off may be saved half filled in. By now a non-empty branch or list is
  // known to be active, so only the empty ones are left to catch. Having both pickup and delivery
  // off is accepted here and reported by stateOf.
  if (out["enabled"].get<bool>()) {
    if (out["branchId"].get<std::string>().empty())
      api::fail(422, "branch_required", "Elige la sucursal que atenderá la tienda.");
    if (out["priceListId"].get<std::string>().empty())
      api::fail(422, "price_list_required", "Elige la lista de precios de la tienda.");
    if (out["publicName"].get<std::string>().empty())
      api::fail(422, "name_required", "Escribe el nombre público de la tienda.");
    if (slug.empty()) api::fail(422, "slug_required", "Escribe la dirección web de la tienda.");
  }
  return out;
}

// Reads columns by number, so it depends on the order of kCollectionSelect: id, name, active,
// position, description. The position goes out under two names, `sortOrder` and `position`.
json collectionJson(const db::Stmt& st) {
  auto description = st.optText(4);
  return {{"id", st.text(0)},      {"name", st.text(1)},
          {"active", st.flag(2)},  {"sortOrder", st.i64(3)},
          {"position", st.i64(3)}, {"description", description ? json(*description) : json(nullptr)}};
}

// Ends with a space so that a WHERE clause can be appended directly. The LEFT JOIN keeps
// collections without a note.
constexpr const char* kCollectionSelect =
    "SELECT c.id, c.name, c.active, c.position, n.description FROM shop_collections c "
    "LEFT JOIN shop_collection_notes n ON n.collection_id = c.id ";

// Besides reading, this is the ownership check: a collection of another organization answers 404.
json loadCollection(const api::Ctx& c, const std::string& id) {
  auto st = c.db.prepare(std::string(kCollectionSelect) + "WHERE c.id = ? AND c.org_id = ?");
  st.bindAll(id, c.orgId());
  if (!st.step()) api::notFound("No encontramos la colección.");
  return collectionJson(st);
}

// Writes even when there is no description, so leaving it out of an update clears the earlier one.
// It does not check whose collection it is; the caller must have done so.
void writeDescription(api::Ctx& c, const std::string& id, const std::optional<std::string>& description) {
  c.db.run(
      "INSERT INTO shop_collection_notes VALUES(?, ?) ON CONFLICT(collection_id) DO UPDATE SET description = "
      "excluded.description",
      id, description);
}

}  // namespace

void shopSettings(http::Router& r, App&) {
  r.add("GET", route("/shop"), Access::Org, [](api::Ctx& c) {
    c.require("shop.manage");
    // Null in the reply tells the client that nothing was saved yet.
    auto saved = savedSettings(c);
    return api::ok({{"data", saved ? *saved : json(nullptr)}});
  });
  r.add("GET", route("/shop/configuration"), Access::Org, [](api::Ctx& c) {
    c.require("shop.manage");
    auto saved = savedSettings(c);
    // Worked out from the saved settings at the moment of the request, and not stored.
    ShopState state = stateOf(c, saved);
    auto org = c.db.prepare("SELECT currency FROM organizations WHERE id = ?");
    org.bindAll(c.orgId());
    org.step();
    // The public site counts as active while a published version is shown and not paused.
    auto site =
        c.db.prepare("SELECT 1 FROM public_sites WHERE org_id = ? AND enabled = 1 AND published_config IS NOT NULL");
    site.bindAll(c.orgId());
    const bool siteActive = site.step();
    return api::ok({{"data",
                     {{"settings", saved ? *saved : json(nullptr)},
                      {"branches", choices(c, "branches")},
                      {"priceLists", choices(c, "price_lists")},
                      {"currency", org.text(0)},
                      {"publicSiteActive", siteActive},
                      {"hasShop", state.hasShop},
                      {"issues", state.issues}}}});
  });
  r.add("PUT", route("/shop"), Access::Org, [](api::Ctx& c) {
    c.require("shop.manage");
    json body = c.body();
    // Validated before the transaction opens, so a refused form does not reach the writes.
    json settings = parseSettings(c, body);
    db::Transaction tx(c.db, true);
    const std::string slug = settings["slug"];
    // Shops without an address yet must not clash with each other, so an empty one skips the
    // check. Leaving out the own organization lets a shop save again with the address it already
    // has.
    if (!slug.empty()) {
      auto taken = c.db.prepare("SELECT 1 FROM shop_settings WHERE slug = ? AND org_id <> ?");
      taken.bindAll(slug, c.orgId());
      if (taken.step()) api::fail(409, "slug_taken", "Esa dirección web ya la usa otra tienda. Elige otra.");
    }
    // One row per organization, replaced on each save. The slug is kept in its own column as well
    // as in the document, and the search above for a taken address uses the column.
    c.db.run(
        "INSERT INTO shop_settings VALUES(?,?,?,?) ON CONFLICT(org_id) DO UPDATE SET slug = excluded.slug, doc = "
        "excluded.doc, updated_at = excluded.updated_at",
        c.orgId(), slug, settings.dump(), clock::nowIso());
    tx.commit();
    return api::ok({{"data", settings}});
  });

  r.add("POST", route("/shop/collections"), Access::Org, [](api::Ctx& c) {
    c.require("shop.manage");
    json body = c.body();
    api::Fields f(body);
    f.strict({"name", "description"});
    std::string name = f.str("name", 1, 160);
    auto description = f.optText("description", 2000);
    db::Transaction tx(c.db, true);
    std::string id = crypto::uuid4();
    // A new collection is active and goes last. With positions 0 and 4 in use it gets 5; with
    // none, MAX is null and -1 + 1 gives 0.
    c.db.run(
        "INSERT INTO shop_collections VALUES(?, ?, ?, 1, (SELECT COALESCE(MAX(position), -1) + 1 FROM "
        "shop_collections WHERE org_id = ?))",
        id, c.orgId(), name, c.orgId());
    writeDescription(c, id, description);
    // Read through the same query as other reads, inside the transaction, so the reply shows the
    // position the insert worked out.
    json out = loadCollection(c, id);
    tx.commit();
    return api::created({{"data", out}});
  });
  r.add("PUT", route("/shop/collections/:collectionId"), Access::Org, [](api::Ctx& c) {
    c.require("shop.manage");
    json body = c.body();
    api::Fields f(body);
    f.strict({"name", "description", "active", "sortOrder"});
    std::string name = f.str("name", 1, 160);
    auto description = f.optText("description", 2000);
    // The update replaces the collection as a whole, so the flag and the order are read as plain
    // fields along with the name, not as optional changes.
    bool active = f.boolean("active");
    std::int64_t sortOrder = f.integer("sortOrder", 0, 1000000);
    db::Transaction tx(c.db, true);
    std::string id = c.param("collectionId");
    // Called for its 404; the result is not used. The update below matches on the id alone and
    // writeDescription would add a note for any id, so ownership has to be settled first.
    loadCollection(c, id);
    // `sortOrder` is stored as the position. Two collections may share a value, and the list then
    // orders them by name.
    c.db.run("UPDATE shop_collections SET name = ?, active = ?, position = ? WHERE id = ?", name, active, sortOrder,
             id);
    writeDescription(c, id, description);
    json out = loadCollection(c, id);
    tx.commit();
    return api::ok({{"data", out}});
  });
}

}  // namespace veskar::routes

// What the online shop shows of the catalog: a product's publication and collections, each
// variant's visibility, and the collections to choose from.
#include "routes/routes.h"
#include "util/clock.h"

namespace veskar::routes {

using api::json;
using http::Access;

namespace {

// Has to run before productShop and saveProductShop, which find the shop record by product id
// alone. A product of another organization gets the same 404 as one that does not exist.
void requireProduct(const api::Ctx& c, const std::string& productId) {
  auto st = c.db.prepare("SELECT 1 FROM products WHERE id = ? AND org_id = ?");
  st.bindAll(productId, c.orgId());
  if (!st.step()) api::notFound("No encontramos el producto.");
}

// A product without a shop record reads as unpublished and in no collection, with a null
// `updatedAt`. Reading it does not create the record.
json productShop(const api::Ctx& c, const std::string& productId) {
  auto st = c.db.prepare("SELECT published, collection_ids, updated_at FROM shop_products WHERE product_id = ?");
  st.bindAll(productId);
  if (!st.step())
    return {{"productId", productId}, {"published", false}, {"collectionIds", json::array()}, {"updatedAt", nullptr}};
  return {{"productId", productId},
          {"published", st.flag(0)},
          {"collectionIds", json::parse(st.text(1))},
          {"updatedAt", st.text(2)}};
}

// Writes one member of the product's shop record, keeping the other.
json saveProductShop(api::Ctx& c, const std::string& productId, std::optional<bool> published,
                     std::optional<json> collections) {
  // A nullopt argument means "keep what is stored". For a record with published true and
  // collections [A], passing false and nullopt writes false and [A].
  json current = productShop(c, productId);
  bool pub = published.value_or(current["published"].get<bool>());
  json ids = collections.value_or(current["collectionIds"]);
  // Inserts the record on the first change and updates it afterwards. Both members are written
  // each time, which is why the current ones are read first.
  c.db.run(
      "INSERT INTO shop_products VALUES(?,?,?,?,?) ON CONFLICT(product_id) DO UPDATE SET published = "
      "excluded.published, collection_ids = excluded.collection_ids, updated_at = excluded.updated_at",
      productId, c.orgId(), pub, ids.dump(), clock::nowIso());
  // Read back so that the reply carries the stored `updatedAt`.
  return productShop(c, productId);
}

// The ownership check for variants: variantVisibility and the write of the visibility route go by
// variant id without comparing the organization.
void requireVariant(const api::Ctx& c, const std::string& variantId) {
  auto st = c.db.prepare("SELECT 1 FROM variants WHERE id = ? AND org_id = ?");
  st.bindAll(variantId, c.orgId());
  if (!st.step()) api::notFound("No encontramos la variante.");
}

json variantVisibility(const api::Ctx& c, const std::string& variantId) {
  auto st = c.db.prepare("SELECT published FROM shop_variants WHERE variant_id = ?");
  st.bindAll(variantId);
  // A variant with no record counts as not published. The && keeps the column from being read when
  // there is no row.
  return {{"variantId", variantId}, {"isPublished", st.step() && st.flag(0)}};
}

}  // namespace

void shop(http::Router& r, App& app) {
  // The settings and the editing of collections are registered from here, so a caller of this
  // function gets those routes too.
  shopSettings(r, app);
  r.add("GET", route("/shop/collections"), Access::Org, [](api::Ctx& c) {
    c.require("shop.manage");
    // The LEFT JOIN keeps collections that have no note, whose description then goes out as null.
    // Inactive collections are listed as well, with their flag.
    auto st = c.db.prepare(
        "SELECT c.id, c.name, c.active, c.position, n.description FROM shop_collections c LEFT JOIN "
        "shop_collection_notes n ON n.collection_id = c.id WHERE c.org_id = ? ORDER BY c.position, c.name");
    st.bindAll(c.orgId());
    json out = json::array();
    while (st.step())
      out.push_back({{"id", st.text(0)},
                     {"name", st.text(1)},
                     {"active", st.flag(2)},
                     {"position", st.i64(3)},
                     {"sortOrder", st.i64(3)},
                     {"description", api::toJsonOrNull(st.optText(4))}});
    return api::ok({{"data", out}});
  });
  r.add("GET", route("/shop/products/:productId"), Access::Org, [](api::Ctx& c) {
    c.require("shop.manage");
    requireProduct(c, c.param("productId"));
    return api::ok({{"data", productShop(c, c.param("productId"))}});
  });
  r.add("PUT", route("/shop/products/:productId/publication"), Access::Org, [](api::Ctx& c) {
    c.require("shop.manage");
    json body = c.body();
    api::Fields f(body);
    f.strict({"published"});
    bool published = f.boolean("published");
    requireProduct(c, c.param("productId"));
    return api::ok({{"data", saveProductShop(c, c.param("productId"), published, std::nullopt)}});
  });
  r.add("PUT", route("/shop/products/:productId/collections"), Access::Org, [](api::Ctx& c) {
    c.require("shop.manage");
    json body = c.body();
    api::Fields f(body);
    f.strict({"collectionIds"});
    // An empty list is valid and takes the product out of all its collections.
    const json& list = f.array("collectionIds", 0, 100);
    requireProduct(c, c.param("productId"));
    json ids = json::array();
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::string at = "collectionIds[" + std::to_string(i) + "]";
      if (!list[i].is_string()) api::invalid(at, "se esperaba un identificador");
      // Each id must be a collection of this organization, active or not. The first bad one ends
      // the request before anything is written.
      auto st = c.db.prepare("SELECT 1 FROM shop_collections WHERE id = ? AND org_id = ?");
      st.bindAll(list[i].get<std::string>(), c.orgId());
      if (!st.step()) api::fail(422, "invalid_collection", "La colección elegida no existe.");
      // Repeats are dropped and the order of first appearance is kept: [A, B, A] is stored as [A,
      // B].
      if (std::find(ids.begin(), ids.end(), list[i]) == ids.end()) ids.push_back(list[i]);
    }
    // saveProductShop reads the record and then writes it whole, so both steps share one
    // transaction.
    db::Transaction tx(c.db, true);
    json out = saveProductShop(c, c.param("productId"), std::nullopt, ids);
    tx.commit();
    return api::ok({{"data", out}});
  });
  r.add("GET", route("/shop/variants/:variantId/visibility"), Access::Org, [](api::Ctx& c) {
    c.require("shop.manage");
    requireVariant(c, c.param("variantId"));
    return api::ok({{"data", variantVisibility(c, c.param("variantId"))}});
  });
  r.add("PUT", route("/shop/variants/:variantId/visibility"), Access::Org, [](api::Ctx& c) {
    c.require("shop.manage");
    json body = c.body();
    api::Fields f(body);
    f.strict({"isPublished"});
    bool published = f.boolean("isPublished");
    requireVariant(c, c.param("variantId"));
    // The first change creates the variant's record, and later ones update only its flag.
    c.db.run(
        "INSERT INTO shop_variants VALUES(?,?,?) ON CONFLICT(variant_id) DO UPDATE SET published = excluded.published",
        c.param("variantId"), c.orgId(), published);
    return api::ok({{"data", variantVisibility(c, c.param("variantId"))}});
  });
}

}  // namespace veskar::routes

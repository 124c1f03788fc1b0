/*
 * Loads sellable variants with everything attached to them, works out how much of each can be sold
 * from a warehouse, finds price lists and builds a product's JSON. loadVariants does the main
 * reading: one query finds the variants of the organization, and further queries attach codes,
 * prices, presentations, tiers and components to them. The stock functions then work on a loaded
 * VariantInfo, because a bundle's availability comes from its components. Amounts and quantities
 * stay dec::Fixed until the JSON is built, where they become decimal text.
 */
#include "domain/catalog.h"

#include "domain/stock_ledger.h"
#include "http/api.h"

namespace veskar::domain {

using nlohmann::json;

// Codes that belong to a presentation are passed over in both loops, since they name a package and
// not the variant itself. With no code marked primary, the first in loaded order serves, which is
// the lowest by code because loadVariants sorts that way.
std::optional<std::string> VariantInfo::primaryCode() const {
  for (const auto& c : codes)
    if (!c.presentationId && c.primary) return c.code;
  for (const auto& c : codes)
    if (!c.presentationId) return c.code;
  return std::nullopt;
}

// The pointer leads into this object's own vector, so it is valid only while the VariantInfo lives
// and its presentations are not changed.
const PresentationInfo* VariantInfo::presentation(const std::string& id) const {
  for (const auto& p : presentations)
    if (p.id == id) return &p;
  return nullptr;
}

// Gives the price of the first tier, the one with the lowest starting quantity, and relies on
// loadVariants having sorted the tiers by from_quantity.
std::optional<dec::Fixed> VariantInfo::wholesalePrice() const {
  if (!wholesaleEnabled || tiers.empty()) return std::nullopt;
  return tiers.front().unitPrice;
}

namespace {
// The ids as the JSON array that `json_each(?)` reads, so one statement serves any number of them.
std::string idList(const std::vector<std::string>& ids) { return json(ids).dump(); }
}  // namespace

// Ids that are unknown or belong to another organization are simply absent from the result, so
// callers must look each one up and not assume it is there. Repeated ids yield one entry. The
// number of queries does not grow with the number of ids.
std::map<std::string, VariantInfo> loadVariants(db::Connection& c, const std::string& orgId,
                                                const std::vector<std::string>& ids) {
  std::map<std::string, VariantInfo> out;
  if (ids.empty()) return out;
  const std::string list = idList(ids);
  // The column order here is what the numbered reads below depend on. The unit is an inner join,
  // so a variant whose unit row is missing is not returned at all, while a missing brand only
  // leaves brandName empty.
  auto st = c.prepare(
      "SELECT p.id, v.id, p.name, v.title, p.description, p.image_url, p.catalog_kind, p.status, v.status, u.name, "
      "b.name, p.track_inventory, p.fractional, p.precision, p.is_favorite, p.tax_treatment, p.tax_rate, "
      "p.tax_included, p.wholesale_enabled, p.updated_at FROM variants v JOIN products p ON p.id = v.product_id "
      "JOIN units u ON u.id = p.unit_id LEFT JOIN brands b ON b.id = p.brand_id "
      "WHERE v.id IN (SELECT value FROM json_each(?1)) AND v.org_id = ?2");
  st.bindAll(list, orgId);
  // Tiers are stored per product, so this remembers which loaded variants share one. The pointers
  // stay good while `out` grows, because std::map does not move its elements on insertion.
  std::map<std::string, std::vector<VariantInfo*>> byProduct;
  while (st.step()) {
    VariantInfo& v = out[st.text(1)];
    v.orgId = orgId;
    v.productId = st.text(0);
    v.variantId = st.text(1);
    v.productName = st.text(2);
    v.variantName = st.text(3);
    v.description = st.optText(4);
    v.imageUrl = st.optText(5);
    v.catalogKind = st.text(6);
    v.productStatus = st.text(7);
    v.variantStatus = st.text(8);
    v.unitName = st.text(9);
    v.brandName = st.optText(10);
    v.trackInventory = st.flag(11);
    v.fractional = st.flag(12);
    v.precision = static_cast<int>(st.i64(13));
    v.favorite = st.flag(14);
    v.taxTreatment = st.text(15);
    v.taxRate = st.i64(16);
    v.taxIncluded = st.flag(17);
    v.wholesaleEnabled = st.flag(18);
    v.updatedAt = st.text(19);
    byProduct[v.productId].push_back(&v);
  }
  if (out.empty()) return out;
  // The rows below come for every asked id; only the variants found above (of this organization) take them,
  // each in the order its own query gave.
  auto found = [&](const std::string& variantId) -> VariantInfo* {
    auto it = out.find(variantId);
    return it == out.end() ? nullptr : &it->second;
  };

  // Primary codes come first, then by code; primaryCode() depends on this order.
  auto codes = c.prepare(
      "SELECT variant_id, id, code_type, code, label, is_primary, presentation_id FROM codes "
      "WHERE variant_id IN (SELECT value FROM json_each(?1)) ORDER BY is_primary DESC, code");
  codes.bindAll(list);
  while (codes.step())
    if (VariantInfo* v = found(codes.text(0)))
      v->codes.push_back(
          {codes.text(1), codes.text(2), codes.text(3), codes.optText(4), codes.flag(5), codes.optText(6)});

  auto prices = c.prepare(
      "SELECT variant_id, price_list_id, amount FROM variant_prices WHERE variant_id IN (SELECT value FROM "
      "json_each(?1))");
  prices.bindAll(list);
  while (prices.step())
    if (VariantInfo* v = found(prices.text(0))) v->prices[prices.text(1)] = prices.i64(2);

  auto pres = c.prepare(
      "SELECT variant_id, id, unit_id, name, factor, sale_enabled, purchase_enabled, status FROM presentations "
      "WHERE variant_id IN (SELECT value FROM json_each(?1)) ORDER BY position, rowid");
  pres.bindAll(list);
  bool anyPresentation = false;
  while (pres.step())
    if (VariantInfo* v = found(pres.text(0))) {
      v->presentations.push_back(
          {pres.text(1), pres.optText(2), pres.text(3), pres.i64(4), pres.flag(5), pres.flag(6), pres.text(7), {}});
      anyPresentation = true;
    }
  // Presentation prices are queried only when some variant has a presentation. The pointers below
  // lead into the presentations vectors, so they may be taken only now that every push_back is
  // done: a vector that grows moves its elements.
  if (anyPresentation) {
    std::map<std::string, PresentationInfo*> presentations;
    for (auto& [id, v] : out)
      for (auto& p : v.presentations) presentations[p.id] = &p;
    auto pp = c.prepare(
        "SELECT pp.presentation_id, pp.price_list_id, pp.amount FROM presentations pr JOIN presentation_prices pp ON "
        "pp.presentation_id = pr.id WHERE pr.variant_id IN (SELECT value FROM json_each(?1))");
    pp.bindAll(list);
    while (pp.step())
      if (auto it = presentations.find(pp.text(0)); it != presentations.end())
        it->second->prices[pp.text(1)] = pp.i64(2);
  }

  std::vector<std::string> productIds;
  for (const auto& [productId, variants] : byProduct) productIds.push_back(productId);
  auto tiers = c.prepare(
      "SELECT product_id, id, from_quantity, unit_price FROM wholesale_tiers WHERE product_id IN (SELECT value FROM "
      "json_each(?1)) ORDER BY from_quantity, rowid");
  tiers.bindAll(idList(productIds));
  // Every loaded variant of the product gets its own copy of the same tiers. The query asked only
  // for products in byProduct, so the lookup adds no new key.
  while (tiers.step())
    for (VariantInfo* v : byProduct[tiers.text(0)]) v->tiers.push_back({tiers.text(1), tiers.i64(2), tiers.i64(3)});

  auto comps = c.prepare(
      "SELECT c.bundle_variant_id, c.component_variant_id, p.name, v.title, c.quantity FROM components c "
      "JOIN variants v ON v.id = c.component_variant_id JOIN products p ON p.id = v.product_id "
      "WHERE c.bundle_variant_id IN (SELECT value FROM json_each(?1)) ORDER BY p.name");
  comps.bindAll(list);
  while (comps.step())
    if (VariantInfo* v = found(comps.text(0)))
      v->components.push_back({comps.text(1), comps.text(2), comps.text(3), comps.i64(4)});
  return out;
}

std::optional<VariantInfo> loadVariant(db::Connection& c, const std::string& orgId, const std::string& variantId) {
  auto found = loadVariants(c, orgId, {variantId});
  if (found.empty()) return std::nullopt;
  // The map is local and about to be destroyed, so its one value is moved out instead of copied
  // with all its vectors.
  return std::move(found.begin()->second);
}

// On hand less reserved, not raised to zero as availableIn does, so the result is negative when
// more is reserved than is on hand.
dec::Fixed stockOf(db::Connection& c, const std::string& warehouseId, const std::string& variantId) {
  return onHandOf(c, warehouseId, variantId) - reservedOf(c, warehouseId, variantId);
}

// Names the variants whose stock figures availableIn will need: the variant itself, or for a
// bundle its components and not the bundle. An empty list means stock is not checked, or a bundle
// has no components.
std::vector<std::string> stockVariantsOf(const VariantInfo& v) {
  if (!v.stockChecked()) return {};
  if (v.catalogKind != "bundle") return {v.variantId};
  std::vector<std::string> ids;
  for (const auto& comp : v.components) ids.push_back(comp.variantId);
  return ids;
}

// No value means stock is not checked for this variant, which callers must keep apart from 0,
// meaning none can be sold. A variant absent from `figures` counts as having none, so the map must
// cover what stockVariantsOf names.
std::optional<dec::Fixed> availableIn(const VariantInfo& v, const std::map<std::string, StockFigures>& figures) {
  if (!v.stockChecked()) return std::nullopt;
  auto freeOf = [&](const std::string& variantId) {
    auto it = figures.find(variantId);
    return std::max<dec::Fixed>(0, it == figures.end() ? 0 : it->second.onHand - it->second.reserved);
  };
  if (v.catalogKind != "bundle") return freeOf(v.variantId);
  // Whole kits that the components on hand can make.
  std::optional<std::int64_t> kits;
  // The scarcest component decides. Needing 2 of one with 7 free allows 3 kits, and 1 of another
  // with 5 free allows 5, so the answer is 3. Both quantities carry the same scale, so integer
  // division gives a plain count rounded down, which fromInt scales again at the end. A component
  // with quantity 0 makes the count 0 and avoids dividing by zero; a bundle without components
  // also gives 0.
  for (const auto& comp : v.components) {
    std::int64_t n = comp.quantity > 0 ? freeOf(comp.variantId) / comp.quantity : 0;
    kits = kits ? std::min(*kits, n) : n;
  }
  // Tiny components could make more kits than a quantity can show; the most it can show is plenty.
  return dec::fromInt(std::min<std::int64_t>(kits.value_or(0), dec::kMax / dec::kOne));
}

// The early return spares the stock query for variants that are not checked.
std::optional<dec::Fixed> availableOf(db::Connection& c, const VariantInfo& v, const std::string& warehouseId) {
  if (!v.stockChecked()) return std::nullopt;
  return availableIn(v, stockFiguresOf(c, warehouseId, stockVariantsOf(v)));
}

// A list that is inactive or belongs to another organization looks the same as one that does not
// exist.
std::optional<PriceListInfo> priceList(db::Connection& c, const std::string& orgId, const std::string& id) {
  auto st = c.prepare("SELECT id, name FROM price_lists WHERE id = ? AND org_id = ? AND status = 'active'");
  st.bindAll(id, orgId);
  if (!st.step()) return std::nullopt;
  return PriceListInfo{st.text(0), st.text(1)};
}

// Takes the active list marked as default, else the first by position. An inactive default is
// therefore passed over, and the request fails with 409 only when no list is active.
PriceListInfo defaultPriceList(db::Connection& c, const std::string& orgId) {
  auto st = c.prepare(
      "SELECT id, name FROM price_lists WHERE org_id = ? AND status = 'active' ORDER BY is_default DESC, position "
      "LIMIT 1");
  st.bindAll(orgId);
  if (!st.step()) api::fail(409, "no_price_list", "La organización no tiene listas de precios activas.");
  return PriceListInfo{st.text(0), st.text(1)};
}

namespace {
json codeJson(const CodeInfo& c) {
  return {{"id", c.id},
          {"codeType", c.type},
          {"code", c.code},
          {"label", api::toJsonOrNull(c.label)},
          {"isPrimary", c.primary},
          {"presentationId", api::toJsonOrNull(c.presentationId)}};
}
}  // namespace

// `st` stays on the product's row until the final return reads its columns, so it must not be
// stepped or reset in between. The variants are loaded one at a time through loadVariant, each
// with its own set of queries.
json productJson(db::Connection& c, const std::string& orgId, const std::string& productId) {
  auto st = c.prepare(
      "SELECT id, org_id, name, description, image_url, image_key, status, product_type, catalog_kind, category_id, "
      "brand_id, unit_id, track_inventory, fractional, precision, is_favorite, tax_treatment, tax_rate, tax_included, "
      "options, created_at, updated_at FROM products WHERE id = ? AND org_id = ?");
  st.bindAll(productId, orgId);
  if (!st.step()) api::notFound("No encontramos el producto.");
  json variants = json::array();
  auto vs = c.prepare("SELECT id FROM variants WHERE product_id = ? ORDER BY position");
  vs.bindAll(productId);
  while (vs.step()) {
    auto v = loadVariant(c, orgId, vs.text(0));
    // loadVariant also filters by organization and needs the unit row, so an id listed here can
    // still come back empty; that variant is left out.
    if (!v) continue;
    json codes = json::array(), prices = json::array(), presentations = json::array(), components = json::array();
    // Each code is shown in one place: here when it belongs to the variant itself, or below under
    // the presentation whose id it carries. A code without a presentation never equals p.id, since
    // an empty optional differs from any string.
    for (const auto& code : v->codes)
      if (!code.presentationId) codes.push_back(codeJson(code));
    for (const auto& [list, amount] : v->prices)
      prices.push_back({{"priceListId", list}, {"amount", dec::format(amount)}});
    for (const auto& p : v->presentations) {
      json pcodes = json::array();
      for (const auto& code : v->codes)
        if (code.presentationId == p.id) pcodes.push_back(codeJson(code));
      presentations.push_back({{"id", p.id},
                               {"unitId", api::toJsonOrNull(p.unitId)},
                               {"name", p.name},
                               {"factorToBase", dec::format(p.factor)},
                               {"saleEnabled", p.saleEnabled},
                               {"purchaseEnabled", p.purchaseEnabled},
                               {"status", p.status},
                               {"codes", pcodes}});
    }
    for (const auto& comp : v->components)
      components.push_back({{"componentVariantId", comp.variantId},
                            {"productName", comp.productName},
                            {"variantName", comp.variantName},
                            {"quantityRequired", dec::format(comp.quantity)},
                            {"averageCost", nullptr}});
    // These columns are not part of VariantInfo. The row was just read by loadVariant, so step()
    // is not checked.
    auto meta = c.prepare("SELECT is_default, track_lots, option_values FROM variants WHERE id = ?");
    meta.bindAll(v->variantId);
    meta.step();
    variants.push_back({{"id", v->variantId},
                        {"title", v->variantName},
                        {"isDefault", meta.flag(0)},
                        {"trackLots", meta.flag(1)},
                        {"status", v->variantStatus},
                        {"values", json::parse(meta.text(2))},
                        {"codes", codes},
                        {"prices", prices},
                        {"presentations", presentations},
                        {"components", components},
                        {"estimatedComponentCost", nullptr}});
  }
  json images = json::array();
  auto photos = c.prepare("SELECT key, url FROM product_images WHERE product_id = ? ORDER BY position");
  photos.bindAll(productId);
  while (photos.step()) images.push_back({{"key", photos.text(0)}, {"url", api::toJsonOrNull(photos.optText(1))}});
  // `options`, like each variant's `values`, is stored as JSON text and parsed so it nests as real
  // JSON; text that does not parse makes json::parse throw.
  return json{{"id", st.text(0)},
              {"organizationId", st.text(1)},
              {"name", st.text(2)},
              {"description", api::toJsonOrNull(st.optText(3))},
              {"imageUrl", api::toJsonOrNull(st.optText(4))},
              {"imageKey", api::toJsonOrNull(st.optText(5))},
              {"status", st.text(6)},
              {"images", images},
              {"productType", st.text(7)},
              {"catalogKind", st.text(8)},
              {"categoryId", api::toJsonOrNull(st.optText(9))},
              {"brandId", api::toJsonOrNull(st.optText(10))},
              {"unitId", st.text(11)},
              {"trackInventory", st.flag(12)},
              {"allowFractionalQuantity", st.flag(13)},
              {"quantityPrecision", st.i64(14)},
              {"isFavorite", st.flag(15)},
              {"taxTreatment", st.text(16)},
              {"taxRate", dec::format(st.i64(17))},
              {"taxIncluded", st.flag(18)},
              {"options", json::parse(st.text(19))},
              {"variants", variants},
              {"createdAt", st.text(20)},
              {"updatedAt", st.text(21)}};
}

}  // namespace veskar::domain

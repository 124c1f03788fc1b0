/*
 * Gathers what an organization's public site shows and writes it as JSON. readCatalog runs
 * separate queries for products, collections, services and banners into one SiteCatalog, with
 * products and services priced from the same list. catalogJson then only reshapes that result and
 * needs no database.
 */
#include "domain/site_catalog.h"

#include "util/decimal.h"

namespace veskar::domain::site {

using nlohmann::json;

namespace {

// The list that prices the shop: the shop's own list while it is active, else the
// organization's default active list.
std::string shopPriceList(db::Connection& c, const std::string& orgId) {
  // The join drops a configured list that is inactive or belongs to another organization, which
  // leads to the fallback below. With no active list at all the result is empty text.
  auto own = c.prepare(
      "SELECT pl.id FROM shop_settings s JOIN price_lists pl ON pl.id = json_extract(s.doc, '$.priceListId') "
      "AND pl.org_id = s.org_id AND pl.status = 'active' WHERE s.org_id = ?");
  own.bindAll(orgId);
  if (own.step()) return own.text(0);
  auto st = c.prepare(
      "SELECT id FROM price_lists WHERE org_id = ? AND status = 'active' ORDER BY is_default DESC, position LIMIT 1");
  st.bindAll(orgId);
  return st.step() ? st.text(0) : std::string();
}

}  // namespace

SiteCatalog readCatalog(db::Connection& c, const std::string& orgId, const std::string& nowIso) {
  SiteCatalog out;
  auto org = c.prepare("SELECT currency FROM organizations WHERE id = ?");
  org.bindAll(orgId);
  out.currency = org.step() ? org.text(0) : "MXN";

  // One line per published product: its first published active variant with a price.
  auto products = c.prepare(
      "SELECT p.name, MIN(vp.amount), p.image_url FROM products p JOIN shop_products sp ON sp.product_id = p.id "
      "JOIN variants v ON v.product_id = p.id AND v.status = 'active' "
      "JOIN shop_variants sv ON sv.variant_id = v.id AND sv.published = 1 "
      "JOIN variant_prices vp ON vp.variant_id = v.id AND vp.price_list_id = ? "
      "WHERE p.org_id = ? AND p.status = 'active' AND sp.published = 1 GROUP BY p.id ORDER BY p.name LIMIT 60");
  products.bindAll(shopPriceList(c, orgId), orgId);
  while (products.step())
    out.products.push_back({products.text(0), dec::format(products.i64(1)), products.optText(2).value_or("")});

  auto collections =
      c.prepare("SELECT name FROM shop_collections WHERE org_id = ? AND active = 1 ORDER BY position, name");
  collections.bindAll(orgId);
  while (collections.step()) out.collections.push_back(collections.text(0));

  // Grouped by variant, so two bookable variants of one product give two entries. The left join
  // keeps a service without a price, whose null minimum becomes zero below.
  auto services = c.prepare(
      "SELECT p.name, MIN(vp.amount), bs.duration_minutes FROM booking_services bs "
      "JOIN variants v ON v.id = bs.variant_id JOIN products p ON p.id = v.product_id "
      "LEFT JOIN variant_prices vp ON vp.variant_id = v.id AND vp.price_list_id = ? "
      "WHERE bs.org_id = ? AND bs.booking_enabled = 1 AND bs.status = 'active' AND p.status = 'active' "
      "GROUP BY v.id ORDER BY p.name LIMIT 40");
  services.bindAll(shopPriceList(c, orgId), orgId);
  while (services.step())
    out.services.push_back({services.text(0), dec::format(services.isNull(1) ? 0 : services.i64(1)), services.i64(2)});

  auto banners = c.prepare("SELECT id, body FROM public_site_banners WHERE org_id = ? ORDER BY sort_order, seq");
  banners.bindAll(orgId);
  while (banners.step()) {
    json b = json::parse(banners.text(1));
    if (!b.value("isActive", false)) continue;
    // Times are compared as text, which follows time order only while both sides use the same ISO
    // format. The start is inclusive and the end exclusive: a banner ending exactly at nowIso is
    // already hidden. A bound that is not a string sets no limit.
    if (b["startsAt"].is_string() && b["startsAt"].get<std::string>() > nowIso) continue;
    if (b["endsAt"].is_string() && b["endsAt"].get<std::string>() <= nowIso) continue;
    // The row's id replaces any id held in the stored body.
    b["id"] = banners.text(0);
    out.banners.push_back(b);
  }
  return out;
}

json catalogJson(const SiteCatalog& catalog) {
  json products = json::array();
  // readCatalog turns a missing image into empty text, and here it becomes null again for the
  // client.
  for (const auto& p : catalog.products)
    products.push_back(
        {{"name", p.name}, {"price", p.price}, {"imageUrl", p.imageUrl.empty() ? json(nullptr) : json(p.imageUrl)}});
  json services = json::array();
  for (const auto& s : catalog.services)
    services.push_back({{"name", s.name}, {"price", s.price}, {"durationMinutes", s.minutes}});
  return {{"currency", catalog.currency},
          {"products", products},
          {"collections", catalog.collections},
          {"services", services},
          {"banners", catalog.banners}};
}

}  // namespace veskar::domain::site

/*
 * Decides whether a handled request produces a Notice and builds its payload. noticeFor looks up
 * the route's method and pattern in a fixed table, and the builder found there shapes the reply or
 * the path parameters into JSON. Reads, failed requests, repeats and requests without a membership
 * yield nothing.
 */
#include "integrations/route_events.h"

#include <functional>
#include <map>

namespace veskar::integrations {

using nlohmann::json;

namespace {

using Build = std::function<Notice(const api::Ctx&, const json&)>;

// Undoes the router's split, so the key holds the registered pattern with its parameter names, not
// the path requested.
std::string patternOf(const http::Route& route) {
  std::string out;
  for (const auto& s : route.segments) out += "/" + s;
  return out;
}

std::string org(const char* tail) { return std::string(http::kOrg) + tail; }

// Copies just the variant and quantity of each line, leaving the line's other members out of the
// notice; a value missing from the reply becomes null.
json saleData(const json& sale) {
  json lines = json::array();
  for (const auto& l : sale.value("lines", json::array()))
    lines.push_back({{"variantId", l.value("variantId", json())}, {"quantity", l.value("quantity", json())}});
  return {{"saleId", sale.value("id", json())}, {"folio", sale.value("folio", json())}, {"lines", lines}};
}

Notice sale(const api::Ctx&, const json& reply) { return {"inventory.changed", "sale.completed", saleData(reply)}; }

Notice stock(const api::Ctx&, const json& reply) {
  return {"inventory.changed", "stock.adjusted", reply.is_object() ? reply : json::object()};
}

Notice product(const api::Ctx& c, const json& reply) {
  auto id = c.params.find("productId");
  // Updates carry the id in the path; creation has no :productId there, so the id comes from the
  // reply.
  json productId = id != c.params.end() ? json(id->second) : reply.is_object() ? reply.value("id", json()) : json();
  return {"product.updated", "product.changed", {{"productId", productId}}};
}

Notice publication(const api::Ctx& c, const json&) {
  return {"product.published", "product.publication", {{"productId", c.params.at("productId")}}};
}

Notice category(const api::Ctx&, const json& reply) {
  return {
      "category.updated", "category.changed", {{"categoryId", reply.is_object() ? reply.value("id", json()) : json()}}};
}

Notice priceList(const api::Ctx&, const json& reply) {
  return {
      "price.changed", "price_list.changed", {{"priceListId", reply.is_object() ? reply.value("id", json()) : json()}}};
}

Notice catalogImport(const api::Ctx&, const json&) { return {"product.updated", "catalog.imported", json::object()}; }

// Keys must equal the registered method and pattern, parameter names included: renaming :saleId
// only in the route would silently end its notices.
const std::map<std::string, Build>& table() {
  static const std::map<std::string, Build> t{
      {"POST " + org("/sales/complete"), sale},
      {"POST " + org("/sales/:saleId/complete"), sale},
      {"POST " + org("/inventory/adjustments"), stock},
      {"POST " + org("/inventory/opening"), stock},
      {"POST " + org("/products"), product},
      {"PUT " + org("/products/:productId"), product},
      {"PATCH " + org("/products/:productId"), product},
      {"POST " + org("/products/import/confirm"), catalogImport},
      {"PUT " + org("/shop/products/:productId/publication"), publication},
      {"POST " + org("/categories"), category},
      {"POST " + org("/price-lists"), priceList},
  };
  return t;
}

}  // namespace

std::optional<Notice> noticeFor(const http::Route& route, const api::Ctx& ctx, const api::Reply& reply) {
  if (route.method == "GET" || reply.status < 200 || reply.status >= 300 || !ctx.member) return std::nullopt;
  // A replayed reply describes a write that took effect earlier, so it must not announce the
  // change again.
  if (reply.body.is_object() && reply.body.value("replayed", false)) return std::nullopt;
  auto it = table().find(route.method + " " + patternOf(route));
  // A write without a table entry is not an error; it just has no notice.
  if (it == table().end()) return std::nullopt;
  return it->second(ctx, reply.body);
}

}  // namespace veskar::integrations

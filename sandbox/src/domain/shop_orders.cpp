/*
 * Takes web orders from shop lookup to storage, then reads them back for listing or for charging.
 * openShopBySlug supplies the place that placeShopOrder needs; the order is then priced through
 * priceSale, compared with stock and saved with its lines as JSON text. Every read goes through
 * the same column list and row reader, so a new, repeated or listed order has the same shape.
 * shopOrderSaleInput later turns a stored order back into input for a sale.
 */
#include "domain/shop_orders.h"

#include <map>

#include "domain/catalog.h"
#include "domain/stock_ledger.h"
#include "util/crypto.h"

namespace veskar::domain {

using nlohmann::json;

namespace {

// fromRow reads these columns by index, so any insertion or reordering here must be matched there.
// The last three stay outside the client's document.
constexpr const char* kColumns =
    "id, folio, status, branch_id, customer_name, customer_phone, fulfillment_method, delivery_address, notes, "
    "created_at, total, currency, sale_id, lines, org_id, warehouse_id, price_list_id";

json optionalText(const db::Stmt& st, int col) {
  auto v = st.optText(col);
  return v ? json(*v) : json(nullptr);
}

// The statement must already stand on a row selected with kColumns. The total is stored as a
// fixed-point integer and formatted here, while the amounts inside lines were formatted before
// saving.
StoredShopOrder fromRow(const db::Stmt& st) {
  json doc{{"id", st.text(0)},
           {"folio", st.text(1)},
           {"status", st.text(2)},
           {"branchId", st.text(3)},
           {"customerName", st.text(4)},
           {"customerPhone", optionalText(st, 5)},
           {"fulfillmentMethod", st.text(6)},
           {"deliveryAddress", optionalText(st, 7)},
           {"notes", optionalText(st, 8)},
           {"createdAt", st.text(9)},
           {"total", dec::format(st.i64(10))},
           {"currency", st.text(11)},
           {"saleId", optionalText(st, 12)},
           {"lines", json::parse(st.text(13))}};
  return {std::move(doc), st.text(14), st.text(15), st.text(16)};
}

// What the order takes of each stocked variant, bundles through their components.
std::map<std::string, std::pair<dec::Fixed, std::string>> stockNeeds(const Quote& q) {
  // Adding up per variant matters because one variant may appear on several lines or inside a
  // bundle. With 2.5 in stock, lines of 1 and 2 would each pass alone, but their sum of 3 does
  // not.
  std::map<std::string, std::pair<dec::Fixed, std::string>> needed;
  auto need = [&](const std::string& variantId, const std::string& name, dec::Fixed qty) {
    // A variant met for the first time starts at a zero sum. The name is kept for the shortage
    // message.
    auto& [sum, shown] = needed[variantId];
    shown = name;
    sum = api::withinRange(dec::add(sum, qty), name + ": la cantidad del pedido");
  };
  for (const auto& l : q.lines) {
    // This test looks at the line's own variant, so a bundle that is not stock checked skips its
    // components too.
    if (!l.v.stockChecked()) continue;
    if (l.v.catalogKind == "bundle")
      for (const auto& comp : l.v.components) need(comp.variantId, comp.productName, consumedOf(l, comp));
    else
      need(l.v.variantId, l.v.productName, l.baseQuantity);
  }
  return needed;
}

}  // namespace

// Answers nothing unless the organization is active, the shop is enabled, its branch has an active
// warehouse and its price list is active. A missing enabled setting counts as off, while pickup
// defaults to on and delivery to off.
std::optional<ShopPlace> openShopBySlug(db::Connection& c, const std::string& slug) {
  auto st = c.prepare(
      "SELECT s.org_id, s.doc, o.currency FROM shop_settings s JOIN organizations o ON o.id = s.org_id "
      "WHERE s.slug = ? AND o.status = 'active'");
  st.bindAll(slug);
  if (!st.step()) return std::nullopt;
  json doc = json::parse(st.text(1));
  if (!doc.value("enabled", false)) return std::nullopt;
  ShopPlace place{st.text(0),
                  doc.value("branchId", ""),
                  "",
                  doc.value("priceListId", ""),
                  st.text(2),
                  doc.value("pickupEnabled", true),
                  doc.value("deliveryEnabled", false)};
  // The default warehouse comes first, then the lowest position. Matching the organization as well
  // keeps a branch id in the settings from reaching another organization's warehouse.
  auto wh = c.prepare(
      "SELECT w.id FROM warehouses w JOIN branches b ON b.id = w.branch_id WHERE w.branch_id = ? AND w.org_id = ? "
      "AND w.status = 'active' AND b.status = 'active' ORDER BY w.is_default DESC, w.position LIMIT 1");
  wh.bindAll(place.branchId, place.orgId);
  if (!wh.step()) return std::nullopt;
  place.warehouseId = wh.text(0);
  auto pl = c.prepare("SELECT 1 FROM price_lists WHERE id = ? AND org_id = ? AND status = 'active'");
  pl.bindAll(place.priceListId, place.orgId);
  if (!pl.step()) return std::nullopt;
  return place;
}

json placeShopOrder(db::Connection& c, const ShopPlace& shop, const ShopOrderIn& in, const std::string& now,
                    bool holdStock) {
  {
    // Looked up before any check, so a retry gets the stored order even if prices, stock or
    // publication have changed since.
    auto seen =
        c.prepare(std::string("SELECT ") + kColumns + " FROM shop_orders WHERE org_id = ? AND idempotency_key = ?");
    seen.bindAll(shop.orgId, in.idempotencyKey);
    if (seen.step()) return fromRow(seen).doc;
  }
  if (in.fulfillmentMethod == "pickup" && !shop.pickup)
    api::fail(422, "pickup_unavailable", "La tienda no ofrece recoger en sucursal.");
  if (in.fulfillmentMethod == "delivery" && !shop.delivery)
    api::fail(422, "delivery_unavailable", "La tienda no ofrece entrega a domicilio.");

  SaleInput sale;
  sale.branchId = shop.branchId;
  sale.warehouseId = shop.warehouseId;
  sale.priceListId = shop.priceListId;
  for (const auto& l : in.lines) {
    // Product and variant must both be published, and the variant must belong to this
    // organization; one line that fails refuses the whole order.
    auto published = c.prepare(
        "SELECT 1 FROM variants v JOIN shop_products p ON p.product_id = v.product_id AND p.published = 1 "
        "JOIN shop_variants sv ON sv.variant_id = v.id AND sv.published = 1 WHERE v.id = ? AND v.org_id = ?");
    published.bindAll(l.variantId, shop.orgId);
    if (!published.step()) api::fail(422, "not_published", "Uno de los productos ya no está disponible en la tienda.");
    SaleLineInput line;
    line.variantId = l.variantId;
    line.priceMode = "retail";
    line.quantity = l.quantity;
    sale.lines.push_back(std::move(line));
  }
  Quote q = priceSale(c, shop.orgId, sale);
  // Lines are paired by index, which relies on the quote keeping the order of sale.lines. The
  // comparison is exact, and a line without an expected price accepts the current one.
  for (std::size_t i = 0; i < q.lines.size(); ++i)
    if (in.lines[i].expectedUnitPrice && *in.lines[i].expectedUnitPrice != q.lines[i].unitPrice)
      api::fail(409, "price_changed", "El precio de " + q.lines[i].v.productName + " cambió. Revisa tu pedido.");
  // Checked against the summed needs whether or not holdStock is set, so an order beyond current
  // stock is refused even when nothing is reserved.
  auto needs = stockNeeds(q);
  for (const auto& [variantId, need] : needs)
    if (stockOf(c, shop.warehouseId, variantId) < need.first)
      api::fail(409, "insufficient_stock", "No hay existencias suficientes de " + need.second + ".");

  // Generated before the insert because the reservations below already refer to it.
  std::string id = crypto::uuid4();
  char folio[32];
  // The counter is kept per organization. Its number is padded to at least five digits: 42 gives
  // WEB-00042, and 100000 gives WEB-100000.
  std::snprintf(folio, sizeof folio, "WEB-%05lld",
                static_cast<long long>(db::nextCounter(c, "shop-folio:" + shop.orgId)));
  json lines = json::array();
  // A product without options has one variant, named "Default" for the client (not shown).
  auto variantName = [&](const PricedLine& l) {
    auto st = c.prepare("SELECT product_type FROM products p JOIN variants v ON v.product_id = p.id WHERE v.id = ?");
    st.bindAll(l.v.variantId);
    return st.step() && st.text(0) == "simple" ? std::string("Default") : l.v.variantName;
  };
  for (const auto& l : q.lines)
    lines.push_back({{"variantId", l.v.variantId},
                     {"productName", l.v.productName},
                     {"variantName", variantName(l)},
                     {"quantity", dec::format(l.in->quantity)},
                     {"unitPrice", dec::format(l.unitPrice)},
                     {"total", dec::format(l.total)}});
  // needs holds one entry per variant, so each variant is reserved once for its full sum.
  for (const auto& [variantId, need] : needs)
    if (holdStock) reserveStock(c, shop.orgId, shop.warehouseId, variantId, need.first, id, now);
  c.run(
      "INSERT INTO shop_orders(id, org_id, branch_id, warehouse_id, price_list_id, folio, status, idempotency_key, "
      "customer_name, customer_email, customer_phone, fulfillment_method, delivery_address, notes, lines, total, "
      "currency, sale_id, created_at, updated_at) VALUES(?,?,?,?,?,?,'pending_payment',?,?,?,?,?,?,?,?,?,?,NULL,?,?)",
      id, shop.orgId, shop.branchId, shop.warehouseId, shop.priceListId, std::string(folio), in.idempotencyKey,
      in.customerName, in.customerEmail, in.customerPhone, in.fulfillmentMethod, in.deliveryAddress, in.notes,
      lines.dump(), q.total, shop.currency, now, now);
  // Reading the row back gives the first answer the same form as a later retry. The result can be
  // dereferenced because the row was just inserted with this id and organization.
  return findShopOrder(c, shop.orgId, id)->doc;
}

std::optional<StoredShopOrder> findShopOrder(db::Connection& c, const std::string& orgId, const std::string& orderId) {
  // The organization is part of the lookup, so an id from another organization is simply not
  // found.
  auto st = c.prepare(std::string("SELECT ") + kColumns + " FROM shop_orders WHERE id = ? AND org_id = ?");
  st.bindAll(orderId, orgId);
  if (!st.step()) return std::nullopt;
  return fromRow(st);
}

std::vector<StoredShopOrder> listShopOrders(db::Connection& c, const std::string& orgId,
                                            const std::optional<std::string>& branchId) {
  // Numbered parameters let the branch be bound once and used twice; a null branch switches that
  // filter off.
  auto st = c.prepare(std::string("SELECT ") + kColumns +
                      " FROM shop_orders WHERE org_id = ?1 AND (?2 IS NULL OR branch_id = ?2) ORDER BY seq DESC "
                      "LIMIT 200");
  st.bindAll(orgId, branchId);
  std::vector<StoredShopOrder> out;
  while (st.step()) out.push_back(fromRow(st));
  return out;
}

// Copies variants and quantities but not the stored unit prices, so the sale input carries no
// price from the order.
SaleInput shopOrderSaleInput(const StoredShopOrder& order) {
  SaleInput in;
  in.branchId = order.doc["branchId"].get<std::string>();
  in.warehouseId = order.warehouseId;
  in.priceListId = order.priceListId;
  for (const auto& l : order.doc["lines"]) {
    SaleLineInput line;
    line.variantId = l["variantId"].get<std::string>();
    line.priceMode = "retail";
    // The parse result is dereferenced unchecked, which depends on the stored text having been
    // written by dec::format.
    line.quantity = *dec::parse(l["quantity"].get<std::string>());
    in.lines.push_back(std::move(line));
  }
  return in;
}

}  // namespace veskar::domain

// Web orders of the branch: list, detail, status steps, the pricing preview and the handoff
// that charges an order at a register as a counter sale.
//
// The handoff carries no operation id: an order is charged at most once. A repeat handoff of
// an order that already has its sale answers that same sale (never a second sale, never an
// error), so a lost reply followed by a retry ends with one sale.
#include "domain/shop_orders.h"

#include "app/app.h"
#include "domain/stock_ledger.h"
#include "routes/routes.h"
#include "routes/sale_completion.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using domain::StoredShopOrder;
using http::Access;

namespace {

// A malformed id, an unknown one and one of another organization all answer the same 404. The
// branch check comes last because the branch is known only from the order itself.
StoredShopOrder loadOrder(const api::Ctx& c, const std::string& orderId) {
  if (!crypto::isUuid(orderId)) api::notFound("No encontramos el pedido.");
  auto order = domain::findShopOrder(c.db, c.orgId(), orderId);
  if (!order) api::notFound("No encontramos el pedido.");
  c.requireBranch(order->doc["branchId"].get<std::string>());
  return *order;
}

// The steps a person takes from this screen; `cancelled` and the handoff's steps are the service's.
bool allowedStep(const std::string& from, const std::string& to, bool charged) {
  // Each status leads to one other at most, so steps cannot be skipped: accepted to fulfilled is
  // refused. Staying in the same status is settled by the caller before it gets here.
  if (from == "pending_payment") return to == "accepted";
  if (from == "accepted") return to == "ready_for_payment";
  // Goods are handed over only once the order has its sale, which the handoff records.
  if (from == "ready_for_fulfillment") return to == "fulfilled" && charged;
  return false;
}

// The folio is null when no sale has that id. The lookup does not compare the organization, so the
// id must come from an order already loaded for it.
json saleRef(db::Connection& db, const std::string& saleId) {
  auto st = db.prepare("SELECT folio FROM sales WHERE id = ?");
  st.bindAll(saleId);
  return {{"id", saleId}, {"folio", st.step() ? json(st.text(0)) : json(nullptr)}};
}

api::Reply transition(api::Ctx& c) {
  c.require("shop.orders.manage");
  json body = c.body();
  api::Fields f(body);
  f.strict({"status"});
  // The whole set of statuses is accepted as input, so asking for `cancelled` is answered by the
  // step rule with a 409 rather than as an unknown value.
  std::string to = f.oneOf("status", {"pending_payment", "accepted", "ready_for_payment", "paid",
                                      "ready_for_fulfillment", "fulfilled", "cancelled"});
  db::Transaction tx(c.db, true);
  // Loaded inside the transaction, so the status that is checked is the one the update replaces.
  StoredShopOrder order = loadOrder(c, c.param("orderId"));
  std::string from = order.doc["status"].get<std::string>();
  // Asking for the status the order already has succeeds without a write, and `updated_at` stays
  // as it was. That makes a repeated request harmless.
  if (from != to) {
    if (!allowedStep(from, to, !order.doc["saleId"].is_null()))
      api::fail(409, "invalid_status", "El pedido no puede pasar a ese estado.");
    c.db.run("UPDATE shop_orders SET status = ?, updated_at = ? WHERE id = ?", to, clock::nowIso(),
             order.doc["id"].get<std::string>());
  }
  tx.commit();
  return api::ok({{"data", loadOrder(c, c.param("orderId")).doc}});
}

api::Reply preview(api::Ctx& c) {
  c.require("shop.orders.manage");
  StoredShopOrder order = loadOrder(c, c.param("orderId"));
  // Prices the order as it stands, with no register set. The handoff repeats this same calculation
  // to tell whether the total shown to the person still holds.
  domain::Quote q = domain::priceSale(c.db, c.orgId(), domain::shopOrderSaleInput(order));
  return api::ok({{"data", domain::quoteJson(q, clock::nowIso())}});
}

api::Reply handoff(api::Ctx& c) {
  c.require("shop.orders.manage");
  c.require("sales.create");
  json body = c.body();
  api::Fields f(body);
  f.strict({"registerId", "payments", "expectedQuoteFingerprint"});
  std::string registerId = f.uuid("registerId");
  std::string fingerprint = f.str("expectedQuoteFingerprint", 64, 64);
  // Checks only that there is a list of at most ten payments. Their content travels in `body` to
  // completeSaleInput.
  f.array("payments", 0, 10);

  db::Transaction tx(c.db, true);
  StoredShopOrder order = loadOrder(c, c.param("orderId"));
  std::string orderId = order.doc["id"].get<std::string>();
  // Must come before the status test. A charged order has moved on to `fulfilled` or
  // `ready_for_fulfillment`, which that test would refuse, and a retry would get an error instead
  // of its sale. Nothing has been written yet, so leaving without a commit loses nothing.
  if (!order.doc["saleId"].is_null()) return api::ok({{"data", {{"sale", saleRef(c.db, order.doc["saleId"])}}}});
  std::string status = order.doc["status"].get<std::string>();
  if (status != "ready_for_payment" && status != "paid")
    api::fail(409, "order_not_ready", "El pedido no está listo para cobrar.");

  // The preview priced the order without a register: check the customer's price on that input.
  domain::SaleInput in = domain::shopOrderSaleInput(order);
  if (domain::priceSale(c.db, c.orgId(), in).fingerprint != fingerprint)
    api::fail(409, "quote_stale", "El precio cambió desde la última cotización. Revisa el total y confirma de nuevo.");
  // Releases a hold, should the order carry one, so the sale may take those goods.
  std::string now = clock::nowIso();
  // Shares the transaction with the sale: if charging fails, the commit is not reached and the
  // hold stays in place.
  domain::releaseAll(c.db, c.orgId(), orderId, now);
  in.registerId = registerId;
  // The register is now part of the input, so the fingerprint is worked out again for the sale.
  // The one the client sent was for the input without it and has already done its job.
  std::string saleFingerprint = domain::priceSale(c.db, c.orgId(), in).fingerprint;
  // The last id is derived from the order's id instead of being random, so each attempt to charge
  // the same order presents the same one.
  json sale = completeSaleInput(c, in, body, saleFingerprint, crypto::uuidFromName("shop-order-handoff:" + orderId));
  // An order that was already `paid` still has its delivery ahead, so it waits in
  // `ready_for_fulfillment`; with its sale recorded, the `fulfilled` step is open to it. One
  // charged from `ready_for_payment` is finished at once.
  c.db.run("UPDATE shop_orders SET sale_id = ?, status = ?, updated_at = ? WHERE id = ?", sale["id"].get<std::string>(),
           status == "paid" ? "ready_for_fulfillment" : "fulfilled", now, orderId);
  tx.commit();
  return api::ok({{"data", {{"sale", {{"id", sale["id"]}, {"folio", sale["folio"]}}}}}});
}

// What the storefront's checkout sends.
domain::ShopOrderIn parseStorefrontOrder(const json& body) {
  api::Fields f(body);
  f.strict({"idempotencyKey", "fulfillmentMethod", "customerName", "customerEmail", "customerPhone", "deliveryAddress",
            "notes", "lines"});
  domain::ShopOrderIn in;
  in.idempotencyKey = f.str("idempotencyKey", 1, 128);
  in.fulfillmentMethod = f.oneOf("fulfillmentMethod", {"pickup", "delivery"});
  in.customerName = f.str("customerName", 1, 160);
  in.customerEmail = f.optText("customerEmail", 254);
  // An empty email counts as none, so it skips the format check and cannot satisfy the contact
  // rule further down.
  if (in.customerEmail && in.customerEmail->empty()) in.customerEmail.reset();
  if (in.customerEmail) {
    // A light check: some text before the '@' and a '.' somewhere after it. With the '@' at index
    // 3, a dot at 5 passes, while a dot at 1 alone does not.
    auto at = in.customerEmail->find('@');
    if (at == std::string::npos || at == 0 || in.customerEmail->find('.', at) == std::string::npos)
      api::invalid("customerEmail", "no es un correo válido");
  }
  in.customerPhone = f.optStr("customerPhone", 1, 40);
  in.deliveryAddress = f.optText("deliveryAddress", 2000);
  in.notes = f.optText("notes", 2000);
  // The shop needs one way to reach the customer, and either the phone or the email will do.
  if (!in.customerPhone && !in.customerEmail) api::fail(422, "contact_required", "Escribe tu WhatsApp o teléfono.");
  // Asked for deliveries only; a pickup order may leave the address out.
  if (in.fulfillmentMethod == "delivery" && (!in.deliveryAddress || in.deliveryAddress->empty()))
    api::fail(422, "address_required", "Escribe la dirección de entrega.");
  const json& lines = f.array("lines", 1, 100);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The prefix makes a mistake point at its line, such as `lines[0]` for the first one. The
    // expected price may be missing, the variant and the quantity may not.
    api::Fields l(lines[i], "lines[" + std::to_string(i) + "]");
    l.strict({"variantId", "quantity", "expectedUnitPrice"});
    in.lines.push_back({l.uuid("variantId"), l.decimal("quantity", true), l.optDecimal("expectedUnitPrice")});
  }
  return in;
}

}  // namespace

void shopOrders(http::Router& r, App&) {
  r.add("GET", route("/shop/orders"), Access::Org, [](api::Ctx& c) {
    c.require("shop.orders.manage");
    // With a branch given, access is checked once and a refusal is an error. Without one, the
    // orders of branches the member cannot see are left out in silence.
    auto branchId = c.query("branchId");
    if (branchId) {
      if (!crypto::isUuid(*branchId)) api::fail(400, "validation_error", "El parámetro branchId no es válido.");
      c.requireBranch(*branchId);
    }
    json out = json::array();
    for (const auto& order : domain::listShopOrders(c.db, c.orgId(), branchId)) {
      // Members with all branches skip this check. For the others it is one query per order
      // listed.
      if (!branchId && !c.member->allBranches) {
        auto mb = c.db.prepare("SELECT 1 FROM membership_branches WHERE membership_id = ? AND branch_id = ?");
        mb.bindAll(c.member->membershipId, order.doc["branchId"].get<std::string>());
        if (!mb.step()) continue;
      }
      out.push_back(order.doc);
    }
    return api::ok({{"data", out}});
  });
  r.add("GET", route("/shop/orders/:orderId"), Access::Org, [](api::Ctx& c) {
    c.require("shop.orders.manage");
    return api::ok({{"data", loadOrder(c, c.param("orderId")).doc}});
  });
  r.add("POST", route("/shop/orders/:orderId/status"), Access::Org, transition);
  r.add("GET", route("/shop/orders/:orderId/pricing"), Access::Org, preview);
  r.add("POST", route("/shop/orders/:orderId/handoff"), Access::Org, handoff);
}

// Test-only (with --faults): places an order in the shop at `slug` as its storefront's
// checkout would, so suites and demos can bring orders in.
void shopStorefront(http::Router& r, App&) {
  // There is no signed-in member on this route, so the organization comes from the shop found by
  // its slug.
  r.add("POST", "/__sandbox/shops/:slug/orders", Access::Public, [](api::Ctx& c) {
    json body = c.body();
    domain::ShopOrderIn in = parseStorefrontOrder(body);
    // The body is parsed before this, so a malformed order is refused without opening a
    // transaction. Finding the shop and placing the order then happen as one unit.
    db::Transaction tx(c.db, true);
    auto shop = domain::openShopBySlug(c.db, c.param("slug"));
    if (!shop) api::notFound("La tienda no está disponible.");
    json order = domain::placeShopOrder(c.db, *shop, in, clock::nowIso());
    tx.commit();
    return api::created({{"data", order}});
  });
  // The service's own cancellation (the customer withdrew).
  r.add("POST", "/__sandbox/shops/:slug/orders/:orderId/cancel", Access::Public, [](api::Ctx& c) {
    db::Transaction tx(c.db, true);
    auto shop = domain::openShopBySlug(c.db, c.param("slug"));
    // The order is looked up within the shop's organization, so one from another organization
    // answers 404. A missing shop gives the same answer, and past the next check `shop` is known
    // to be set.
    auto order = shop ? domain::findShopOrder(c.db, shop->orgId, c.param("orderId")) : std::nullopt;
    if (!order) api::notFound("No encontramos el pedido.");
    // Once there is a sale the order can no longer be cancelled here.
    if (!order->doc["saleId"].is_null()) api::fail(409, "order_charged", "El pedido ya se cobró.");
    std::string now = clock::nowIso();
    // The hold is released together with the change of status, so a cancelled order does not keep
    // goods reserved.
    domain::releaseAll(c.db, shop->orgId, order->doc["id"].get<std::string>(), now);
    c.db.run("UPDATE shop_orders SET status = 'cancelled', updated_at = ? WHERE id = ?", now,
             order->doc["id"].get<std::string>());
    tx.commit();
    return api::ok({{"data", domain::findShopOrder(c.db, shop->orgId, c.param("orderId"))->doc}});
  });
}

}  // namespace veskar::routes

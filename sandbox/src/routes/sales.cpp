// Sales: completion (idempotent, fingerprint-checked), held sales, history.
#include <map>

#include "app/app.h"
#include "domain/customer_account.h"
#include "domain/pricing.h"
#include "domain/sale_line_json.h"
#include "domain/stock_ledger.h"
#include "http/idempotency.h"
#include "routes/routes.h"
#include "routes/sale_completion.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using domain::Quote;
using domain::SaleInput;
using http::Access;
using http::kOrg;

namespace {

// `amount` is what counts towards the sale total; `tendered` is what the customer hands over.
// Their difference is the change, so the two are equal for methods other than cash.
struct PaymentIn {
  std::string method;
  dec::Fixed amount = 0;
  dec::Fixed tendered = 0;
  std::optional<std::string> reference;
};

// Checks the shape of the payments without knowing the total; complete() compares the sum later.
// Accepts from `minPayments` to 10 entries, where the minimum is 1 except for completeSaleInput,
// which passes 0.
std::vector<PaymentIn> parsePayments(const json& body, std::size_t minPayments = 1) {
  api::Fields f(body);
  const json& list = f.array("payments", minPayments, 10);
  std::vector<PaymentIn> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The indexed prefix lets an error name the entry at fault, such as payments[1].
    api::Fields p(list[i], "payments[" + std::to_string(i) + "]");
    p.strict({"method", "amount", "tenderedAmount", "reference"});
    PaymentIn in;
    in.method = p.oneOf("method", {"cash", "card", "bank_transfer", "other", "customer_credit"});
    in.amount = p.decimal("amount", true);
    in.reference = p.optText("reference", 200);
    if (in.method == "cash") {
      // Leaving out tenderedAmount means exact cash. With amount 80 and tendered 100 the change
      // will be 20; tendered 70 is refused below.
      in.tendered = p.optDecimal("tenderedAmount").value_or(in.amount);
      if (in.tendered < in.amount)
        api::fail(422, "tendered_too_low", "El efectivo recibido no cubre el importe del pago en efectivo.");
    } else {
      if (p.has("tenderedAmount")) api::invalid(p.path("tenderedAmount"), "sólo aplica a pagos en efectivo");
      // Makes tendered minus amount come out as zero for these methods, so complete() can compute
      // the change without looking at the method.
      in.tendered = in.amount;
    }
    out.push_back(std::move(in));
  }
  return out;
}

// The part of a sale that outlives its edits. A held sale keeps this id, creation time and creator
// when it is updated or completed, even by another member.
struct SaleMeta {
  std::string id;
  std::string createdAt;
  std::string createdBy;
  std::string createdByName;
  std::optional<std::string> heldAt;
};

// Names are copied into the stored record, so renaming a branch or customer later does not change
// a sale already written.
struct Names {
  std::string branch, branchCode, warehouse, currency;
  std::optional<std::string> registerName, customerName, customerCode;
};

// Branch, warehouse and organization must exist, since the inner joins give no row otherwise and
// the request fails as invalid_branch. A register or customer that is not found just leaves its
// name empty.
Names namesFor(db::Connection& db, const std::string& orgId, const SaleInput& in) {
  Names n;
  auto st = db.prepare(
      "SELECT b.name, b.code, w.name, o.currency FROM branches b JOIN warehouses w ON w.id = ? "
      "JOIN organizations o ON o.id = b.org_id WHERE b.id = ? AND b.org_id = ?");
  // The warehouse id goes first because its placeholder stands in the JOIN, ahead of the WHERE
  // clause.
  st.bindAll(in.warehouseId, in.branchId, orgId);
  if (!st.step()) api::fail(422, "invalid_branch", "La sucursal no existe.");
  n.branch = st.text(0);
  n.branchCode = st.text(1);
  n.warehouse = st.text(2);
  n.currency = st.text(3);
  if (in.registerId) {
    auto r = db.prepare("SELECT name FROM registers WHERE id = ?");
    r.bindAll(*in.registerId);
    if (r.step()) n.registerName = r.text(0);
  }
  if (in.customerId) {
    auto cu = db.prepare("SELECT name, code FROM customers WHERE id = ?");
    cu.bindAll(*in.customerId);
    if (cu.step()) n.customerName = cu.text(0), n.customerCode = cu.text(1);
  }
  return n;
}

// Builds the Sale record. `componentMoves` maps "<line index>:<component variant>" to the
// inventory movement that consumed it (completed sales only).
json saleDoc(const SaleMeta& meta, const std::string& orgId, const SaleInput& in, const Quote& q, const Names& n,
             const std::string& status, const json& folio, const json& saleNumber, const json& cashSessionId,
             const json& payments, const std::map<std::string, std::string>& componentMoves,
             const std::optional<std::pair<std::string, std::string>>& completedBy, const json& completedAt,
             const std::string& updatedAt) {
  json lines = json::array();
  // The index matters beyond the loop: it is part of the componentMoves keys and of the line and
  // promotion ids, so the lines must keep the order of the quote.
  for (std::size_t i = 0; i < q.lines.size(); ++i) {
    const auto& l = q.lines[i];
    json components = json::array();
    for (const auto& comp : l.v.components) {
      auto it = componentMoves.find(std::to_string(i) + ":" + comp.variantId);
      // Components without a movement are left out. A held sale passes an empty map, so its lines
      // show no components until it is completed.
      if (it == componentMoves.end()) continue;
      components.push_back({{"componentVariantId", comp.variantId},
                            {"quantityPerParent", dec::format(comp.quantity)},
                            {"quantityConsumed", dec::format(domain::consumedOf(l, comp))},
                            {"inventoryMovementId", it->second}});
    }
    json line = domain::saleLineJson(l, true);
    line["id"] = crypto::uuidFromName(meta.id + ":line:" + std::to_string(i));
    line["components"] = std::move(components);
    line["promotions"] = domain::appliedPromotionsJson(l, [&](const domain::AppliedPromo& p) {
      return crypto::uuidFromName(meta.id + ":promo:" + std::to_string(i) + ":" + p.promotionId);
    });
    lines.push_back(std::move(line));
  }
  // Missing values are written as null rather than dropped, so the record has the same keys in
  // every status. Money goes out as decimal strings, while loyalty points stay a number.
  return json{{"id", meta.id},
              {"organizationId", orgId},
              {"branchId", in.branchId},
              {"warehouseId", in.warehouseId},
              {"branchName", n.branch},
              {"warehouseName", n.warehouse},
              {"registerId", api::toJsonOrNull(in.registerId)},
              {"registerName", api::toJsonOrNull(n.registerName)},
              {"cashSessionId", cashSessionId},
              {"priceListId", q.priceList.id},
              {"priceListName", q.priceList.name},
              {"automaticPriceRuleId", q.rule ? json(q.rule->id) : json(nullptr)},
              {"automaticPriceRuleName", q.rule ? json(q.rule->name) : json(nullptr)},
              {"automaticPriceRuleSnapshot", q.rule ? json(q.rule->explanation) : json(nullptr)},
              {"customerId", api::toJsonOrNull(in.customerId)},
              {"customerName", api::toJsonOrNull(n.customerName)},
              {"customerCode", api::toJsonOrNull(n.customerCode)},
              {"appointmentId", nullptr},
              {"prepaidAmount", "0.0000"},
              {"saleNumber", saleNumber},
              {"folio", folio},
              {"status", status},
              {"currency", n.currency},
              {"subtotal", dec::format(q.subtotal)},
              {"lineDiscountTotal", dec::format(q.lineDiscountTotal)},
              {"saleDiscountAmount", dec::format(q.saleDiscount)},
              {"promotionDiscountTotal", dec::format(q.promoTotal)},
              {"loyaltyPointsRedeemed", q.loyaltyPoints},
              {"loyaltyRedemptionTotal", dec::format(q.loyaltyTotal)},
              {"discountTotal", dec::format(q.discountTotal)},
              {"taxTotal", dec::format(q.taxTotal)},
              {"total", dec::format(q.total)},
              {"discountReason", api::toJsonOrNull(in.discountReason)},
              {"note", api::toJsonOrNull(in.note)},
              {"createdByUserId", meta.createdBy},
              {"createdByName", meta.createdByName},
              {"completedByUserId", completedBy ? json(completedBy->first) : json(nullptr)},
              {"completedByName", completedBy ? json(completedBy->second) : json(nullptr)},
              {"createdAt", meta.createdAt},
              {"updatedAt", updatedAt},
              {"heldAt", api::toJsonOrNull(meta.heldAt)},
              {"completedAt", completedAt},
              {"replayed", false},
              {"lines", lines},
              {"payments", payments}};
}

// `doc` is the record shown to clients and `input` the request it was priced from. Completing a
// held sale prices it again from `input`, not from the amounts in `doc`.
struct StoredSale {
  std::string id, branchId, status;
  json doc;
  json input;
};

StoredSale loadSale(const api::Ctx& c, const std::string& saleId) {
  auto st = c.db.prepare("SELECT id, branch_id, status, doc, input FROM sales WHERE id = ? AND org_id = ?");
  // Filtering by organization makes another organization's sale look the same as one that does not
  // exist.
  st.bindAll(saleId, c.orgId());
  if (!st.step()) api::notFound("No encontramos la venta.");
  StoredSale s{st.text(0), st.text(1), st.text(2), json::parse(st.text(3)),
               st.isNull(4) ? json(nullptr) : json::parse(st.text(4))};
  // The branch is known only from the row, so this check has to follow the read; callers get the
  // sale after it has passed.
  c.requireBranch(s.branchId);
  return s;
}

// Writes the record together with columns copied from it, which listSales filters and searches on.
// An update leaves org_id, cashier_name and created_at as first inserted, in line with the
// SaleMeta kept for a held sale.
void storeSale(db::Connection& db, const std::string& orgId, const SaleInput& in, const json& doc, bool insert) {
  // The null test must come first, because reading a JSON null as a string throws. A held sale has
  // no folio, session or completion time, and these go in as SQL NULL.
  std::optional<std::string> folio =
      doc["folio"].is_null() ? std::nullopt : std::optional(doc["folio"].get<std::string>());
  std::optional<std::string> session =
      doc["cashSessionId"].is_null() ? std::nullopt : std::optional(doc["cashSessionId"].get<std::string>());
  std::optional<std::string> completedAt =
      doc["completedAt"].is_null() ? std::nullopt : std::optional(doc["completedAt"].get<std::string>());
  std::optional<std::string> customerName =
      doc["customerName"].is_null() ? std::nullopt : std::optional(doc["customerName"].get<std::string>());
  // Parsed back from the record's own text, so the column and the document hold the same amount.
  dec::Fixed total = *dec::parse(doc["total"].get<std::string>());
  if (insert)
    db.run(
        "INSERT INTO sales(id, org_id, branch_id, status, folio, customer_id, customer_name, cashier_name, "
        "cash_session_id, total, created_at, completed_at, input, doc) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        doc["id"].get<std::string>(), orgId, in.branchId, doc["status"].get<std::string>(), folio, in.customerId,
        customerName, doc["createdByName"].get<std::string>(), session, total, doc["createdAt"].get<std::string>(),
        completedAt, in.canonical().dump(), doc.dump());
  else
    db.run(
        "UPDATE sales SET branch_id = ?, status = ?, folio = ?, customer_id = ?, customer_name = ?, "
        "cash_session_id = ?, total = ?, completed_at = ?, input = ?, doc = ? WHERE id = ?",
        in.branchId, doc["status"].get<std::string>(), folio, in.customerId, customerName, session, total, completedAt,
        in.canonical().dump(), doc.dump(), doc["id"].get<std::string>());
}

// Completes a new sale, or the held sale `held`, inside the caller's transaction.
json complete(api::Ctx& c, const SaleInput& in, const std::vector<PaymentIn>& payments,
              const std::string& expectedFingerprint, std::optional<dec::Fixed> expectedTotal,
              const std::optional<SaleMeta>& held, const std::string& operationId) {
  // Everything that can refuse the sale for its session, price, stock, payments or credit comes
  // before the first write. The writes then follow in one run: folio number, stock, payments,
  // drawer, customer account and finally the sale.
  domain::authorizeSaleInput(c, in);
  if (!in.registerId) api::fail(422, "register_required", "Selecciona una caja para cobrar la venta.");
  // The open session found here is stamped on the payments, the drawer movement and the sale,
  // tying them to one shift.
  auto session = c.db.prepare("SELECT id FROM cash_sessions WHERE register_id = ? AND status = 'open'");
  session.bindAll(*in.registerId);
  if (!session.step())
    api::fail(409, "cash_session_closed", "La caja no tiene un turno abierto. Abre la caja antes de cobrar.");
  std::string sessionId = session.text(0);

  Quote q = domain::priceSale(c.db, c.orgId(), in);
  // The sale is priced again here and must match what the client confirmed. The fingerprint is
  // compared in each case, the total only when the caller sent one, as completeSale may with
  // offlineExpectedTotal.
  if (q.fingerprint != expectedFingerprint || (expectedTotal && *expectedTotal != q.total))
    api::fail(409, "quote_stale", "El precio cambió desde la última cotización. Revisa el total y confirma de nuevo.");

  // Stock: what the whole sale takes from each variant, bundles through their components.
  std::map<std::string, std::pair<dec::Fixed, std::string>> needed;
  // Adds up demand per variant across lines and bundles, since lines checked one by one could pass
  // and still exceed the stock together. With 5 in stock, two lines of 3 need 6 and are refused.
  auto need = [&](const std::string& variantId, const std::string& productName, dec::Fixed qty) {
    auto& [sum, name] = needed[variantId];
    // Set before the sum so that the out-of-range message on the next line can name the product.
    name = productName;
    sum = api::withinRange(dec::add(sum, qty), name + ": la cantidad a descontar del inventario");
  };
  for (const auto& l : q.lines) {
    // Lines whose stock is not checked are skipped here and again when stock is taken below. The
    // two loops must choose the same lines and quantities, or stock would be taken that was not
    // verified.
    if (!l.v.stockChecked()) continue;
    if (l.v.catalogKind == "bundle")
      for (const auto& comp : l.v.components) need(comp.variantId, comp.productName, domain::consumedOf(l, comp));
    else
      need(l.v.variantId, l.v.productName, l.baseQuantity);
  }
  for (const auto& [variantId, need] : needed)
    if (domain::stockOf(c.db, in.warehouseId, variantId) < need.first)
      api::fail(409, "insufficient_stock", "No hay existencias suficientes de " + need.second + " en este almacén.");

  // Payments must cover the total exactly; change only comes from cash.
  dec::Fixed applied = 0, cash = 0, credit = 0;
  for (const auto& p : payments) {
    applied = api::withinRange(dec::add(applied, p.amount), "La suma de los pagos");
    // Parts of `applied`, every amount being positive: inside the range too.
    if (p.method == "cash") cash += p.amount;
    if (p.method == "customer_credit") credit += p.amount;
  }
  // Compares amounts, not cash tendered. For a total of 150, cash 100 with 120 tendered plus card
  // 50 adds up to 150, and the 20 is change. A zero total with no payments also matches.
  if (applied != q.total)
    api::fail(422, "payments_mismatch",
              "Los pagos suman " + dec::format(applied) + " y el total de la venta es " + dec::format(q.total) + ".");
  if (credit > 0) {
    if (!c.can("customer_credit.sell")) api::fail(403, "forbidden", "Tu rol no tiene permiso para vender a crédito.");
    if (!in.customerId) api::fail(422, "customer_required", "Selecciona un cliente para vender a crédito.");
    auto cu = c.db.prepare("SELECT credit_enabled, credit_limit, balance FROM customers WHERE id = ?");
    cu.bindAll(*in.customerId);
    cu.step();
    if (!cu.flag(0)) api::fail(422, "credit_disabled", "El cliente no tiene crédito habilitado.");
    // Reaching the limit exactly is allowed: with a limit of 1000 and a balance of 800, a credit
    // of 200 passes and 201 does not.
    if (cu.i64(2) + credit > cu.i64(1))
      api::fail(422, "credit_limit", "El crédito disponible del cliente no alcanza para esta venta.");
  }

  // One timestamp serves the movements, payments and record, so the rows of a sale agree on when
  // it happened.
  std::string now = clock::nowIso();
  // A held sale goes on under its own id and creator; the member charging it now is recorded
  // separately as completedBy.
  SaleMeta meta = held ? *held : SaleMeta{crypto::uuid4(), now, c.me().id, c.me().displayName, std::nullopt};
  Names names = namesFor(c.db, c.orgId(), in);
  // The counter key contains the branch, so each branch has its own sequence. The number is taken
  // after the checks, so a refusal there does not reach the counter.
  std::int64_t number = db::nextCounter(c.db, "folio:" + in.branchId);
  char folio[48];
  // Branch code CEN and number 42 give CEN-000042. Six digits is a minimum width, so longer
  // numbers are not cut. The cast matches %lld where int64_t is not long long.
  std::snprintf(folio, sizeof folio, "%s-%06lld", names.branchCode.c_str(), static_cast<long long>(number));

  // Inventory: one movement per stocked line or consumed component.
  std::map<std::string, std::string> componentMoves;
  auto takeStock = [&](const std::string& variantId, dec::Fixed qty) {
    return domain::takeForSale(c.db, c.orgId(), in.warehouseId, variantId, qty, meta.id, now);
  };
  // Repeats the walk of the stock check, now writing movements. Bundle components are keyed by
  // line index and variant, such as 0:<variant>, which is the key saleDoc looks up; movements of
  // plain lines are not kept because the record does not show them.
  for (std::size_t i = 0; i < q.lines.size(); ++i) {
    const auto& l = q.lines[i];
    if (!l.v.stockChecked()) continue;
    if (l.v.catalogKind == "bundle")
      for (const auto& comp : l.v.components)
        componentMoves[std::to_string(i) + ":" + comp.variantId] =
            takeStock(comp.variantId, domain::consumedOf(l, comp));
    else
      takeStock(l.v.variantId, l.baseQuantity);
  }

  json paymentList = json::array();
  for (const auto& p : payments) {
    // Generated here so that the table row and the payment in the record carry the same id.
    std::string pid = crypto::uuid4();
    // The INSERT names no columns, so the values must stay in the table's column order.
    c.db.run("INSERT INTO sale_payments VALUES(?,?,?,?,?,?,?)", pid, meta.id, c.orgId(), sessionId, p.method, p.amount,
             now);
    paymentList.push_back({{"id", pid},
                           {"method", p.method},
                           {"amount", dec::format(p.amount)},
                           {"tenderedAmount", p.method == "cash" ? json(dec::format(p.tendered)) : json(nullptr)},
                           {"changeAmount", dec::format(p.tendered - p.amount)},
                           {"reference", api::toJsonOrNull(p.reference)},
                           {"createdAt", now}});
  }
  // Several cash payments become one drawer movement, for the amounts applied and not the cash
  // tendered. A payment of 80 made with 100 adds 80, since the 20 goes back as change. Without
  // cash there is no movement.
  if (cash > 0)
    c.db.run(
        "INSERT INTO cash_movements(id, org_id, branch_id, register_id, session_id, type, direction, amount, "
        "reason_code, reference_type, reference_id, reference_folio, user_id, user_name, operation_id, created_at) "
        "VALUES(?,?,?,?,?,'sale_cash','in',?,'sale','sale',?,?,?,?,?,?)",
        crypto::uuid4(), c.orgId(), in.branchId, *in.registerId, sessionId, cash, meta.id, std::string(folio),
        c.me().id, c.me().displayName, operationId, now);

  if (in.customerId) {
    if (credit > 0) {
      // Must run before the insert below, whose subquery reads the balance back as
      // resulting_balance. A balance of 800 and a charge of 200 are logged with 1000.
      c.db.run("UPDATE customers SET balance = balance + ?, updated_at = ? WHERE id = ?", credit, now, *in.customerId);
      c.db.run(
          "INSERT INTO credit_movements(id, org_id, customer_id, type, amount, resulting_balance, sale_id, folio, "
          "user_id, user_name, operation_id, created_at) VALUES(?,?,?,'charge',?,(SELECT balance FROM customers "
          "WHERE id = ?),?,?,?,?,?,?)",
          crypto::uuid4(), c.orgId(), *in.customerId, credit, *in.customerId, meta.id, std::string(folio), c.me().id,
          c.me().displayName, operationId, now);
    }
    if (q.loyaltyPoints > 0) {
      // Same order as for credit: the points come off first, so the movement logs the remainder.
      // It also precedes earnPoints, so resulting_points on the redemption leaves out what this
      // sale earns.
      c.db.run("UPDATE customers SET points = points - ?, updated_at = ? WHERE id = ?", q.loyaltyPoints, now,
               *in.customerId);
      c.db.run(
          "INSERT INTO points_movements(id, org_id, customer_id, type, points, resulting_points, monetary_value, "
          "sale_id, folio, user_id, user_name, created_at) VALUES(?,?,?,'redeem',?,(SELECT points FROM customers "
          "WHERE id = ?),?,?,?,?,?,?)",
          crypto::uuid4(), c.orgId(), *in.customerId, q.loyaltyPoints, *in.customerId, q.loyaltyTotal, meta.id,
          std::string(folio), c.me().id, c.me().displayName, now);
    }
    domain::earnPoints(c.db, c.orgId(), *in.customerId, q.total, meta.id, std::string(folio), c.me().id,
                       c.me().displayName, now);
  }

  json doc = saleDoc(meta, c.orgId(), in, q, names, "completed", folio, std::to_string(number), sessionId, paymentList,
                     componentMoves, std::pair(c.me().id, c.me().displayName), now, now);
  // Without `held` the row is new and is inserted; otherwise the held row is updated under the
  // same id.
  storeSale(c.db, c.orgId(), in, doc, !held);
  return doc;
}

api::Reply completeSale(api::Ctx& c) {
  c.require("sales.create");
  json body = c.body();
  // The listed keys belong to the completion and not to the sale; they are named so that the
  // parser accepts them in the same body.
  SaleInput in =
      domain::parseSaleInput(body, {"operationId", "payments", "offlineExpectedTotal", "expectedQuoteFingerprint"});
  api::Fields f(body);
  std::string operationId = f.uuid("operationId");
  std::string fingerprint = f.str("expectedQuoteFingerprint", 64, 64);
  auto expectedTotal = f.optDecimal("offlineExpectedTotal");
  // The body is fully parsed before the transaction opens, so a malformed request does not start
  // one.
  auto payments = parsePayments(body);

  db::Transaction tx(c.db, true);
  api::Idempotency idem(c.db, c.orgId(), operationId, "complete_sale", body);
  // A repeated operation gets its earlier reply and leaves before anything is priced, charged or
  // taken from stock again.
  if (auto previous = idem.replay()) return *previous;
  api::Reply reply = api::ok(complete(c, in, payments, fingerprint, expectedTotal, std::nullopt, operationId));
  // Must come before the commit, so that the sale and the reply kept for a retry are saved
  // together or not at all.
  idem.remember(reply);
  tx.commit();
  return reply;
}

// Prices and stores the sale without charging it: no stock is checked or taken, no payment is read
// and no folio is used. Those steps wait for completeHeld.
api::Reply holdSale(api::Ctx& c) {
  c.require("sales.create");
  json body = c.body();
  SaleInput in = domain::parseSaleInput(body, {"operationId"});
  std::string operationId = api::Fields(body).uuid("operationId");
  db::Transaction tx(c.db, true);
  api::Idempotency idem(c.db, c.orgId(), operationId, "hold_sale", body);
  if (auto previous = idem.replay()) return *previous;
  domain::authorizeSaleInput(c, in);
  Quote q = domain::priceSale(c.db, c.orgId(), in);
  std::string now = clock::nowIso();
  // Creation and hold share one instant. Later edits carry this heldAt over through metaOf and
  // move just updatedAt.
  SaleMeta meta{crypto::uuid4(), now, c.me().id, c.me().displayName, now};
  json doc = saleDoc(meta, c.orgId(), in, q, namesFor(c.db, c.orgId(), in), "held", nullptr, nullptr, nullptr,
                     json::array(), {}, std::nullopt, nullptr, now);
  storeSale(c.db, c.orgId(), in, doc, true);
  api::Reply reply = api::ok(doc);
  idem.remember(reply);
  tx.commit();
  return reply;
}

// Recovers from a stored record the identity that saleDoc wrote into it, so that rewriting the
// sale keeps its id, creator and times.
SaleMeta metaOf(const json& doc) {
  return SaleMeta{doc["id"], doc["createdAt"], doc["createdByUserId"], doc["createdByName"],
                  doc["heldAt"].is_null() ? std::nullopt : std::optional(doc["heldAt"].get<std::string>())};
}

// Replaces the input and prices of a held sale as a whole. It takes no operationId: sending the
// same body again rewrites the same row and adds no other.
api::Reply updateHeld(api::Ctx& c) {
  c.require("sales.create");
  json body = c.body();
  SaleInput in = domain::parseSaleInput(body, {});
  db::Transaction tx(c.db, true);
  // Read inside the transaction, so the status tested on the next line and the write below belong
  // to one unit of work.
  StoredSale s = loadSale(c, c.param("saleId"));
  if (s.status != "held") api::fail(409, "sale_not_held", "La venta ya no está en espera.");
  domain::authorizeSaleInput(c, in);
  Quote q = domain::priceSale(c.db, c.orgId(), in);
  json doc = saleDoc(metaOf(s.doc), c.orgId(), in, q, namesFor(c.db, c.orgId(), in), "held", nullptr, nullptr, nullptr,
                     json::array(), {}, std::nullopt, nullptr, clock::nowIso());
  storeSale(c.db, c.orgId(), in, doc, false);
  tx.commit();
  return api::ok(doc);
}

api::Reply completeHeld(api::Ctx& c) {
  c.require("sales.create");
  json body = c.body();
  api::Fields f(body);
  // The sale's lines are not accepted here; they come from the stored input. To change them, the
  // client has to update the held sale first.
  f.strict({"operationId", "payments", "expectedQuoteFingerprint"});
  std::string operationId = f.uuid("operationId");
  std::string fingerprint = f.str("expectedQuoteFingerprint", 64, 64);
  auto payments = parsePayments(body);
  db::Transaction tx(c.db, true);
  // The sale id is part of the operation name, so the key belongs to the completion of this one
  // sale.
  api::Idempotency idem(c.db, c.orgId(), operationId, "complete_held_sale:" + c.param("saleId"), body);
  // Must come before the status check. On a retry the sale is already completed, and testing the
  // status first would answer sale_not_held instead of the earlier reply.
  if (auto previous = idem.replay()) return *previous;
  StoredSale s = loadSale(c, c.param("saleId"));
  if (s.status != "held") api::fail(409, "sale_not_held", "La venta ya no está en espera.");
  // Reads back what SaleInput::canonical() wrote, with no extra keys allowed. Whatever canonical()
  // produces must therefore remain valid for parseSaleInput, or sales already on hold could no
  // longer be completed.
  SaleInput in = domain::parseSaleInput(s.input, {});
  api::Reply reply = api::ok(complete(c, in, payments, fingerprint, std::nullopt, metaOf(s.doc), operationId));
  idem.remember(reply);
  tx.commit();
  return reply;
}

// A held sale becomes cancelled and a completed one is refused. One that is already cancelled is
// returned unchanged, so repeating the request needs no idempotency key.
api::Reply cancelHeld(api::Ctx& c) {
  c.require("sales.create");
  db::Transaction tx(c.db, true);
  StoredSale s = loadSale(c, c.param("saleId"));
  if (s.status == "completed") api::fail(409, "sale_completed", "Una venta completada no se puede cancelar aquí.");
  if (s.status == "held") {
    s.doc["status"] = "cancelled";
    s.doc["updatedAt"] = clock::nowIso();
    // The status lives in the column and in the document, and both must change: listSales filters
    // by the column but shows the value from the document.
    c.db.run("UPDATE sales SET status = 'cancelled', doc = ? WHERE id = ?", s.doc.dump(), s.id);
  }
  tx.commit();
  return api::ok(s.doc);
}

api::Reply listSales(api::Ctx& c) {
  c.require("sales.view");
  std::int64_t limit = api::limitParam(c, 20, 100);
  std::int64_t offset = api::decodeCursor(c.query("cursor"));
  // Placeholders are numbered so that an optional condition can be left out without shifting the
  // rest. The bindings below must repeat the same tests as the conditions added here.
  std::string sql = "SELECT doc FROM sales WHERE org_id = ?1";
  auto branchId = api::branchFilter(c, sql, "branch_id", 2, 7);
  auto status = c.query("status");
  if (status && !status->empty()) {
    if (*status != "held" && *status != "completed" && *status != "cancelled")
      api::fail(400, "validation_error", "El estado no es válido.");
    sql += " AND status = ?3";
  }
  auto search = c.query("search");
  // ?4 appears twice but is bound once. A sale without a customer can still match by its folio.
  if (search && !search->empty()) sql += " AND (folio LIKE '%' || ?4 || '%' OR customer_name LIKE '%' || ?4 || '%')";
  // Rewrites the date through the clock's own format because SQL compares the stored times as
  // text, which gives time order only if both sides are written alike. An empty parameter counts
  // as absent.
  auto bound = [&](const char* name) -> std::optional<std::string> {
    auto v = c.query(name);
    if (!v || v->empty()) return std::nullopt;
    auto ms = clock::parseIso(*v);
    if (!ms) api::fail(400, "validation_error", std::string("El parámetro ") + name + " no es una fecha válida.");
    return clock::isoFromMillis(*ms);
  };
  auto from = bound("from"), to = bound("to");
  // Held sales and those cancelled from hold have no completion time, so they are dated by their
  // creation.
  if (from) sql += " AND COALESCE(completed_at, created_at) >= ?5";
  if (to) sql += " AND COALESCE(completed_at, created_at) <= ?6";
  sql += " ORDER BY seq DESC LIMIT ?8 OFFSET ?9";
  auto st = c.db.prepare(sql);
  st.bind(1, c.orgId());
  if (branchId) st.bind(2, *branchId);
  if (status && !status->empty()) st.bind(3, *status);
  if (search && !search->empty()) st.bind(4, *search);
  if (from) st.bind(5, *from);
  if (to) st.bind(6, *to);
  // Asks for one row beyond the page, so 20 becomes 21, and nextPageCursor can tell whether more
  // follow. Binding ?7 is valid even if the branch filter did not use it, because ?9 is present
  // and SQLite accepts indexes up to the highest one.
  st.bind(7, c.member->membershipId).bind(8, limit + 1).bind(9, offset);
  json rows = json::array();
  while (st.step()) {
    json d = json::parse(st.text(0));
    rows.push_back({{"id", d["id"]},
                    {"folio", d["folio"]},
                    {"status", d["status"]},
                    {"branchName", d["branchName"]},
                    {"registerName", d["registerName"]},
                    {"cashierName", d["createdByName"]},
                    {"customerName", d["customerName"]},
                    {"total", d["total"]},
                    {"createdAt", d["createdAt"]},
                    {"completedAt", d["completedAt"]}});
  }
  json next = api::nextPageCursor(rows, limit, offset);
  return api::ok({{"data", rows}, {"nextCursor", next}});
}

}  // namespace

// Opens no transaction and keeps no idempotency record, unlike completeSale; both are up to the
// calling route. Empty payments do not get round the total: complete() still refuses them unless
// the sale comes to zero.
json completeSaleInput(api::Ctx& c, const SaleInput& in, const json& body, const std::string& expectedFingerprint,
                       const std::string& operationId) {
  // A record whose total is zero (a web order of free goods) is completed without payments.
  return complete(c, in, parsePayments(body, 0), expectedFingerprint, std::nullopt, std::nullopt, operationId);
}

void sales(http::Router& r, App&) {
  r.add("POST", route("/sales/complete"), Access::Org, completeSale);
  r.add("POST", route("/sales/hold"), Access::Org, holdSale);
  r.add("PUT", route("/sales/:saleId/hold"), Access::Org, updateHeld);
  r.add("POST", route("/sales/:saleId/complete"), Access::Org, completeHeld);
  r.add("POST", route("/sales/:saleId/cancel"), Access::Org, cancelHeld);
  r.add("GET", route("/sales"), Access::Org, listSales);
  // Returns the stored record as written, without pricing it again, so an old sale shows the
  // amounts and names it was saved with.
  r.add("GET", route("/sales/:saleId"), Access::Org, [](api::Ctx& c) {
    c.require("sales.view");
    return api::ok(loadSale(c, c.param("saleId")).doc);
  });
}

}  // namespace veskar::routes

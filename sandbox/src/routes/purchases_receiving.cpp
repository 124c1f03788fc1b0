// Receiving a purchase into its warehouse (stock and lots through the ledger) and paying it
// (the purchase's and the supplier's balance, and in cash the register's open session).
#include <map>

#include "domain/cash_drawer.h"
#include "domain/lots.h"
#include "domain/payment_body.h"
#include "domain/stock_ledger.h"
#include "http/idempotency.h"
#include "routes/purchases_scope.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes::buying {

using api::json;
using http::Access;

namespace {

// Stays in the unit the line was entered in until `lotShares` converts it to base units; a lot
// without an expiration date keeps `nullopt`.
struct LotInput {
  std::string code;
  std::optional<std::string> expirationDate;
  dec::Fixed quantity = 0;  // in the line's entered unit
};

// `lots` stays empty when the body leaves the field out, and `lotShares` then decides whether the
// product allows that.
struct ReceiptLine {
  std::string lineId;
  dec::Fixed quantity = 0;  // in the line's entered unit
  std::vector<LotInput> lots;
};

// A calendar date as year-month-day that exists (no 30 February).
bool isCalendarDate(const std::string& text) {
  // The parsed date is written back and compared with the text, so a day that a parser would roll
  // over fails: 2024-02-30 turned into 2024-03-01 no longer matches. The length test keeps out a
  // date followed by a time, whose first ten characters alone could match.
  auto at = clock::parseIso(text);
  return text.size() == 10 && at && clock::isoFromMillis(*at).substr(0, 10) == text;
}

// Checks only the shape of the body, without touching the database. `operationId` comes back
// through the out parameter because the caller needs it for the idempotency check; whether lines
// repeat, belong to the purchase or fit what is pending is left to `receive`.
std::vector<ReceiptLine> readReceipt(const json& body, std::string& operationId) {
  api::Fields f(body);
  f.strict({"operationId", "lines"});
  operationId = f.uuid("operationId");
  const json& lines = f.array("lines", 1, 200);
  std::vector<ReceiptLine> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The second argument is the position in the body, such as `lines[0]`, so that a validation
    // error can point at the exact line; the lots below extend the same path.
    api::Fields l(lines[i], "lines[" + std::to_string(i) + "]");
    l.strict({"purchaseLineId", "quantity", "lots"});
    ReceiptLine line{l.uuid("purchaseLineId"), l.decimal("quantity", true), {}};
    if (l.has("lots")) {
      const json& lots = l.array("lots", 1, 100);
      for (std::size_t k = 0; k < lots.size(); ++k) {
        api::Fields lf(lots[k], l.path("lots") + "[" + std::to_string(k) + "]");
        lf.strict({"lotCode", "expirationDate", "quantity"});
        LotInput lot{lf.str("lotCode", 1, 160), std::nullopt, lf.decimal("quantity", true)};
        if (lf.has("expirationDate")) {
          std::string date = lf.str("expirationDate", 10, 10);
          if (!isCalendarDate(date)) api::invalid(lf.path("expirationDate"), "usa una fecha AAAA-MM-DD que exista");
          lot.expirationDate = date;
        }
        line.lots.push_back(lot);
      }
    }
    out.push_back(line);
  }
  return out;
}

// `ordered` and `received` are in base units while a request's quantities are in the entered unit;
// `factor` is what one entered unit holds in base units, so multiply by it before comparing the
// two.
struct LineRow {
  std::string variantId, productName;
  dec::Fixed factor = 0, ordered = 0, received = 0;
};

// Filters on the purchase as well as the line, so an id taken from another purchase is refused
// with 422. It reads the row afresh for each receipt line, and the returned fields follow the
// column order of the SELECT.
LineRow lineOf(api::Ctx& c, const std::string& purchaseId, const std::string& lineId) {
  auto st = c.db.prepare(
      "SELECT l.variant_id, p.name, l.conversion_factor, l.quantity_ordered, l.quantity_received FROM purchase_lines l "
      "JOIN variants v ON v.id = l.variant_id JOIN products p ON p.id = v.product_id WHERE l.id = ? AND "
      "l.purchase_id = ?");
  st.bindAll(lineId, purchaseId);
  if (!st.step()) api::fail(422, "invalid_line", "La línea no pertenece a esta compra.");
  return {st.text(0), st.text(1), st.i64(2), st.i64(3), st.i64(4)};
}

// The lot shares of a receipt line in base units; the last lot takes what rounding leaves so
// the shares add up to the movement exactly.
std::vector<domain::LotShare> lotShares(api::Ctx& c, const PurchaseRow& p, const LineRow& row, const ReceiptLine& line,
                                        dec::Fixed base, const std::string& now) {
  // Lots are all or nothing: an untracked product must come without them and yields no shares, and
  // a tracked one must name at least one.
  bool tracked = domain::tracksLots(c.db, row.variantId);
  if (!tracked) {
    if (!line.lots.empty()) api::fail(422, "lots_not_tracked", row.productName + " no se controla por lotes.");
    return {};
  }
  if (line.lots.empty())
    api::fail(422, "lot_required", row.productName + " se controla por lotes: indica los lotes que recibes.");
  dec::Fixed sum = 0;
  // The sum is compared in the entered unit, before any conversion, so the match is exact and
  // rounding cannot cause a false mismatch. The range is checked at each addition.
  for (const auto& lot : line.lots) sum = api::withinRange(dec::add(sum, lot.quantity), "La suma de los lotes");
  if (sum != line.quantity)
    api::fail(422, "lot_sum_mismatch",
              "Los lotes de " + row.productName + " suman " + dec::format(sum) + " y la recepción es de " +
                  dec::format(line.quantity) + ".");
  std::vector<domain::LotShare> shares;
  dec::Fixed left = base;
  for (std::size_t i = 0; i < line.lots.size(); ++i) {
    const auto& lot = line.lots[i];
    // With factor 6, a `base` of 10 and lots of 1 and 0.6667, the first share is 6 and the last
    // takes the remaining 4, not 0.6667 × 6 = 4.0002. `receive` has already range-checked the
    // product for the whole line before calling this.
    dec::Fixed part = i + 1 == line.lots.size() ? left : *dec::mul(lot.quantity, row.factor);
    left -= part;
    std::string lotId = domain::lotFor(c.db, c.orgId(), p.warehouseId, row.variantId,
                                       {lot.code, lot.expirationDate, p.supplierName, now});
    shares.push_back({lotId, part});
  }
  return shares;
}

api::Reply receive(api::Ctx& c) {
  c.require("purchases.receive");
  json body = c.body();
  std::string operationId;
  auto lines = readReceipt(body, operationId);
  const std::string& purchaseId = c.param("purchaseId");
  db::Transaction tx(c.db, true);
  // The operation id is tied to this purchase and this body. The replay is looked up before the
  // status check, so repeating a receipt that completed the purchase gets its stored reply instead
  // of a 409.
  api::Idempotency once(c.db, c.orgId(), operationId, "purchase_receipt:" + purchaseId, body);
  if (auto replayed = once.replay()) return *replayed;
  PurchaseRow p = purchaseFor(c, purchaseId);
  if (p.status != "ordered" && p.status != "partially_received")
    api::fail(409, "invalid_status", "Sólo puedes recibir una compra ordenada o con recepción parcial.");
  // This count has to run before the insert below; afterwards it would be at least 1 and the
  // supplier would not be charged. The first receipt charges the purchase's whole total, even when
  // only part arrives, and later receipts add no charge.
  auto firstReceipt = c.db.prepare("SELECT COUNT(*) FROM purchase_receipts WHERE purchase_id = ?");
  firstReceipt.bindAll(purchaseId);
  firstReceipt.step();
  bool first = firstReceipt.i64(0) == 0;
  std::string receiptId = crypto::uuid4(), now = clock::nowIso();
  c.db.run(
      "INSERT INTO purchase_receipts(id, purchase_id, received_by, received_by_name, received_at) "
      "VALUES(?,?,?,?,?)",
      receiptId, purchaseId, c.me().id, c.me().displayName, now);
  std::map<std::string, bool> seen;
  for (const auto& line : lines) {
    // `seen[...]` creates a false entry the first time an id is looked up, so only a second
    // appearance of the same line fails.
    if (seen[line.lineId]) api::fail(422, "duplicate_line", "Cada línea de la compra va una sola vez en la recepción.");
    seen[line.lineId] = true;
    LineRow row = lineOf(c, purchaseId, line.lineId);
    // Everything from here on is in base units: 2 packs with a factor of 12 become 24.
    dec::Fixed base = api::withinRange(dec::mul(line.quantity, row.factor), "La cantidad recibida");
    dec::Fixed pending = row.ordered - row.received;
    // The pending quantity written in packs is rounded to four decimals; receiving exactly that
    // takes what is pending, not the rounding's ten-thousandths beyond it.
    if (base > pending && dec::div(pending, row.factor) == line.quantity) base = pending;
    if (base > pending)
      api::fail(
          422, "exceeds_pending",
          "La recepción de " + row.productName + " supera lo pendiente (" + dec::format(pending) + " unidades base).");
    auto shares = lotShares(c, p, row, line, base, now);
    domain::ManualMovement mv{c.orgId(),  p.warehouseId, row.variantId, base,      "purchase",
                              "purchase", operationId,   std::nullopt,  c.me().id, c.me().displayName,
                              now};
    // The movement comes first because its id links both the lot shares and the receipt line to
    // the ledger entry. An error on a later line comes after earlier lines were written, which is
    // why nothing is committed inside the loop.
    std::string movementId = domain::postManual(c.db, mv, purchaseId);
    domain::recordLotShares(c.db, movementId, shares, 1);
    // The insert names no columns, so its values must keep the order of the table's columns.
    c.db.run("INSERT INTO purchase_receipt_lines VALUES(?,?,?,?)", receiptId, line.lineId, base, movementId);
    c.db.run("UPDATE purchase_lines SET quantity_received = quantity_received + ? WHERE id = ?", base, line.lineId);
  }
  // Runs after the loop so that it sees the updated quantities. Lines this receipt did not mention
  // count too: one line still short keeps the purchase partially received.
  auto left = c.db.prepare(
      "SELECT COUNT(*) FROM purchase_lines WHERE purchase_id = ? AND quantity_received < "
      "quantity_ordered");
  left.bindAll(purchaseId);
  left.step();
  c.db.run("UPDATE purchases SET status = ?, updated_at = ? WHERE id = ?",
           left.i64(0) == 0 ? "received" : "partially_received", now, purchaseId);
  // The debt with the supplier starts when the goods first arrive.
  if (first) postSupplierMovement(c, p, "charge", p.total, now);
  // Has to come last: it builds the reply from the rows written above, stores it under the
  // operation id and commits.
  return writeReply(c, purchaseId, 201, once, tx);
}

api::Reply pay(api::Ctx& c) {
  c.require("accounts_payable.pay");
  json body = c.body();
  const domain::PaymentBody in = domain::readPaymentBody(body);
  // The names bind by position, so they must follow the field order of `domain::PaymentBody`;
  // swapping two of the same type would still compile.
  const auto& [operationId, branchId, registerId, method, amount, reference, note] = in;
  const std::string& purchaseId = c.param("purchaseId");
  db::Transaction tx(c.db, true);
  api::Idempotency once(c.db, c.orgId(), operationId, "purchase_payment:" + purchaseId, body);
  if (auto replayed = once.replay()) return *replayed;
  // Checks the branch named in the payment; `purchaseFor` separately checks the branch of the
  // purchase.
  c.requireBranch(branchId);
  PurchaseRow p = purchaseFor(c, purchaseId);
  // The supplier's charge is posted with the first receipt, so a payment accepted earlier would
  // lower a balance that does not yet hold the debt.
  if (p.status != "partially_received" && p.status != "received")
    api::fail(409, "invalid_status", "Sólo puedes pagar una compra con mercancía recibida.");
  // Paying exactly what is due is allowed: with a total of 100 and 60 paid, 40 passes and 40.0001
  // fails.
  if (amount > p.due()) api::fail(422, "payment_exceeds_due", "El pago supera el saldo pendiente de la compra.");
  // Cash leaves the register's open shift; without one the payment cannot be made.
  auto session = domain::cashSessionFor(c.db, c.orgId(), in, "Elige la caja abierta de la que sale el efectivo.");
  std::string paymentId = crypto::uuid4(), now = clock::nowIso();
  c.db.run(
      "INSERT INTO purchase_payments(id, purchase_id, method, amount, reference, note, register_id, "
      "cash_session_id, performed_by, performed_by_name, created_at) VALUES(?,?,?,?,?,?,?,?,?,?,?)",
      paymentId, purchaseId, method, amount, reference, note,
      session ? std::optional(session->registerId) : std::nullopt, session ? std::optional(session->id) : std::nullopt,
      c.me().id, c.me().displayName, now);
  // `p` keeps the values read before this update, so `p.due()` from here on is still the amount
  // before the payment.
  c.db.run("UPDATE purchases SET amount_paid = amount_paid + ?, updated_at = ? WHERE id = ?", amount, now, purchaseId);
  // The sign carries the direction: the first receipt posts the total as a positive charge, and a
  // payment goes in negative. After a charge of 100, a payment of 40 leaves 60.
  postSupplierMovement(c, p, "payment", -amount, now);
  // Without a session the payment is stored with no register and leaves no cash entry. With one,
  // the entry refers to `paymentId`, and its amount is positive because "out" gives the direction.
  if (session)
    domain::recordSupplierCash(c.db, c.orgId(), *session,
                               {"out", amount, note, "purchase_payment", paymentId, "OC-" + p.folio, c.me().id,
                                c.me().displayName, operationId, now});
  return writeReply(c, purchaseId, 201, once, tx);
}

}  // namespace

// Both routes are open to organization members at this level; the specific permission is checked
// at the start of each handler.
void receivingRoutes(http::Router& r) {
  r.add("POST", route("/purchases/:purchaseId/receipts"), Access::Org, receive);
  r.add("POST", route("/purchases/:purchaseId/payments"), Access::Org, pay);
}

}  // namespace veskar::routes::buying

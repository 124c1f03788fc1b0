/*
 * Turns a priced sale into a layaway, takes instalments on it, and ends it either as a completed
 * sale or as a cancellation with refunds. create freezes each priced line as JSON and holds the
 * stock; complete later reads those lines back instead of pricing again. Status goes from active
 * to paid, then to completed, or to cancelled from either of the first two. Later steps work on a
 * Head from load, a snapshot that their writes do not refresh, so load it again between steps. No
 * transaction is opened here and some refusals come after writes, so the caller needs one around
 * each operation.
 */
#include "domain/layaway.h"

#include <map>

#include "domain/cash_drawer.h"
#include "domain/customer_account.h"
#include "domain/sale_line_json.h"
#include "domain/stock_ledger.h"
#include "http/api.h"
#include "util/crypto.h"

namespace veskar::domain::layaway {

using nlohmann::json;

namespace {

// The sale line the layaway will become, priced now. Bundle components carry no movement
// yet: the goods leave the shelf when the layaway is completed.
json saleLineOf(const PricedLine& l) {
  // quantityConsumed is the figure that addNeeds and complete read back later, so it must already
  // be what the sale line takes, not the amount for one bundle.
  json components = json::array();
  for (const auto& comp : l.v.components)
    components.push_back({{"componentVariantId", comp.variantId},
                          {"quantityPerParent", dec::format(comp.quantity)},
                          {"quantityConsumed", dec::format(consumedOf(l, comp))}});
  json line = saleLineJson(l, false);
  // Replaces whatever saleLineJson put under this key, so that the stored line has the components
  // without movement ids; complete adds those at delivery.
  line["components"] = std::move(components);
  line["promotions"] = appliedPromotionsJson(l, [](const AppliedPromo&) { return crypto::uuid4(); });
  return line;
}

// Reads an amount back from the text form kept in the line JSON. The parse result is dereferenced
// unchecked, so pass only strings that dec::parse accepts, such as those written by dec::format.
dec::Fixed amountOf(const json& text) { return *dec::parse(text.get<std::string>()); }

// What the line takes from the shelf, per variant: its components for a bundle, else itself.
void addNeeds(const json& line, std::map<std::string, dec::Fixed>& needs) {
  // Lines whose stock is not tracked add no need, so they are neither checked nor held.
  if (!line["trackInventory"].get<bool>()) return;
  auto add = [&](const std::string& variantId, dec::Fixed qty) {
    // A variant seen for the first time starts at zero, and later uses add to it: a line of 2 plus
    // a bundle that consumes 3 of the same variant gives one need of 5.
    dec::Fixed& sum = needs[variantId];
    sum = api::withinRange(dec::add(sum, qty),
                           line["productName"].get<std::string>() + ": la cantidad a descontar del inventario");
  };
  // A bundle's own variant is never counted, only its components, because complete takes only the
  // components off the shelf.
  if (line["catalogKind"] == "bundle")
    for (const auto& comp : line["components"])
      add(comp["componentVariantId"].get<std::string>(), amountOf(comp["quantityConsumed"]));
  else
    add(line["variantId"].get<std::string>(), amountOf(line["baseQuantity"]));
}

// Only feeds refusal messages, so a variant that cannot be found yields a generic wording instead
// of a second error.
std::string productNameOf(db::Connection& c, const std::string& variantId) {
  auto st = c.prepare("SELECT p.name FROM variants v JOIN products p ON p.id = v.product_id WHERE v.id = ?");
  st.bindAll(variantId);
  return st.step() ? st.text(0) : std::string("un producto");
}

// Writes the payment row and nothing else; the drawer, the credit account and the layaway's status
// are the caller's job. Refunds are stored as positive amounts too, and kind alone tells the
// direction.
void recordPayment(db::Connection& c, const Head& h, const Actor& who, const char* kind, const std::string& method,
                   dec::Fixed amount, const std::optional<std::string>& reference,
                   const std::optional<std::string>& registerId, const std::string& now) {
  c.run(
      "INSERT INTO layaway_payments(id, layaway_id, org_id, kind, method, amount, reference, register_id, user_id, "
      "user_name, created_at) VALUES(?,?,?,?,?,?,?,?,?,?,?)",
      crypto::uuid4(), h.id, h.orgId, kind, method, amount, reference, registerId, who.id, who.name, now);
}

// With a total of 500, 499 paid is still active and 500 is paid. A total of 0 counts as paid from
// the start.
std::string statusFor(dec::Fixed total, dec::Fixed paid) { return paid >= total ? "paid" : "active"; }

}  // namespace

// The paid figure is summed from the payment rows on each load, not kept in a column. Refund rows
// are left out, so it stays the gross amount received even after a cancellation. An id of another
// organization is reported as not found.
Head load(db::Connection& c, const std::string& orgId, const std::string& id) {
  auto st = c.prepare(
      "SELECT id, org_id, branch_id, warehouse_id, customer_id, customer_name, status, due_date, register_id, number, "
      "total, (SELECT COALESCE(SUM(amount), 0) FROM layaway_payments p WHERE p.layaway_id = l.id AND "
      "p.kind = 'payment') FROM layaways l WHERE id = ? AND org_id = ?");
  st.bindAll(id, orgId);
  if (!st.step()) api::notFound("No encontramos el apartado.");
  // Filled by position: the SELECT's column order and the order of Head's members have to change
  // together.
  return Head{st.text(0), st.text(1), st.text(2),    st.text(3), st.text(4), st.text(5),
              st.text(6), st.text(7), st.optText(8), st.i64(9),  st.i64(10), st.i64(11)};
}

// Pricing, stock and customer are checked before the first insert. The layaway row then has to
// exist before the initial payment, because pay updates its status.
std::string create(db::Connection& c, const std::string& orgId, const Actor& who, const CreateIn& in,
                   const std::string& now) {
  const SaleInput& s = in.sale;
  if (!s.customerId) api::fail(422, "customer_required", "Debes seleccionar un cliente.");
  Quote q = priceSale(c, orgId, s);

  std::vector<json> lines;
  // Needs are totalled over the whole sale before the stock check. Two lines of 3 of one variant
  // would each pass against a stock of 5, but together they need 6 and are refused.
  std::map<std::string, dec::Fixed> needs;
  for (const auto& l : q.lines) {
    lines.push_back(saleLineOf(l));
    addNeeds(lines.back(), needs);
  }
  for (const auto& [variantId, need] : needs)
    if (stockOf(c, s.warehouseId, variantId) < need)
      api::fail(409, "insufficient_stock",
                "No hay existencias suficientes de " + productNameOf(c, variantId) + " para apartar.");

  // The name is copied onto the layaway, and complete puts that copy on the sale, so a later
  // change to the customer's name does not alter either.
  auto customer = c.prepare("SELECT name FROM customers WHERE id = ? AND org_id = ?");
  customer.bindAll(*s.customerId, orgId);
  if (!customer.step()) api::fail(422, "invalid_customer", "El cliente no existe o no está activo.");

  // pay takes a Head, so one is built here from the values about to be stored rather than loaded
  // back.
  Head h;
  h.id = crypto::uuid4();
  h.orgId = orgId;
  h.branchId = s.branchId;
  h.warehouseId = s.warehouseId;
  h.registerId = s.registerId;
  h.customerId = *s.customerId;
  h.customerName = customer.text(0);
  // Layaway numbers run per organization, unlike the sale folio in complete, which runs per
  // branch.
  h.number = db::nextCounter(c, "layaway:" + orgId);
  h.total = q.total;
  h.dueDate = in.dueDate;
  // This is the status pay checks. The stored one comes from statusFor, which differs only for a
  // total of 0, where the row is paid at once.
  h.status = "active";
  // These totals are kept as text so that complete can copy them into the sale unchanged, whatever
  // happens to prices or promotions in between.
  json pricing = {{"priceListName", q.priceList.name},
                  {"subtotal", dec::format(q.subtotal)},
                  {"lineDiscountTotal", dec::format(q.lineDiscountTotal)},
                  {"saleDiscountAmount", dec::format(q.saleDiscount)},
                  {"promotionDiscountTotal", dec::format(q.promoTotal)},
                  {"discountTotal", dec::format(q.discountTotal)},
                  {"taxTotal", dec::format(q.taxTotal)}};
  c.run(
      "INSERT INTO layaways(id, org_id, branch_id, warehouse_id, register_id, price_list_id, customer_id, "
      "customer_name, number, status, total, pricing, due_date, note, created_by, created_by_name, created_at, "
      "updated_at) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      h.id, orgId, s.branchId, s.warehouseId, s.registerId, q.priceList.id, h.customerId, h.customerName, h.number,
      statusFor(h.total, 0), h.total, pricing.dump(), in.dueDate, in.note, who.id, who.name, now, now);
  // The index is stored as the position; complete and toJson sort by it to return the lines in the
  // order of the sale.
  for (std::size_t i = 0; i < lines.size(); ++i)
    c.run("INSERT INTO layaway_lines VALUES(?,?,?,?)", crypto::uuid4(), h.id, static_cast<std::int64_t>(i),
          lines[i].dump());
  // The hold is filed under the layaway's id, the same id releaseAll is given when the layaway is
  // cancelled or delivered.
  for (const auto& [variantId, need] : needs) reserveStock(c, orgId, s.warehouseId, variantId, need, h.id, now);
  if (in.initialPayment) pay(c, who, h, *in.initialPayment, now);
  return h.id;
}

// Checks the amount, moves the money according to its method, then records the instalment and
// recomputes the status. Methods other than cash and customer_credit only get the payment row.
// h.paid must be current, since both the balance check and the new status are worked out from it.
void pay(db::Connection& c, const Actor& who, const Head& h, const PaymentIn& p, const std::string& now) {
  if (h.status != "active") api::fail(409, "layaway_not_active", "El apartado ya no acepta abonos.");
  if (p.amount <= 0) api::fail(400, "validation_error", "El abono debe ser mayor que cero.");
  // With a total of 500 and 300 paid, 250 is refused while 200 is accepted and settles the
  // layaway. Since overpaying is impossible here, complete can record every instalment with no
  // change given.
  if (p.amount > h.total - h.paid)
    api::fail(422, "payment_exceeds_balance", "El abono supera el saldo pendiente del apartado.");
  std::optional<std::string> registerId;
  if (p.method == "cash") {
    // The register named in the payment wins over the one the layaway was opened with. It stays
    // empty for other methods.
    registerId = p.registerId ? p.registerId : h.registerId;
    if (!registerId) api::fail(422, "register_required", "Elige la caja que recibe el efectivo.");
    // Cash is booked to a register's open session, so without one the instalment is refused before
    // anything is recorded.
    auto session = openSessionOf(c, h.orgId, h.branchId, *registerId);
    if (!session)
      api::fail(409, "cash_session_closed",
                "La caja no tiene un turno abierto. Abre la caja antes de cobrar el abono.");
    recordCustomerCash(
        c, h.orgId, *session,
        {"in", p.amount, "Abono al " + h.label(), "layaway", h.id, h.label(), who.id, who.name, p.operationId, now});
  } else if (p.method == "customer_credit") {
    // Paying on credit moves the debt to the customer's account, so the room for it is checked
    // before the charge is posted.
    requireCreditRoom(c, h.customerId, p.amount);
    postCredit(c, h.orgId, h.customerId,
               {"charge", p.amount, std::nullopt, std::nullopt, std::nullopt, h.label(), std::nullopt, who.id, who.name,
                p.operationId, now});
  }
  // Storing the register with a cash instalment is what lets cancel return the money to the same
  // drawer.
  recordPayment(c, h, who, "payment", p.method, p.amount, p.reference, registerId, now);
  c.run("UPDATE layaways SET status = ?, updated_at = ? WHERE id = ?", statusFor(h.total, h.paid + p.amount), now,
        h.id);
}

// Works for paid layaways as well as active ones, since goods can still be waiting for pickup
// after the last instalment.
void extend(db::Connection& c, const Head& h, const std::string& dueDate, const std::string& now) {
  if (h.status != "active" && h.status != "paid")
    api::fail(409, "layaway_closed", "El apartado ya está cerrado; no se puede cambiar su fecha límite.");
  // The dates are compared as text, which follows the calendar only while both use the same
  // year-first, zero-padded format. An equal date is refused too.
  if (dueDate <= h.dueDate)
    api::fail(422, "due_date_not_later", "La nueva fecha límite debe ser posterior a la actual.");
  c.run("UPDATE layaways SET due_date = ?, updated_at = ? WHERE id = ?", dueDate, now, h.id);
}

// Ends the hold and returns everything paid. A refusal over a closed or short drawer comes after
// the hold is released, so the surrounding transaction must roll back to keep the goods reserved.
void cancel(db::Connection& c, const Actor& who, const Head& h, const std::string& now) {
  if (h.status == "completed") api::fail(409, "layaway_completed", "El apartado ya se entregó; no se puede cancelar.");
  // Repeating a cancellation does nothing, which keeps the money from being returned twice.
  if (h.status == "cancelled") return;
  releaseAll(c, h.orgId, h.id, now);

  // What was paid, grouped the way it goes back: cash per register, everything else per method.
  struct Refund {
    std::string method;
    std::optional<std::string> registerId;
    dec::Fixed amount = 0;
  };
  // The groups are read to the end before the loop inserts refund rows into the same table. Cash
  // instalments of 100 and 50 at one register and 80 by card become two refunds: 150 in cash and
  // 80 by card.
  std::vector<Refund> refunds;
  auto paid = c.prepare(
      "SELECT method, register_id, SUM(amount) FROM layaway_payments WHERE layaway_id = ? AND kind = 'payment' "
      "GROUP BY method, register_id ORDER BY MIN(seq)");
  paid.bindAll(h.id);
  while (paid.step()) refunds.push_back({paid.text(0), paid.optText(1), paid.i64(2)});

  // Derived from the layaway's id, so the same cancellation always carries the same operation id,
  // shared by its cash and credit entries.
  std::string operationId = crypto::uuidFromName("layaway-cancel:" + h.id);
  for (const auto& r : refunds) {
    if (r.method == "cash") {
      // The register is always set here because pay refuses cash without one. The session only has
      // to be open now; it need not be the one that took the money.
      auto session = openSessionOf(c, h.orgId, h.branchId, *r.registerId);
      if (!session) {
        auto reg = c.prepare("SELECT name FROM registers WHERE id = ?");
        reg.bindAll(*r.registerId);
        std::string name = reg.step() ? reg.text(0) : std::string("que cobró el anticipo");
        api::fail(409, "cash_session_closed", "Abre la caja " + name + " para devolver el efectivo del apartado.");
      }
      // Grouping gives each register a single cash refund, so this compares the drawer with the
      // full amount it must hand back.
      if (summarizeSession(c, session->id, session->opening).expected() < r.amount)
        api::fail(422, "insufficient_cash", "No hay suficiente efectivo en caja para devolver lo abonado al apartado.");
      recordCustomerCash(c, h.orgId, *session,
                         {"out", r.amount, "Devolución por cancelación del " + h.label(), "layaway", h.id, h.label(),
                          who.id, who.name, operationId, now});
    } else if (r.method == "customer_credit") {
      // Offsets the charges pay posted to the customer's account, in one entry for their sum.
      postCredit(c, h.orgId, h.customerId,
                 {"adjustment_out", r.amount, std::nullopt, std::nullopt, std::nullopt, h.label(),
                  "Cancelación del " + h.label(), who.id, who.name, operationId, now});
    }
    // For the remaining methods this row is the only trace of the refund; no other account is
    // touched here.
    recordPayment(c, h, who, "refund", r.method, r.amount, std::nullopt, r.registerId, now);
  }
  c.run("UPDATE layaways SET status = 'cancelled', cancelled_at = ?, updated_at = ? WHERE id = ?", now, now, h.id);
}

// Delivers a fully paid layaway: checks the shelf, swaps the hold for sale movements, copies the
// instalments as payments and stores the sale document. Returns the new sale's id.
std::string complete(db::Connection& c, const Actor& who, const Head& h, const std::string& now) {
  if (h.status == "cancelled") api::fail(409, "layaway_cancelled", "El apartado está cancelado.");
  if (h.status == "active")
    api::fail(409, "layaway_not_paid", "El apartado aún tiene saldo pendiente; liquídalo antes de entregarlo.");
  // Cancelled and active were ruled out above, so a status other than paid means it was already
  // delivered.
  if (h.status != "paid") api::fail(409, "layaway_completed", "El apartado ya se entregó.");

  // The register is the one optional join, since a layaway can be created without one; an inner
  // join would then return no row. The statement stays on its row and is read by position down to
  // the sales insert.
  auto head = c.prepare(
      "SELECT l.pricing, l.note, l.created_by, l.created_by_name, l.created_at, l.price_list_id, b.name, b.code, "
      "w.name, r.name, cu.code, o.currency FROM layaways l JOIN branches b ON b.id = l.branch_id JOIN warehouses w "
      "ON w.id = l.warehouse_id JOIN organizations o ON o.id = l.org_id JOIN customers cu ON cu.id = l.customer_id "
      "LEFT JOIN registers r ON r.id = l.register_id WHERE l.id = ?");
  head.bindAll(h.id);
  head.step();
  json pricing = json::parse(head.text(0));

  std::vector<json> lines;
  std::map<std::string, dec::Fixed> needs;
  auto ls = c.prepare("SELECT sale_line FROM layaway_lines WHERE layaway_id = ? ORDER BY position");
  ls.bindAll(h.id);
  while (ls.step()) {
    lines.push_back(json::parse(ls.text(0)));
    addNeeds(lines.back(), needs);
  }
  // The held goods are still on the shelf unless something took them since.
  for (const auto& [variantId, need] : needs)
    if (onHandOf(c, h.warehouseId, variantId) < need)
      api::fail(409, "insufficient_stock",
                "No hay existencias de " + productNameOf(c, variantId) + " para entregar el apartado.");

  std::string saleId = crypto::uuid4();
  std::int64_t number = db::nextCounter(c, "folio:" + h.branchId);
  char folio[48];
  // Branch code A and number 42 give A-000042. Numbers beyond six digits are printed whole, and a
  // result longer than 47 characters is cut.
  std::snprintf(folio, sizeof folio, "%s-%06lld", head.text(7).c_str(), static_cast<long long>(number));

  // The hold ends and the goods leave the shelf as the sale's own movements.
  releaseAll(c, h.orgId, h.id, now);
  json saleLines = json::array();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    json line = lines[i];
    // The id comes from the sale id and the position, so it is distinct within the sale and
    // replaces any id the stored line had.
    line["id"] = crypto::uuidFromName(saleId + ":line:" + std::to_string(i));
    if (line["trackInventory"].get<bool>()) {
      // Each component keeps the id of the movement that took it off the shelf; for a plain line
      // the returned id is not stored.
      if (line["catalogKind"] == "bundle") {
        for (auto& comp : line["components"])
          comp["inventoryMovementId"] =
              takeForSale(c, h.orgId, h.warehouseId, comp["componentVariantId"].get<std::string>(),
                          amountOf(comp["quantityConsumed"]), saleId, now);
      } else {
        takeForSale(c, h.orgId, h.warehouseId, line["variantId"].get<std::string>(), amountOf(line["baseQuantity"]),
                    saleId, now);
      }
    } else {
      // Nothing left the shelf for an untracked line, so it lists no consumed components.
      line["components"] = json::array();
    }
    saleLines.push_back(std::move(line));
  }

  // The instalments become the sale's payments; their cash already went through the drawer.
  json payments = json::array();
  auto ps = c.prepare(
      "SELECT method, amount, reference, created_at FROM layaway_payments WHERE layaway_id = ? AND kind = 'payment' "
      "ORDER BY seq");
  ps.bindAll(h.id);
  while (ps.step()) {
    std::string pid = crypto::uuid4();
    // The row is stamped with the delivery time, while the JSON below keeps the moment each
    // instalment was received.
    c.run("INSERT INTO sale_payments VALUES(?,?,?,NULL,?,?,?)", pid, saleId, h.orgId, ps.text(0), ps.i64(1), now);
    payments.push_back({{"id", pid},
                        {"method", ps.text(0)},
                        {"amount", dec::format(ps.i64(1))},
                        {"tenderedAmount", ps.text(0) == "cash" ? json(dec::format(ps.i64(1))) : json(nullptr)},
                        {"changeAmount", "0.0000"},
                        {"reference", api::toJsonOrNull(ps.optText(2))},
                        {"createdAt", ps.text(3)}});
  }

  // The sale's note starts with the layaway's label, followed by its own note after a colon when
  // there is one.
  std::string note = h.label() + (head.isNull(1) ? "" : ": " + head.text(1));
  // Totals come from the stored pricing, not from a new calculation. The creator is whoever opened
  // the layaway and the completer whoever delivers it. The cash session is null because each cash
  // instalment already belongs to the session that received it.
  json sale = {{"id", saleId},
               {"organizationId", h.orgId},
               {"branchId", h.branchId},
               {"warehouseId", h.warehouseId},
               {"branchName", head.text(6)},
               {"warehouseName", head.text(8)},
               {"registerId", api::toJsonOrNull(h.registerId)},
               {"registerName", api::toJsonOrNull(head.optText(9))},
               {"cashSessionId", nullptr},
               {"priceListId", head.text(5)},
               {"priceListName", pricing["priceListName"]},
               {"automaticPriceRuleId", nullptr},
               {"automaticPriceRuleName", nullptr},
               {"automaticPriceRuleSnapshot", nullptr},
               {"customerId", h.customerId},
               {"customerName", h.customerName},
               {"customerCode", head.text(10)},
               {"appointmentId", nullptr},
               {"prepaidAmount", "0.0000"},
               {"saleNumber", std::to_string(number)},
               {"folio", folio},
               {"status", "completed"},
               {"currency", head.text(11)},
               {"subtotal", pricing["subtotal"]},
               {"lineDiscountTotal", pricing["lineDiscountTotal"]},
               {"saleDiscountAmount", pricing["saleDiscountAmount"]},
               {"promotionDiscountTotal", pricing["promotionDiscountTotal"]},
               {"loyaltyPointsRedeemed", 0},
               {"loyaltyRedemptionTotal", "0.0000"},
               {"discountTotal", pricing["discountTotal"]},
               {"taxTotal", pricing["taxTotal"]},
               {"total", dec::format(h.total)},
               {"discountReason", nullptr},
               {"note", note},
               {"createdByUserId", head.text(2)},
               {"createdByName", head.text(3)},
               {"completedByUserId", who.id},
               {"completedByName", who.name},
               {"createdAt", head.text(4)},
               {"updatedAt", now},
               {"heldAt", nullptr},
               {"completedAt", now},
               {"replayed", false},
               {"lines", saleLines},
               {"payments", payments}};
  // The cashier name and creation time are those of the layaway; only completed_at is the
  // delivery.
  c.run(
      "INSERT INTO sales(id, org_id, branch_id, status, folio, customer_id, customer_name, cashier_name, "
      "cash_session_id, total, created_at, completed_at, input, doc) VALUES(?,?,?,'completed',?,?,?,?,NULL,?,?,?,"
      "NULL,?)",
      saleId, h.orgId, h.branchId, std::string(folio), h.customerId, h.customerName, head.text(3), h.total,
      head.text(4), now, sale.dump());
  // Points are earned once on the whole total at delivery, so instalments of a layaway that ends
  // up cancelled earn none.
  earnPoints(c, h.orgId, h.customerId, h.total, saleId, std::string(folio), who.id, who.name, now);
  c.run(
      "UPDATE layaways SET status = 'completed', sale_id = ?, folio = ?, completed_at = ?, updated_at = ? WHERE id = ?",
      saleId, std::string(folio), now, now, h.id);
  return saleId;
}

// Looks up by id alone, with no organization filter, so the caller must already have established
// that the layaway belongs to the requester.
json toJson(db::Connection& c, const std::string& id) {
  auto st = c.prepare(
      "SELECT id, org_id, branch_id, warehouse_id, register_id, price_list_id, customer_id, customer_name, number, "
      "status, total, due_date, note, sale_id, folio, created_by, created_by_name, created_at, updated_at, "
      "cancelled_at, completed_at FROM layaways WHERE id = ?");
  st.bindAll(id);
  if (!st.step()) api::notFound("No encontramos el apartado.");

  json lines = json::array();
  auto ls = c.prepare("SELECT id, sale_line FROM layaway_lines WHERE layaway_id = ? ORDER BY position");
  ls.bindAll(id);
  while (ls.step()) {
    json l = json::parse(ls.text(1));
    lines.push_back({{"id", ls.text(0)},
                     {"variantId", l["variantId"]},
                     {"productNameSnapshot", l["productName"]},
                     {"variantNameSnapshot", l["variantName"]},
                     {"quantity", l["quantity"]},
                     {"unitPrice", l["unitPrice"]},
                     {"totalAmount", l["totalAmount"]}});
  }
  json payments = json::array(), refunds = json::array();
  dec::Fixed paid = 0, refunded = 0;
  auto ps = c.prepare(
      "SELECT id, kind, method, amount, reference, register_id, user_name, created_at FROM layaway_payments WHERE "
      "layaway_id = ? ORDER BY seq");
  ps.bindAll(id);
  while (ps.step()) {
    // One pass in recording order splits the rows into two lists with their own sums. After
    // cancelling with 200 paid, paidAmount and refundedAmount are both 200; the refund is not
    // subtracted.
    bool refund = ps.text(1) == "refund";
    (refund ? refunded : paid) += ps.i64(3);
    (refund ? refunds : payments)
        .push_back({{"id", ps.text(0)},
                    {"createdAt", ps.text(7)},
                    {"method", ps.text(2)},
                    {"amount", dec::format(ps.i64(3))},
                    {"reference", api::toJsonOrNull(ps.optText(4))},
                    {"registerId", api::toJsonOrNull(ps.optText(5))},
                    {"performedByName", ps.text(6)}});
  }
  std::string status = st.text(9);
  dec::Fixed total = st.i64(10);
  // A closed layaway owes nothing: cancelled with 200 paid of 500, it reports a pending balance of
  // 0, not 300.
  bool open = status == "active" || status == "paid";
  return {{"id", st.text(0)},
          {"organizationId", st.text(1)},
          {"branchId", st.text(2)},
          {"warehouseId", st.text(3)},
          {"registerId", api::toJsonOrNull(st.optText(4))},
          {"priceListId", st.text(5)},
          {"customerId", st.text(6)},
          {"customerNameSnapshot", st.text(7)},
          {"layawayNumber", st.i64(8)},
          {"status", status},
          {"total", dec::format(total)},
          {"paidAmount", dec::format(paid)},
          {"pendingBalance", dec::format(open ? std::max<dec::Fixed>(0, total - paid) : 0)},
          {"refundedAmount", dec::format(refunded)},
          {"dueDate", st.text(11)},
          {"note", api::toJsonOrNull(st.optText(12))},
          {"saleId", api::toJsonOrNull(st.optText(13))},
          {"folio", api::toJsonOrNull(st.optText(14))},
          {"createdByUserId", st.text(15)},
          {"createdByName", st.text(16)},
          {"createdAt", st.text(17)},
          {"updatedAt", st.text(18)},
          {"cancelledAt", api::toJsonOrNull(st.optText(19))},
          {"completedAt", api::toJsonOrNull(st.optText(20))},
          {"replayed", false},
          {"lines", lines},
          {"payments", payments},
          {"refunds", refunds}};
}

}  // namespace veskar::domain::layaway

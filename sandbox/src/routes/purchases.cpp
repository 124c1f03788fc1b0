// Purchase orders: the list, the detail, creating and editing drafts, ordering and cancelling,
// and a variant's cost as the receipts left it.
#include <set>

#include "db/db.h"
#include "domain/variant_cost.h"
#include "http/idempotency.h"
#include "routes/inventory_scope.h"
#include "routes/purchases_scope.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;

namespace buying {

// One of the listed permissions is enough. An empty list would refuse everybody.
void requireAny(const api::Ctx& c, std::initializer_list<const char*> permissions) {
  for (const char* p : permissions)
    if (c.can(p)) return;
  api::fail(403, "forbidden", "Tu rol no tiene permiso para esta operación de compras.");
}

// Loads the purchase and checks access to it. One from another organization is answered as not
// found; one from the same organization in a branch closed to the user is answered as forbidden.
PurchaseRow purchaseFor(api::Ctx& c, const std::string& purchaseId) {
  auto st = c.db.prepare(
      "SELECT p.id, p.folio, p.status, p.branch_id, p.warehouse_id, p.supplier_id, s.name, p.total, p.amount_paid "
      "FROM purchases p JOIN suppliers s ON s.id = p.supplier_id WHERE p.id = ? AND p.org_id = ?");
  st.bindAll(purchaseId, c.orgId());
  if (!st.step()) api::notFound("No encontramos la compra.");
  // The row is filled by position, so the selected columns and the fields of PurchaseRow must stay
  // in the same order.
  PurchaseRow p{st.text(0), st.text(1), st.text(2), st.text(3), st.text(4),
                st.text(5), st.text(6), st.i64(7),  st.i64(8)};
  if (!stock::branchAllowed(c, p.branchId))
    api::fail(403, "branch_forbidden", "Tu usuario no tiene acceso a la sucursal de esta compra.");
  return p;
}

// A positive amount raises the supplier's balance and a negative one lowers it. The movement
// stores the amount without its sign: a balance of 500 and an amount of -200 give a balance of 300
// and a movement of 200, with the type telling the direction. It opens no transaction, so the
// balance and its movement stay together only within the caller's.
void postSupplierMovement(api::Ctx& c, const PurchaseRow& p, const char* type, dec::Fixed signedAmount,
                          const std::string& now) {
  auto st = c.db.prepare("SELECT balance FROM suppliers WHERE id = ?");
  st.bindAll(p.supplierId);
  // The result is not checked because a row from purchaseFor was already joined to its supplier.
  st.step();
  // The new balance is checked before either write, so an out-of-range sum changes nothing.
  dec::Fixed balance = api::withinRange(dec::add(st.i64(0), signedAmount), "El saldo del proveedor");
  c.db.run("UPDATE suppliers SET balance = ?, updated_at = ? WHERE id = ?", balance, now, p.supplierId);
  c.db.run(
      "INSERT INTO supplier_movements(id, org_id, supplier_id, purchase_id, purchase_folio, type, amount, "
      "resulting_balance, created_at) VALUES(?,?,?,?,?,?,?,?,?)",
      crypto::uuid4(), c.orgId(), p.supplierId, p.id, p.folio, type, signedAmount < 0 ? -signedAmount : signedAmount,
      balance, now);
}

// Checks the organization but not the branch. The handlers here that take an id from the path call
// purchaseFor first.
json purchaseDetail(api::Ctx& c, const std::string& purchaseId) {
  auto st = c.db.prepare(
      "SELECT p.id, p.folio, p.status, s.name, s.supplier_code, w.name, p.ordered_at, p.created_at, p.created_by_name, "
      "p.note, p.total, p.amount_paid, p.supplier_id FROM purchases p JOIN suppliers s ON s.id = p.supplier_id JOIN "
      "warehouses w ON w.id = p.warehouse_id WHERE p.id = ? AND p.org_id = ?");
  st.bindAll(purchaseId, c.orgId());
  if (!st.step()) api::notFound("No encontramos la compra.");
  // The amount due is not a stored column: it is the total minus what has been paid, computed on
  // each read. The list query derives it the same way.
  json out = {{"id", st.text(0)},
              {"folio", st.text(1)},
              {"status", st.text(2)},
              {"supplierName", st.text(3)},
              {"supplierCode", st.text(4)},
              {"warehouseName", st.text(5)},
              {"orderedAt", api::toJsonOrNull(st.optText(6))},
              {"createdAt", st.text(7)},
              {"createdByName", st.text(8)},
              {"note", api::toJsonOrNull(st.optText(9))},
              {"total", api::money(st.i64(10))},
              {"amountPaid", api::money(st.i64(11))},
              {"amountDue", api::money(st.i64(10) - st.i64(11))}};
  std::string supplierId = st.text(12);
  // The numbered parameters bind by number, not by their place in the text: ?1 is the purchase and
  // ?2 the supplier. The left join keeps lines for which the supplier has no SKU. The code shown
  // is the primary one if there is one, otherwise the one with the lowest rowid, and null when the
  // variant has none.
  auto lines = c.db.prepare(
      "SELECT l.id, l.variant_id, pr.name, v.title, sv.supplier_sku, (SELECT code FROM codes WHERE variant_id = "
      "l.variant_id ORDER BY is_primary DESC, rowid LIMIT 1), l.presentation_name, l.entered_quantity, "
      "l.quantity_ordered, l.quantity_received, l.conversion_factor, l.entered_unit_cost, l.unit_cost, l.total FROM "
      "purchase_lines l JOIN variants v ON v.id = l.variant_id JOIN products pr ON pr.id = v.product_id LEFT JOIN "
      "supplier_variants sv ON sv.supplier_id = ?2 AND sv.variant_id = l.variant_id WHERE l.purchase_id = ?1 ORDER "
      "BY l.position");
  lines.bindAll(purchaseId, supplierId);
  json rows = json::array();
  // Entered quantity and cost are in the presentation chosen by the user; quantityOrdered and
  // unitCost are in base units, as writeLines stored them.
  while (lines.step())
    rows.push_back({{"id", lines.text(0)},
                    {"variantId", lines.text(1)},
                    {"productName", lines.text(2)},
                    {"variantName", lines.text(3)},
                    {"supplierSku", api::toJsonOrNull(lines.optText(4))},
                    {"code", api::toJsonOrNull(lines.optText(5))},
                    {"presentationName", api::toJsonOrNull(lines.optText(6))},
                    {"enteredQuantity", dec::format(lines.i64(7))},
                    {"quantityOrdered", dec::format(lines.i64(8))},
                    {"quantityReceived", dec::format(lines.i64(9))},
                    {"conversionFactor", dec::format(lines.i64(10))},
                    {"enteredUnitCost", dec::format(lines.i64(11))},
                    {"unitCost", dec::format(lines.i64(12))},
                    {"total", dec::format(lines.i64(13))}});
  out["lines"] = rows;
  auto receipts = c.db.prepare(
      "SELECT id, received_at, received_by_name FROM purchase_receipts WHERE purchase_id = ? ORDER BY seq");
  receipts.bindAll(purchaseId);
  json rec = json::array();
  while (receipts.step()) {
    // Each receipt runs its own query for its lines, and the outer statement stays open meanwhile.
    auto rl = c.db.prepare("SELECT purchase_line_id, quantity FROM purchase_receipt_lines WHERE receipt_id = ?");
    rl.bindAll(receipts.text(0));
    json rlines = json::array();
    while (rl.step()) rlines.push_back({{"purchaseLineId", rl.text(0)}, {"quantity", dec::format(rl.i64(1))}});
    rec.push_back({{"id", receipts.text(0)},
                   {"receivedAt", receipts.text(1)},
                   {"receivedByName", receipts.text(2)},
                   {"lines", rlines}});
  }
  out["receipts"] = rec;
  auto pays = c.db.prepare(
      "SELECT id, created_at, method, amount, performed_by_name FROM purchase_payments WHERE purchase_id = ? ORDER BY "
      "seq");
  pays.bindAll(purchaseId);
  json pay = json::array();
  while (pays.step())
    pay.push_back({{"id", pays.text(0)},
                   {"createdAt", pays.text(1)},
                   {"method", pays.text(2)},
                   {"amount", dec::format(pays.i64(3))},
                   {"performedByName", pays.text(4)}});
  out["payments"] = pay;
  return out;
}

// The common end of creating and editing. The caller's transaction is still open on entry and
// committed here, so nothing should be written after this call.
api::Reply writeReply(api::Ctx& c, const std::string& purchaseId, int status, const api::Idempotency& once,
                      db::Transaction& tx) {
  json out = purchaseDetail(c, purchaseId);
  out["replayed"] = false;  // a repeat of the same operation answers true
  api::Reply reply{status, out, std::nullopt, {}};
  // The reply is remembered before the commit, so that the purchase and its answer are saved
  // together. With the opposite order, a failure in between would leave a purchase whose retry
  // finds no stored reply.
  once.remember(reply);
  tx.commit();
  return reply;
}

}  // namespace buying

namespace {

using buying::requireAny;

// A line as it was entered: quantity and unit cost refer to the presentation, or to the base unit
// when there is none.
struct LineInput {
  std::string variantId;
  // The name does not come from the request; resolvePurchase copies it from the presentation.
  std::optional<std::string> presentationId, presentationName;
  // The factor is the number of base units in one presentation. It stays at one for a line without
  // a presentation, so the conversions in writeLines then change nothing.
  dec::Fixed factor = dec::kOne, quantity = 0, unitCost = 0, discount = 0, tax = 0;
};

struct PurchaseInput {
  std::string operationId, branchId, warehouseId, supplierId, currency, status;
  std::optional<std::string> note;
  std::vector<LineInput> lines;
};

// Checks only the form of the body and makes no query. Whether the ids exist and fit together is
// left to resolvePurchase.
PurchaseInput readPurchase(api::Ctx& c, const json& body) {
  api::Fields f(body);
  f.strict({"operationId", "branchId", "warehouseId", "supplierId", "currency", "note", "status", "lines"});
  PurchaseInput in;
  in.operationId = f.uuid("operationId");
  in.branchId = f.uuid("branchId");
  in.warehouseId = f.uuid("warehouseId");
  in.supplierId = f.uuid("supplierId");
  in.currency = f.str("currency", 3, 3);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold. For example, "mxn" becomes "MXN", while "m1n" is refused just below.
  for (auto& ch : in.currency) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (in.currency.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
    api::invalid("currency", "usa el código de tres letras de la moneda");
  in.note = f.optStr("note", 1, 4000);
  // A purchase without a status is a draft. The later statuses cannot be set through this body.
  in.status = f.has("status") ? f.oneOf("status", {"draft", "ordered"}) : "draft";
  const json& lines = f.array("lines", 1, 200);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The index goes into the field path, so an error can point at the line it came from, such as
    // lines[0].
    api::Fields l(lines[i], "lines[" + std::to_string(i) + "]");
    l.strict({"variantId", "presentationId", "quantity", "unitCost", "discountAmount", "taxAmount"});
    LineInput line;
    line.variantId = l.uuid("variantId");
    line.presentationId = l.optUuid("presentationId");
    line.quantity = l.decimal("quantity", true);
    line.unitCost = l.decimal("unitCost");
    // A missing discount or tax counts as zero.
    line.discount = l.optDecimal("discountAmount").value_or(0);
    line.tax = l.optDecimal("taxAmount").value_or(0);
    in.lines.push_back(line);
  }
  return in;
}

// Checks what the purchase names (branch, warehouse, supplier, variants, presentations) and
// completes each line's pack factor.
void resolvePurchase(api::Ctx& c, PurchaseInput& in) {
  c.requireBranch(in.branchId);
  auto warehouse = stock::warehouseFor(c, in.warehouseId);
  // Both may be valid separately and still not belong together, so the warehouse's own branch is
  // compared with the one in the body.
  if (warehouse.branchId != in.branchId)
    api::fail(422, "invalid_warehouse", "El almacén no pertenece a la sucursal de la compra.");
  auto sup = c.db.prepare("SELECT status FROM suppliers WHERE id = ? AND org_id = ?");
  sup.bindAll(in.supplierId, c.orgId());
  if (!sup.step()) api::fail(422, "invalid_supplier", "El proveedor no existe.");
  if (sup.text(0) != "active") api::fail(422, "inactive_supplier", "El proveedor no está activo.");
  // The lines are taken by reference because the name and factor found below must remain in the
  // purchase for writeLines.
  for (auto& line : in.lines) {
    stock::requireStockedVariant(c, line.variantId);
    if (!line.presentationId) continue;
    // The query asks for the variant too, so a presentation of some other variant is not found and
    // is refused.
    auto pr = c.db.prepare(
        "SELECT name, factor, purchase_enabled, status FROM presentations WHERE id = ? AND "
        "variant_id = ?");
    pr.bindAll(*line.presentationId, line.variantId);
    if (!pr.step()) api::fail(422, "invalid_presentation", "La presentación no pertenece a la variante.");
    if (!pr.flag(2) || pr.text(3) != "active")
      api::fail(422, "invalid_presentation", "La presentación " + pr.text(0) + " no está habilitada para compra.");
    line.presentationName = pr.text(0);
    // The name and factor end up on the purchase line itself, so a later change to the
    // presentation does not alter lines already written.
    line.factor = pr.i64(1);
  }
}

// Replaces the purchase's lines; answers the purchase total.
dec::Fixed writeLines(api::Ctx& c, const std::string& purchaseId, const std::vector<LineInput>& lines) {
  // For a new purchase this deletes nothing. In an edit the lines are written anew with new ids,
  // and updatePurchase allows that only while the purchase is a draft.
  c.db.run("DELETE FROM purchase_lines WHERE purchase_id = ?", purchaseId);
  dec::Fixed total = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    // Three boxes with a factor of 12 are 36 base units, and that is the quantity stored as
    // ordered.
    dec::Fixed base = api::withinRange(dec::mul(l.quantity, l.factor), "La cantidad en unidades base");
    // The test is on the converted quantity, not the entered one. It also stops a factor of zero
    // before the division further down.
    if (base <= 0) api::fail(422, "invalid_quantity", "La cantidad en unidades base debe ser mayor que cero.");
    // The amount comes from the entered quantity and cost, not from the base cost, which may be
    // rounded. Three boxes at 100 make 300 exactly, while 100 / 12 has no exact decimal form.
    dec::Fixed gross = api::withinRange(dec::mul(l.quantity, l.unitCost), "El importe de la línea");
    // Tax is added before the discount is taken off, so the discount may reach the gross amount
    // plus tax. With 300 gross, 48 tax and 10 discount the line is 338. A result of zero is
    // accepted.
    dec::Fixed lineTotal = api::withinRange(dec::add(gross, l.tax), "El importe de la línea") - l.discount;
    if (lineTotal < 0) api::fail(422, "invalid_discount", "El descuento no puede superar el importe de la línea.");
    // The cost of one base unit: a box of 12 at 120 gives 10.
    dec::Fixed baseCost = api::withinRange(dec::div(l.unitCost, l.factor), "El costo por unidad base");
    c.db.run(
        "INSERT INTO purchase_lines(id, purchase_id, position, variant_id, presentation_id, presentation_name, "
        "conversion_factor, entered_quantity, quantity_ordered, entered_unit_cost, unit_cost, discount_amount, "
        "tax_amount, total) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        crypto::uuid4(), purchaseId, static_cast<std::int64_t>(i), l.variantId, l.presentationId, l.presentationName,
        l.factor, l.quantity, base, l.unitCost, baseCost, l.discount, l.tax, lineTotal);
    // The running total is checked after each line, so it is refused at the line that takes it out
    // of range.
    total = api::withinRange(dec::add(total, lineTotal), "El total de la compra");
  }
  return total;
}

api::Reply createPurchase(api::Ctx& c) {
  c.require("purchases.manage");
  json body = c.body();
  PurchaseInput in = readPurchase(c, body);
  db::Transaction tx(c.db, true);
  // The key joins the organization, the operation id and the name of the operation; the body is
  // handed over as well.
  api::Idempotency once(c.db, c.orgId(), in.operationId, "create_purchase", body);
  // This comes before resolvePurchase, so a repeated request gets its first answer even if the
  // supplier has become inactive since then.
  if (auto replayed = once.replay()) return *replayed;
  resolvePurchase(c, in);
  // Folios are stored as text, so they are cast to compare as numbers; as text, "999" would rank
  // above "1000". The first purchase of an organization gets 1001, and after 1041 comes 1042. The
  // number is read in the same transaction that inserts it.
  auto next = c.db.prepare("SELECT COALESCE(MAX(CAST(folio AS INTEGER)), 1000) + 1 FROM purchases WHERE org_id = ?");
  next.bindAll(c.orgId());
  next.step();
  std::string id = crypto::uuid4(), now = clock::nowIso();
  std::optional<std::string> orderedAt;
  if (in.status == "ordered") orderedAt = now;
  // The purchase goes in with a total of 0 because its lines, which refer to its id, are written
  // afterwards.
  c.db.run(
      "INSERT INTO purchases(id, org_id, folio, branch_id, warehouse_id, supplier_id, currency, status, note, "
      "total, ordered_at, created_by, created_by_name, created_at, updated_at) VALUES(?,?,?,?,?,?,?,?,?,0,?,?,?,?,?)",
      id, c.orgId(), std::to_string(next.i64(0)), in.branchId, in.warehouseId, in.supplierId, in.currency, in.status,
      in.note, orderedAt, c.me().id, c.me().displayName, now, now);
  // writeLines is an argument of this call, so the lines are inserted and added up before the
  // update runs.
  c.db.run("UPDATE purchases SET total = ? WHERE id = ?", writeLines(c, id, in.lines), id);
  return buying::writeReply(c, id, 201, once, tx);
}

api::Reply updatePurchase(api::Ctx& c) {
  c.require("purchases.manage");
  json body = c.body();
  PurchaseInput in = readPurchase(c, body);
  const std::string& id = c.param("purchaseId");
  db::Transaction tx(c.db, true);
  // The purchase id is part of the name, so the same operation id used on two purchases counts as
  // two operations.
  api::Idempotency once(c.db, c.orgId(), in.operationId, "update_purchase:" + id, body);
  if (auto replayed = once.replay()) return *replayed;
  auto p = buying::purchaseFor(c, id);
  // Checked after the replay, so repeating the edit that turned the draft into an order returns
  // its stored answer and not this conflict.
  if (p.status != "draft") api::fail(409, "purchase_not_draft", "Sólo puedes editar una compra en borrador.");
  resolvePurchase(c, in);
  std::string now = clock::nowIso();
  std::optional<std::string> orderedAt;
  // Saving as ordered sets the time now; a purchase that remains a draft gets NULL.
  if (in.status == "ordered") orderedAt = now;
  dec::Fixed total = writeLines(c, id, in.lines);
  // An edit can also place the order, since the status comes from the body. The folio, the creator
  // and the creation time are not touched.
  c.db.run(
      "UPDATE purchases SET branch_id = ?, warehouse_id = ?, supplier_id = ?, currency = ?, status = ?, note = ?, "
      "total = ?, ordered_at = ?, updated_at = ? WHERE id = ?",
      in.branchId, in.warehouseId, in.supplierId, in.currency, in.status, in.note, total, orderedAt, now, id);
  return buying::writeReply(c, id, 200, once, tx);
}

// A status change without a body: repeating one that already happened answers the purchase
// as it stands, so a retried order or cancel is harmless.
api::Reply moveStatus(api::Ctx& c, const std::string& to) {
  c.require("purchases.manage");
  const std::string& id = c.param("purchaseId");
  db::Transaction tx(c.db, true);
  auto p = buying::purchaseFor(c, id);
  // When the status is already the requested one nothing is written, so a repeated order keeps its
  // first ordered_at.
  if (p.status != to) {
    std::string now = clock::nowIso();
    if (to == "ordered") {
      // Only a draft can be ordered, so a cancelled purchase cannot be brought back this way.
      if (p.status != "draft") api::fail(409, "invalid_status", "Sólo puedes ordenar una compra en borrador.");
      c.db.run("UPDATE purchases SET status = 'ordered', ordered_at = ?, updated_at = ? WHERE id = ?", now, now, id);
    } else {
      // This branch handles every target other than "ordered", and the routes below pass only
      // "cancelled". A purchase that is partially or fully received is refused.
      if (p.status != "draft" && p.status != "ordered")
        api::fail(409, "invalid_status", "Sólo puedes cancelar una compra en borrador u ordenada sin recepciones.");
      c.db.run("UPDATE purchases SET status = 'cancelled', updated_at = ? WHERE id = ?", now, id);
    }
  }
  json out = buying::purchaseDetail(c, id);
  tx.commit();
  return api::ok(out);
}

api::Reply listPurchases(api::Ctx& c) {
  requireAny(c, {"purchases.view", "accounts_payable.view"});
  std::int64_t limit = api::limitParam(c, 30, 100);
  std::int64_t offset = api::decodeCursor(c.query("cursor"));
  auto branchId = stock::uuidQuery(c, "branchId");
  auto supplierId = stock::uuidQuery(c, "supplierId");
  auto status = c.query("status");
  // An empty status in the query is the same as no filter.
  if (status && status->empty()) status.reset();
  static const std::set<std::string> kStatuses = {"draft", "ordered", "partially_received", "received", "cancelled"};
  if (status && !kStatuses.count(*status)) api::fail(422, "validation_error", "El parámetro status no es válido.");
  // A filter that was not given is bound as NULL, which makes its condition true, so one statement
  // serves every combination. There is no LIMIT because branches are filtered afterwards in the
  // loop.
  auto st = c.db.prepare(
      "SELECT p.id, p.folio, s.name, w.name, p.created_at, p.status, p.total - p.amount_paid, p.branch_id FROM "
      "purchases p JOIN suppliers s ON s.id = p.supplier_id JOIN warehouses w ON w.id = p.warehouse_id WHERE p.org_id "
      "= ?1 AND (?2 IS NULL OR p.branch_id = ?2) AND (?3 IS NULL OR p.supplier_id = ?3) AND (?4 IS NULL OR p.status "
      "= ?4) ORDER BY p.seq DESC");
  st.bindAll(c.orgId(), branchId, supplierId, status);
  api::FilteredPage page(limit, offset);
  while (st.step()) {
    // Purchases of branches closed to the user are skipped before they are offered to the page, so
    // they do not use up places in it.
    if (!stock::branchAllowed(c, st.text(7))) continue;
    bool taken = page.offer([&]() -> json {
      return {{"id", st.text(0)},
              {"folio", st.text(1)},
              {"supplierName", st.text(2)},
              {"warehouseName", st.text(3)},
              {"createdAt", st.text(4)},
              {"status", st.text(5)},
              {"amountDue", dec::format(st.i64(6))}};
    });
    // A refused row ends the loop, which avoids reading the remaining purchases.
    if (!taken) break;
  }
  return api::ok({{"data", page.rows()}, {"nextCursor", page.nextCursor()}});
}

api::Reply getPurchase(api::Ctx& c) {
  requireAny(c, {"purchases.view", "accounts_payable.view"});
  // Called for its checks on organization and branch; the row it returns is not needed.
  buying::purchaseFor(c, c.param("purchaseId"));
  return api::ok(buying::purchaseDetail(c, c.param("purchaseId")));
}

// The last cost is the base-unit cost of the latest receipt; the average weighs every receipt
// by the base units it brought.
api::Reply variantCost(api::Ctx& c) {
  c.require("costs.view");
  const std::string& variantId = c.param("variantId");
  // The variant is looked up first, so an unknown id is answered as not found before costs are
  // worked out.
  auto known = c.db.prepare("SELECT 1 FROM variants WHERE id = ? AND org_id = ?");
  known.bindAll(variantId, c.orgId());
  if (!known.step()) api::notFound("No encontramos la variante.");
  domain::VariantCost cost = domain::variantCosts(c.db, c.orgId(), variantId)[variantId];
  dec::Fixed last = cost.last, average = cost.average;
  return api::ok(
      {{"data", {{"variantId", variantId}, {"lastCost", dec::format(last)}, {"averageCost", dec::format(average)}}}});
}

}  // namespace

void purchases(http::Router& r, App&) {
  r.add("GET", route("/purchases"), Access::Org, listPurchases);
  r.add("POST", route("/purchases"), Access::Org, createPurchase);
  r.add("GET", route("/purchases/:purchaseId"), Access::Org, getPurchase);
  r.add("PUT", route("/purchases/:purchaseId"), Access::Org, updatePurchase);
  // Ordering and cancelling share moveStatus and differ only in the target status.
  r.add("POST", route("/purchases/:purchaseId/order"), Access::Org,
        [](api::Ctx& c) { return moveStatus(c, "ordered"); });
  r.add("POST", route("/purchases/:purchaseId/cancel"), Access::Org,
        [](api::Ctx& c) { return moveStatus(c, "cancelled"); });
  r.add("GET", route("/variants/:variantId/cost"), Access::Org, variantCost);
  // Receiving and supplier routes are added to the same router, so this one call registers the
  // whole purchasing area.
  buying::receivingRoutes(r);
  buying::supplierRoutes(r);
}

}  // namespace veskar::routes

// Stock as the catalog and the inventory screen read and move it: rows per warehouse and
// variant, branch totals, the movement history, opening stock and adjustments (into or out of
// lots for variants tracked by lots). Transfers, counts, policies and lots have files of their own.
#include "domain/inventory_history.h"
#include "domain/lots.h"
#include "domain/promotions.h"
#include "domain/stock_ledger.h"
#include "http/idempotency.h"
#include "routes/inventory_scope.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"
#include "util/zone.h"

namespace veskar::routes {

using api::json;
using http::Access;

namespace {

using stock::branchAllowed;
using stock::requireStockedVariant;
using stock::textQuery;
using stock::uuidQuery;
using stock::warehouseFor;

// Rows of every active stocked variant in every warehouse the user may see, zero when never moved.
api::Reply listInventory(api::Ctx& c) {
  c.require("inventory.view");
  std::int64_t limit = api::limitParam(c, 30, 100);
  std::int64_t offset = api::decodeCursor(c.query("cursor"));
  auto search = textQuery(c, "search", 160);
  auto exactCode = textQuery(c, "exactCode", 160);
  auto warehouseId = uuidQuery(c, "warehouseId");
  auto branchId = uuidQuery(c, "branchId");
  auto variantId = uuidQuery(c, "variantId");
  if (branchId) c.requireBranch(*branchId);
  if (warehouseId) warehouseFor(c, *warehouseId);
  std::string sql =
      "SELECT w.id, w.branch_id, w.name, w.code, w.status, p.id, p.name, v.id, v.title, v.status, v.track_lots, "
      "(SELECT c.code FROM codes c WHERE c.variant_id = v.id AND c.presentation_id IS NULL ORDER BY c.is_primary "
      "DESC LIMIT 1), COALESCE(s.quantity, 0), "
      "(SELECT COALESCE(SUM(r.quantity_delta), 0) FROM inventory_movements r WHERE r.warehouse_id = w.id AND "
      "r.variant_id = v.id AND r.reference_type IN ('layaway_reserve', 'layaway_release')) "
      "FROM " +
      // A page of the whole list is read in its order, product by product from the name index, and
      // stops when full (the two subqueries run for the rows read only); one variant or code is
      // found first instead.
      std::string(variantId || exactCode
                      ? "warehouses w JOIN variants v ON v.org_id = w.org_id JOIN products p ON p.id = v.product_id "
                      : "products p CROSS JOIN variants v ON v.product_id = p.id CROSS JOIN warehouses w ON w.org_id = "
                        "v.org_id ") +
      "LEFT JOIN stock s ON s.warehouse_id = w.id AND s.variant_id = v.id "
      "WHERE w.org_id = ?1 AND p.org_id = ?1 AND w.status = 'active' AND p.track_inventory = 1 AND "
      "p.catalog_kind = 'stocked_product' AND p.status <> 'archived'";
  if (search)
    sql +=
        " AND (p.name LIKE '%' || ?2 || '%' OR v.title LIKE '%' || ?2 || '%' OR EXISTS (SELECT 1 FROM codes c "
        "WHERE c.variant_id = v.id AND c.code = ?2))";
  if (exactCode) sql += " AND EXISTS (SELECT 1 FROM codes c WHERE c.variant_id = v.id AND c.code = ?3)";
  if (warehouseId) sql += " AND w.id = ?4";
  if (branchId) sql += " AND w.branch_id = ?5";
  if (variantId) sql += " AND v.id = ?6";
  sql += " ORDER BY p.name COLLATE NOCASE, p.id, v.position, w.position";
  auto st = c.db.prepare(sql);
  st.bind(1, c.orgId());
  if (search) st.bind(2, *search);
  if (exactCode) st.bind(3, *exactCode);
  if (warehouseId) st.bind(4, *warehouseId);
  if (branchId) st.bind(5, *branchId);
  if (variantId) st.bind(6, *variantId);
  // Branch scope is applied row by row, so paging counts only the rows the user may see.
  api::FilteredPage page(limit, offset);
  while (st.step()) {
    if (!branchAllowed(c, st.text(1))) continue;
    bool taken = page.offer([&]() -> json {
      dec::Fixed onHand = st.i64(12), reserved = st.i64(13);
      return {{"warehouse",
               {{"id", st.text(0)},
                {"branchId", st.text(1)},
                {"name", st.text(2)},
                {"code", st.text(3)},
                {"status", st.text(4)}}},
              {"productId", st.text(5)},
              {"productName", st.text(6)},
              {"variantId", st.text(7)},
              {"variantTitle", st.text(8)},
              {"variantStatus", st.text(9)},
              {"trackLots", st.flag(10)},
              {"primaryCode", api::toJsonOrNull(st.optText(11))},
              {"quantity", dec::format(onHand)},
              {"reservedQuantity", dec::format(reserved)},
              {"availableQuantity", dec::format(onHand - reserved)}};
    });
    if (!taken) break;
  }
  return api::ok({{"data", page.rows()}, {"nextCursor", page.nextCursor()}});
}

// Stock of each variant summed over the branch's warehouses.
api::Reply branchTotals(api::Ctx& c) {
  // Access to the branch is checked before the query, so no row filtering is needed afterwards.
  c.require("inventory.view");
  const std::string& branchId = c.param("branchId");
  c.requireBranch(branchId);
  // Starts from stock, so a variant without a stock row in the branch is absent here, unlike in
  // listInventory, where it shows as zero. Inactive warehouses do not count towards the sum.
  auto st = c.db.prepare(
      "SELECT v.product_id, s.variant_id, SUM(s.quantity) FROM stock s JOIN warehouses w ON w.id = s.warehouse_id "
      "JOIN variants v ON v.id = s.variant_id WHERE w.org_id = ? AND w.branch_id = ? AND w.status = 'active' "
      "GROUP BY s.variant_id ORDER BY v.product_id, v.position");
  st.bindAll(c.orgId(), branchId);
  json rows = json::array();
  while (st.step())
    rows.push_back({{"productId", st.text(0)}, {"variantId", st.text(1)}, {"quantity", dec::format(st.i64(2))}});
  return api::ok({{"data", rows}});
}

// A bound of the half-open range [from, to): a bare date is a day of the organization's zone
// (it starts at the local midnight, and as the upper bound it runs to the next one); an
// instant is exact and, as the upper bound, still included.
std::optional<std::string> dateQuery(const api::Ctx& c, const char* name, bool upper, const std::string& zoneName) {
  auto v = c.query(name);
  if (!v || v->empty()) return std::nullopt;
  auto millis = clock::parseIso(*v);
  if (!millis) api::fail(422, "validation_error", std::string("El parámetro ") + name + " no es una fecha válida.");
  if (v->size() == 10) {
    calendar_day::Day day = *calendar_day::parseDay(*v) + (upper ? 1 : 0);
    return clock::isoFromMillis(zone::dayStart(zoneName, day) * 1000);
  }
  return clock::isoFromMillis(*millis + (upper ? 1 : 0));
}

api::Reply listMovements(api::Ctx& c) {
  c.require("inventory.view");
  domain::MovementQuery q;
  q.orgId = c.orgId();
  q.limit = api::limitParam(c, 30, 100);
  q.offset = api::decodeCursor(c.query("cursor"));
  q.branchId = uuidQuery(c, "branchId");
  q.warehouseId = uuidQuery(c, "warehouseId");
  q.variantId = uuidQuery(c, "variantId");
  const std::string zoneName = domain::orgZone(c.db, c.orgId());
  q.from = dateQuery(c, "from", false, zoneName);
  q.to = dateQuery(c, "to", true, zoneName);
  if (q.from && q.to && *q.from >= *q.to) api::fail(422, "validation_error", "El rango de fechas no es válido.");
  if (q.branchId) c.requireBranch(*q.branchId);
  if (q.warehouseId) warehouseFor(c, *q.warehouseId);
  json rows = domain::movements(c.db, q);
  // Without a branch or warehouse named, only the branches the user works in are shown.
  if (!q.branchId && !q.warehouseId && !c.member->allBranches) {
    json kept = json::array();
    for (auto& row : rows) {
      auto w = c.db.prepare("SELECT branch_id FROM warehouses WHERE id = ?");
      w.bindAll(row["warehouseId"].get<std::string>());
      if (w.step() && branchAllowed(c, w.text(0))) kept.push_back(std::move(row));
    }
    rows = std::move(kept);
  }
  json next = nullptr;
  if (static_cast<std::int64_t>(rows.size()) > q.limit) {
    rows.erase(rows.end() - 1);
    next = api::encodeCursor(q.offset + q.limit);
  }
  return api::ok({{"data", rows}, {"nextCursor", next}});
}

// What adjust and opening have in common once their bodies are validated. The delta is signed,
// positive for stock coming in and negative for stock going out, and type must agree with that
// sign. The lot fields stay empty for an opening.
struct MoveRequest {
  std::string operationId, warehouseId, variantId, type, reason;
  dec::Fixed delta = 0;
  std::optional<std::string> note, lotId, lotCode, expirationDate;
};

// The lots a movement of a tracked variant goes into or comes out of: an inflow names its lot
// (by id, or by code for a new one), an outflow takes the named lot or the soonest to expire.
std::vector<domain::LotShare> lotSharesFor(api::Ctx& c, const MoveRequest& m) {
  // For an untracked variant the result is an empty list, and naming a lot is an error instead of
  // being ignored, so the client learns that the lot was not recorded.
  bool tracked = domain::tracksLots(c.db, m.variantId);
  if (!tracked) {
    if (m.lotId || m.lotCode)
      api::fail(422, "lots_unavailable", "El control por lotes no está activo para esta variante.");
    return {};
  }
  // An opening body has no lot fields, so a tracked variant could not say where its stock goes; it
  // must enter through an adjustment.
  if (m.type == "opening")
    api::fail(422, "lot_required",
              "Esta variante se controla por lotes: registra su entrada como ajuste indicando el lote.");
  // Shares hold positive amounts. The direction is given separately as a sign when postMove
  // records them.
  dec::Fixed quantity = m.delta < 0 ? -m.delta : m.delta;
  // A lot id takes precedence over a lot code when an inflow sends both. The lot must match both
  // warehouse and variant, or stock would be booked to a lot kept elsewhere.
  if (m.lotId) {
    auto st = c.db.prepare("SELECT 1 FROM inventory_lots WHERE id = ? AND warehouse_id = ? AND variant_id = ?");
    st.bindAll(*m.lotId, m.warehouseId, m.variantId);
    if (!st.step()) api::fail(422, "invalid_lot", "El lote no pertenece a esta variante en este almacén.");
    // Checks the named lot by itself, since the warehouse may hold enough overall while this lot
    // does not: with lots of 3 and 9, taking 5 from the first is refused.
    if (m.delta < 0 && domain::lotQuantity(c.db, *m.lotId) < quantity)
      api::fail(422, "insufficient_lot",
                "El lote sólo tiene " + dec::format(domain::lotQuantity(c.db, *m.lotId)) + " en existencia.");
    return {{*m.lotId, quantity}};
  }
  if (m.delta > 0) {
    if (!m.lotCode)
      api::fail(422, "lot_required", "Esta variante se controla por lotes: indica el lote de la entrada.");
    // The lot is resolved inside postMove's transaction, so a lot created for a movement that then
    // fails is not kept.
    std::string lot = domain::lotFor(c.db, c.orgId(), m.warehouseId, m.variantId,
                                     {*m.lotCode, m.expirationDate, std::nullopt, clock::nowIso()});
    return {{lot, quantity}};
  }
  // With no lot named, an outflow may be split over several lots, soonest to expire first. An
  // empty plan means that the lots together cannot cover the quantity.
  auto plan = domain::fefoPlan(c.db, m.warehouseId, m.variantId, quantity);
  if (!plan) api::fail(422, "insufficient_lot", "Los lotes de este almacén no alcanzan para la salida.");
  return *plan;
}

// Posts one opening or adjustment once per operation id; refuses a balance below zero or below
// what open layaways hold.
api::Reply postMove(api::Ctx& c, const json& body, const MoveRequest& m, const char* kind) {
  // The transaction opens before the replay check and the balance is read inside it, so the checks
  // and the write belong to one unit. Any failure below leaves without a commit.
  db::Transaction tx(c.db, true);
  api::Idempotency once(c.db, c.orgId(), m.operationId, kind, body);
  // Comes before every stock check: a repeated request must get its first answer back, and not an
  // error caused by the stock that the first run itself moved.
  if (auto replayed = once.replay()) return *replayed;
  dec::Fixed onHand = domain::onHandOf(c.db, m.warehouseId, m.variantId);
  // An opening needs a balance of exactly zero. It does not look at past movements, so an article
  // that was moved and is back at zero can be opened again.
  if (m.type == "opening" && onHand != 0)
    api::fail(409, "stock_exists",
              "Este artículo ya tiene existencia en el almacén (" + dec::format(onHand) +
                  "). Registra un ajuste en lugar de una carga inicial.");
  // The sum is range-checked before use, so a result too large to be stored is refused here with a
  // message naming the figure.
  dec::Fixed result = api::withinRange(dec::add(onHand, m.delta), "La existencia resultante");
  if (result < 0)
    api::fail(422, "insufficient_stock",
              "La existencia no puede quedar negativa: hay " + dec::format(onHand) + " en el almacén.");
  dec::Fixed reserved = domain::reservedOf(c.db, m.warehouseId, m.variantId);
  // Applies to outflows only, so an inflow is accepted even if the balance stays below what is
  // reserved. With 10 on hand and 4 reserved, taking 6 leaves 4 and passes, while taking 7 leaves
  // 3 and is refused.
  if (m.delta < 0 && result < reserved)
    api::fail(422, "reserved_stock",
              "La salida tomaría mercancía apartada: hay " + dec::format(reserved) + " apartados en el almacén.");
  // Lots are worked out before the movement is posted, because this step can still refuse the
  // request.
  auto shares = lotSharesFor(c, m);
  domain::ManualMovement mv{c.orgId(), m.warehouseId,      m.variantId,    m.delta,
                            m.type,    m.reason,           m.operationId,  m.note,
                            c.me().id, c.me().displayName, clock::nowIso()};
  std::string id = domain::postManual(c.db, mv);
  // Needs the movement id, so it follows the posting. The sign turns the positive shares into
  // inflows or outflows of their lots.
  domain::recordLotShares(c.db, id, shares, m.delta < 0 ? -1 : 1);
  json movement = stock::movementRecord(c, id, m.warehouseId, m.variantId);
  api::Reply reply{201, {{"movement", movement}, {"quantity", dec::format(result)}, {"replayed", false}}, {}, {}};
  // The reply is stored in the same transaction as the movement, so there is no movement without
  // an answer to replay, nor an answer without its movement.
  once.remember(reply);
  tx.commit();
  return reply;
}

api::Reply adjust(api::Ctx& c) {
  c.require("inventory.adjust");
  json body = c.body();
  api::Fields f(body);
  // The direction and a quantity are separate fields here; the signed delta is derived from them
  // further down.
  f.strict({"operationId", "warehouseId", "variantId", "direction", "quantity", "reasonCode", "lotId", "lotCode",
            "expirationDate", "note"});
  MoveRequest m;
  m.operationId = f.uuid("operationId");
  m.warehouseId = f.uuid("warehouseId");
  m.variantId = f.uuid("variantId");
  std::string direction = f.oneOf("direction", {"in", "out"});
  dec::Fixed quantity = f.decimal("quantity", true);
  m.reason = f.oneOf("reasonCode", {"count_correction", "damage", "loss", "found", "other"});
  m.note = f.optText("note", 1000);
  m.lotId = f.optUuid("lotId");
  m.lotCode = f.optStr("lotCode", 1, 160);
  if (f.has("expirationDate")) {
    // The length of exactly 10 limits the value to a bare date, as parseIso alone would also take
    // a longer timestamp. The text is kept as sent.
    std::string date = f.str("expirationDate", 10, 10);
    if (!clock::parseIso(date)) api::invalid(f.path("expirationDate"), "usa el formato AAAA-MM-DD");
    m.expirationDate = date;
  }
  // The reason other says nothing by itself, so a note is required to explain it.
  if (m.reason == "other" && !m.note) api::fail(422, "validation_error", "La razón other requiere una nota.");
  // A code can create a lot, which makes sense for goods arriving; goods leaving must point to a
  // lot that exists.
  if (direction == "out" && m.lotCode) api::fail(422, "validation_error", "Una salida identifica el lote por id.");
  // The warehouse and variant are checked before postMove, which takes both as already allowed for
  // this user.
  warehouseFor(c, m.warehouseId);
  requireStockedVariant(c, m.variantId);
  m.type = direction == "in" ? "adjustment_in" : "adjustment_out";
  // Type and sign are derived from the same direction, which keeps them in agreement: an outflow
  // of 5 becomes adjustment_out with a delta of -5.
  m.delta = direction == "in" ? quantity : -quantity;
  // The original body goes along with the operation id for the idempotency check. The kind keeps
  // adjustments apart from openings.
  return postMove(c, body, m, "inventory.adjust");
}

api::Reply opening(api::Ctx& c) {
  c.require("inventory.adjust");
  json body = c.body();
  api::Fields f(body);
  f.strict({"operationId", "warehouseId", "variantId", "quantity", "note"});
  // The lot fields are left unset, and lotSharesFor refuses tracked variants on seeing the opening
  // type.
  MoveRequest m;
  m.operationId = f.uuid("operationId");
  m.warehouseId = f.uuid("warehouseId");
  m.variantId = f.uuid("variantId");
  m.delta = f.decimal("quantity", true);
  m.note = f.optText("note", 1000);
  // The type is what makes postMove demand an empty balance; the reason is fixed, since the client
  // cannot choose one.
  m.type = "opening";
  m.reason = "opening";
  warehouseFor(c, m.warehouseId);
  requireStockedVariant(c, m.variantId);
  return postMove(c, body, m, "inventory.opening");
}

}  // namespace

// Binds the handlers above to their paths, then lets the transfer, count, policy and lot modules
// add theirs to the same router.
void inventory(http::Router& r, App&) {
  r.add("GET", route("/inventory"), Access::Org, listInventory);
  r.add("GET", route("/branches/:branchId/inventory"), Access::Org, branchTotals);
  r.add("GET", route("/inventory/movements"), Access::Org, listMovements);
  r.add("POST", route("/inventory/adjustments"), Access::Org, adjust);
  r.add("POST", route("/inventory/opening"), Access::Org, opening);
  stock::transferRoutes(r);
  stock::countRoutes(r);
  stock::policyRoutes(r);
  stock::lotRoutes(r);
}

}  // namespace veskar::routes

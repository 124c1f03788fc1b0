// Partial stock counts: created for chosen variants or a category, started (the expected stock is
// taken then), captured line by line, completed with one correcting movement per counted line
// that differs, or cancelled. Lines never captured are left alone. A blind count hides what is
// expected from whoever may not see it; stock that moved after the count started asks for a recount.
#include <set>

#include "domain/lots.h"
#include "domain/stock_ledger.h"
#include "http/idempotency.h"
#include "routes/inventory_scope.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes::stock {

using api::json;

namespace {

// Runs a count from draft through counting to completed or cancelled, each handler checking the
// current status inside the transaction that changes it. Starting stores the expected quantities
// together with the last ledger rowid, and startedAfter carries that mark to askRecount, which
// uses it to find later movements. Completing either clears the lines that moved and asks for a
// recount, or posts corrections against the stock on hand. Handlers reach a count through
// countFor, which checks access, and answer with countRecord, which decides what may be shown.
struct CountHead {
  std::string id, warehouseId, mode, status;
  std::optional<std::int64_t> startedAfter;
};

// Gate for every handler that takes a count id. Another organization's count, or one in a branch
// the user may not see, gives the same 404 as a missing one.
CountHead countFor(api::Ctx& c, const std::string& id) {
  auto st = c.db.prepare(
      "SELECT k.id, k.warehouse_id, k.mode, k.status, k.started_after, w.branch_id FROM stock_counts k JOIN "
      "warehouses w ON w.id = k.warehouse_id WHERE k.id = ? AND k.org_id = ?");
  st.bindAll(id, c.orgId());
  if (!st.step() || !branchAllowed(c, st.text(5))) api::notFound("No encontramos el conteo.");
  // The last field is NULL until the count is started.
  return {st.text(0), st.text(1), st.text(2), st.text(3), st.optI64(4)};
}

// Does no access check of its own: the id must come from countFor, from a filtered list or from a
// fresh insert. It also relies on the row being there, since the result of the first step is not
// examined.
json countRecord(api::Ctx& c, const std::string& id, bool revealExpected) {
  auto st = c.db.prepare(
      "SELECT k.id, k.warehouse_id, w.name, k.mode, k.status, k.note, k.created_at, k.updated_at FROM stock_counts k "
      "JOIN warehouses w ON w.id = k.warehouse_id WHERE k.id = ?");
  st.bindAll(id);
  st.step();
  std::string warehouseId = st.text(1), mode = st.text(3), status = st.text(4);
  // A blind count shows what is expected only once it is over, or to whoever may and asks.
  bool shown = mode == "normal" || status == "completed" || (revealExpected && c.can("inventory.count.view_expected"));
  json count = {{"id", st.text(0)},
                {"warehouseId", warehouseId},
                {"warehouseName", st.text(2)},
                {"mode", mode},
                {"status", status},
                {"note", api::toJsonOrNull(st.optText(5))},
                {"createdAt", st.text(6)},
                {"updatedAt", st.text(7)}};
  // Numbered parameters are needed because the warehouse, ?2, comes earlier in the text than the
  // count, ?1. Stock is left-joined so that a variant without a stock row reads as 0.
  auto lines = c.db.prepare(
      "SELECT l.id, l.variant_id, p.name, v.title, (SELECT code FROM codes WHERE variant_id = v.id AND "
      "presentation_id IS NULL ORDER BY is_primary DESC LIMIT 1), l.expected, l.counted, l.difference, "
      "COALESCE(s.quantity, 0) FROM stock_count_lines l JOIN variants v ON v.id = l.variant_id JOIN products p ON "
      "p.id = v.product_id LEFT JOIN stock s ON s.warehouse_id = ?2 AND s.variant_id = l.variant_id WHERE "
      "l.count_id = ?1 ORDER BY l.position");
  lines.bindAll(id, warehouseId);
  json rows = json::array();
  while (lines.step()) {
    // Before counting starts the expected stock is what the warehouse holds now.
    std::optional<std::int64_t> expected = status == "draft" ? std::optional(lines.i64(8)) : lines.optI64(5);
    auto counted = lines.optI64(6);
    auto difference = lines.optI64(7);
    // The counted quantity is shown even in a blind count, since the user entered it. The
    // difference is hidden along with the expected quantity, because counted minus difference
    // would give it away: 8 and -2 reveal 10.
    rows.push_back({{"id", lines.text(0)},
                    {"variantId", lines.text(1)},
                    {"productName", lines.text(2)},
                    {"variantTitle", lines.text(3)},
                    {"primaryCode", api::toJsonOrNull(lines.optText(4))},
                    {"expectedQuantity", shown ? api::moneyOrNull(expected) : json(nullptr)},
                    {"countedQuantity", api::moneyOrNull(counted)},
                    {"difference", shown ? api::moneyOrNull(difference) : json(nullptr)}});
  }
  count["lines"] = rows;
  return count;
}

// Only the exact text "true" counts as asking. It is a request, not a right: countRecord still
// checks the permission.
bool revealAsked(const api::Ctx& c) { return c.query("revealExpected").value_or("") == "true"; }

api::Reply listCounts(api::Ctx& c) {
  c.require("inventory.count");
  std::int64_t limit = api::limitParam(c, 30, 100);
  auto st = c.db.prepare(
      "SELECT k.id, w.branch_id FROM stock_counts k JOIN warehouses w ON w.id = k.warehouse_id WHERE k.org_id = ? "
      "ORDER BY k.seq DESC");
  st.bindAll(c.orgId());
  // Ids are gathered first and each record is loaded afterwards with queries of its own. The limit
  // is applied after the branch filter, so hidden counts do not use up places on the page.
  std::vector<std::string> ids;
  while (st.step() && static_cast<std::int64_t>(ids.size()) < limit)
    if (branchAllowed(c, st.text(1))) ids.push_back(st.text(0));
  json rows = json::array();
  // The list does not reveal blind counts, even to those who may see the figures; they have to
  // open the count and ask.
  for (const auto& id : ids) rows.push_back(countRecord(c, id, false));
  return api::ok({{"data", rows}});
}

// Returns the distinct variants to count, in the order their lines will have. It fails instead of
// returning an empty list, so a count has at least one line.
std::vector<std::string> scopeVariants(api::Ctx& c, const api::Fields& f, const std::string& scopeType) {
  std::vector<std::string> variants;
  if (scopeType == "category") {
    auto categoryId = f.optUuid("categoryId");
    if (!categoryId) api::fail(422, "validation_error", "Selecciona una categoría.");
    // Takes active variants of active, stock-tracked products in the category, ordered by product
    // name. The organization filter makes a foreign category look like an empty one.
    auto st = c.db.prepare(
        "SELECT v.id FROM variants v JOIN products p ON p.id = v.product_id WHERE p.org_id = ? AND p.category_id = ? "
        "AND p.track_inventory = 1 AND p.catalog_kind = 'stocked_product' AND p.status = 'active' AND v.status = "
        "'active' ORDER BY p.name COLLATE NOCASE, v.position");
    st.bindAll(c.orgId(), *categoryId);
    while (st.step()) variants.push_back(st.text(0));
    if (variants.empty()) api::fail(422, "validation_error", "La categoría no tiene productos con inventario.");
    // The same ceiling of 500 that an explicit list has, checked here because a category's size is
    // not known beforehand.
    if (variants.size() > 500) api::fail(422, "validation_error", "Un conteo admite hasta 500 variantes.");
    return variants;
  }
  if (!f.has("variantIds")) api::fail(422, "validation_error", "Selecciona al menos una variante.");
  const json& list = f.array("variantIds", 1, 500);
  std::set<std::string> seen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string() || !crypto::isUuid(list[i].get<std::string>()))
      api::invalid("variantIds[" + std::to_string(i) + "]", "debe ser un identificador");
    std::string id = list[i].get<std::string>();
    // Each variant is checked, so one unsuitable entry refuses the whole request.
    requireStockedVariant(c, id);
    // A repeated id is accepted but yields a single line, at its first position. Two lines for one
    // variant would both be updated by one capture, and completion would handle the variant twice.
    if (seen.insert(id).second) variants.push_back(id);
  }
  return variants;
}

api::Reply createCount(api::Ctx& c) {
  c.require("inventory.count");
  json body = c.body();
  api::Fields f(body);
  f.strict({"warehouseId", "mode", "scopeType", "categoryId", "variantIds", "note"});
  std::string warehouseId = f.uuid("warehouseId");
  std::string mode = f.oneOf("mode", {"normal", "blind"});
  std::string scopeType = f.oneOf("scopeType", {"selected", "category"});
  auto note = f.optText("note", 2000);
  warehouseFor(c, warehouseId);
  // Opened before the variants are resolved, so the category is read and its lines are inserted
  // within one transaction.
  db::Transaction tx(c.db, true);
  auto variants = scopeVariants(c, f, scopeType);
  std::string id = crypto::uuid4();
  std::string now = clock::nowIso();
  c.db.run(
      "INSERT INTO stock_counts(id, org_id, warehouse_id, mode, status, note, created_at, updated_at) "
      "VALUES(?,?,?,?,'draft',?,?,?)",
      id, c.orgId(), warehouseId, mode, note, now, now);
  // The three NULLs are expected, counted and difference: the first is filled at the start, the
  // others on capture. The loop index becomes the line's position. The insert names no columns, so
  // it depends on the table's column order.
  for (std::size_t i = 0; i < variants.size(); ++i)
    c.db.run("INSERT INTO stock_count_lines VALUES(?,?,?,?,NULL,NULL,NULL)", crypto::uuid4(), id, variants[i],
             static_cast<std::int64_t>(i));
  tx.commit();
  return api::created(countRecord(c, id, false));
}

api::Reply getCount(api::Ctx& c) {
  c.require("inventory.count");
  auto head = countFor(c, c.param("id"));
  // Passing on the request to reveal is enough here, because countRecord combines it with the
  // permission.
  return api::ok(countRecord(c, head.id, revealAsked(c)));
}

// High-water mark of the whole movement ledger, over all warehouses. A later movement gets a
// higher rowid, so comparing rowids tells what came after without relying on clock times. An empty
// ledger gives 0.
std::int64_t lastLedgerRow(api::Ctx& c) {
  auto st = c.db.prepare("SELECT COALESCE(MAX(rowid), 0) FROM inventory_movements");
  st.step();
  return st.i64(0);
}

api::Reply startCount(api::Ctx& c) {
  c.require("inventory.count");
  db::Transaction tx(c.db, true);
  auto head = countFor(c, c.param("id"));
  if (head.status != "draft") api::fail(409, "invalid_status", "Sólo se inicia un conteo en borrador.");
  // Takes the expected quantity of every line at once, with 0 where no stock row exists. This and
  // the ledger mark below share a transaction, so no movement can fall between the two and go
  // unnoticed.
  c.db.run(
      "UPDATE stock_count_lines SET expected = COALESCE((SELECT quantity FROM stock WHERE warehouse_id = ? AND "
      "variant_id = stock_count_lines.variant_id), 0) WHERE count_id = ?",
      head.warehouseId, head.id);
  c.db.run("UPDATE stock_counts SET status = 'counting', started_after = ?, updated_at = ? WHERE id = ?",
           lastLedgerRow(c), clock::nowIso(), head.id);
  tx.commit();
  return api::ok(countRecord(c, head.id, revealAsked(c)));
}

api::Reply saveLines(api::Ctx& c) {
  c.require("inventory.count");
  json body = c.body();
  api::Fields f(body);
  f.strict({"lines"});
  const json& list = f.array("lines", 1, 500);
  // One transaction covers the batch: a variant that is not in the count fails the request, and
  // the captures before it are not kept.
  db::Transaction tx(c.db, true);
  auto head = countFor(c, c.param("id"));
  if (head.status != "counting") api::fail(409, "invalid_status", "Sólo se capturan cantidades de un conteo iniciado.");
  for (std::size_t i = 0; i < list.size(); ++i) {
    api::Fields lf(list[i], "lines[" + std::to_string(i) + "]");
    lf.strict({"variantId", "countedQuantity"});
    std::string variantId = lf.uuid("variantId");
    // A count of zero is a real result and differs from a line left uncaptured, which stays NULL.
    dec::Fixed counted = lf.decimal("countedQuantity");
    // The difference is taken against the stored expectation: 8 counted where 10 were expected
    // gives -2. Capturing a line again overwrites it, so if a variant appears twice in the request
    // the later entry wins.
    c.db.run(
        "UPDATE stock_count_lines SET counted = ?1, difference = ?1 - expected WHERE count_id = ?2 AND variant_id = ?3",
        counted, head.id, variantId);
    // Read right after the UPDATE, where zero rows means that the variant has no line in this
    // count.
    if (c.db.changes() == 0) api::fail(422, "validation_error", "La variante no forma parte de este conteo.");
  }
  c.db.run("UPDATE stock_counts SET updated_at = ? WHERE id = ?", clock::nowIso(), head.id);
  tx.commit();
  return api::ok(countRecord(c, head.id, revealAsked(c)));
}

// Lines whose stock moved after counting began: their expected stock is taken again and their
// capture cleared, so the person counts them once more.
std::vector<std::string> askRecount(api::Ctx& c, const CountHead& head) {
  // Looks at captured lines alone, as the others will not be corrected. Layaway reserves and
  // releases are excluded because they change what is held, not what is on the shelf. DISTINCT
  // keeps a variant with several movements from being listed more than once.
  auto st = c.db.prepare(
      "SELECT DISTINCT l.variant_id, p.name FROM stock_count_lines l JOIN variants v ON v.id = l.variant_id JOIN "
      "products p ON p.id = v.product_id JOIN inventory_movements m ON m.warehouse_id = ?2 AND m.variant_id = "
      "l.variant_id AND m.rowid > ?3 AND m.reference_type NOT IN ('layaway_reserve', 'layaway_release') WHERE "
      "l.count_id = ?1 AND l.counted IS NOT NULL");
  st.bindAll(head.id, head.warehouseId, head.startedAfter.value_or(0));
  // Both lists are filled before any update, so the query is not still reading lines while they
  // change.
  std::vector<std::string> moved, names;
  while (st.step()) moved.push_back(st.text(0)), names.push_back(st.text(1));
  for (const auto& variantId : moved)
    c.db.run(
        "UPDATE stock_count_lines SET expected = COALESCE((SELECT quantity FROM stock WHERE warehouse_id = ?1 AND "
        "variant_id = ?2), 0), counted = NULL, difference = NULL WHERE count_id = ?3 AND variant_id = ?2",
        head.warehouseId, variantId, head.id);
  // The mark moves forward so the same movement is not reported again. If it was 120 and a sale
  // was posted as row 125, the line is cleared and the mark becomes at least 125; the next
  // completion then looks only beyond it.
  if (!moved.empty())
    c.db.run("UPDATE stock_counts SET started_after = ?, updated_at = ? WHERE id = ?", lastLedgerRow(c),
             clock::nowIso(), head.id);
  // Names are for the message to the user. An empty list tells completeCount that it may go on.
  return names;
}

// The lots a count correction touches: a shortfall leaves the soonest to expire, a surplus joins
// the newest lot (or one named for the count when the warehouse holds none).
std::vector<domain::LotShare> correctionLots(api::Ctx& c, const CountHead& head, const std::string& variantId,
                                             dec::Fixed delta) {
  // Untracked variants have no shares to record, so the correction touches the stock alone.
  if (!domain::tracksLots(c.db, variantId)) return {};
  // The plan takes a positive amount, so the shortfall is negated: a delta of -2 asks for 2.
  if (delta < 0) return *domain::fefoPlan(c.db, head.warehouseId, variantId, -delta, true);
  // The latest acquired_at wins, with seq deciding between lots acquired at the same time.
  auto st = c.db.prepare(
      "SELECT id FROM inventory_lots WHERE warehouse_id = ? AND variant_id = ? ORDER BY acquired_at DESC, seq DESC "
      "LIMIT 1");
  st.bindAll(head.warehouseId, variantId);
  // The fallback lot is named after the first eight characters of the count id, which lets someone
  // trace it back to the count. It gets no expiration date, as a count does not record one.
  std::string lot =
      st.step() ? st.text(0)
                : domain::lotFor(c.db, c.orgId(), head.warehouseId, variantId,
                                 {"CONTEO-" + head.id.substr(0, 8), std::nullopt, std::nullopt, clock::nowIso()});
  return {{lot, delta}};
}

api::Reply completeCount(api::Ctx& c) {
  c.require("inventory.count");
  json body = c.body();
  api::Fields f(body);
  f.strict({"operationId"});
  std::string operationId = f.uuid("operationId");
  const std::string& id = c.param("id");
  // Lives outside the block so that the message survives the end of the transaction and can be
  // raised after it.
  std::optional<std::string> recount;
  {
    db::Transaction tx(c.db, true);
    // The count id is part of the operation kind, so one operation id used on two counts is not
    // taken for a repeat.
    api::Idempotency once(c.db, c.orgId(), operationId, "inventory.count.complete:" + id, body);
    // Checked before the status, since a repeated request finds the count already completed and
    // would otherwise get a 409 instead of its first reply.
    if (auto replayed = once.replay()) return *replayed;
    auto head = countFor(c, id);
    if (head.status != "counting") api::fail(409, "invalid_status", "Sólo se completa un conteo iniciado.");
    auto moved = askRecount(c, head);
    if (!moved.empty()) {
      std::string list;
      for (const auto& name : moved) list += (list.empty() ? "" : ", ") + name;
      recount = "La existencia de " + list +
                " cambió después de iniciar el conteo. Vuelve a contar esas líneas y completa de nuevo.";
      // The cleared captures and the new mark must be committed before the error is raised;
      // failing inside the block would lose them, and each new attempt would find the same
      // movements. The reply is not remembered, so the same operation id can be used again after
      // the recount.
      tx.commit();
    } else {
      auto lines = c.db.prepare(
          "SELECT variant_id, counted FROM stock_count_lines WHERE count_id = ? AND counted IS "
          "NOT NULL ORDER BY position");
      lines.bindAll(head.id);
      // The lines are copied out first, because the loop below writes movements while it works
      // through them.
      std::vector<std::pair<std::string, dec::Fixed>> counted;
      while (lines.step()) counted.emplace_back(lines.text(0), lines.i64(1));
      // Without this check, an untouched count would be marked completed with nothing done.
      if (counted.empty()) api::fail(422, "nothing_counted", "Captura al menos una cantidad antes de completar.");
      std::string now = clock::nowIso();
      for (const auto& [variantId, quantity] : counted) {
        // The correction is measured against the stock on hand now, so posting it brings the
        // balance to the counted figure: 10 on hand and 8 counted posts -2. Where they agree, no
        // movement is written.
        dec::Fixed delta = quantity - domain::onHandOf(c.db, head.warehouseId, variantId);
        if (delta == 0) continue;
        // Must run before the posting, as the lots are planned from the state that the correction
        // is about to change.
        auto shares = correctionLots(c, head, variantId, delta);
        domain::ManualMovement mv{c.orgId(),
                                  head.warehouseId,
                                  variantId,
                                  delta,
                                  delta > 0 ? "adjustment_in" : "adjustment_out",
                                  "count_correction",
                                  operationId,
                                  std::string("Conteo de inventario"),
                                  c.me().id,
                                  c.me().displayName,
                                  now};
        // Each movement carries the operation id, and the count id is passed along as well. The
        // lot shares then need the new movement's id.
        std::string moveId = domain::postManual(c.db, mv, head.id);
        domain::recordLotShares(c.db, moveId, shares, delta < 0 ? -1 : 1);
      }
      // Set before the record is built, so the stored reply says completed. That status also makes
      // countRecord show the expected quantities of a blind count, even with the reveal flag
      // false.
      c.db.run("UPDATE stock_counts SET status = 'completed', updated_at = ? WHERE id = ?", now, head.id);
      api::Reply reply = api::ok(countRecord(c, head.id, false));
      // Saved with the corrections in one commit, so a retry after a lost response gets this reply
      // and posts nothing more.
      once.remember(reply);
      tx.commit();
      return reply;
    }
  }
  // Reached only on the recount path, once the transaction is closed; the other paths return or
  // fail earlier.
  api::fail(409, "recount_required", *recount);
}

api::Reply cancelCount(api::Ctx& c) {
  c.require("inventory.count");
  db::Transaction tx(c.db, true);
  auto head = countFor(c, c.param("id"));
  // Drafts and running counts can be cancelled; completed and cancelled ones are final.
  if (head.status != "draft" && head.status != "counting") api::fail(409, "invalid_status", "Este conteo ya terminó.");
  // Only the status and time change. Captured lines stay as a record, and no stock needs undoing
  // because movements are posted at completion alone.
  c.db.run("UPDATE stock_counts SET status = 'cancelled', updated_at = ? WHERE id = ?", clock::nowIso(), head.id);
  tx.commit();
  return api::ok(countRecord(c, head.id, false));
}

}  // namespace

// Called from the inventory route setup. Starting, completing and cancelling have paths of their
// own, so a status changes through its handler's checks and not through a general edit.
void countRoutes(http::Router& r) {
  r.add("GET", route("/inventory/counts"), http::Access::Org, listCounts);
  r.add("POST", route("/inventory/counts"), http::Access::Org, createCount);
  r.add("GET", route("/inventory/counts/:id"), http::Access::Org, getCount);
  r.add("POST", route("/inventory/counts/:id/start"), http::Access::Org, startCount);
  r.add("PUT", route("/inventory/counts/:id/lines"), http::Access::Org, saveLines);
  r.add("POST", route("/inventory/counts/:id/complete"), http::Access::Org, completeCount);
  r.add("POST", route("/inventory/counts/:id/cancel"), http::Access::Org, cancelCount);
}

}  // namespace veskar::routes::stock

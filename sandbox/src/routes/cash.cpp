// Cash sessions of a register: open, manual movements, close, summaries and history.
#include "app/app.h"
#include "domain/cash_drawer.h"
#include "http/idempotency.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;
using http::kOrg;

namespace {

// Serves the cash session endpoints of a register, from opening a shift to closing it and reading
// it back. The three writers, open, move and close, share one order: permission, strict body,
// transaction, idempotent replay, state checks, write, read back, remember the reply, commit.
// Sessions are rendered by sessionJson, which asks domain::summarizeSession for the totals and
// reads the columns of this SELECT by position. Movements go through movementJson in the same way,
// so a column added in the middle of either SELECT shifts the indexes used there.
constexpr const char* kSessionCols =
    "SELECT s.id, s.org_id, s.branch_id, s.register_id, b.name, r.name, s.status, s.opened_by, s.opened_by_name, "
    "s.opened_at, s.opening_amount, s.closed_by, s.closed_by_name, s.closed_at, s.expected_cash, s.counted_cash, "
    "s.difference, s.close_mode, s.opening_note, s.closing_note, s.created_at, s.updated_at FROM cash_sessions s "
    "JOIN branches b ON b.id = s.branch_id JOIN registers r ON r.id = s.register_id";

// Expects a row of kMovementCols, columns 0 to 16 in that order. The three reference fields and
// the note come out as JSON null when the column is null.
json movementJson(db::Stmt& st) {
  return {{"id", st.text(0)},
          {"organizationId", st.text(1)},
          {"branchId", st.text(2)},
          {"registerId", st.text(3)},
          {"cashSessionId", st.text(4)},
          {"type", st.text(5)},
          {"direction", st.text(6)},
          {"amount", dec::format(st.i64(7))},
          {"reasonCode", st.text(8)},
          {"note", api::toJsonOrNull(st.optText(9))},
          {"referenceType", api::toJsonOrNull(st.optText(10))},
          {"referenceId", api::toJsonOrNull(st.optText(11))},
          {"referenceFolio", api::toJsonOrNull(st.optText(12))},
          {"performedByUserId", st.text(13)},
          {"performedByName", st.text(14)},
          {"operationId", st.text(15)},
          {"createdAt", st.text(16)},
          {"replayed", false}};
}

constexpr const char* kMovementCols =
    "SELECT id, org_id, branch_id, register_id, session_id, type, direction, amount, reason_code, note, "
    "reference_type, reference_id, reference_folio, user_id, user_name, operation_id, created_at FROM cash_movements";

// Expects a row of kSessionCols. The summary is computed again on every call, even for a closed
// session, so listing sessions costs one summarizeSession call per row.
json sessionJson(const api::Ctx& c, db::Stmt& st) {
  bool open = st.text(6) == "open";
  // The opening amount is handed over from column 10, so the summary does not have to read the
  // session row again.
  domain::CashSummary s = domain::summarizeSession(c.db, st.text(0), st.i64(10));
  // While the shift is open the expected cash is only shown to roles allowed to see it.
  std::optional<dec::Fixed> expected;
  // An open session has no stored expected cash yet, so the live figure is used, and only for
  // roles with cash.view_expected. For other roles expected stays empty and both expectedCash
  // fields become null.
  if (open) {
    if (c.can("cash.view_expected")) expected = s.expected();
  } else {
    // A closed session shows the figure that close stored, not a new calculation, so it stays
    // consistent with the stored difference. It is shown whatever the role.
    expected = st.optI64(14);
  }
  // The payments total adds all five methods, not just cash: 300 cash, 200 card, 100 transfer, 0
  // other and 50 credit give 650. It is therefore not comparable with expectedCash.
  return {{"id", st.text(0)},
          {"organizationId", st.text(1)},
          {"branchId", st.text(2)},
          {"registerId", st.text(3)},
          {"branchName", st.text(4)},
          {"registerName", st.text(5)},
          {"status", st.text(6)},
          {"openedByUserId", st.text(7)},
          {"openedByName", st.text(8)},
          {"openedAt", st.text(9)},
          {"openingAmount", dec::format(st.i64(10))},
          {"closedByUserId", api::toJsonOrNull(st.optText(11))},
          {"closedByName", api::toJsonOrNull(st.optText(12))},
          {"closedAt", api::toJsonOrNull(st.optText(13))},
          {"expectedCash", api::moneyOrNull(expected)},
          {"countedCash", api::moneyOrNull(st.optI64(15))},
          {"difference", api::moneyOrNull(st.optI64(16))},
          {"closeMode", api::toJsonOrNull(st.optText(17))},
          {"openingNote", api::toJsonOrNull(st.optText(18))},
          {"closingNote", api::toJsonOrNull(st.optText(19))},
          {"createdAt", st.text(20)},
          {"updatedAt", st.text(21)},
          {"replayed", false},
          {"summary",
           {{"openingAmount", dec::format(s.opening)},
            {"ticketCount", s.tickets},
            {"salesTotal", dec::format(s.sales)},
            {"payments",
             {{"cash", dec::format(s.cash)},
              {"card", dec::format(s.card)},
              {"bankTransfer", dec::format(s.transfer)},
              {"other", dec::format(s.other)},
              {"customerCredit", dec::format(s.credit)},
              {"total", dec::format(s.cash + s.card + s.transfer + s.other + s.credit)}}},
            {"customerPayments", dec::format(s.customerPayments)},
            {"supplierPayments", dec::format(s.supplierPayments)},
            {"manualIn", dec::format(s.manualIn)},
            {"manualOut", dec::format(s.manualOut)},
            {"expectedCash", api::moneyOrNull(expected)}}}};
}

// Shared by the detail route, the read-back after open and close, and the access check of
// movements. A session of another organization gives the same not-found answer as an unknown id.
json sessionById(const api::Ctx& c, const std::string& id, bool withMovements) {
  auto st = c.db.prepare(std::string(kSessionCols) + " WHERE s.id = ? AND s.org_id = ?");
  st.bindAll(id, c.orgId());
  if (!st.step()) api::notFound("No encontramos la sesión de caja.");
  // The branch is only known once the row is read, so this check has to follow the step and come
  // before anything is rendered.
  c.requireBranch(st.text(2));
  json s = sessionJson(c, st);
  // The full list is attached without a limit, in seq order. The movements route serves the same
  // rows in pages.
  if (withMovements) {
    json list = json::array();
    auto mv = c.db.prepare(std::string(kMovementCols) + " WHERE session_id = ? ORDER BY seq");
    mv.bindAll(id);
    while (mv.step()) list.push_back(movementJson(mv));
    s["movements"] = list;
  }
  return s;
}

// Returns the branch of an active register after checking that the caller may use it. An inactive
// register is reported as not found, which also applies when it is used as a filter in list.
std::string registerBranch(const api::Ctx& c, const std::string& registerId) {
  auto st = c.db.prepare("SELECT branch_id FROM registers WHERE id = ? AND org_id = ? AND status = 'active'");
  st.bindAll(registerId, c.orgId());
  if (!st.step()) api::notFound("No encontramos la caja.");
  c.requireBranch(st.text(0));
  return st.text(0);
}

// Either permission is enough, so a role that only sells can still look up the current shift of
// its register. The history routes ask for cash.view itself.
void requireCashRead(const api::Ctx& c) {
  if (!c.can("cash.view") && !c.can("sales.create"))
    api::fail(403, "forbidden", "Tu rol no tiene permiso para consultar la caja.");
}

api::Reply current(api::Ctx& c) {
  requireCashRead(c);
  auto registerId = c.query("registerId");
  if (!registerId || !crypto::isUuid(*registerId)) api::fail(400, "validation_error", "Indica la caja (registerId).");
  // Called for its checks alone; the result is not needed. It proves that the register belongs to
  // the organization, which is why the next query filters by register only.
  registerBranch(c, *registerId);
  auto st = c.db.prepare(std::string(kSessionCols) + " WHERE s.register_id = ? AND s.status = 'open'");
  st.bindAll(*registerId);
  // A register without an open shift is a normal state, so the reply is a successful null and not
  // a not-found error.
  if (!st.step()) return api::ok(nullptr);
  return api::ok(sessionJson(c, st));
}

// Filters are added as numbered placeholders: 1 organization, 2 branch, 3 register, 4 status, 5
// membership, 6 limit, 7 offset. A value is bound only under the same condition that added its
// SQL, so both places must change together.
api::Reply list(api::Ctx& c) {
  c.require("cash.view");
  std::int64_t limit = api::limitParam(c, 30, 100);
  std::int64_t offset = api::decodeCursor(c.query("cursor"));
  std::string sql = std::string(kSessionCols) + " WHERE s.org_id = ?1";
  // Appends its own condition to sql, using the numbers 2 and 5 passed here. Keep them in step
  // with the binds below.
  auto branchId = api::branchFilter(c, sql, "s.branch_id", 2, 5);
  auto registerId = c.query("registerId");
  auto status = c.query("status");
  if (registerId) {
    if (!crypto::isUuid(*registerId)) api::fail(400, "validation_error", "El parámetro registerId no es válido.");
    registerBranch(c, *registerId);
    sql += " AND s.register_id = ?3";
  }
  if (status && !status->empty()) {
    if (*status != "open" && *status != "closed") api::fail(400, "validation_error", "El estado no es válido.");
    sql += " AND s.status = ?4";
  }
  sql += " ORDER BY s.seq DESC LIMIT ?6 OFFSET ?7";
  auto st = c.db.prepare(sql);
  st.bind(1, c.orgId());
  if (branchId) st.bind(2, *branchId);
  if (registerId) st.bind(3, *registerId);
  if (status && !status->empty()) st.bind(4, *status);
  // Number 5 can be bound even if the SQL does not mention it, because SQLite counts parameters up
  // to the highest number used, here 7. One row more than the limit is requested: a limit of 30
  // reads up to 31 rows, and the extra one shows that another page exists.
  st.bind(5, c.member->membershipId).bind(6, limit + 1).bind(7, offset);
  json rows = json::array();
  while (st.step()) rows.push_back(sessionJson(c, st));
  // Must run before the reply is built, while the extra row is still in the list.
  json next = api::nextPageCursor(rows, limit, offset);
  return api::ok({{"data", rows}, {"nextCursor", next}});
}

api::Reply movements(api::Ctx& c) {
  c.require("cash.view");
  // The returned JSON is dropped on purpose. The call is here to stop unknown sessions and
  // branches the caller may not use, since the movement query below filters by session alone.
  sessionById(c, c.param("sessionId"), false);
  std::int64_t limit = api::limitParam(c, 100, 200);
  std::int64_t offset = api::decodeCursor(c.query("cursor"));
  auto st = c.db.prepare(std::string(kMovementCols) + " WHERE session_id = ? ORDER BY seq LIMIT ? OFFSET ?");
  st.bindAll(c.param("sessionId"), limit + 1, offset);
  json rows = json::array();
  while (st.step()) rows.push_back(movementJson(st));
  json next = api::nextPageCursor(rows, limit, offset);
  return api::ok({{"data", rows}, {"nextCursor", next}});
}

// Opens a shift on a register that has none. The checks and the insert share one transaction.
api::Reply open(api::Ctx& c) {
  c.require("cash.open");
  json body = c.body();
  api::Fields f(body);
  f.strict({"operationId", "branchId", "registerId", "openingAmount", "note"});
  std::string operationId = f.uuid("operationId");
  std::string branchId = f.uuid("branchId"), registerId = f.uuid("registerId");
  dec::Fixed opening = f.decimal("openingAmount");
  auto note = f.optText("note", 1000);
  db::Transaction tx(c.db, true);
  api::Idempotency idem(c.db, c.orgId(), operationId, "open_cash", body);
  // The replay has to come before the busy check. A retry of a successful open would otherwise
  // find the session it created itself and answer 409.
  if (auto previous = idem.replay()) return *previous;
  c.requireBranch(branchId);
  // The branch sent by the client must match the one the register really belongs to, since both
  // are stored in the session row.
  if (registerBranch(c, registerId) != branchId)
    api::fail(422, "invalid_register", "La caja no pertenece a esta sucursal.");
  auto busy = c.db.prepare("SELECT 1 FROM cash_sessions WHERE register_id = ? AND status = 'open'");
  busy.bindAll(registerId);
  if (busy.step()) api::fail(409, "cash_session_open", "Esta caja ya tiene un turno abierto.");
  std::string id = crypto::uuid4(), now = clock::nowIso();
  c.db.run(
      "INSERT INTO cash_sessions(id, org_id, branch_id, register_id, status, opened_by, opened_by_name, opened_at, "
      "opening_amount, opening_note, created_at, updated_at) VALUES(?,?,?,?,'open',?,?,?,?,?,?,?)",
      id, c.orgId(), branchId, registerId, c.me().id, c.me().displayName, now, opening, note, now, now);
  // Reading the row back gives the reply the same shape as the GET routes, with the branch and
  // register names from the joins.
  api::Reply reply = api::created(sessionById(c, id, false));
  // The reply is remembered before the commit so that it is saved together with the session. If it
  // were saved after, a failure in between would leave a session whose retry is not recognised.
  idem.remember(reply);
  tx.commit();
  return reply;
}

// Records a manual entry or withdrawal in an open session. Branch and register are copied from the
// session, so the client does not send them.
api::Reply move(api::Ctx& c) {
  c.require("cash.move");
  json body = c.body();
  api::Fields f(body);
  f.strict({"operationId", "cashSessionId", "type", "amount", "reasonCode", "note"});
  std::string operationId = f.uuid("operationId");
  std::string sessionId = f.uuid("cashSessionId");
  std::string type = f.oneOf("type", {"manual_in", "manual_out"});
  dec::Fixed amount = f.decimal("amount");
  // The amount is always positive and the direction column carries the sign, so a withdrawal of 50
  // is stored as 50 with direction out.
  if (amount <= 0) api::fail(400, "validation_error", "El monto debe ser mayor que cero.");
  std::string reason = f.oneOf("reasonCode", {"cash_added", "expense", "withdrawal", "change_fund", "other"});
  auto note = f.optText("note", 1000);
  if (reason == "other" && !note) api::fail(400, "validation_error", "La razón other requiere una nota.");
  bool in = type == "manual_in";
  // manual_in accepts cash_added, change_fund and other; manual_out accepts expense, withdrawal
  // and other. For example manual_in with withdrawal is rejected with 400.
  if (in ? (reason == "expense" || reason == "withdrawal") : (reason == "cash_added" || reason == "change_fund"))
    api::fail(400, "validation_error", "El motivo no corresponde al tipo de movimiento.");

  db::Transaction tx(c.db, true);
  api::Idempotency idem(c.db, c.orgId(), operationId, "cash_movement", body);
  if (auto previous = idem.replay()) return *previous;
  auto st = c.db.prepare(
      "SELECT branch_id, register_id, status, opening_amount FROM cash_sessions WHERE id = ? AND org_id = ?");
  st.bindAll(sessionId, c.orgId());
  if (!st.step()) api::notFound("No encontramos la sesión de caja.");
  c.requireBranch(st.text(0));
  if (st.text(2) != "open") api::fail(409, "cash_session_closed", "La sesión de caja ya está cerrada.");
  // Only withdrawals are checked against the expected cash. With 500 expected, taking out 500 is
  // accepted and leaves 0, while 501 is refused. The figure is read inside the transaction that
  // also inserts the movement.
  if (!in && amount > domain::summarizeSession(c.db, sessionId, st.i64(3)).expected())
    api::fail(422, "insufficient_cash", "No hay suficiente efectivo en caja para esta salida.");
  std::string id = crypto::uuid4();
  c.db.run(
      "INSERT INTO cash_movements(id, org_id, branch_id, register_id, session_id, type, direction, amount, "
      "reason_code, note, user_id, user_name, operation_id, created_at) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      id, c.orgId(), st.text(0), st.text(1), sessionId, type, in ? "in" : "out", amount, reason, note, c.me().id,
      c.me().displayName, operationId, clock::nowIso());
  auto mv = c.db.prepare(std::string(kMovementCols) + " WHERE id = ?");
  mv.bindAll(id);
  mv.step();
  api::Reply reply = api::created(movementJson(mv));
  idem.remember(reply);
  tx.commit();
  return reply;
}

// Closes an open session and freezes its expected cash, counted cash and difference in the row.
api::Reply close(api::Ctx& c) {
  c.require("cash.close");
  json body = c.body();
  api::Fields f(body);
  f.strict({"operationId", "countedCash", "note"});
  std::string operationId = f.uuid("operationId");
  dec::Fixed counted = f.decimal("countedCash");
  auto note = f.optText("note", 1000);
  std::string sessionId = c.param("sessionId");
  db::Transaction tx(c.db, true);
  // The session id comes from the path and is not part of the body, so it is added to the
  // operation name. This keeps the closes of two sessions apart even when their bodies are
  // identical.
  api::Idempotency idem(c.db, c.orgId(), operationId, "close_cash:" + sessionId, body);
  if (auto previous = idem.replay()) return *previous;
  auto st = c.db.prepare("SELECT branch_id, status, opening_amount FROM cash_sessions WHERE id = ? AND org_id = ?");
  st.bindAll(sessionId, c.orgId());
  if (!st.step()) api::notFound("No encontramos la sesión de caja.");
  c.requireBranch(st.text(0));
  if (st.text(1) != "open") api::fail(409, "cash_session_closed", "La sesión de caja ya está cerrada.");
  // Must be computed before the update, because the result is stored as expected_cash and used for
  // the difference.
  dec::Fixed expected = domain::summarizeSession(c.db, sessionId, st.i64(2)).expected();
  std::string now = clock::nowIso();
  // The difference is counted minus expected: 1480 counted against 1500 expected stores -20, a
  // shortage, and a surplus is positive. close_mode records whether the closing role was allowed
  // to see the expected cash, transparent if so and blind if not.
  c.db.run(
      "UPDATE cash_sessions SET status = 'closed', closed_by = ?, closed_by_name = ?, closed_at = ?, "
      "expected_cash = ?, counted_cash = ?, difference = ?, close_mode = ?, closing_note = ?, updated_at = ? "
      "WHERE id = ?",
      c.me().id, c.me().displayName, now, expected, counted, counted - expected,
      c.can("cash.view_expected") ? "transparent" : "blind", note, now, sessionId);
  // Read after the update, so sessionJson takes the closed path and shows the figures just stored,
  // along with all movements.
  api::Reply reply = api::ok(sessionById(c, sessionId, true));
  idem.remember(reply);
  tx.commit();
  return reply;
}

}  // namespace

void cash(http::Router& r, App&) {
  r.add("GET", route("/cash/current"), Access::Org, current);
  r.add("GET", route("/cash/sessions"), Access::Org, list);
  // Unlike the rows of the session list, the detail includes the movements.
  r.add("GET", route("/cash/sessions/:sessionId"), Access::Org, [](api::Ctx& c) {
    c.require("cash.view");
    return api::ok(sessionById(c, c.param("sessionId"), true));
  });
  r.add("GET", route("/cash/sessions/:sessionId/movements"), Access::Org, movements);
  r.add("POST", route("/cash/open"), Access::Org, open);
  r.add("POST", route("/cash/movements"), Access::Org, move);
  r.add("POST", route("/cash/sessions/:sessionId/close"), Access::Org, close);
}

}  // namespace veskar::routes

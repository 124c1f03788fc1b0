/*
 * Keeps queued operations as rows of offline_operations and notes their state changes in
 * offline_audit. The outer calls validate and hand a callback to the store connection, while the
 * `...On` functions run the SQL. An operation enters as pending, and a transition then moves it
 * on; the ready listings return it while it is pending or failed and its dependencies are synced.
 * Enqueue and transition both look the id up first, write the operation row next and the audit row
 * last. Both ready listings share one SELECT, whose column order must match what operationRow
 * reads.
 */
#include "offline/offline_queue.h"

#include <string>
#include <string_view>

#include "offline/canonical_json.h"
#include "offline/offline_store.h"
#include "offline/offline_validation.h"

namespace veskar::offline {

namespace {

// Ready: pending or failed, and every id in depends_on names an operation
// that is synced. A dependency list that is not a JSON array counts as
// empty, the same way the row reads it back, so one damaged row cannot stop
// the whole listing.
constexpr std::string_view kReadySelect =
    "SELECT op.id, op.organization_id, op.branch_id, op.register_id, op.kind, op.payload, op.state, "
    "op.attempt_count, op.created_at, op.updated_at, op.last_error, op.conflict_json, op.depends_on "
    "FROM offline_operations AS op "
    "WHERE op.state IN ('pending', 'failed') "
    "AND NOT EXISTS ("
    "  SELECT 1 FROM json_each(CASE WHEN NOT json_valid(op.depends_on) THEN '[]' "
    "                               WHEN json_type(op.depends_on) = 'array' THEN op.depends_on "
    "                               ELSE '[]' END) AS dep "
    "  WHERE NOT EXISTS (SELECT 1 FROM offline_operations AS req "
    "                    WHERE req.id = dep.value AND req.state = 'synced')) ";

// The scope filter continues the WHERE clause of the shared select, so it has to come before ORDER
// BY. Rows with equal created_at are ordered by id, which keeps the listing stable between calls.
const std::string& listReadySql() {
  static const std::string sql = std::string(kReadySelect) +
                                 "AND op.organization_id = ?1 AND op.branch_id = ?2 AND op.register_id = ?3 "
                                 "ORDER BY op.created_at, op.id";
  return sql;
}

// Takes no parameters. Sorting by the three scope columns first keeps the rows of one register
// together, in created_at order within it.
const std::string& listReadyAllSql() {
  static const std::string sql =
      std::string(kReadySelect) + "ORDER BY op.organization_id, op.branch_id, op.register_id, op.created_at, op.id";
  return sql;
}

// Missing text and text that does not parse both become null. With exceptions off the parser
// reports an error as a discarded value, which has to be replaced before it gets into a reply.
Json parsedOrNull(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  Json value = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  return value.is_discarded() ? Json(nullptr) : value;
}

// All or nothing: `["a","b"]` comes back unchanged, but `["a",3]` comes back as an empty array, as
// do an object and broken text.
Json dependencyList(const std::optional<std::string>& text) {
  Json value = parsedOrNull(text);
  if (!value.is_array()) return Json::array();
  for (const Json& item : value)
    if (!item.is_string()) return Json::array();
  return value;
}

Json textOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

// Adds one history row, stamped with the time the caller passes and not with a clock reading.
// enqueueOn passes no fromState, since a new operation has no earlier state, and that is stored as
// NULL.
Status appendAudit(Database& db, std::string_view operationId, const std::optional<std::string>& fromState,
                   std::string_view toState, const std::optional<std::string>& detail, std::string_view at) {
  auto insert = db.prepare(
      "INSERT INTO offline_audit (operation_id, from_state, to_state, detail, created_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5)");
  if (!insert.ok()) return insert.failure();
  return insert.value()
      .bind(1, operationId)
      .bindNullable(2, fromState)
      .bind(3, toState)
      .bindNullable(4, detail)
      .bind(5, at)
      .run();
}

// Columns are read by position, so reordering a SELECT would put values under the wrong members
// without any error. Damaged JSON in payload or conflict_json turns into null, so one bad row does
// not fail a whole listing.
Json operationRow(const Statement& row) {
  Json out = Json::object();
  out["id"] = row.text(0).value_or("");
  out["organizationId"] = row.text(1).value_or("");
  out["branchId"] = row.text(2).value_or("");
  out["registerId"] = row.text(3).value_or("");
  out["kind"] = row.text(4).value_or("");
  out["payload"] = parsedOrNull(row.text(5));
  out["state"] = row.text(6).value_or("");
  out["attemptCount"] = row.integer(7);
  out["createdAt"] = row.text(8).value_or("");
  out["updatedAt"] = row.text(9).value_or("");
  out["lastError"] = textOrNull(row.text(10));
  out["conflictJson"] = parsedOrNull(row.text(11));
  out["dependsOn"] = dependencyList(row.text(12));
  return out;
}

// A failure while stepping discards the rows gathered so far, so the caller gets either the
// complete list or an error. No rows at all gives an empty array.
Result<Json> collectRows(Statement& stmt) {
  Json rows = Json::array();
  for (;;) {
    auto more = stmt.step();
    if (!more.ok()) return more.failure();
    if (!more.value()) return Json(std::move(rows));
    rows.push_back(operationRow(stmt));
  }
}

// Member order disappears here: `{"b":1,"a":2}` and `{"a":2,"b":1}` give the same text, so
// enqueueOn can compare payloads as plain strings. The order of the dependency ids is kept,
// because arrays are not sorted.
Result<EncodedOperation> encodeOperation(const QueueOperation& op) {
  auto payload = canonicalJson(op.payload);
  if (!payload.ok()) return payload.failure();
  auto dependsOn = canonicalJson(Json(op.dependsOn));
  if (!dependsOn.ok()) return dependsOn.failure();
  return EncodedOperation{std::move(payload).value(), std::move(dependsOn).value()};
}

Result<Json> enqueueOn(Database& db, const QueueOperation& op, const EncodedOperation& encoded) {
  auto existing = db.prepare("SELECT kind, payload FROM offline_operations WHERE id = ?1");
  if (!existing.ok()) return existing.failure();
  Statement& lookup = existing.value().bind(1, op.id);
  auto found = lookup.step();
  if (!found.ok()) return found.failure();
  if (found.value()) {
    // A repeat of the same sale is harmless; the first copy stays as it was.
    if (lookup.text(0) == op.kind && lookup.text(1) == encoded.payload) return Json(nullptr);
    // The same id with another kind or payload is refused, never overwritten. Scope, createdAt and
    // dependsOn are not compared, so a repeat that differs only in those counts as the same
    // operation.
    return Failure(message::kOperationConflict);
  }

  // ?7 is used twice, so created_at and updated_at start out equal.
  auto insert = db.prepare(
      "INSERT INTO offline_operations (id, organization_id, branch_id, register_id, kind, payload, state, "
      "attempt_count, created_at, updated_at, last_error, conflict_json, depends_on) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'pending', 0, ?7, ?7, NULL, NULL, ?8)");
  if (!insert.ok()) return insert.failure();
  auto inserted = insert.value()
                      .bind(1, op.id)
                      .bind(2, op.scope.organizationId)
                      .bind(3, op.scope.branchId)
                      .bind(4, op.scope.registerId)
                      .bind(5, op.kind)
                      .bind(6, encoded.payload)
                      .bind(7, op.createdAt)
                      .bind(8, encoded.dependsOn)
                      .run();
  if (!inserted.ok()) return inserted.failure();

  // Committed separately: if the audit row fails, the sale stays queued.
  auto audited = appendAudit(db, op.id, std::nullopt, "pending", std::string("queued offline"), op.createdAt);
  // The caller sees this failure although the operation row is already in; sending the same
  // operation again then matches the stored copy and succeeds.
  if (!audited.ok()) return audited.failure();
  return Json(nullptr);
}

Result<Json> listReadyOn(Database& db, const OfflineScope& scope) {
  auto stmt = db.prepare(listReadySql());
  if (!stmt.ok()) return stmt.failure();
  stmt.value().bind(1, scope.organizationId).bind(2, scope.branchId).bind(3, scope.registerId);
  return collectRows(stmt.value());
}

Result<Json> listReadyAllOn(Database& db) {
  auto stmt = db.prepare(listReadyAllSql());
  if (!stmt.ok()) return stmt.failure();
  return collectRows(stmt.value());
}

Result<Json> transitionOn(Database& db, const Transition& change, const std::optional<std::string>& conflictText) {
  // Read before the update for two reasons: an UPDATE on an unknown id would succeed while
  // changing nothing, and the audit row needs the state being left.
  auto current = db.prepare("SELECT state FROM offline_operations WHERE id = ?1");
  if (!current.ok()) return current.failure();
  Statement& lookup = current.value().bind(1, change.id);
  auto found = lookup.step();
  if (!found.ok()) return found.failure();
  if (!found.value()) return Failure(message::kUnknownOperation);
  const std::optional<std::string> fromState = lookup.text(0);

  // Columns that do not belong to the new state are cleared, not left over: moving from conflict
  // to failed keeps a detail but sets conflict_json to NULL, and moving on to syncing clears
  // last_error too.
  const bool keepsError = change.state == "failed" || change.state == "conflict";
  const bool keepsConflict = change.state == "conflict";
  // Only entering syncing counts as an attempt: pending, syncing, failed, syncing, synced ends
  // with attempt_count 2.
  const std::int64_t attempt = change.state == "syncing" ? 1 : 0;
  auto update = db.prepare(
      "UPDATE offline_operations SET state = ?2, updated_at = ?3, last_error = ?4, conflict_json = ?5, "
      "attempt_count = attempt_count + ?6 WHERE id = ?1");
  if (!update.ok()) return update.failure();
  auto updated = update.value()
                     .bind(1, change.id)
                     .bind(2, change.state)
                     .bind(3, change.updatedAt)
                     .bindNullable(4, keepsError ? change.detail : std::nullopt)
                     .bindNullable(5, keepsConflict ? conflictText : std::nullopt)
                     .bind(6, attempt)
                     .run();
  if (!updated.ok()) return updated.failure();

  // The audit keeps the detail even where last_error is cleared.
  auto audited = appendAudit(db, change.id, fromState, change.state, change.detail, change.updatedAt);
  if (!audited.ok()) return audited.failure();
  return Json(nullptr);
}

Result<Json> queueSummaryOn(Database& db) {
  // Each comparison yields 1 or 0, so SUM counts the matching rows: one pending, one failed, one
  // conflict and one synced row give [2, 1]. On an empty table SUM is NULL, which COALESCE turns
  // into 0.
  auto stmt = db.prepare(
      "SELECT COALESCE(SUM(state IN ('pending', 'syncing', 'failed')), 0), "
      "COALESCE(SUM(state = 'conflict'), 0) FROM offline_operations");
  if (!stmt.ok()) return stmt.failure();
  // An aggregate without GROUP BY yields exactly one row, so only a failed step needs checking.
  auto row = stmt.value().step();
  if (!row.ok()) return row.failure();
  return Json::array({stmt.value().integer(0), stmt.value().integer(1)});
}

Result<Json> enqueue(StoreConnection& store, const QueueOperation& op) {
  if (auto valid = checkOperation(op); !valid.ok()) return valid.failure();
  auto encoded = encodeOperation(op);
  if (!encoded.ok()) return encoded.failure();
  // The callback captures by reference, which works because `use` returns the callback's result
  // and so has to run it before the locals here go away.
  return store.use([&](Database& db) { return enqueueOn(db, op, encoded.value()); });
}

Result<Json> listReady(StoreConnection& store, const OfflineScope& scope) {
  if (auto valid = checkScope(scope); !valid.ok()) return valid.failure();
  return store.use([&](Database& db) { return listReadyOn(db, scope); });
}

Result<Json> listReadyAll(StoreConnection& store) {
  return store.use([&](Database& db) { return listReadyAllOn(db); });
}

Result<Json> transition(StoreConnection& store, const Transition& change) {
  if (auto valid = checkTransition(change); !valid.ok()) return valid.failure();
  return store.use([&](Database& db) -> Result<Json> {
    std::optional<std::string> conflictText;
    // A null conflict means none was given and is stored as SQL NULL, not as the text `null`. The
    // conflict is encoded whatever the new state is, so one that cannot be encoded fails the
    // transition before any row changes, even where transitionOn would not store it.
    if (!change.conflict.is_null()) {
      auto text = canonicalJson(change.conflict);
      if (!text.ok()) return text.failure();
      conflictText = std::move(text).value();
    }
    return transitionOn(db, change, conflictText);
  });
}

Result<Json> queueSummary(StoreConnection& store) {
  return store.use([&](Database& db) { return queueSummaryOn(db); });
}

}  // namespace veskar::offline

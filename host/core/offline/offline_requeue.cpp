#include "offline/offline_requeue.h"

#include <cstdint>

#include "offline/offline_store.h"

namespace veskar::offline {

namespace {

// The audit rows are written before the states change, since they select the
// operations by their `syncing` state. The store never makes time stamps of
// its own, so each audit row carries the operation's `updated_at`: the time
// the interrupted attempt began. Its place in the audit (the row id) shows
// when the requeue happened relative to everything else. `updated_at` of the
// operation is left as it is for the same reason.
constexpr const char* kAuditRequeue =
    "INSERT INTO offline_audit (operation_id, from_state, to_state, detail, created_at) "
    "SELECT id, 'syncing', 'pending', ?1, updated_at FROM offline_operations "
    "WHERE state = 'syncing' ORDER BY created_at, id";
// Leaving `syncing` clears what only `failed` and `conflict` keep, as any
// transition to `pending` does; the attempt count stays.
constexpr const char* kRequeue =
    "UPDATE offline_operations SET state = 'pending', last_error = NULL, conflict_json = NULL "
    "WHERE state = 'syncing'";

Result<Json> rollBack(Database& db, const Failure& failure) {
  if (db.inTransaction()) (void)db.execute("ROLLBACK;");
  return Failure(failure.text);
}

}  // namespace

Result<Json> requeueSyncingOn(Database& db) {
  // One immediate transaction: the count, the audit rows and the state change
  // agree even when another connection transitions operations meanwhile.
  if (auto begun = db.execute("BEGIN IMMEDIATE;"); !begun.ok()) return Failure(begun.error());

  std::int64_t moved = 0;
  {
    // Scoped so the statement is finalized before the commit.
    auto count = db.prepare("SELECT COUNT(*) FROM offline_operations WHERE state = 'syncing'");
    if (!count.ok()) return rollBack(db, count.failure());
    auto counted = count.value().step();
    if (!counted.ok()) return rollBack(db, counted.failure());
    moved = count.value().integer(0);
  }

  if (moved > 0) {
    auto audit = db.prepare(kAuditRequeue);
    if (!audit.ok()) return rollBack(db, audit.failure());
    if (auto done = audit.value().bind(1, kRequeueDetail).run(); !done.ok()) return rollBack(db, done.failure());

    auto update = db.prepare(kRequeue);
    if (!update.ok()) return rollBack(db, update.failure());
    if (auto done = update.value().run(); !done.ok()) return rollBack(db, done.failure());
  }

  if (auto committed = db.execute("COMMIT;"); !committed.ok()) return rollBack(db, committed.failure());
  return Json(moved);
}

Result<Json> requeueSyncing(StoreConnection& store) {
  return store.use([&](Database& db) { return requeueSyncingOn(db); });
}

}  // namespace veskar::offline

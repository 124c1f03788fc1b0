#pragma once
// The operation queue: enqueue, ready listings, state transitions and the
// summary. Each command checks its arguments, then runs its statements on the
// store's connection; the `...On` functions are the part after the open, so callers
// that already hold a connection (the benchmark) run exactly the same SQL.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "offline/offline_records.h"
#include "offline/sqlite_db.h"
#include "offline/store_connection.h"

namespace veskar::offline {

Result<Json> enqueue(StoreConnection& store, const QueueOperation& op);
Result<Json> listReady(StoreConnection& store, const OfflineScope& scope);
Result<Json> listReadyAll(StoreConnection& store);
Result<Json> transition(StoreConnection& store, const Transition& change);
Result<Json> queueSummary(StoreConnection& store);

// The texts an operation is stored with.
struct EncodedOperation {
  std::string payload;
  std::string dependsOn;
};
Result<EncodedOperation> encodeOperation(const QueueOperation& op);

Result<Json> enqueueOn(Database& db, const QueueOperation& op, const EncodedOperation& encoded);
Result<Json> listReadyOn(Database& db, const OfflineScope& scope);
Result<Json> listReadyAllOn(Database& db);
Result<Json> transitionOn(Database& db, const Transition& change, const std::optional<std::string>& conflictText);
Result<Json> queueSummaryOn(Database& db);

// One operation row as the page reads it, from the thirteen columns id,
// organization_id, branch_id, register_id, kind, payload, state,
// attempt_count, created_at, updated_at, last_error, conflict_json and
// depends_on, in that order at the start of the statement's columns.
Json operationRow(const Statement& row);
// Every remaining row of `stmt`, read with operationRow.
Result<Json> collectRows(Statement& stmt);
Status appendAudit(Database& db, std::string_view operationId, const std::optional<std::string>& fromState,
                   std::string_view toState, const std::optional<std::string>& detail, std::string_view at);

}  // namespace veskar::offline

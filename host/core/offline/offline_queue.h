#pragma once
// The operation queue: enqueue, ready listings, state transitions and the
// summary. Each command checks its arguments, opens the store and runs its
// statements; the `...On` functions are the part after the open, so callers
// that already hold a connection (the benchmark) run exactly the same SQL.
#include <filesystem>
#include <optional>
#include <string>

#include "bridge/outcome.h"
#include "offline/offline_records.h"
#include "offline/result.h"
#include "offline/sqlite_db.h"

namespace veskar::offline {

Outcome enqueue(const std::filesystem::path& storeDir, const QueueOperation& op);
Outcome listReady(const std::filesystem::path& storeDir, const OfflineScope& scope);
Outcome listReadyAll(const std::filesystem::path& storeDir);
Outcome transition(const std::filesystem::path& storeDir, const Transition& change);
Outcome queueSummary(const std::filesystem::path& storeDir);

// The texts an operation is stored with.
struct EncodedOperation {
  std::string payload;
  std::string dependsOn;
};
Result<EncodedOperation> encodeOperation(const QueueOperation& op);

Outcome enqueueOn(Database& db, const QueueOperation& op, const EncodedOperation& encoded);
Outcome listReadyOn(Database& db, const OfflineScope& scope);
Outcome listReadyAllOn(Database& db);
Outcome transitionOn(Database& db, const Transition& change, const std::optional<std::string>& conflictText);
Outcome queueSummaryOn(Database& db);

}  // namespace veskar::offline

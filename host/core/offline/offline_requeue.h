#pragma once
// Recovery of operations left in `syncing`: a page or process that ended while
// a queued sale was being sent leaves the operation in `syncing`, which the
// ready listings never return. Moving it back to `pending` lets the next
// replay send it again under the same operation id, which the service treats
// as the same sale.
#include <filesystem>

#include "common/json.h"
#include "common/result.h"
#include "offline/sqlite_db.h"
#include "offline/store_connection.h"

namespace veskar::offline {

inline constexpr const char* kRequeueDetail = "requeued after interruption";

// Opens the store and requeues; answers how many operations moved.
Result<Json> requeueSyncing(StoreConnection& store);
// The part after the open.
Result<Json> requeueSyncingOn(Database& db);

}  // namespace veskar::offline

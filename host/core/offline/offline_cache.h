#pragma once
// The read cache: one JSON value per scope and cache key, overwritten in
// place. As with the queue, the `...On` functions are the work after the open.
#include <filesystem>
#include <string>

#include "common/json.h"
#include "common/result.h"
#include "offline/offline_records.h"
#include "offline/sqlite_db.h"
#include "offline/store_connection.h"

namespace veskar::offline {

Result<Json> cachePut(StoreConnection& store, const CachePut& put);
Result<Json> cacheGet(StoreConnection& store, const CacheGet& get);

Result<Json> cachePutOn(Database& db, const CachePut& put, const std::string& payloadText);
Result<Json> cacheGetOn(Database& db, const CacheGet& get);

}  // namespace veskar::offline

/*
 * Stores and fetches one JSON payload per scope and cache key in the offline_cache table. The
 * outer calls validate their input first and then pass a callback to the store connection; the
 * `...On` functions run a single statement on the database they are given. A failed check, SQL
 * error or unparsable payload comes back as a failed Result.
 */
#include "offline/offline_cache.h"

#include "offline/canonical_json.h"
#include "offline/offline_store.h"
#include "offline/offline_validation.h"

namespace veskar::offline {

Result<Json> cachePutOn(Database& db, const CachePut& put, const std::string& payloadText) {
  // The conflict target is the scope and key together, so the same key under another register is a
  // separate row. The later put wins even if its updatedAt is older.
  auto upsert = db.prepare(
      "INSERT INTO offline_cache (organization_id, branch_id, register_id, cache_key, payload, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
      "ON CONFLICT (organization_id, branch_id, register_id, cache_key) "
      "DO UPDATE SET payload = excluded.payload, updated_at = excluded.updated_at");
  if (!upsert.ok()) return upsert.failure();
  auto written = upsert.value()
                     .bind(1, put.scope.organizationId)
                     .bind(2, put.scope.branchId)
                     .bind(3, put.scope.registerId)
                     .bind(4, put.cacheKey)
                     .bind(5, payloadText)
                     .bind(6, put.updatedAt)
                     .run();
  if (!written.ok()) return written.failure();
  return Json(nullptr);
}

Result<Json> cacheGetOn(Database& db, const CacheGet& get) {
  auto select = db.prepare(
      "SELECT payload FROM offline_cache "
      "WHERE organization_id = ?1 AND branch_id = ?2 AND register_id = ?3 AND cache_key = ?4");
  if (!select.ok()) return select.failure();
  Statement& stmt = select.value()
                        .bind(1, get.scope.organizationId)
                        .bind(2, get.scope.branchId)
                        .bind(3, get.scope.registerId)
                        .bind(4, get.cacheKey);
  auto found = stmt.step();
  if (!found.ok()) return found.failure();
  // A miss answers null, just as a stored null payload does, so the caller cannot tell them apart.
  if (!found.value()) return Json(nullptr);
  try {
    return Json::parse(stmt.text(0).value_or(""));
  } catch (const Json::parse_error& e) {
    return Failure(e.what());
  }
}

Result<Json> cachePut(StoreConnection& store, const CachePut& put) {
  if (auto valid = checkCachePut(put); !valid.ok()) return valid.failure();
  // Encoded before the store is used, so a payload with invalid UTF-8 fails without touching the
  // database.
  auto payload = canonicalJson(put.payload);
  if (!payload.ok()) return payload.failure();
  return store.use([&](Database& db) { return cachePutOn(db, put, payload.value()); });
}

Result<Json> cacheGet(StoreConnection& store, const CacheGet& get) {
  // The key is not checked here: an impossible key simply finds nothing.
  if (auto valid = checkScope(get.scope); !valid.ok()) return valid.failure();
  return store.use([&](Database& db) { return cacheGetOn(db, get); });
}

}  // namespace veskar::offline

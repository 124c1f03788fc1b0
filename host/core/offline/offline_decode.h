#pragma once
// Bridge decoding of the store commands' arguments. Each throws ArgError on
// a missing member or a wrong type, so the handler never runs.
#include "common/json.h"
#include "common/result.h"
#include "offline/offline_records.h"

namespace veskar::offline {

QueueOperation decodeEnqueue(const Json& args);  // offline_enqueue {input}
CachePut decodeCachePut(const Json& args);       // offline_cache_put {input}
CacheGet decodeCacheGet(const Json& args);       // offline_cache_get {scope, cacheKey}
OfflineScope decodeListReady(const Json& args);  // offline_list_ready {scope}
Transition decodeTransition(const Json& args);   // offline_transition {id, state, detail, conflict, updatedAt}
ReviewQuery decodeListReview(const Json& args);  // offline_list_review {view}
Settlement decodeSettle(const Json& args);       // offline_settle_conflict {id, outcome, note, updatedAt}

}  // namespace veskar::offline

#include "offline/offline_commands.h"

#include <memory>
#include <utility>

#include "bridge/no_args.h"
#include "offline/offline_cache.h"
#include "offline/offline_decode.h"
#include "offline/offline_queue.h"
#include "offline/offline_requeue.h"
#include "offline/offline_review.h"
#include "offline/offline_store.h"

namespace veskar {

namespace {
Result<Json> initialize(offline::StoreConnection& store) {
  return store.use([](offline::Database&) -> Result<Json> { return Json(offline::kSchemaVersion); });
}
}  // namespace

void registerOfflineCommands(CommandTable& t, std::filesystem::path storeDir) {
  using namespace offline;
  // The directory comes from the host alone; no argument ever names a path.
  // Every store command runs on the one store thread, in the order the page
  // sent them (a put is seen by the get sent after it; a sale is on disk
  // before its answer), and never holds up the window while it waits on the
  // disk.
  const auto store = std::make_shared<StoreConnection>(std::move(storeDir));

  t.add("offline_initialize", RunsOn::StoreWorker, [store](const Json& args) -> PreparedCall {
    expectNoArgs("offline_initialize", args);
    return [store] { return initialize(*store); };
  });
  t.add("offline_enqueue", RunsOn::StoreWorker, [store](const Json& args) -> PreparedCall {
    return [store, op = decodeEnqueue(args)] { return enqueue(*store, op); };
  });
  t.add("offline_cache_put", RunsOn::StoreWorker, [store](const Json& args) -> PreparedCall {
    return [store, put = decodeCachePut(args)] { return cachePut(*store, put); };
  });
  t.add("offline_cache_get", RunsOn::StoreWorker, [store](const Json& args) -> PreparedCall {
    return [store, get = decodeCacheGet(args)] { return cacheGet(*store, get); };
  });
  t.add("offline_list_ready", RunsOn::StoreWorker, [store](const Json& args) -> PreparedCall {
    return [store, scope = decodeListReady(args)] { return listReady(*store, scope); };
  });
  t.add("offline_list_ready_all", RunsOn::StoreWorker, [store](const Json& args) -> PreparedCall {
    expectNoArgs("offline_list_ready_all", args);
    return [store] { return listReadyAll(*store); };
  });
  t.add("offline_transition", RunsOn::StoreWorker, [store](const Json& args) -> PreparedCall {
    return [store, change = decodeTransition(args)] { return transition(*store, change); };
  });
  t.add("offline_queue_summary", RunsOn::StoreWorker, [store](const Json& args) -> PreparedCall {
    expectNoArgs("offline_queue_summary", args);
    return [store] { return queueSummary(*store); };
  });
  t.add("offline_requeue_syncing", RunsOn::StoreWorker, [store](const Json& args) -> PreparedCall {
    expectNoArgs("offline_requeue_syncing", args);
    return [store] { return requeueSyncing(*store); };
  });
  t.add("offline_list_review", RunsOn::StoreWorker, [store](const Json& args) -> PreparedCall {
    return [store, query = decodeListReview(args)] { return listReview(*store, query); };
  });
  t.add("offline_settle_conflict", RunsOn::StoreWorker, [store](const Json& args) -> PreparedCall {
    return [store, settlement = decodeSettle(args)] { return settleConflict(*store, settlement); };
  });
}

}  // namespace veskar

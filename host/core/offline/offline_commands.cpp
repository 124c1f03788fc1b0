/*
 * Binds the offline commands to the store directory. Each entry works in two steps: the outer
 * function decodes or refuses the arguments and returns a prepared call, and that call does the
 * store work with values it owns. Commands that change the queue or cache are registered for the
 * event thread, while some of the reading ones go to a worker.
 */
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
// Opening the store is the whole job. The answer is the schema version constant, given only if the
// open succeeded, and the database handle goes out of scope on return.
Result<Json> initialize(const std::filesystem::path& storeDir) {
  auto db = offline::openStore(storeDir);
  if (!db.ok()) return Failure(db.error());
  return Json(offline::kSchemaVersion);
}
}  // namespace

void registerOfflineCommands(CommandTable& t, std::filesystem::path storeDir) {
  using namespace offline;
  // The directory comes from the host alone; no argument ever names a path.
  const auto dir = std::make_shared<const std::filesystem::path>(std::move(storeDir));

  // The argument check belongs to the outer step, before a prepared call exists. The call captures
  // the shared pointer, so the path outlives this registration function.
  t.add("offline_initialize", RunsOn::EventThread, [dir](const Json& args) -> PreparedCall {
    expectNoArgs("offline_initialize", args);
    return [dir] { return initialize(*dir); };
  });
  // decodeEnqueue runs in the capture, while the prepared call is being built. An ArgError
  // therefore leaves the outer function before enqueue can open the store, and the call carries
  // the decoded record instead of a reference to args.
  t.add("offline_enqueue", RunsOn::EventThread, [dir](const Json& args) -> PreparedCall {
    return [dir, op = decodeEnqueue(args)] { return enqueue(*dir, op); };
  });
  t.add("offline_cache_put", RunsOn::EventThread, [dir](const Json& args) -> PreparedCall {
    return [dir, put = decodeCachePut(args)] { return cachePut(*dir, put); };
  });
  t.add("offline_cache_get", RunsOn::Worker, [dir](const Json& args) -> PreparedCall {
    return [dir, get = decodeCacheGet(args)] { return cacheGet(*dir, get); };
  });
  t.add("offline_list_ready", RunsOn::Worker, [dir](const Json& args) -> PreparedCall {
    return [dir, scope = decodeListReady(args)] { return listReady(*dir, scope); };
  });
  t.add("offline_list_ready_all", RunsOn::EventThread, [dir](const Json& args) -> PreparedCall {
    expectNoArgs("offline_list_ready_all", args);
    return [dir] { return listReadyAll(*dir); };
  });
  t.add("offline_transition", RunsOn::EventThread, [dir](const Json& args) -> PreparedCall {
    return [dir, change = decodeTransition(args)] { return transition(*dir, change); };
  });
  t.add("offline_queue_summary", RunsOn::EventThread, [dir](const Json& args) -> PreparedCall {
    expectNoArgs("offline_queue_summary", args);
    return [dir] { return queueSummary(*dir); };
  });
  t.add("offline_requeue_syncing", RunsOn::EventThread, [dir](const Json& args) -> PreparedCall {
    expectNoArgs("offline_requeue_syncing", args);
    return [dir] { return requeueSyncing(*dir); };
  });
  // Read-only, like the other listings that may run beside the writers.
  t.add("offline_list_review", RunsOn::Worker, [dir](const Json& args) -> PreparedCall {
    return [dir, query = decodeListReview(args)] { return listReview(*dir, query); };
  });
  t.add("offline_settle_conflict", RunsOn::EventThread, [dir](const Json& args) -> PreparedCall {
    return [dir, settlement = decodeSettle(args)] { return settleConflict(*dir, settlement); };
  });
}

}  // namespace veskar

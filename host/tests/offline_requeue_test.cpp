// offline_requeue_syncing: operations left in `syncing` by an interrupted
// replay go back to `pending`, keep their id and attempts, and leave one
// audit row each.
#include "offline_test_support.h"

namespace offline_test {
namespace {

// Builds operations with a known history, so that tests can check what the requeue changes and
// what it leaves alone.
class Requeue : public StoreTest {
 protected:
  // Enqueues `id` and moves it through `states`, one transition per state,
  // each stamped with the given time.
  void queue(const std::string& id, std::initializer_list<std::pair<const char*, const char*>> states,
             std::string createdAt = "2026-01-01T10:00:00Z") {
    ok("offline_enqueue", Op{.id = id, .createdAt = createdAt}.args());
    for (const auto& [state, at] : states) {
      // A reason is passed just for the states that keep one. The conflict body below follows the
      // same idea.
      Json detail = std::string(state) == "failed" || std::string(state) == "conflict" ? Json("motivo") : Json(nullptr);
      Json conflict = std::string(state) == "conflict" ? Json{{"status", 422}} : Json(nullptr);
      ok("offline_transition", transitionArgs(id, state, detail, conflict, at));
    }
  }
  // All four values come back as text or null, so the attempt count is compared with "1" and not
  // 1.
  Json stateOf(const std::string& id) const {
    return sql("SELECT state, attempt_count, updated_at, last_error FROM offline_operations WHERE id = '" + id + "'")
        .at(0);
  }
};

// An empty queue is a normal case: the command answers zero rather than failing, and writes no
// audit row.
TEST_F(Requeue, EmptyStoreMovesNothing) {
  EXPECT_EQ(ok("offline_requeue_syncing"), Json(0));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM offline_audit"), "0");
}

TEST_F(Requeue, MovesOnlySyncingOperationsBackToPendingWithTheirIdAndAttempts) {
  queue("op-a", {{"syncing", "2026-01-01T10:01:00Z"}});
  // Two syncing steps give this operation two attempts, and its earlier creation time puts it
  // ahead of op-a in the checks below.
  queue("op-b",
        {{"syncing", "2026-01-01T10:02:00Z"}, {"failed", "2026-01-01T10:03:00Z"}, {"syncing", "2026-01-01T10:04:00Z"}},
        "2026-01-01T09:00:00Z");
  queue("op-pending", {});
  queue("op-failed", {{"syncing", "2026-01-01T10:05:00Z"}, {"failed", "2026-01-01T10:06:00Z"}});
  queue("op-conflict", {{"syncing", "2026-01-01T10:07:00Z"}, {"conflict", "2026-01-01T10:08:00Z"}});
  queue("op-synced", {{"syncing", "2026-01-01T10:09:00Z"}, {"synced", "2026-01-01T10:10:00Z"}});
  // Taken before the command with every column, so a change to any field of an operation in
  // another state would show.
  const Json untouched = sql("SELECT * FROM offline_operations WHERE id NOT IN ('op-a', 'op-b') ORDER BY id");

  EXPECT_EQ(ok("offline_requeue_syncing"), Json(2));

  // The time stays that of the last move to syncing, and the attempt is not taken back: op-b
  // remains at 2. Its earlier failure text was already cleared when it began syncing again.
  EXPECT_EQ(stateOf("op-a"), Json({"pending", "1", "2026-01-01T10:01:00Z", nullptr}));
  EXPECT_EQ(stateOf("op-b"), Json({"pending", "2", "2026-01-01T10:04:00Z", nullptr}));
  EXPECT_EQ(sql("SELECT * FROM offline_operations WHERE id NOT IN ('op-a', 'op-b') ORDER BY id"), untouched);

  // One audit row each, stamped with the time the interrupted attempt began.
  EXPECT_EQ(sql("SELECT operation_id, from_state, to_state, detail, created_at FROM offline_audit "
                "WHERE detail = 'requeued after interruption' ORDER BY id"),
            Json({{"op-b", "syncing", "pending", "requeued after interruption", "2026-01-01T10:04:00Z"},
                  {"op-a", "syncing", "pending", "requeued after interruption", "2026-01-01T10:01:00Z"}}));

  // Ready again under the same ids, in creation time and then id order.
  Json ready = ok("offline_list_ready_all");
  std::vector<std::string> ids;
  for (const Json& row : ready) ids.push_back(row.at("id").get<std::string>());
  // op-b has the earliest creation time; the other three share one time and sort by id. The
  // conflict and the synced operation are not ready.
  EXPECT_EQ(ids, (std::vector<std::string>{"op-b", "op-a", "op-failed", "op-pending"}));
  // Four open operations, two of them just requeued, and one conflict.
  EXPECT_EQ(ok("offline_queue_summary"), Json::array({4, 1}));
}

// Running it again is harmless, since the first run leaves nothing in syncing.
TEST_F(Requeue, SecondRunFindsNothingAndWritesNoAudit) {
  queue("op-a", {{"syncing", "2026-01-01T10:01:00Z"}});
  EXPECT_EQ(ok("offline_requeue_syncing"), Json(1));
  const std::string audits = scalar("SELECT COUNT(*) FROM offline_audit");
  EXPECT_EQ(ok("offline_requeue_syncing"), Json(0));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM offline_audit"), audits);
}

TEST_F(Requeue, AFailureChangesNothing) {
  queue("op-a", {{"syncing", "2026-01-01T10:01:00Z"}});
  const std::string audits = scalar("SELECT COUNT(*) FROM offline_audit");
  // The trigger makes any update of an operation abort with its own message, standing in for a
  // write that fails midway.
  sql("CREATE TRIGGER refuse BEFORE UPDATE ON offline_operations BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");

  EXPECT_EQ(error("offline_requeue_syncing"), "disco lleno");
  // Neither the state nor the audit trail may move. An audit row without its state change would
  // record a requeue that did not happen.
  EXPECT_EQ(stateOf("op-a").at(0), "syncing");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM offline_audit"), audits);

  // The store is not left locked: the next command can write.
  sql("DROP TRIGGER refuse");
  EXPECT_EQ(ok("offline_requeue_syncing"), Json(1));
}

TEST_F(Requeue, AnIncompatibleStoreIsRefused) {
  queue("op-a", {{"syncing", "2026-01-01T10:01:00Z"}});
  // Rewrites the stored version after the queue is filled, so the command meets an existing store
  // with a schema version it does not accept.
  sql("UPDATE offline_meta SET value = '2' WHERE key = 'schema_version'");
  EXPECT_EQ(error("offline_requeue_syncing"), "La versión local de Offline/Sync no es compatible.");
  // The refusal must come before any write, leaving the interrupted operation as it was.
  EXPECT_EQ(stateOf("op-a").at(0), "syncing");
}

}  // namespace
}  // namespace offline_test

// The operation queue: enqueue and its idempotency, argument checks,
// transitions with their audit trail, readiness and ordering, the summary.
#include "offline_test_support.h"

namespace offline_test {
namespace {

const char* const kNotAllowed = "La operación offline no está permitida.";
const char* const kBadScope = "El alcance local de sincronización no es válido.";
const char* const kBadTransition = "La transición offline no es válida.";

// Helpers that drive the queue through its commands and read the tables directly, so that a test
// can compare what a command answers with what is stored.
class QueueTest : public StoreTest {
 protected:
  void enqueue(const Op& op) { EXPECT_TRUE(ok("offline_enqueue", op.args()).is_null()) << op.id; }
  // Expects the transition to succeed and answer null. Refused transitions have to be tested
  // through error() instead.
  void move(const std::string& id, const std::string& state, Json detail = nullptr, Json conflict = nullptr,
            std::string at = "2026-01-01T11:00:00Z") {
    EXPECT_TRUE(ok("offline_transition", transitionArgs(id, state, detail, conflict, at)).is_null());
  }
  // Keeps the order of the rows, so comparing the result checks the ordering as well as the
  // membership.
  Json readyIds(const Json& rows) const {
    Json ids = Json::array();
    for (const Json& row : rows) ids.push_back(row.at("id"));
    return ids;
  }
  Json readyIn(const Json& where) const { return readyIds(ok("offline_list_ready", {{"scope", where}})); }
  Json readyAll() const { return readyIds(ok("offline_list_ready_all")); }
  // Tests index this row by position: 5 is state, 6 attempt_count, 7 created_at, 8 updated_at, 9
  // last_error and 10 conflict_json. Changing the column order breaks them. The id is pasted into
  // the SQL, so it must not contain a quote.
  Json operationRow(const std::string& id) const {
    return sql(
        "SELECT organization_id, branch_id, register_id, kind, payload, state, attempt_count, created_at, "
        "updated_at, last_error, conflict_json, depends_on FROM offline_operations WHERE id = '" +
        id + "'");
  }
  // Ordered by the audit row's own id, which gives the order of writing even when several rows
  // carry the same time.
  Json audit(const std::string& id) const {
    return sql("SELECT from_state, to_state, detail, created_at FROM offline_audit WHERE operation_id = '" + id +
               "' ORDER BY id");
  }
};

// Member order must not matter when a repeated enqueue is compared with the stored operation,
// because a client may serialize the same sale differently on a retry.
TEST_F(QueueTest, RepeatedEnqueueWithReorderedPayloadKeepsOneOperationAndOneAuditRow) {
  enqueue({.id = "op-1", .payload = Json::parse(R"({"total":"10.0000","lines":[{"qty":"1","sku":"A"}]})")});
  enqueue({.id = "op-1", .payload = Json::parse(R"({"lines":[{"sku":"A","qty":"1"}],"total":"10.0000"})")});

  EXPECT_EQ(scalar("SELECT count(*) FROM offline_operations"), "1");
  // The stored text has its object keys sorted at each level, "lines" before "total" and "qty"
  // before "sku", while numbers sent as strings keep their exact digits.
  EXPECT_EQ(scalar("SELECT payload FROM offline_operations"), R"({"lines":[{"qty":"1","sku":"A"}],"total":"10.0000"})");
  EXPECT_EQ(audit("op-1"), Json::parse(R"([[null, "pending", "queued offline", "2026-01-01T10:00:00Z"]])"));
}

// Identity rests on the id, kind and payload. A repeat that matches these is accepted silently,
// and its other fields are dropped rather than merged.
TEST_F(QueueTest, RepeatedEnqueueIgnoresNewScopeTimeAndDependenciesEvenOnceSynced) {
  enqueue({.id = "op-1"});
  move("op-1", "syncing");
  move("op-1", "synced");
  const Json before = operationRow("op-1");
  const Json auditBefore = audit("op-1");

  enqueue({.id = "op-1",
           .createdAt = "2027-05-05T00:00:00Z",
           .dependsOn = {"op-0"},
           .scope = scope("org-2", "branch-2", "register-2")});

  // The row must still be synced. If a late repeat reset it to pending, the operation would be
  // replayed a second time.
  EXPECT_EQ(operationRow("op-1"), before);
  EXPECT_EQ(audit("op-1"), auditBefore);
}

TEST_F(QueueTest, ReusedIdWithOtherContentIsRefusedAndLeavesTheFirstUntouched) {
  enqueue({.id = "op-1", .payload = {{"total", "10.0000"}}});
  const Json before = operationRow("op-1");
  // Near misses on purpose: "10.00" equals "10.0000" as an amount but differs as text, and an
  // added null member counts as a change too. Content is compared as JSON, not by business
  // meaning.
  const Json changedPayloads[] = {
      {{"total", "10.00"}},
      {{"total", "10.0000"}, {"note", nullptr}},
      Json::array({{{"total", "10.0000"}}}),
      nullptr,
  };
  for (const Json& payload : changedPayloads) {
    EXPECT_EQ(error("offline_enqueue", Op{.id = "op-1", .payload = payload}.args()),
              "operationId ya existe localmente con contenido distinto.")
        << payload.dump();
  }
  EXPECT_EQ(operationRow("op-1"), before);
  // The one audit row is from the first enqueue; refused repeats add none.
  EXPECT_EQ(audit("op-1").size(), 1u);
}

// One row of the table below: the operation to enqueue and the refusal expected for it.
struct EnqueueCheck {
  const char* name;
  Op op;
  const char* message;  // nullptr: accepted
};

// Lets GoogleTest print a case by its name in failure output instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const EnqueueCheck& c) { return out << c.name; }

// These strings must stay above the table that uses them, since globals in one source file are
// initialized in order of definition.
const std::string k64(64, 'a');
const std::string k65(65, 'a');

// Ids and scope parts share a limit of 64 bytes, with hyphens allowed and underscores refused. The
// last row breaks both the id and the scope, to fix which message comes first.
const EnqueueCheck kEnqueueChecks[] = {
    {"uuid_id", {.id = "3f2b8c1e-9d4a-4c6b-8e2f-1a2b3c4d5e6f"}, nullptr},
    {"id_of_64_bytes", {.id = k64}, nullptr},
    {"scope_ids_of_64_bytes", {.id = "op-1", .scope = scope(k64, k64, k64)}, nullptr},
    {"fixed_word_scope", {.id = "op-1", .scope = scope("org-1", "catalog", "cash")}, nullptr},
    {"id_with_underscore", {.id = "op_1"}, kNotAllowed},
    {"id_of_65_bytes", {.id = k65}, kNotAllowed},
    {"empty_id", {.id = ""}, kNotAllowed},
    {"id_with_dot", {.id = "op.1"}, kNotAllowed},
    {"id_with_space", {.id = "op 1"}, kNotAllowed},
    {"id_with_accent", {.id = "operación"}, kNotAllowed},
    {"other_kind", {.id = "op-1", .kind = "refund_sale"}, kNotAllowed},
    {"kind_in_capitals", {.id = "op-1", .kind = "COMPLETE_SALE"}, kNotAllowed},
    {"organization_of_65_bytes", {.id = "op-1", .scope = scope(k65)}, kBadScope},
    {"branch_with_space", {.id = "op-1", .scope = scope("org-1", "branch 1")}, kBadScope},
    {"register_with_underscore", {.id = "op-1", .scope = scope("org-1", "branch-1", "register_1")}, kBadScope},
    {"empty_register", {.id = "op-1", .scope = scope("org-1", "branch-1", "")}, kBadScope},
    {"scope_is_checked_before_the_id", {.id = "op_1", .scope = scope("org 1")}, kBadScope},
};

class EnqueueChecks : public QueueTest, public ::testing::WithParamInterface<EnqueueCheck> {};

// Accepted rows must appear as the single ready operation of their own scope. Refused rows must
// give their message without the store directory ever being created.
TEST_P(EnqueueChecks, RefuseBeforeOpeningTheStore) {
  const EnqueueCheck& c = GetParam();
  if (!c.message) {
    enqueue(c.op);
    EXPECT_EQ(readyIn(c.op.scope), Json::array({c.op.id}));
    return;
  }
  EXPECT_EQ(error("offline_enqueue", c.op.args()), c.message);
  EXPECT_FALSE(fs::exists(storeDir_));
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, EnqueueChecks, ::testing::ValuesIn(kEnqueueChecks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueueTest, TransitionChecksItsIdAndStateBeforeOpeningTheStore) {
  // The id follows the same rules as in enqueue, and the state must match a known name exactly:
  // "Pending" with a capital is refused.
  const std::pair<std::string, std::string> refused[] = {
      {"op_1", "synced"}, {"", "synced"}, {k65, "synced"}, {"op-1", "done"}, {"op-1", ""}, {"op-1", "Pending"},
  };
  for (const auto& [id, state] : refused)
    EXPECT_EQ(error("offline_transition", transitionArgs(id, state)), kBadTransition) << id << " " << state;
  EXPECT_FALSE(fs::exists(storeDir_));

  // A well-formed id passes the checks, so this call does open the store and fails on the lookup
  // instead. The audit table then exists and must be empty.
  EXPECT_EQ(error("offline_transition", transitionArgs("op-404", "synced")), "La operación offline no existe.");
  EXPECT_EQ(scalar("SELECT count(*) FROM offline_audit"), "0");
}

// One transition to make, followed by what the operation's row must hold after it.
struct Step {
  const char* state;
  Json detail;
  Json conflict;
  // Expected afterwards:
  int attemptCount;
  Json lastError;
  Json conflictJson;  // the stored text
};

// Entering syncing adds an attempt, even from syncing itself, so three such steps give 3. The
// detail lands in last_error for failed and conflict, and the conflict body is stored for conflict
// alone.
TEST_F(QueueTest, TransitionsCountAttemptsKeepErrorsAndConflictsOnlyWhereTheyBelong) {
  enqueue({.id = "op-1"});
  const Json conflict = {{"status", 409}, {"error", {{"message", "Stock insuficiente"}, {"code", "stock"}}}};
  // The steps run on one operation, so each starts from the row the previous one left. The second
  // conflict step passes nulls and must clear both the old error and the old body. The conflict
  // given with failed or pending must be dropped.
  const Step steps[] = {
      {"syncing", nullptr, nullptr, 1, nullptr, nullptr},
      {"failed", "sin conexión", conflict, 1, "sin conexión", nullptr},
      {"syncing", "reintento", nullptr, 2, nullptr, nullptr},
      {"syncing", nullptr, nullptr, 3, nullptr, nullptr},
      {"conflict", "HTTP 409", conflict, 3, "HTTP 409",
       R"({"error":{"code":"stock","message":"Stock insuficiente"},"status":409})"},
      {"conflict", nullptr, nullptr, 3, nullptr, nullptr},
      {"conflict", "otra vez", conflict, 3, "otra vez",
       R"({"error":{"code":"stock","message":"Stock insuficiente"},"status":409})"},
      {"pending", "revisado a mano", conflict, 3, nullptr, nullptr},
      {"synced", "", nullptr, 3, nullptr, nullptr},
  };
  int minute = 0;
  Json expectedAudit = Json::parse(R"([[null, "pending", "queued offline", "2026-01-01T10:00:00Z"]])");
  std::string from = "pending";
  for (const Step& s : steps) {
    // The minute is a single digit, which holds for up to ten steps. The nine here run from 11:00
    // to 11:08.
    const std::string at = "2026-01-01T11:0" + std::to_string(minute++) + ":00Z";
    move("op-1", s.state, s.detail, s.conflict, at);
    const Json row = operationRow("op-1").at(0);
    EXPECT_EQ(row[5], s.state);
    // The sql helper returns columns as text, so the count is compared as a string.
    EXPECT_EQ(row[6], std::to_string(s.attemptCount)) << "after " << s.state;
    EXPECT_EQ(row[8], at);
    EXPECT_EQ(row[9], s.lastError) << "after " << s.state;
    EXPECT_EQ(row[10], s.conflictJson) << "after " << s.state;
    // Must run before `from` is updated, since the audit row records the state being left.
    expectedAudit.push_back({from, s.state, s.detail, at});
    from = s.state;
  }
  // Every change is audited, repeats included, and the audit keeps each
  // detail even where last_error was cleared.
  EXPECT_EQ(audit("op-1"), expectedAudit);
  EXPECT_EQ(operationRow("op-1").at(0)[7], "2026-01-01T10:00:00Z");  // created_at never moves
}

TEST_F(QueueTest, TimeStampsAreOpaqueTextEvenWhenEmpty) {
  enqueue({.id = "op-1", .createdAt = ""});
  // An empty detail is kept as an empty error, distinct from null. Going straight to failed
  // without syncing leaves the attempt count at 0.
  move("op-1", "failed", "", nullptr, "");
  EXPECT_EQ(operationRow("op-1").at(0), Json::parse(R"(["org-1","branch-1","register-1","complete_sale",
      "{\"total\":\"10.0000\"}","failed","0","","","",null,"[]"])"));
}

// An operation is ready when it is pending or failed and everything it depends on is synced.
TEST_F(QueueTest, ReadinessFollowsStatesAndDependencies) {
  enqueue({.id = "a", .createdAt = "2026-01-01T10:00:01Z"});
  enqueue({.id = "b", .createdAt = "2026-01-01T10:00:02Z"});
  enqueue({.id = "needs-a", .createdAt = "2026-01-01T10:00:03Z", .dependsOn = {"a"}});
  enqueue({.id = "needs-a-b", .createdAt = "2026-01-01T10:00:04Z", .dependsOn = {"a", "b"}});
  // No operation has this id. An unknown dependency blocks just like an unfinished one, so this
  // operation stays out of every list below.
  enqueue({.id = "needs-ghost", .createdAt = "2026-01-01T10:00:05Z", .dependsOn = {"ghost"}});
  enqueue({.id = "in-conflict", .createdAt = "2026-01-01T10:00:06Z"});
  enqueue({.id = "in-flight", .createdAt = "2026-01-01T10:00:07Z"});
  enqueue({.id = "retry", .createdAt = "2026-01-01T10:00:08Z"});
  move("in-conflict", "conflict", "HTTP 422");
  move("in-flight", "syncing");
  move("retry", "failed", "timeout");
  EXPECT_EQ(readyAll(), Json::array({"a", "b", "retry"}));

  move("a", "synced");
  // Syncing "a" removes it from the list and releases "needs-a", but "needs-a-b" still waits for
  // "b".
  EXPECT_EQ(readyAll(), Json::array({"b", "needs-a", "retry"}));

  move("b", "syncing");
  move("b", "synced");
  EXPECT_EQ(readyAll(), Json::array({"needs-a", "needs-a-b", "retry"}));

  // A synced operation moved back to pending is ready again, and what
  // depended on it waits once more.
  move("a", "pending");
  // "needs-a" and "needs-a-b" drop out although they had been ready, so readiness is worked out
  // from current states at each call and not stored.
  EXPECT_EQ(readyAll(), Json::array({"a", "retry"}));
}

TEST_F(QueueTest, ListsAreOrderedByScopeThenCreationTimeThenId) {
  const Json here = scope("org-1", "branch-1", "register-1");
  const Json otherRegister = scope("org-1", "branch-1", "register-2");
  const Json otherBranch = scope("org-1", "branch-0", "register-1");
  const Json otherOrg = scope("org-0", "branch-9", "register-9");
  // Enqueued in a scrambled order, so that insertion order cannot produce the expected lists by
  // accident.
  enqueue({.id = "late", .createdAt = "2026-01-02T00:00:00Z", .scope = here});
  enqueue({.id = "tie-b", .createdAt = "2026-01-01T00:00:00Z", .scope = here});
  enqueue({.id = "tie-a", .createdAt = "2026-01-01T00:00:00Z", .scope = here});
  enqueue({.id = "reg2", .createdAt = "2025-01-01T00:00:00Z", .scope = otherRegister});
  enqueue({.id = "branch0", .createdAt = "2027-01-01T00:00:00Z", .scope = otherBranch});
  enqueue({.id = "org0", .createdAt = "2028-01-01T00:00:00Z", .scope = otherOrg});

  EXPECT_EQ(readyIn(here), Json::array({"tie-a", "tie-b", "late"}));
  EXPECT_EQ(readyIn(otherRegister), Json::array({"reg2"}));
  EXPECT_EQ(readyIn(scope("org-1", "branch-1", "register-3")), Json::array());
  // Scope outranks time: "org0" comes first although it is the newest, and "reg2" last although it
  // is the oldest. Within register-1, the two operations with equal times fall back to id order.
  EXPECT_EQ(readyAll(), Json::array({"org0", "branch0", "tie-a", "tie-b", "late", "reg2"}));
  EXPECT_EQ(error("offline_list_ready", {{"scope", scope("org-1", "branch-1", "register 1")}}), kBadScope);
}

TEST_F(QueueTest, ReadyRowsCarryTheOperationWithItsJsonParsedBack) {
  enqueue({.id = "a"});
  // The dependency has to be synced for op-1 to be listed, and being synced keeps "a" itself out
  // of the result.
  move("a", "synced");
  enqueue({.id = "op-1",
           .payload = {{"total", "99.5000"}, {"lines", {{{"sku", "A"}}}}},
           .createdAt = "2026-03-01T12:00:00Z",
           .dependsOn = {"a"}});
  move("op-1", "syncing", nullptr, nullptr, "2026-03-01T12:01:00Z");
  move("op-1", "failed", "Servicio no disponible", nullptr, "2026-03-01T12:02:00Z");

  // Unlike the raw rows, the command gives the payload and dependencies as JSON values and the
  // attempt count as a number.
  const Json expected = {
      {"id", "op-1"},
      {"organizationId", "org-1"},
      {"branchId", "branch-1"},
      {"registerId", "register-1"},
      {"kind", "complete_sale"},
      {"payload", {{"lines", {{{"sku", "A"}}}}, {"total", "99.5000"}}},
      {"state", "failed"},
      {"attemptCount", 1},
      {"createdAt", "2026-03-01T12:00:00Z"},
      {"updatedAt", "2026-03-01T12:02:00Z"},
      {"lastError", "Servicio no disponible"},
      {"conflictJson", nullptr},
      {"dependsOn", {"a"}},
  };
  // Both listings must return the same row shape, so a change to one has to be made to the other.
  EXPECT_EQ(ok("offline_list_ready", {{"scope", scope()}}), Json::array({expected}));
  EXPECT_EQ(ok("offline_list_ready_all"), Json::array({expected}));
  EXPECT_TRUE(expected["attemptCount"].is_number_integer());
}

// Unlike the cache read, which reports a parse error, the queue replaces an unreadable column with
// null or an empty list, so that one damaged row does not hide the rest.
TEST_F(QueueTest, DamagedStoredTextsReadBackAsNullOrEmpty) {
  enqueue({.id = "op-1"});
  enqueue({.id = "op-2", .createdAt = "2026-01-01T10:00:01Z"});
  sql("UPDATE offline_operations SET payload = '{broken', conflict_json = 'nope', depends_on = 'not json' "
      "WHERE id = 'op-1'");
  sql("UPDATE offline_operations SET depends_on = NULL, conflict_json = '[1,' WHERE id = 'op-2'");

  const Json rows = ok("offline_list_ready_all");
  // Damaged or missing dependencies count as no dependencies, so both operations are still ready.
  // Stops here on a wrong count because the rows are indexed below.
  ASSERT_EQ(rows.size(), 2u);
  for (const Json& row : rows) {
    EXPECT_TRUE(row["conflictJson"].is_null());
    EXPECT_EQ(row["dependsOn"], Json::array());
  }
  // op-1 was created one second earlier, so it is row 0. Damage in other columns does not affect
  // the valid payload of op-2.
  EXPECT_TRUE(rows[0]["payload"].is_null());
  EXPECT_EQ(rows[1]["payload"], Json({{"total", "10.0000"}}));
}

// The answer is a pair: pending, syncing and failed operations first, conflicts second. Synced
// ones count in neither.
TEST_F(QueueTest, SummaryCountsOpenAndConflictedOperationsOfEveryScope) {
  EXPECT_EQ(ok("offline_queue_summary"), Json::array({0, 0}));

  const std::pair<const char*, const char*> operations[] = {
      {"p", "pending"}, {"s", "syncing"}, {"f", "failed"}, {"c", "conflict"}, {"c2", "conflict"}, {"ok", "synced"},
  };
  int n = 0;
  for (const auto& [id, state] : operations) {
    // n is advanced here, before the organization is derived from it, so the operations spread
    // over two organizations and six registers. A summary limited to one scope would come out
    // short.
    const std::string reg = "register-" + std::to_string(n++);
    enqueue({.id = id, .scope = scope("org-" + std::to_string(n % 2), "branch-1", reg)});
    if (std::string_view(state) != "pending") move(id, state);
  }
  EXPECT_EQ(ok("offline_queue_summary"), Json::array({3, 2}));
}

}  // namespace
}  // namespace offline_test

// offline_list_review and offline_settle_conflict: the kept sales a person
// reviews, and the settling of a refused one (recharged under a new folio, or
// discarded with a reason) from `conflict` to `synced` with its audit row.
#include "offline_test_support.h"

namespace offline_test {
namespace {

// Shared by the transition that stores it and the checks that read it back, both as JSON and as
// raw text.
const Json kRefusal = {{"status", 409}, {"code", "stock_conflict"}};

// Prepares sales in a chosen state, then reads them back through the review views.
class Review : public StoreTest {
 protected:
  // Enqueues `id` and moves it to `state` along the engine's usual path.
  void queueIn(const std::string& id, const std::string& state, std::string createdAt = "2026-01-01T10:00:00Z") {
    ok("offline_enqueue", Op{.id = id, .payload = {{"sale", id}}, .createdAt = createdAt}.args());
    // Enqueuing already leaves the sale pending. The other states pass through syncing first, so
    // those sales have one attempt.
    if (state == "pending") return;
    ok("offline_transition", transitionArgs(id, "syncing", nullptr, nullptr, "2026-01-01T10:01:00Z"));
    if (state == "syncing") return;
    const bool refused = state == "conflict";
    // A synced sale carries no error. Failed and conflict ones get the same text, and just the
    // conflict gets a refusal body.
    ok("offline_transition", transitionArgs(id, state, state == "synced" ? Json(nullptr) : Json("Sin existencias"),
                                            refused ? kRefusal : Json(nullptr), "2026-01-01T10:02:00Z"));
  }
  static Json settleArgs(const std::string& id, const std::string& outcome, const std::string& note,
                         std::string at = "2026-01-02T09:00:00Z") {
    return {{"id", id}, {"outcome", outcome}, {"note", note}, {"updatedAt", at}};
  }
  // Keeps the order of the answer, so comparisons check the sorting of the view too.
  std::vector<std::string> idsIn(const std::string& view) const {
    std::vector<std::string> ids;
    for (const Json& row : ok("offline_list_review", {{"view", view}})) ids.push_back(row.at("id").get<std::string>());
    return ids;
  }
  std::string audits() const { return scalar("SELECT COUNT(*) FROM offline_audit"); }
};

// The view takes no scope, so the sale from org-2 appears next to those of org-1.
TEST_F(Review, OpenViewListsEveryStateButSyncedInCreationOrder) {
  const struct {
    const char* id;
    const char* state;
    const char* createdAt;
  } kept[] = {
      {"op-synced", "synced", "2026-01-01T08:00:00Z"},   {"op-conflict", "conflict", "2026-01-01T09:00:00Z"},
      {"op-pending", "pending", "2026-01-01T07:00:00Z"}, {"op-failed", "failed", "2026-01-01T11:00:00Z"},
      {"op-syncing", "syncing", "2026-01-01T10:00:00Z"},
  };
  for (const auto& op : kept) queueIn(op.id, op.state, op.createdAt);
  ok("offline_enqueue", Op{.id = "op-other-org", .createdAt = "2026-01-01T12:00:00Z", .scope = scope("org-2")}.args());

  EXPECT_EQ(idsIn("open"),
            (std::vector<std::string>{"op-pending", "op-conflict", "op-syncing", "op-failed", "op-other-org"}));

  const Json rows = ok("offline_list_review", {{"view", "open"}});
  // Index 1 is op-conflict: created at 09:00, it follows op-pending from 07:00.
  const Json& conflict = rows.at(1);
  EXPECT_EQ(conflict.at("payload"), Json({{"sale", "op-conflict"}}));
  EXPECT_EQ(conflict.at("state"), "conflict");
  EXPECT_EQ(conflict.at("lastError"), "Sin existencias");
  EXPECT_EQ(conflict.at("conflictJson"), kRefusal);
  EXPECT_EQ(conflict.at("attemptCount"), 1);
  EXPECT_EQ(conflict.at("updatedAt"), "2026-01-01T10:02:00Z");
  // The key is present but null while a sale is still open.
  EXPECT_EQ(conflict.at("settlement"), nullptr);
  // op-synced is missing here too: reaching synced by a normal replay is not a settlement.
  EXPECT_EQ(idsIn("settled"), std::vector<std::string>{});
}

TEST_F(Review, SettlesOnlyAConflictAndAuditsHowOnce) {
  for (const char* state : {"pending", "syncing", "synced", "failed", "conflict"})
    queueIn(std::string("op-") + state, state);
  // The baseline for the audit count: refused calls must keep it, and the one successful
  // settlement must raise it by one.
  const std::string before = audits();

  // Every state but conflict is refused and must keep its state, including synced, so a sale that
  // already went through cannot be settled by hand.
  for (const char* state : {"pending", "syncing", "synced", "failed"}) {
    const std::string id = std::string("op-") + state;
    EXPECT_EQ(error("offline_settle_conflict", settleArgs(id, "discarded", "Cliente se fue")),
              "La venta guardada no está en conflicto.")
        << state;
    EXPECT_EQ(scalar("SELECT state FROM offline_operations WHERE id = '" + id + "'"), state);
  }
  // An unknown id gets its own message, distinct from that of a sale in the wrong state.
  EXPECT_EQ(error("offline_settle_conflict", settleArgs("op-unknown", "discarded", "x")),
            "La operación offline no existe.");
  EXPECT_EQ(audits(), before);

  // For a recharge the note is the new folio, and the audit detail joins both: "recharged as
  // A-0042".
  EXPECT_EQ(ok("offline_settle_conflict", settleArgs("op-conflict", "recharged", "A-0042")), nullptr);
  // The refusal stays on the record; only the state and its time change.
  EXPECT_EQ(sql("SELECT state, updated_at, last_error, conflict_json, attempt_count FROM offline_operations "
                "WHERE id = 'op-conflict'"),
            Json({{"synced", "2026-01-02T09:00:00Z", "Sin existencias", kRefusal.dump(), "1"}}));
  EXPECT_EQ(sql("SELECT from_state, to_state, detail, created_at FROM offline_audit "
                "WHERE operation_id = 'op-conflict' ORDER BY id DESC LIMIT 1"),
            Json({{"conflict", "synced", "recharged as A-0042", "2026-01-02T09:00:00Z"}}));

  // A second settlement of the same sale is refused and leaves no row.
  EXPECT_EQ(error("offline_settle_conflict", settleArgs("op-conflict", "discarded", "otra vez")),
            "La venta guardada no está en conflicto.");
  // Of the six settlement calls in this test one succeeded, so exactly one row was added.
  EXPECT_EQ(std::stoi(audits()), std::stoi(before) + 1);
  // Pending, syncing and failed remain open, which gives 3. The settled conflict has left the
  // second count.
  EXPECT_EQ(ok("offline_queue_summary"), Json::array({3, 0}));
}

TEST_F(Review, SettledViewShowsHowEachConflictEndedLatestFirst) {
  queueIn("op-a", "conflict");
  queueIn("op-b", "conflict");
  queueIn("op-c", "conflict");
  // Settled an hour before op-b, so it must come second in a view that lists the latest first.
  ok("offline_settle_conflict", settleArgs("op-a", "discarded", "Se devolvió el efectivo", "2026-01-02T09:00:00Z"));
  ok("offline_settle_conflict", settleArgs("op-b", "recharged", "A-0042", "2026-01-02T10:00:00Z"));
  // Moved by a plain transition: not settled by a person, so not listed.
  ok("offline_transition", transitionArgs("op-c", "synced"));

  const Json rows = ok("offline_list_review", {{"view", "settled"}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.at(0).at("id"), "op-b");
  // Outcome and note come back as separate fields, without the joining words used in the audit
  // detail.
  EXPECT_EQ(rows.at(0).at("settlement"),
            Json({{"outcome", "recharged"}, {"note", "A-0042"}, {"settledAt", "2026-01-02T10:00:00Z"}}));
  EXPECT_EQ(
      rows.at(1).at("settlement"),
      Json({{"outcome", "discarded"}, {"note", "Se devolvió el efectivo"}, {"settledAt", "2026-01-02T09:00:00Z"}}));
  // The original refusal text survives settling, so a reviewer can still see why the sale was
  // kept.
  EXPECT_EQ(rows.at(1).at("lastError"), "Sin existencias");
  EXPECT_EQ(idsIn("open"), std::vector<std::string>{});
}

// A command with invalid arguments and the exact message it must answer.
struct RefusedCase {
  const char* name;
  const char* command;
  Json args;
  const char* message;
};

// Built on the plain store fixture because nothing is queued: a stored sale would create the
// directory that the test expects to be absent.
class ReviewRefusal : public StoreTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ReviewRefusal, RefusesBeforeOpeningTheStore) {
  const RefusedCase& c = GetParam();
  EXPECT_EQ(error(c.command, c.args), c.message);
  // Shows that the arguments are judged before any lookup: op-1 does not exist, yet the answer is
  // the validation message and not the one for a missing operation.
  EXPECT_FALSE(fs::exists(storeDir_));
}

// The time is a bare "t", which does not matter because these calls are refused for their other
// arguments.
Json settle(const char* id, const char* outcome, std::string note) {
  return {{"id", id}, {"outcome", outcome}, {"note", note}, {"updatedAt", "t"}};
}

constexpr const char* kInvalid = "La resolución de la venta guardada no es válida.";
// Each settlement row breaks one rule while its other checked arguments stay plausible. A note
// made of spaces, tabs and line breaks counts as empty, and one of 1001 bytes is too long.
const RefusedCase kRefusals[] = {
    {"view_all", "offline_list_review", {{"view", "all"}}, "La vista de ventas guardadas no es válida."},
    {"view_empty", "offline_list_review", {{"view", ""}}, "La vista de ventas guardadas no es válida."},
    {"id_with_underscore", "offline_settle_conflict", settle("op_1", "discarded", "motivo"), kInvalid},
    {"outcome_unknown", "offline_settle_conflict", settle("op-1", "deleted", "motivo"), kInvalid},
    {"note_blank", "offline_settle_conflict", settle("op-1", "discarded", " \t\n"), kInvalid},
    {"note_empty", "offline_settle_conflict", settle("op-1", "recharged", ""), kInvalid},
    {"note_1001_bytes", "offline_settle_conflict", settle("op-1", "discarded", std::string(1001, 'x')), kInvalid},
};

// Case names become test names, so each must be unique and free of spaces and hyphens.
INSTANTIATE_TEST_SUITE_P(Commands, ReviewRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace offline_test

// Decoding of the store commands' arguments: what the bridge refuses before a
// handler runs, and on which thread each command is meant to run.
#include "offline_test_support.h"

namespace offline_test {
namespace {

// One call and the refusal it must get. The rejection is compared as a prefix, so a row may stop
// before the wording that describes a wrong type. The name becomes part of the test's name, where
// GoogleTest accepts letters, digits and underscores.
struct DecodeCase {
  const char* name;
  const char* command;
  Json args;
  const char* rejection;  // empty: decoding must pass
};

// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.name; }

// Works on its own copy of the arguments and reaches direct members of `input`; anything deeper
// has to be erased by hand, as the registerId row does.
Json withoutMember(Json args, const std::string& member) {
  args["input"].erase(member);
  return args;
}

// Must stay above the table: objects of one source file are initialized in order, and the rows
// call kOp.args() while the table is being built.
const Op kOp{.id = "op-1"};

// A missing argument is reported as a "missing required key" and a missing member inside `input`
// as a "missing field", so the two need separate rows. Null counts as a value for the payload but
// not for the state, and detail and conflict may be left out altogether.
const DecodeCase kDecodeCases[] = {
    {"enqueue_without_input", "offline_enqueue", Json::object(),
     "invalid args `input` for command `offline_enqueue`: command offline_enqueue missing required key input"},
    {"enqueue_without_id", "offline_enqueue", withoutMember(kOp.args(), "id"),
     "invalid args `input` for command `offline_enqueue`: missing field `id`"},
    {"enqueue_without_scope", "offline_enqueue", withoutMember(kOp.args(), "scope"),
     "invalid args `input` for command `offline_enqueue`: missing field `scope`"},
    {"enqueue_without_kind", "offline_enqueue", withoutMember(kOp.args(), "kind"),
     "invalid args `input` for command `offline_enqueue`: missing field `kind`"},
    {"enqueue_without_payload", "offline_enqueue", withoutMember(kOp.args(), "payload"),
     "invalid args `input` for command `offline_enqueue`: missing field `payload`"},
    {"enqueue_without_created_at", "offline_enqueue", withoutMember(kOp.args(), "createdAt"),
     "invalid args `input` for command `offline_enqueue`: missing field `createdAt`"},
    {"enqueue_without_depends_on", "offline_enqueue", withoutMember(kOp.args(), "dependsOn"),
     "invalid args `input` for command `offline_enqueue`: missing field `dependsOn`"},
    {"enqueue_scope_without_register", "offline_enqueue",
     [] {
       Json a = kOp.args();
       a["input"]["scope"].erase("registerId");
       return a;
     }(),
     "invalid args `input` for command `offline_enqueue`: missing field `registerId`"},
    {"enqueue_depends_on_number", "offline_enqueue",
     [] {
       Json a = kOp.args();
       // The braces make the JSON array ["op-0", 7]. One element of the wrong type is enough to
       // refuse the whole list.
       a["input"]["dependsOn"] = {"op-0", 7};
       return a;
     }(),
     "invalid args `input` for command `offline_enqueue`"},
    {"enqueue_created_at_number", "offline_enqueue",
     [] {
       Json a = kOp.args();
       a["input"]["createdAt"] = 1;
       return a;
     }(),
     "invalid args `input` for command `offline_enqueue`"},
    {"enqueue_null_payload_is_a_value", "offline_enqueue",
     [] {
       Json a = kOp.args();
       // The key is still there and holds null, which differs from the row above that erases it:
       // this one must pass.
       a["input"]["payload"] = nullptr;
       return a;
     }(),
     ""},
    {"enqueue_input_array",
     "offline_enqueue",
     {{"input", Json::array()}},
     "invalid args `input` for command `offline_enqueue`"},

    {"cache_put_without_payload", "offline_cache_put", withoutMember(cachePutArgs("k", 1), "payload"),
     "invalid args `input` for command `offline_cache_put`: missing field `payload`"},
    {"cache_put_without_updated_at", "offline_cache_put", withoutMember(cachePutArgs("k", 1), "updatedAt"),
     "invalid args `input` for command `offline_cache_put`: missing field `updatedAt`"},
    {"cache_put_without_scope", "offline_cache_put", withoutMember(cachePutArgs("k", 1), "scope"),
     "invalid args `input` for command `offline_cache_put`: missing field `scope`"},
    {"cache_put_key_number", "offline_cache_put",
     [] {
       Json a = cachePutArgs("k", 1);
       // A number is refused as a key, not converted to the text "3".
       a["input"]["cacheKey"] = 3;
       return a;
     }(),
     "invalid args `input` for command `offline_cache_put`"},

    {"cache_get_without_key",
     "offline_cache_get",
     {{"scope", scope()}},
     "invalid args `cacheKey` for command `offline_cache_get`: command offline_cache_get missing required key "
     "cacheKey"},
    {"cache_get_scope_string",
     "offline_cache_get",
     {{"scope", "org-1"}, {"cacheKey", "k"}},
     "invalid args `scope` for command `offline_cache_get`"},
    {"cache_get_scope_branch_number",
     "offline_cache_get",
     {{"scope", {{"organizationId", "o"}, {"branchId", 1}, {"registerId", "r"}}}, {"cacheKey", "k"}},
     "invalid args `scope` for command `offline_cache_get`"},

    {"list_ready_without_scope", "offline_list_ready", Json::object(),
     "invalid args `scope` for command `offline_list_ready`: command offline_list_ready missing required key scope"},

    {"transition_without_updated_at",
     "offline_transition",
     {{"id", "op-1"}, {"state", "synced"}, {"detail", nullptr}, {"conflict", nullptr}},
     "invalid args `updatedAt` for command `offline_transition`: command offline_transition missing required key "
     "updatedAt"},
    {"transition_state_null", "offline_transition",
     [] {
       Json a = transitionArgs("op-1", "synced");
       a["state"] = nullptr;
       return a;
     }(),
     "invalid args `state` for command `offline_transition`"},
    {"transition_detail_number", "offline_transition", transitionArgs("op-1", "failed", 5),
     "invalid args `detail` for command `offline_transition`"},
    {"transition_detail_and_conflict_may_be_absent",
     "offline_transition",
     {{"id", "op-1"}, {"state", "synced"}, {"updatedAt", "t"}},
     ""},

    {"initialize_refuses_extra_keys",
     "offline_initialize",
     {{"unused", true}},
     "invalid args for command `offline_initialize`: unknown field `unused`, expected no arguments"},
    {"summary_takes_no_arguments", "offline_queue_summary", Json::object(), ""},
    {"list_all_takes_no_arguments", "offline_list_ready_all", Json::object(), ""},
    {"requeue_takes_no_arguments", "offline_requeue_syncing", Json::object(), ""},
    {"review_view_number",
     "offline_list_review",
     {{"view", 1}},
     "invalid args `view` for command `offline_list_review`"},
    {"settle_without_note",
     "offline_settle_conflict",
     {{"id", "op-1"}, {"outcome", "discarded"}, {"updatedAt", "t"}},
     "invalid args `note` for command `offline_settle_conflict`"},
};

// StoreTest is already a GoogleTest fixture, so the parameter comes in through the interface
// class; TestWithParam would bring in a second Test base.
class OfflineDecoding : public StoreTest, public ::testing::WithParamInterface<DecodeCase> {};

// Checks each row twice: first through prepare(), which decodes without running anything, then,
// for refused rows, through the whole call path. A prepared command carries either a rejection or
// something to call, not both.
TEST_P(OfflineDecoding, RejectsBeforeTheHandlerRuns) {
  const DecodeCase& c = GetParam();
  auto prepared = table_.prepare(c.command, c.args);
  if (std::string_view(c.rejection).empty()) {
    // The message after << is evaluated only when the check fails, so the empty optional is not
    // dereferenced when decoding passes.
    EXPECT_FALSE(prepared.rejection) << *prepared.rejection;
    EXPECT_TRUE(prepared.call);
    return;
  }
  ASSERT_TRUE(prepared.rejection);
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // message begins with the expected text.
  EXPECT_EQ(prepared.rejection->rfind(c.rejection, 0), 0u) << *prepared.rejection;
  EXPECT_FALSE(prepared.call);
  // Through the whole call path the rejection is the answer and no store appears.
  EXPECT_EQ(call(c.command, c.args).error(), *prepared.rejection);
  // The directory would be the trace of a store that was opened, so its absence shows that the
  // refusal came before any handler touched the disk.
  EXPECT_FALSE(fs::exists(storeDir_));
}

INSTANTIATE_TEST_SUITE_P(Commands, OfflineDecoding, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every store command runs on the one store thread: any of them elsewhere
// could overtake a write sent before it.
TEST(OfflineCommands, RunOnTheStoreThread) {
  veskar::CommandTable table;
  // The path is just a placeholder for registration: this test prepares commands and never invokes
  // the calls it gets back.
  veskar::registerOfflineCommands(table, fs::temp_directory_path() / "veskar-offline-unused");
  const struct {
    const char* name;
    Json args;
    veskar::RunsOn runsOn;
  } expected[] = {
      {"offline_initialize", Json::object(), veskar::RunsOn::StoreWorker},
      {"offline_enqueue", Op{.id = "op-1"}.args(), veskar::RunsOn::StoreWorker},
      {"offline_cache_put", cachePutArgs("k", 1), veskar::RunsOn::StoreWorker},
      {"offline_cache_get", cacheGetArgs("k"), veskar::RunsOn::StoreWorker},
      {"offline_list_ready", {{"scope", scope()}}, veskar::RunsOn::StoreWorker},
      {"offline_list_ready_all", Json::object(), veskar::RunsOn::StoreWorker},
      {"offline_transition", transitionArgs("op-1", "synced"), veskar::RunsOn::StoreWorker},
      {"offline_queue_summary", Json::object(), veskar::RunsOn::StoreWorker},
      {"offline_requeue_syncing", Json::object(), veskar::RunsOn::StoreWorker},
      {"offline_list_review", {{"view", "open"}}, veskar::RunsOn::StoreWorker},
      {"offline_settle_conflict",
       {{"id", "op-1"}, {"outcome", "discarded"}, {"note", "x"}, {"updatedAt", "t"}},
       veskar::RunsOn::StoreWorker},
  };
  // With equal counts, a command registered later without a row here fails the test, so its thread
  // has to be decided on purpose.
  EXPECT_EQ(table.names().size(), std::size(expected));
  for (const auto& c : expected) {
    auto prepared = table.prepare(c.name, c.args);
    // Stops at the first refused row, because the thread of a command that did not decode says
    // nothing. The arguments in the table therefore have to be valid ones.
    ASSERT_FALSE(prepared.rejection) << c.name << ": " << *prepared.rejection;
    EXPECT_EQ(prepared.runsOn, c.runsOn) << c.name;
  }
}

// Nesting of arrays `depth` deep around a number.
Json nested(std::size_t depth) {
  // Built from the inside out: depth 0 is the bare number 1 and depth 2 is [[1]]. The loop moves
  // the value into each new wrapper, so even 200000 levels need neither recursion nor a copy of
  // what is already built.
  Json value = 1;
  for (std::size_t i = 0; i < depth; ++i) {
    Json wrapper = Json::array();
    wrapper.push_back(std::move(value));
    value = std::move(wrapper);
  }
  return value;
}

TEST_F(StoreTest, AbsurdlyDeepValuesAreRefusedByTheBridgeInsteadOfCrashing) {
  // The deep values are moved into place: copying one would itself recurse.
  Json fits = Op{.id = "op-deep"}.args();
  // 128 levels are the deepest payload accepted. Together with 129 below, this pins the limit from
  // both sides.
  fits["input"]["payload"] = nested(128);
  EXPECT_TRUE(ok("offline_enqueue", fits).is_null());

  // 129 is the first depth past the limit, and 200000 is deep enough to exhaust the stack of a
  // decoder that recursed without one. Both go through the three places tried here that take
  // free-form JSON: the payloads of enqueue and cache_put, and the conflict of a transition.
  for (std::size_t depth : {129u, 200000u}) {
    Json deep = Op{.id = "op-deeper"}.args();
    deep["input"]["payload"] = nested(depth);
    EXPECT_EQ(error("offline_enqueue", deep),
              "invalid args `input` for command `offline_enqueue`: recursion limit exceeded");
    Json put = cachePutArgs("k", 1);
    put["input"]["payload"] = nested(depth);
    EXPECT_EQ(error("offline_cache_put", put),
              "invalid args `input` for command `offline_cache_put`: recursion limit exceeded");
    // Aimed at the operation stored above, so the depth of the conflict is what gets the change
    // refused and not an unknown id.
    Json change = transitionArgs("op-deep", "conflict");
    change["conflict"] = nested(depth);
    EXPECT_EQ(error("offline_transition", change),
              "invalid args `conflict` for command `offline_transition`: recursion limit exceeded");
  }
  // The 1 is op-deep. The refused enqueues added nothing to the queue, and the refused transitions
  // left the stored operation as it was.
  EXPECT_EQ(ok("offline_queue_summary"), Json::array({1, 0}));
}

}  // namespace
}  // namespace offline_test

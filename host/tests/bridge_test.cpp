/*
 * Checks the command table that the host builds: which names it holds, and how it judges JSON
 * arguments before a command runs. Each test builds a new table through one helper and goes no
 * further than looking up names or preparing a call; a prepared call is never invoked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/host_commands.h"
#include "bridge/args.h"

using veskar::Json;

namespace {

// The vault and the browser opener are left unset, which is enough for tests that never run a
// command.
veskar::CommandTable table() {
  veskar::HostEnvironment env;
  env.offlineStoreDir = std::filesystem::temp_directory_path() / "veskar-bridge-test";
  return veskar::buildHostCommands(env);
}

TEST(CommandTable, HasEveryCommandAndNoOther) {
  auto t = table();
  const std::vector<std::string> expected{
      "offline_initialize",      "offline_enqueue",        "offline_cache_put",       "offline_cache_get",
      "offline_list_ready",      "offline_list_ready_all", "offline_transition",      "offline_queue_summary",
      "offline_requeue_syncing", "offline_list_review",    "offline_settle_conflict", "secure_session_get",
      "secure_session_set",      "secure_session_delete",  "hardware_diagnose",       "hardware_print_receipt",
      "hardware_print_labels",   "hardware_open_drawer",   "hardware_read_weight",    "google_auth_desktop",
      "barcode_decode_frame"};
  // The size check catches a command that was added but not listed here, and the loop catches one
  // that is missing or renamed. A new command needs a new entry in the list.
  EXPECT_EQ(t.names().size(), expected.size());
  for (const std::string& name : expected) EXPECT_TRUE(t.contains(name)) << name;
}

// The arguments are kept as JSON text, so that 80, "80" and 80.5 reach the decoder as three
// different kinds of value.
struct BridgeCase {
  const char* command;
  const char* args;
  const char* expectedFragment;  // empty: decoding must pass
};

class BridgeDecoding : public ::testing::TestWithParam<BridgeCase> {};

TEST_P(BridgeDecoding, RejectsBeforeTheHandlerRuns) {
  const auto& c = GetParam();
  // The table is a temporary that is gone after this statement, so the test only asks whether a
  // call exists.
  auto p = table().prepare(c.command, Json::parse(c.args));
  if (std::string(c.expectedFragment).empty()) {
    EXPECT_FALSE(p.rejection) << *p.rejection;
  } else {
    ASSERT_TRUE(p.rejection);
    EXPECT_NE(p.rejection->find(c.expectedFragment), std::string::npos) << *p.rejection;
    // A refusal comes without a call, so there is nothing left to run by mistake.
    EXPECT_FALSE(p.call);
  }
}

// The receipt widths differ in one value at a time: 70 passes, while 300, -1, a string and a
// fraction are refused. For labels, 65536 copies is one more than 16 bits can hold.
INSTANTIATE_TEST_SUITE_P(
    Table, BridgeDecoding,
    ::testing::Values(
        BridgeCase{"hardware_print_receipt", R"({"deviceId":"d","driver":"simulator","widthMm":300,"copies":1})",
                   "invalid args `widthMm` for command `hardware_print_receipt`"},
        BridgeCase{"hardware_print_receipt", R"({"deviceId":"d","driver":"simulator","widthMm":70,"copies":1})", ""},
        BridgeCase{"hardware_print_receipt", R"({"deviceId":"d","driver":"simulator","widthMm":-1,"copies":1})",
                   "`widthMm`"},
        BridgeCase{"hardware_print_receipt", R"({"deviceId":"d","driver":"simulator","widthMm":"80","copies":1})",
                   "`widthMm`"},
        BridgeCase{"hardware_print_receipt", R"({"deviceId":"d","driver":"simulator","widthMm":80.5,"copies":1})",
                   "`widthMm`"},
        BridgeCase{"hardware_print_labels", R"({"deviceId":"d","driver":"x","language":"zpl","copies":65536})",
                   "`copies`"},
        BridgeCase{"hardware_diagnose", R"({"deviceId":"d","driver":"simulator"})",
                   "command hardware_diagnose missing required key capability"},
        BridgeCase{"secure_session_set", R"({"token":5})", "invalid args `token` for command `secure_session_set`"},
        BridgeCase{"secure_session_set", R"([])", "command `secure_session_set`"},
        BridgeCase{"no_such_command", R"({})", "Command no_such_command not found"}));

}  // namespace

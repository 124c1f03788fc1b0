// Every command without arguments takes the same: absent (the bridge reads
// it as {}), null or {}; anything else is refused by the bridge before the
// command runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/host_commands.h"

using veskar::Json;

namespace {

// A new command without arguments has to be added here to be covered; the test does not find it in
// the table by itself.
const char* const kNoArgumentCommands[] = {"offline_initialize",    "offline_list_ready_all",
                                           "offline_queue_summary", "offline_requeue_syncing",
                                           "secure_session_get",    "secure_session_delete"};

struct ArgsCase {
  const char* args;
  const char* refusal;  // after "invalid args for command `<name>`: "; empty when accepted
};

// Each JSON type other than null and object is named in its refusal, with integers and floats told
// apart. A key is refused even when its value is null.
const ArgsCase kCases[] = {
    {"null", ""},
    {"{}", ""},
    {"[]", "expected an object, found array"},
    {"[1]", "expected an object, found array"},
    {R"("x")", "expected an object, found string"},
    {"0", "expected an object, found integer"},
    {"1.5", "expected an object, found floating point number"},
    {"false", "expected an object, found boolean"},
    {R"({"scope":{}})", "unknown field `scope`, expected no arguments"},
    {R"({"x":null})", "unknown field `x`, expected no arguments"},
};

TEST(NoArgumentCommands, AcceptNothingButNullOrAnEmptyObject) {
  veskar::HostEnvironment env;
  // The environment only has to be complete enough to build the table: the test prepares calls and
  // never runs one.
  env.offlineStoreDir = std::filesystem::temp_directory_path() / "veskar-no-args-test";
  const veskar::CommandTable table = veskar::buildHostCommands(env);
  for (const char* name : kNoArgumentCommands) {
    ASSERT_TRUE(table.contains(name)) << name;
    for (const ArgsCase& c : kCases) {
      const auto prepared = table.prepare(name, Json::parse(c.args));
      if (std::string(c.refusal).empty()) {
        // The message after << is evaluated only when the expectation fails, so the rejection is
        // dereferenced only when there is one.
        EXPECT_FALSE(prepared.rejection) << name << " " << c.args << ": " << *prepared.rejection;
        EXPECT_TRUE(prepared.call) << name << " " << c.args;
      } else {
        ASSERT_TRUE(prepared.rejection) << name << " " << c.args;
        EXPECT_EQ(*prepared.rejection, "invalid args for command `" + std::string(name) + "`: " + c.refusal);
        // A rejected command carries no callable, so a caller has nothing to run by mistake.
        EXPECT_FALSE(prepared.call) << name << " " << c.args;
      }
    }
  }
}

}  // namespace

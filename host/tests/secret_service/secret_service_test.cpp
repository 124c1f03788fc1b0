// The secure session commands against a real Secret Service. Run by
// run_secret_service_test.sh: in a private D-Bus session with its own
// gnome-keyring, or (SecretServiceUnreachable) with no bus at all.
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <memory>
#include <string>

#include "vault/platform_vault.h"
#include "vault/secret_service_vault_linux.h"
#include "vault/secure_session_commands.h"

using veskar::Json;

namespace {

// Uses the vault the program itself would pick on this platform, so the tests reach the real
// keyring.
veskar::CommandTable sessionCommands() {
  veskar::CommandTable table;
  veskar::registerSecureSessionCommands(table, veskar::makePlatformVault());
  return table;
}

veskar::Result<Json> call(const veskar::CommandTable& table, const char* name, Json args = Json::object()) {
  return veskar::invokeNow(table, name, args);
}

// Frees the list and drops the reference held on each item. An empty GList is a null pointer, for
// which unique_ptr never calls this.
struct ItemList {
  void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

// The items the keyring holds for the session entry, whatever wrote them.
std::unique_ptr<GList, ItemList> sessionItems() {
  GError* error = nullptr;
  // SECRET_SEARCH_ALL asks for every match; without it the search stops at one and a duplicate
  // entry would go unnoticed.
  GList* items =
      secret_password_search_sync(veskar::sessionSecretSchema(), SECRET_SEARCH_ALL, nullptr, &error, "service",
                                  "com.veskar.pos.desktop", "account", "session:production", nullptr);
  if (error) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
  }
  return std::unique_ptr<GList, ItemList>(items);
}

class SecretService : public ::testing::Test {
 protected:
  // Deleting also succeeds when nothing is stored, so this works on a new keyring. If it fails,
  // the test body is not run against leftover data.
  void SetUp() override { ASSERT_TRUE(call(table, "secure_session_delete").ok()); }
  void TearDown() override { (void)call(table, "secure_session_delete"); }
  veskar::CommandTable table = sessionCommands();
};

TEST_F(SecretService, KeepsOneEntryThroughItsLifecycle) {
  // A missing session is a successful answer of null, not a failure.
  EXPECT_EQ(call(table, "secure_session_get").value(), Json(nullptr));
  ASSERT_TRUE(call(table, "secure_session_delete").ok());  // nothing there: still fine

  ASSERT_TRUE(call(table, "secure_session_set", {{"token", "first"}}).ok());
  auto second = call(table, "secure_session_set", {{"token", "second"}});
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(call(table, "secure_session_get").value(), Json("second"));

  auto items = sessionItems();
  // The second set must replace the first entry, not add another beside it.
  ASSERT_EQ(g_list_length(items.get()), 1u);
  auto* item = static_cast<SecretRetrievable*>(items->data);
  // The label is a newly allocated copy, released with g_free; the item itself still belongs to
  // the list.
  std::unique_ptr<gchar, decltype(&g_free)> label(secret_retrievable_get_label(item), g_free);
  EXPECT_STREQ(label.get(), "session:production.com.veskar.pos.desktop");

  // The limit is measured in UTF-16 bytes: 1281 ASCII characters take 2562, just over 2560. The
  // refused token must leave "second" in place.
  auto tooLong = call(table, "secure_session_set", {{"token", std::string(1281, 'x')}});
  ASSERT_FALSE(tooLong.ok());
  EXPECT_EQ(tooLong.error(), "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars");
  EXPECT_EQ(call(table, "secure_session_get").value(), Json("second"));

  ASSERT_TRUE(call(table, "secure_session_delete").ok());
  ASSERT_TRUE(call(table, "secure_session_delete").ok());
  EXPECT_EQ(call(table, "secure_session_get").value(), Json(nullptr));
  EXPECT_EQ(g_list_length(sessionItems().get()), 0u);
}

TEST_F(SecretService, TokensRoundTripUnchanged) {
  // An empty token must come back as text and not as null, characters of four UTF-8 bytes must
  // survive, and 1280 ASCII characters fill the limit exactly at 2560 bytes.
  for (const std::string token :
       {std::string(), std::string("tok\xF0\x9F\x98\x80\xF0\x9D\x84\x9E-\xC3\xB1"), std::string(1280, 'a')}) {
    auto set = call(table, "secure_session_set", {{"token", token}});
    ASSERT_TRUE(set.ok()) << set.error();
    auto get = call(table, "secure_session_get");
    ASSERT_TRUE(get.ok()) << get.error();
    EXPECT_EQ(get.value(), Json(token));
  }
}

TEST_F(SecretService, SecretWrittenByAnotherProgramThatIsNotTextIsReported) {
  std::unique_ptr<SecretValue, decltype(&secret_value_unref)> value(
      secret_value_new("\xFF\xFE", 2, "application/octet-stream"), secret_value_unref);
  GError* error = nullptr;
  // Stores directly through libsecret under the same schema and attributes, so the get command
  // finds this item as its own. The byte FF never occurs in valid UTF-8.
  secret_password_store_binary_sync(veskar::sessionSecretSchema(), SECRET_COLLECTION_DEFAULT, "foreign", value.get(),
                                    nullptr, &error, "service", "com.veskar.pos.desktop", "account",
                                    "session:production", nullptr);
  // The streamed message is evaluated only when the assertion fails, so a null error is not
  // dereferenced.
  ASSERT_EQ(error, nullptr) << error->message;

  auto get = call(table, "secure_session_get");
  ASSERT_FALSE(get.ok());
  EXPECT_EQ(get.error(), "Data is not UTF-8 encoded");
  // An unreadable entry doesn't block the session: a new token can be set over it and read back.
  EXPECT_TRUE(call(table, "secure_session_set", {{"token", "repaired"}}).ok());
  EXPECT_EQ(call(table, "secure_session_get").value(), Json("repaired"));
}

// A plain test and not one of the fixture, whose SetUp requires a delete to succeed and would stop
// it when no bus is there.
TEST(SecretServiceUnreachable, EveryCommandSaysTheStoreCannotBeReached) {
  auto table = sessionCommands();
  for (auto [name, args] :
       {std::pair{"secure_session_get", Json::object()}, std::pair{"secure_session_set", Json{{"token", "t"}}},
        std::pair{"secure_session_delete", Json::object()}}) {
    auto outcome = call(table, name, args);
    ASSERT_FALSE(outcome.ok()) << name;
    // Only the prefix is compared, since the rest gives the cause as reported by the system.
    EXPECT_EQ(outcome.error().rfind("Couldn't access platform secure storage: ", 0), 0u) << outcome.error();
  }
}

}  // namespace

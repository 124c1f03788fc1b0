// The read cache: overwrite in place, partition by scope, null payloads,
// key rules and damaged entries.
#include "offline_test_support.h"

namespace offline_test {
namespace {

using CacheTest = StoreTest;

// Three puts must leave two rows, because the two writes from the default scope share one entry
// and the write for register-2 gets its own. The same key read under org-2 finds nothing, so a
// value does not leak between organizations.
TEST_F(CacheTest, PutOverwritesAndGetReadsTheLatestValueOfItsOwnScope) {
  const Json other = scope("org-1", "branch-1", "register-2");
  EXPECT_TRUE(ok("offline_cache_get", cacheGetArgs("products")).is_null());

  ok("offline_cache_put", cachePutArgs("products", {{"items", {1, 2}}, {"cursor", nullptr}}));
  ok("offline_cache_put", cachePutArgs("products", {{"items", {3}}}, other));
  ok("offline_cache_put", cachePutArgs("products", {{"items", {1, 2, 3}}}, scope(), "2026-01-02T00:00:00Z"));

  EXPECT_EQ(ok("offline_cache_get", cacheGetArgs("products")), Json({{"items", {1, 2, 3}}}));
  EXPECT_EQ(ok("offline_cache_get", cacheGetArgs("products", other)), Json({{"items", {3}}}));
  EXPECT_TRUE(ok("offline_cache_get", cacheGetArgs("products", scope("org-2"))).is_null());
  // The raw rows show that an overwrite replaces the timestamp along with the payload: register-1
  // holds the time of the second write, not of the first.
  EXPECT_EQ(sql("SELECT register_id, payload, updated_at FROM offline_cache ORDER BY register_id"),
            Json::parse(R"([["register-1", "{\"items\":[1,2,3]}", "2026-01-02T00:00:00Z"],
                            ["register-2", "{\"items\":[3]}", "2026-01-01T10:00:00Z"]])"));
}

// A caller cannot tell a cached null from a key that was never written, since both read back as
// null.
TEST_F(CacheTest, NullPayloadIsStoredAsTextAndReadsLikeAMissingEntry) {
  ok("offline_cache_put", cachePutArgs("session", nullptr));
  // The column holds the four-letter JSON text, not an SQL NULL.
  EXPECT_EQ(scalar("SELECT payload FROM offline_cache"), "null");
  EXPECT_TRUE(ok("offline_cache_get", cacheGetArgs("session")).is_null());
}

TEST_F(CacheTest, ScalarsAndStringsRoundTrip) {
  const Json values[] = {0, -12, 3.5, true, "", "texto con ñ y \"comillas\"\n", Json::array(), Json::object()};
  for (const Json& value : values) {
    // Every value reuses the key "k", so each pass also overwrites a value that is often of
    // another JSON type.
    ok("offline_cache_put", cachePutArgs("k", value));
    EXPECT_EQ(ok("offline_cache_get", cacheGetArgs("k")), value) << value.dump();
  }
}

TEST_F(CacheTest, KeyLengthIsCountedInBytes) {
  const std::string accent = "é";  // two bytes
  const struct {
    std::string key;
    bool accepted;
  } cases[] = {
      {"", false},
      {std::string(512, 'k'), true},
      {std::string(513, 'k'), false},
      {[&] {
         std::string k;
         for (int i = 0; i < 256; ++i) k += accent;
         return k;
       }(),
       true},
      {[&] {
         std::string k = std::string(511, 'k');
         return k + accent;
       }(),
       false},
      {"../../../etc/passwd", true},
      {std::string("with\0nul", 8), true},
  };
  for (const auto& c : cases) {
    // Storing the key's own length as the payload ties each read to the entry just written. The
    // key with an embedded NUL needs its explicit length of 8, or the string would end after
    // "with".
    auto out = call("offline_cache_put", cachePutArgs(c.key, {{"key", c.key.size()}}));
    if (!c.accepted) {
      EXPECT_EQ(out.error(), "La clave de caché no es válida.") << c.key.size();
      continue;
    }
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_EQ(ok("offline_cache_get", cacheGetArgs(c.key)), Json({{"key", c.key.size()}}));
  }
  // The read does not check the key: a key too long to store simply finds nothing.
  EXPECT_TRUE(ok("offline_cache_get", cacheGetArgs(std::string(600, 'k'))).is_null());
  EXPECT_TRUE(ok("offline_cache_get", cacheGetArgs("")).is_null());
  // Four of the keys above were accepted, and each kept a row of its own. The refused ones left
  // nothing behind.
  EXPECT_EQ(scalar("SELECT count(*) FROM offline_cache"), "4");
}

TEST_F(CacheTest, ScopeIsCheckedFirstAndBeforeOpeningTheStore) {
  const Json bad = scope("org-1", "branch_1");
  // Both the scope and the empty key are invalid here, and the scope message wins.
  EXPECT_EQ(error("offline_cache_put", cachePutArgs("", 1, bad)), "El alcance local de sincronización no es válido.");
  EXPECT_EQ(error("offline_cache_get", cacheGetArgs("k", bad)), "El alcance local de sincronización no es válido.");
  EXPECT_EQ(error("offline_cache_put", cachePutArgs(std::string(513, 'k'), 1)), "La clave de caché no es válida.");
  // None of the three refusals may create the store directory, so validation has to stay ahead of
  // opening the database.
  EXPECT_FALSE(fs::exists(storeDir_));
}

TEST_F(CacheTest, UnparsableStoredPayloadAnswersTheJsonError) {
  ok("offline_cache_put", cachePutArgs("k", {{"a", 1}}));
  // The text is cut off after the colon, so parsing it fails. The read reports that failure
  // instead of answering null, which would look like a missing entry.
  sql("UPDATE offline_cache SET payload = '{\"a\":'");
  const std::string text = error("offline_cache_get", cacheGetArgs("k"));
  EXPECT_NE(text.find("parse error"), std::string::npos) << text;
}

}  // namespace
}  // namespace offline_test

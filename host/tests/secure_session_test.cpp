// The secure session commands against an in-memory vault, once for each way a
// platform keeps the token (UTF-8 text, UTF-16LE blob).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/args.h"
#include "vault/secure_session_commands.h"

using veskar::Json;
using veskar::SecretBytes;
using veskar::SecretEncoding;

namespace {

// The limit counts bytes of the UTF-16 form: 1280 units take 2560 bytes and fit, 1281 take 2562
// and are refused. The cases below expect this same text from the UTF-8 vault too, so both
// platforms share one limit.
constexpr const char* kTooLong = "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars";

// Holds one secret in memory. While failure is set, read, write and remove return it before they
// touch the stored bytes or the write count.
class MemoryVault final : public veskar::VaultBackend {
 public:
  explicit MemoryVault(SecretEncoding encoding) : encoding_(encoding) {}

  SecretEncoding encoding() const override { return encoding_; }
  // A successful result around an empty optional means that no credential exists, which is neither
  // a failure nor an empty token: a stored empty token comes back as a present secret of size 0.
  veskar::Result<std::optional<SecretBytes>> read() override {
    if (failure) return *failure;
    if (!stored) return std::optional<SecretBytes>();
    return std::optional<SecretBytes>(SecretBytes(stored->data(), stored->size()));
  }
  veskar::Status write(const SecretBytes& secret) override {
    if (failure) return *failure;
    ++writes;
    // The bytes are copied, so the test can still inspect them after the caller's secret is gone.
    stored = std::vector<unsigned char>(secret.data(), secret.data() + secret.size());
    return veskar::succeeded();
  }
  veskar::Status remove() override {
    if (failure) return *failure;
    // Resetting an empty optional does nothing, so removing a missing credential succeeds as well.
    stored.reset();
    return veskar::succeeded();
  }

  // Public so that tests can compare the exact blob or plant bytes that secureSessionSet would not
  // produce.
  std::optional<std::vector<unsigned char>> stored;
  // Stays in force for later calls until a test changes it.
  std::optional<veskar::Failure> failure;
  int writes = 0;

 private:
  SecretEncoding encoding_;
};

std::string repeat(const std::string& unit, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16
const std::string kEnye = "\xC3\xB1";           // ñ: two UTF-8 bytes, one UTF-16 unit

// The framework builds a new fixture for each test and parameter, so each one starts with an empty
// vault.
class SecureSession : public ::testing::TestWithParam<SecretEncoding> {
 protected:
  MemoryVault vault{GetParam()};
};

// The fits flag picks the branch of the test: a full round trip, or a refusal that leaves the
// earlier token alone.
struct TokenCase {
  const char* name;
  std::string token;
  bool fits;
};

// The framework finds this overload by argument-dependent lookup and prints the short name instead
// of a token that may be thousands of bytes long.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class SecureSessionTokens : public ::testing::TestWithParam<std::tuple<SecretEncoding, TokenCase>> {};

TEST_P(SecureSessionTokens, RoundTripsOrIsRefusedBeforeWriting) {
  const auto& [encoding, c] = GetParam();
  MemoryVault vault(encoding);
  // An earlier token has to be present, or a refused write could not be told from one that erased
  // the credential.
  ASSERT_TRUE(veskar::secureSessionSet(vault, "previous").ok());

  auto set = veskar::secureSessionSet(vault, c.token);
  auto get = veskar::secureSessionGet(vault);
  ASSERT_TRUE(get.ok()) << get.error();
  if (c.fits) {
    ASSERT_TRUE(set.ok()) << set.error();
    EXPECT_EQ(set.value(), Json(nullptr));
    EXPECT_EQ(get.value(), Json(c.token));
  } else {
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error(), kTooLong);
    EXPECT_EQ(vault.writes, 1);  // only the first token was ever written
    EXPECT_EQ(get.value(), Json("previous"));
  }
}

// Two encodings times eight tokens give 16 tests. The emoji case sits exactly on the limit: 640
// characters of two units each are 1280 units, or 2560 bytes.
INSTANTIATE_TEST_SUITE_P(
    Limits, SecureSessionTokens,
    ::testing::Combine(::testing::Values(SecretEncoding::Utf8, SecretEncoding::Utf16Le),
                       ::testing::Values(TokenCase{"empty", "", true},
                                         TokenCase{"ascii_1280", std::string(1280, 'a'), true},
                                         TokenCase{"ascii_1281", std::string(1281, 'a'), false},
                                         // 2560 UTF-8 bytes but only 1280 UTF-16 units.
                                         TokenCase{"enye_1280", repeat(kEnye, 1280), true},
                                         TokenCase{"enye_1281", repeat(kEnye, 1281), false},
                                         TokenCase{"emoji_640", repeat(kEmoji, 640), true},
                                         // 1279 + 2 units: the pair pushes it over.
                                         TokenCase{"ascii_1279_emoji", std::string(1279, 'a') + kEmoji, false},
                                         TokenCase{"mixed", "tok" + kEmoji + kEnye + "\xE2\x82\xAC" + "end", true})),
    [](const auto& info) {
      // Test names must be unique and made of letters, digits and underscores, so the encoding
      // goes in front of the case name.
      return std::string(std::get<0>(info.param) == SecretEncoding::Utf8 ? "utf8_" : "utf16_") +
             std::get<1>(info.param).name;
    });

TEST_P(SecureSession, MissingCredentialIsNullAndDeleteAlwaysSucceeds) {
  auto get = veskar::secureSessionGet(vault);
  ASSERT_TRUE(get.ok());
  EXPECT_TRUE(get.value().is_null());
  // The second round deletes again after a delete, so repeating the command must not turn into an
  // error.
  for (int i = 0; i < 2; ++i) {
    auto del = veskar::secureSessionDelete(vault);
    ASSERT_TRUE(del.ok()) << del.error();
    EXPECT_TRUE(del.value().is_null());
  }
}

TEST_P(SecureSession, SecondTokenReplacesFirstAndDeleteRemovesIt) {
  ASSERT_TRUE(veskar::secureSessionSet(vault, "first").ok());
  ASSERT_TRUE(veskar::secureSessionSet(vault, "second").ok());
  EXPECT_EQ(veskar::secureSessionGet(vault).value(), Json("second"));
  ASSERT_TRUE(veskar::secureSessionDelete(vault).ok());
  EXPECT_TRUE(veskar::secureSessionGet(vault).value().is_null());
}

// The two kinds of failure differ in their opening words, and the detail given by the store
// follows the colon unchanged.
TEST_P(SecureSession, StoreErrorsBecomeTheirTexts) {
  struct Case {
    veskar::Failure error;
    std::string text;
  };
  for (const Case& c :
       {Case{veskar::vaultUnreachable("no session bus"), "Couldn't access platform secure storage: no session bus"},
        Case{veskar::vaultFailure("ERROR_INVALID_FLAGS"), "Platform secure storage failure: ERROR_INVALID_FLAGS"}}) {
    vault.failure = c.error;
    // The list is built in full before the loop body runs, so get, set and delete have all met the
    // same failure by the first check.
    for (const veskar::Result<Json>& outcome :
         {veskar::secureSessionGet(vault), veskar::secureSessionSet(vault, "t"), veskar::secureSessionDelete(vault)}) {
      ASSERT_FALSE(outcome.ok());
      EXPECT_EQ(outcome.error(), c.text);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Encodings, SecureSession, ::testing::Values(SecretEncoding::Utf8, SecretEncoding::Utf16Le),
                         [](const auto& info) { return info.param == SecretEncoding::Utf8 ? "utf8" : "utf16"; });

TEST(SecureSessionBlob, IsUtf16LittleEndianWithoutTerminator) {
  MemoryVault vault(SecretEncoding::Utf16Le);
  ASSERT_TRUE(veskar::secureSessionSet(vault, "A" + kEmoji).ok());
  // 'A' is 41 00. For U+1F600, subtracting 0x10000 leaves 0xF600: the upper ten bits give D83D and
  // the lower ten DE00, each stored low byte first. Two further zero bytes would mean a terminator
  // had been added.
  EXPECT_EQ(*vault.stored, (std::vector<unsigned char>{0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE}));
}

TEST(SecureSessionBlob, ForeignBytesThatAreNotTextAreReported) {
  struct Case {
    SecretEncoding encoding;
    std::vector<unsigned char> bytes;
  };
  for (const Case& c :
       {Case{SecretEncoding::Utf16Le, {0x41, 0x00, 0x42}},                                   // odd length
        Case{SecretEncoding::Utf16Le, {0x3D, 0xD8, 0x41, 0x00}},                             // high surrogate alone
        Case{SecretEncoding::Utf16Le, {0x00, 0xDE}},                                         // low surrogate alone
        Case{SecretEncoding::Utf8, {0x61, 0xFF}}, Case{SecretEncoding::Utf8, {0xC0, 0xAF}},  // overlong '/'
        Case{SecretEncoding::Utf8, {0xED, 0xA0, 0x80}},                                      // encoded surrogate
        Case{SecretEncoding::Utf8, {0xF0, 0x9F, 0x98}}}) {                                   // truncated
    MemoryVault vault(c.encoding);
    // Planting the bytes directly skips the encoding done by secureSessionSet, as if another
    // program had written the entry.
    vault.stored = c.bytes;
    auto get = veskar::secureSessionGet(vault);
    ASSERT_FALSE(get.ok());
    // The text is the same for both encodings, even when the bad blob is UTF-16.
    EXPECT_EQ(get.error(), "Data is not UTF-8 encoded");
  }
}

TEST(SecureSessionCommands, RunThroughTheBridgeAndWithoutAVault) {
  // Shared ownership lets the test look into the vault after handing it to the command table.
  auto vault = std::make_shared<MemoryVault>(SecretEncoding::Utf16Le);
  veskar::CommandTable table;
  veskar::registerSecureSessionCommands(table, vault);
  ASSERT_TRUE(veskar::invokeNow(table, "secure_session_set", {{"token", "abc"}}).ok());
  EXPECT_EQ(veskar::invokeNow(table, "secure_session_get", Json::object()).value(), Json("abc"));
  EXPECT_TRUE(veskar::invokeNow(table, "secure_session_delete", Json::object()).ok());
  EXPECT_FALSE(vault->stored);

  veskar::CommandTable noStore;
  // With no vault the commands are still registered and answer with the unreachable-store error.
  veskar::registerSecureSessionCommands(noStore, nullptr);
  auto get = veskar::invokeNow(noStore, "secure_session_get", Json::object());
  ASSERT_FALSE(get.ok());
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the detail free.
  EXPECT_EQ(get.error().rfind("Couldn't access platform secure storage: ", 0), 0u) << get.error();
}

}  // namespace

#include "vault/secure_session_commands.h"

#include <string>

#include "bridge/args.h"
#include "bridge/no_args.h"
#include "vault/secret_text.h"

namespace veskar {

namespace {

// The Credential Manager's own ceiling for a generic credential's blob.
constexpr std::size_t kMaxSecretBytes = 2560;
constexpr std::size_t kMaxUserName = 512;
constexpr std::size_t kMaxTargetName = 32767;

constexpr const char* kTooLong = "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars";
constexpr const char* kNotText = "Data is not UTF-8 encoded";

Failure noVault() { return vaultUnreachable("no credential store is available"); }

// The fixed entry names are far inside the store's limits; checked anyway so
// a change of the identity can never produce an entry the store would refuse.
struct WipedText {
  explicit WipedText(std::string text) : value(std::move(text)) {}
  ~WipedText() { wipeString(value); }
  WipedText(const WipedText&) = delete;
  WipedText& operator=(const WipedText&) = delete;
  std::string value;
};

bool entryWithinLimits() { return vaultAccount().size() <= kMaxUserName && vaultTargetName().size() <= kMaxTargetName; }

}  // namespace

Result<Json> secureSessionGet(VaultBackend& vault) {
  auto read = vault.read();
  if (!read.ok()) return read.failure();
  const std::optional<SecretBytes>& secret = read.value();
  if (!secret) return Json(nullptr);
  auto text = decodeSecret(*secret, vault.encoding());
  if (!text) return Failure(kNotText);
  Json token = *text;  // copied, so the temporary can be wiped whole
  wipeString(*text);
  return Json(std::move(token));
}

Result<Json> secureSessionSet(VaultBackend& vault, std::string_view token) {
  if (!entryWithinLimits()) return vaultFailure("entry name too long");
  // Every limit is checked before anything is written: a refused token leaves
  // the stored one in place.
  auto units = utf16Length(token);
  if (!units) return Failure(kNotText);
  if (*units * 2 > kMaxSecretBytes) return Failure(kTooLong);
  auto secret = encodeSecret(token, vault.encoding());
  if (!secret) return Failure(kNotText);
  auto written = vault.write(*secret);
  if (!written.ok()) return written.failure();
  return Json(nullptr);
}

Result<Json> secureSessionDelete(VaultBackend& vault) {
  auto removed = vault.remove();
  if (!removed.ok()) return removed.failure();
  return Json(nullptr);
}

void registerSecureSessionCommands(CommandTable& table, std::shared_ptr<VaultBackend> vault) {
  table.add("secure_session_get", RunsOn::EventThread, [vault](const Json& args) -> PreparedCall {
    expectNoArgs("secure_session_get", args);
    return [vault] { return vault ? secureSessionGet(*vault) : noVault(); };
  });
  table.add("secure_session_set", RunsOn::EventThread, [vault](const Json& args) -> PreparedCall {
    ArgReader reader("secure_session_set", args);
    // Shared so the prepared call can be copied without copying the token;
    // wiped when the last copy of the call is gone.
    auto token = std::make_shared<WipedText>(reader.string("token"));
    return [vault, token] { return vault ? secureSessionSet(*vault, token->value) : noVault(); };
  });
  table.add("secure_session_delete", RunsOn::EventThread, [vault](const Json& args) -> PreparedCall {
    expectNoArgs("secure_session_delete", args);
    return [vault] { return vault ? secureSessionDelete(*vault) : noVault(); };
  });
}

}  // namespace veskar

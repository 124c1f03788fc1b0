#pragma once
// secure_session_get / _set / _delete: the session token in the platform's
// credential vault. The host never reads, parses, logs or sends the token.
#include <memory>
#include <string_view>

#include "bridge/command_table.h"
#include "vault/vault_backend.h"

namespace veskar {

// The token as a string, or null when no credential exists.
Result<Json> secureSessionGet(VaultBackend& vault);
// Creates the credential or replaces its secret; null.
Result<Json> secureSessionSet(VaultBackend& vault, std::string_view token);
// Deletes the credential; null, also when there was none.
Result<Json> secureSessionDelete(VaultBackend& vault);

// `vault` may be empty (no credential store on this machine): every command
// then fails with the "cannot access" text.
void registerSecureSessionCommands(CommandTable& table, std::shared_ptr<VaultBackend> vault);

}  // namespace veskar

#pragma once
// The credential vault of the platform the host runs on: the Secret Service
// on Linux, the Credential Manager on Windows. Connecting happens inside each
// command, never here.
#include <memory>

#include "vault/vault_backend.h"

namespace veskar {
std::shared_ptr<VaultBackend> makePlatformVault();
}  // namespace veskar

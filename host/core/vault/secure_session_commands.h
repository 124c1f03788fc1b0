#pragma once
#include <memory>

#include "bridge/command_table.h"
#include "vault/vault_backend.h"

namespace veskar {
void registerSecureSessionCommands(CommandTable& table, std::shared_ptr<VaultBackend> vault);
}  // namespace veskar

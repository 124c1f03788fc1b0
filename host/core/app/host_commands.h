#pragma once
// Assembles every host command into one table.
#include <filesystem>
#include <memory>

#include "bridge/command_table.h"
#include "google/google_commands.h"
#include "vault/vault_backend.h"

namespace veskar {

struct HostEnvironment {
  std::filesystem::path offlineStoreDir;
  std::shared_ptr<VaultBackend> vault;
  GoogleSignInConfig google;
};

CommandTable buildHostCommands(const HostEnvironment& env);

}  // namespace veskar

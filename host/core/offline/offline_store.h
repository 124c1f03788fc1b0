#pragma once
// Opening the store: every command opens its own connection through here and
// drops it before answering, so nothing outlives a command.
#include <filesystem>

#include "common/result.h"
#include "offline/sqlite_db.h"

namespace veskar::offline {

inline constexpr const char* kStoreFileName = "offline-sync.sqlite3";
inline constexpr int kSchemaVersion = 1;

// Creates the missing folders, opens or creates the file, applies the
// connection settings, runs the schema script and checks the schema version.
Result<Database> openStore(const std::filesystem::path& storeDir);

}  // namespace veskar::offline

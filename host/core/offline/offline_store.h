#pragma once
// Opening the store: the store's kept connection (StoreConnection) is opened
// through here, and so is any tool's own.
#include <filesystem>

#include "common/result.h"
#include "offline/sqlite_db.h"

namespace veskar::offline {

inline constexpr const char* kStoreFileName = "offline-sync.sqlite3";
inline constexpr int kSchemaVersion = 1;

// Creates the missing folders, opens or creates the file, applies the
// connection settings, runs the schema script and checks the schema version.
Result<Database> openStore(const std::filesystem::path& storeDir);
// The last step of the open, repeated by a kept connection before each use:
// a file whose schema_version is not 1 stops every command.
Status checkSchemaVersion(Database& db);

}  // namespace veskar::offline

#pragma once
// The store's one kept connection: opened by the first command that needs
// it and reused by the next, so a scan's cache write pays for one statement
// instead of an open, three settings and the schema script. Every use checks
// that the file is still there and still speaks schema version 1; a failure
// drops the connection, so the next command opens the file afresh.
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

#include "common/json.h"
#include "common/result.h"
#include "offline/sqlite_db.h"

namespace veskar::offline {

class StoreConnection {
 public:
  explicit StoreConnection(std::filesystem::path storeDir);
  StoreConnection(const StoreConnection&) = delete;
  StoreConnection& operator=(const StoreConnection&) = delete;

  // Runs `work` on the connection, opening the store first when needed. The
  // host calls this from its one store thread only; the lock keeps other
  // callers (tests, tools) one at a time as well.
  Result<Json> use(const std::function<Result<Json>(Database&)>& work);

 private:
  Result<Json> useLocked(const std::function<Result<Json>(Database&)>& work);

  std::mutex mutex_;
  const std::filesystem::path storeDir_;
  std::optional<Database> db_;
};

}  // namespace veskar::offline

#include "offline/store_connection.h"

#include <utility>

#include "offline/offline_store.h"

namespace veskar::offline {

StoreConnection::StoreConnection(std::filesystem::path storeDir) : storeDir_(std::move(storeDir)) {}

Result<Json> StoreConnection::use(const std::function<Result<Json>(Database&)>& work) {
  std::lock_guard lock(mutex_);
  Result<Json> outcome = useLocked(work);
  // Whatever went wrong (a lock not given up in time, a file replaced under
  // us), the next command starts from a fresh open.
  if (!outcome.ok()) db_.reset();
  return outcome;
}

Result<Json> StoreConnection::useLocked(const std::function<Result<Json>(Database&)>& work) {
  // A file removed or replaced while open would take every later write with
  // it: the path's file is the store.
  if (db_ && db_->fileHasMoved()) db_.reset();
  if (db_) {
    if (auto version = checkSchemaVersion(*db_); !version.ok()) return version.failure();
  } else {
    auto opened = openStore(storeDir_);
    if (!opened.ok()) return opened.failure();
    db_.emplace(std::move(opened).value());
  }
  return work(*db_);
}

}  // namespace veskar::offline

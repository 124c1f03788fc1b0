#include "db/checkpointer.h"

#include <chrono>
#include <memory>

#include "db/db.h"

namespace veskar::db {

WalCheckpointer::WalCheckpointer(std::string path) : path_(std::move(path)), thread_([this] { loop(); }) {}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void WalCheckpointer::loop() {
  std::unique_ptr<Connection> conn;
  std::unique_lock lock(mu_);
  while (!wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stop_; })) {
    lock.unlock();
    try {
      if (!conn) conn = std::make_unique<Connection>(path_);
      // Passive: copies what no reader still needs, never makes a writer or a reader wait.
      sqlite3_wal_checkpoint_v2(conn->raw(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } catch (const DbError&) {
      conn.reset();  // the file may not exist yet; try again next time
    }
    lock.lock();
  }
}

}  // namespace veskar::db

#pragma once
// Copies the write-ahead log into the database file from a thread of its own, a few times a
// second. SQLite would otherwise do it inside whichever commit filled the log, and that sale
// would wait for the copy and its disk flush (tens of milliseconds on a large database).
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace veskar::db {

class WalCheckpointer {
 public:
  explicit WalCheckpointer(std::string path);
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

 private:
  void loop();
  std::string path_;
  std::mutex mu_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace veskar::db

#pragma once
// The threads that run the HTTP request service's transfers. Each transfer
// gets a thread of its own; finished threads are joined as new ones start,
// and joinAll() (also run on destruction) waits for every thread left, so
// no transfer outlives the service that started it.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace veskar {

class TransferThreads {
 public:
  TransferThreads() = default;
  ~TransferThreads();
  TransferThreads(const TransferThreads&) = delete;
  TransferThreads& operator=(const TransferThreads&) = delete;

  void start(std::function<void()> job);
  // Waits for every thread started so far.
  void joinAll();

 private:
  std::mutex mutex_;
  std::uint64_t nextId_ = 0;
  std::map<std::uint64_t, std::thread> running_;
  // Threads whose job has ended; joined by the next start() or joinAll().
  std::vector<std::thread> finished_;
};

}  // namespace veskar

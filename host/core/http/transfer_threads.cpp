#include "http/transfer_threads.h"

#include <utility>

namespace veskar {

TransferThreads::~TransferThreads() { joinAll(); }

void TransferThreads::start(std::function<void()> job) {
  std::vector<std::thread> done;
  {
    std::lock_guard lock(mutex_);
    done.swap(finished_);
    const std::uint64_t id = nextId_++;
    // The lock is held until the thread is filed, so its own hand-over at
    // the end always finds it.
    running_.emplace(id, std::thread([this, id, job = std::move(job)] {
                       job();
                       std::lock_guard end(mutex_);
                       if (auto it = running_.find(id); it != running_.end()) {
                         finished_.push_back(std::move(it->second));
                         running_.erase(it);
                       }
                     }));
  }
  // These have handed themselves over and only have to return.
  for (auto& thread : done) thread.join();
}

void TransferThreads::joinAll() {
  for (;;) {
    std::vector<std::thread> all;
    {
      std::lock_guard lock(mutex_);
      all.swap(finished_);
      for (auto& [_, thread] : running_) all.push_back(std::move(thread));
      running_.clear();
    }
    if (all.empty()) return;
    for (auto& thread : all) thread.join();
  }
}

}  // namespace veskar

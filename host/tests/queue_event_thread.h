#pragma once
// A stand-in for the GTK main loop in the bridge tests.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "bridge/dispatcher.h"

namespace veskar_test {

// Stands in for the GTK main loop: posted tasks run when the test drains them.
class QueueEventThread : public veskar::EventThread {
 public:
  void post(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    ready_.notify_all();
  }
  // Runs posted tasks on the calling thread until `count` ran. An answer
  // that never comes fails the test instead of hanging it.
  void drain(int count) {
    for (int i = 0; i < count; ++i) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        if (!ready_.wait_for(lock, std::chrono::seconds(30), [&] { return !tasks_.empty(); })) {
          ADD_FAILURE() << "expected " << count << " posted answers, got " << i;
          return;
        }
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace veskar_test

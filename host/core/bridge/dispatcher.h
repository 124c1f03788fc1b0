#pragma once
// Runs a bridge call on the thread its command asks for and hands the answer
// back on the event thread. The platform shell supplies the way back.
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "bridge/command_table.h"
#include "bridge/worker_pool.h"

namespace veskar {

class EventThread {
 public:
  virtual ~EventThread() = default;
  // Queues `task` to run on the event thread (safe to call from any thread).
  virtual void post(std::function<void()> task) = 0;
};

class Dispatcher {
 public:
  Dispatcher(const CommandTable& table, EventThread& events, std::size_t workers = 2);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Called on the event thread; `reply` is always called on the event
  // thread, exactly once while the dispatcher lives (never after it is gone).
  void dispatch(std::string_view name, const Json& args, std::function<void(const Result<Json>&)> reply);

 private:
  // The way back for answers from other threads, which may come late (a
  // sign-in that waits on the browser, store work drained at exit): emptied
  // when the dispatcher goes, so a late answer reaches nothing instead of a
  // destroyed window.
  struct WayBack {
    std::mutex mutex;
    EventThread* events;
  };

  const CommandTable& table_;
  std::shared_ptr<WayBack> wayBack_;
  WorkerPool pool_;
  // One thread, so store commands keep their order; it finishes the queued
  // ones (writes included) before the dispatcher is gone.
  WorkerPool store_{1};
};

}  // namespace veskar

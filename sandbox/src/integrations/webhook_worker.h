#pragma once
// The background sender of webhook notices: one thread, started with the service and joined when
// the service goes. It sends every due delivery, records each attempt and schedules the next one.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "db/db.h"

namespace veskar::integrations {

class WebhookWorker {
 public:
  WebhookWorker(db::Pool& pool, std::int64_t retryBaseMs);
  ~WebhookWorker();
  WebhookWorker(const WebhookWorker&) = delete;
  WebhookWorker& operator=(const WebhookWorker&) = delete;

  // Something new is due (a notice queued, a retry asked for, an endpoint enabled).
  void wake();
  std::int64_t retryBaseMs() const { return retryBaseMs_; }
  void setRetryBaseMs(std::int64_t ms) { retryBaseMs_ = ms; }

 private:
  void loop();
  // Sends what is due now; returns when the next pending delivery falls due, if any.
  std::optional<std::int64_t> sendDue();

  db::Pool& pool_;
  std::atomic<std::int64_t> retryBaseMs_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool stopping_ = false;
  bool woken_ = false;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace veskar::integrations

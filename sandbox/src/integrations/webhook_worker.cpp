/*
 * Sends queued deliveries one after another from a single background thread. loop calls sendDue,
 * then sleeps until the next due time, a wake or the idle limit. sendDue picks the oldest due row,
 * posts it, and stores the result and the next attempt time in one transaction before it looks for
 * another. The queue lives in the database, while mu_ guards just the stop and wake flags.
 */
#include "integrations/webhook_worker.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "integrations/webhook_rules.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::integrations {

namespace {
// The longest the worker sleeps without being woken, so a far-off retry is never missed by much.
constexpr std::int64_t kIdleMs = 1000;

// Holds either a status or an error: a response of any status leaves error empty. Only 200 to 299
// is a success, so a 302 is a failed attempt.
struct Outcome {
  std::optional<int> httpStatus;
  std::optional<std::string> error;  // the connection failed
  bool ok() const { return httpStatus && *httpStatus >= 200 && *httpStatus < 300; }
};

Outcome post(const std::string& url, const std::string& eventType, const std::string& deliveryId,
             const std::string& secret, const std::string& body) {
  auto target = parseUrl(url);
  if (!target) return {std::nullopt, "URL no válida"};
  httplib::Client client(target->scheme + "://" + target->host + ":" + std::to_string(target->port));
  // These limits are in seconds. One thread sends everything, so a slow receiver delays the
  // deliveries behind it.
  client.set_connection_timeout(3, 0);
  client.set_read_timeout(5, 0);
  client.set_write_timeout(5, 0);
  // Taken anew for each attempt, so a retry carries a fresh timestamp and signature over the same
  // body.
  std::string timestamp = std::to_string(clock::nowMillis() / 1000);
  httplib::Headers headers{{kEventHeader, eventType},
                           {kDeliveryHeader, deliveryId},
                           {kTimestampHeader, timestamp},
                           {kSignatureHeader, signature(secret, timestamp, body)},
                           {"User-Agent", "VESKAR-Webhooks/1"}};
  auto result = client.Post(target->path.c_str(), headers, body, "application/json");
  if (!result)
    return {std::nullopt, "No se pudo conectar con el receptor (" + httplib::to_string(result.error()) + ")"};
  return {result->status, std::nullopt};
}
}  // namespace

// The pool is kept by reference, so it must outlive the worker.
WebhookWorker::WebhookWorker(db::Pool& pool, std::int64_t retryBaseMs)
    : pool_(pool), retryBaseMs_(retryBaseMs), thread_([this] { loop(); }) {}

// The flag is read between deliveries, so join may wait for a post in progress to finish or time
// out.
WebhookWorker::~WebhookWorker() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void WebhookWorker::wake() {
  {
    std::lock_guard lock(mu_);
    woken_ = true;
  }
  cv_.notify_all();
}

void WebhookWorker::loop() {
  std::unique_lock lock(mu_);
  while (!stopping_) {
    // Cleared before the lock is released: a wake during sendDue then sets it again, and the wait
    // below returns at once. Clearing it after sendDue would lose that wake.
    woken_ = false;
    lock.unlock();
    std::optional<std::int64_t> nextDue;
    try {
      nextDue = sendDue();
    } catch (const std::exception& e) {
      // An exception must not leave the thread. nextDue stays empty, so the next try comes after
      // the idle wait.
      std::fprintf(stderr, "webhooks: %s\n", e.what());
    }
    lock.lock();
    // A retry due in 250 ms waits 250, one due in an hour waits 1000 and looks again, and an
    // overdue one waits 0.
    std::int64_t waitMs = nextDue ? std::clamp<std::int64_t>(*nextDue - clock::nowMillis(), 0, kIdleMs) : kIdleMs;
    cv_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return stopping_ || woken_; });
  }
}

std::optional<std::int64_t> WebhookWorker::sendDue() {
  auto conn = pool_.acquire();
  for (;;) {
    {
      std::lock_guard lock(mu_);
      if (stopping_) return std::nullopt;
    }
    std::int64_t now = clock::nowMillis();
    std::string deliveryId, endpointId, eventType, payload, url, secret;
    int round = 0;
    {
      // The statement lives in its own block and is gone before the post, so it does not stay open
      // during network time.
      auto due = conn->prepare(
          "SELECT d.id, d.event_type, d.payload, d.round_attempts, e.id, e.url, e.secret FROM webhook_deliveries d "
          "JOIN webhook_endpoints e ON e.id = d.endpoint_id WHERE d.status = 'pending' AND e.enabled = 1 "
          "AND d.next_attempt_ms <= ? ORDER BY d.next_attempt_ms, d.seq LIMIT 1");
      due.bindAll(now);
      if (!due.step()) break;
      deliveryId = due.text(0);
      eventType = due.text(1);
      payload = due.text(2);
      // Counts this attempt too: a stored 0 becomes 1, and a stored 4 becomes 5, which spends the
      // round.
      round = static_cast<int>(due.i64(3)) + 1;
      endpointId = due.text(4);
      url = due.text(5);
      secret = due.text(6);
    }
    // The secret is read for each attempt, so a rotation signs the very next one.
    Outcome out = post(url, eventType, deliveryId, secret, payload);
    std::string at = clock::nowIso();
    std::optional<std::int64_t> delay;
    if (!out.ok()) delay = retryDelayMs(round, retryBaseMs_);
    std::string error = out.error  ? *out.error
                        : out.ok() ? ""
                                   : "El receptor respondió HTTP " + std::to_string(*out.httpStatus);

    // Opened only after the post has returned, so no transaction is held while the receiver
    // answers.
    db::Transaction tx(*conn, true);
    conn->run(
        "INSERT INTO webhook_attempts(id, delivery_id, attempted_at, http_status, error) SELECT ?, ?, ?, ?, ? "
        "WHERE EXISTS (SELECT 1 FROM webhook_deliveries WHERE id = ?2)",
        crypto::uuid4(), deliveryId, at, out.httpStatus ? std::optional<std::int64_t>(*out.httpStatus) : std::nullopt,
        out.error, deliveryId);
    if (out.ok()) {
      conn->run(
          "UPDATE webhook_deliveries SET status = 'delivered', attempts = attempts + 1, round_attempts = ?, "
          "delivered_at = ?, next_attempt_ms = NULL WHERE id = ?",
          round, at, deliveryId);
      conn->run(
          "UPDATE webhook_endpoints SET last_success_at = ?1, last_attempt_at = ?1, last_error = '' WHERE id = ?2", at,
          endpointId);
    } else {
      // Without a delay the round is spent: the status becomes failed and next_attempt_ms NULL,
      // which takes the row out of the due query.
      conn->run(
          "UPDATE webhook_deliveries SET status = ?, attempts = attempts + 1, round_attempts = ?, next_attempt_ms = ? "
          "WHERE id = ?",
          delay ? "pending" : "failed", round,
          delay ? std::optional<std::int64_t>(clock::nowMillis() + *delay) : std::nullopt, deliveryId);
      conn->run("UPDATE webhook_endpoints SET last_attempt_at = ?, last_error = ? WHERE id = ?", at, error, endpointId);
    }
    tx.commit();
  }
  auto next = conn->prepare(
      "SELECT MIN(d.next_attempt_ms) FROM webhook_deliveries d JOIN webhook_endpoints e ON e.id = d.endpoint_id "
      "WHERE d.status = 'pending' AND e.enabled = 1");
  // MIN yields one row even when nothing is pending, with NULL in it, hence the second test.
  if (next.step() && !next.isNull(0)) return next.i64(0);
  return std::nullopt;
}

}  // namespace veskar::integrations

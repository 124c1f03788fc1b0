#pragma once
// The sandbox service: HTTP server, routing, sessions, access checks and fault switch.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "db/db.h"
#include "http/router.h"

namespace httplib {
class Server;
}

namespace veskar {
namespace integrations {
class WebhookWorker;
}

struct Options {
  std::string host = "127.0.0.1";
  int port = 3002;  // 0 picks a free port
  std::string dbPath = "veskar-sandbox.sqlite3";
  bool reset = false;
  bool scale = false;                      // adds the store at scale (seed/scale_seed.h) to the demo business
  bool faults = false;                     // enables the /__sandbox/faults switch and the x-veskar-fault header
  bool quiet = false;                      // no request log
  std::optional<std::string> releaseFile;  // JSON manifest per channel
  // Plain-HTTP webhook receivers on this machine (also with `faults`).
  bool webhookLoopback = false;
  // First retry delay of a failed webhook delivery, doubled after each failure.
  std::int64_t webhookRetryBaseMs = 30000;
};

class App {
 public:
  explicit App(Options options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Prepares the database (schema, demo data) and binds the port; returns the port.
  int bind();
  // Serves until stop(); returns when the listener has closed.
  void run();
  void stop();
  int port() const { return port_; }
  const Options& options() const { return options_; }
  db::Pool& pool() { return *pool_; }
  integrations::WebhookWorker& webhooks() { return *webhooks_; }
  bool loopbackReceivers() const { return options_.faults || options_.webhookLoopback; }
  // Origin under which this instance is reached, e.g. http://127.0.0.1:3002.
  std::string origin() const;

  enum class Fault { None, DropReply, Unavailable };
  // Arms a fault for the next `count` requests to METHOD + path.
  void armFault(const std::string& method, const std::string& path, Fault fault, int count);
  void clearFaults();

 private:
  void dispatch(const std::string& method, const httplib::Request& req, httplib::Response& res);
  Fault takeFault(const std::string& method, const httplib::Request& req);
  void registerRoutes();

  Options options_;
  int port_ = 0;
  std::unique_ptr<db::Pool> pool_;
  std::unique_ptr<integrations::WebhookWorker> webhooks_;  // after the pool: it goes first
  std::unique_ptr<httplib::Server> server_;
  http::Router router_;
  std::mutex faultMu_;
  struct Armed {
    Fault fault;
    int remaining;
  };
  std::map<std::string, Armed> faults_;
  std::mutex logMu_;
};

}  // namespace veskar

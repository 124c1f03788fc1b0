#pragma once
// The page's HTTP request service: create a request (checked against the
// allow-list before any connection), send it, read the reply body in pieces,
// cancel either. Requests run on their own threads; the reply body is held
// in memory until the page has read it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace veskar {

class HttpService {
 public:
  using ScopeCheck = std::function<bool(std::string_view url)>;
  // The default scope is the product's allow-list; tests pass their own.
  explicit HttpService(ScopeCheck scope = nullptr);
  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  // args: {clientConfig: {method, url, headers: [[name, value]...], data:
  // base64 text or null, maxRedirections?, connectTimeout? (ms)}} → rid
  Result<Json> create(const Json& args);
  // Performs the request on a thread of its own; `done` is called on that
  // thread with {status, statusText, url, headers, rid (of the body)}.
  void send(const Json& args, std::function<void(Result<Json>)> done);
  // args: {rid} → base64 of the next piece followed by one flag byte (1 at
  // the end, when the piece is empty).
  Result<Json> readBody(const Json& args);
  Result<Json> cancel(const Json& args);
  Result<Json> cancelBody(const Json& args);

  struct Request;
  struct Body;
  struct State;

 private:
  ScopeCheck scope_;
  // Shared with running transfers, which may finish after the service is gone.
  std::shared_ptr<State> state_;
};

}  // namespace veskar

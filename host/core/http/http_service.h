#pragma once
// The page's HTTP request service: create a request (checked against the
// allow-list before any connection), send it, read the reply body in pieces,
// cancel either. Requests run on their own threads; the reply body is held
// in memory until the page has read it. Nothing the page leaves behind stays
// for good: a request or body it abandons is dropped after a while, the
// number of requests alive at once is bounded, a reply is bounded in size and
// a request in time, and no transfer outlives the service.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "http/transfer_threads.h"

namespace veskar {

// Far above any reply of the API, far below what would starve the computer.
inline constexpr std::size_t kMaxReplyBytes = 64 * 1024 * 1024;
// Connection, redirects and transfer together; a reply slower than this is
// not coming.
inline constexpr std::chrono::milliseconds kRequestTimeout = std::chrono::minutes(2);

inline constexpr const char* kReplyTooLargeText = "La respuesta del servicio es demasiado grande.";
inline constexpr const char* kRequestTimedOutText = "El servicio tardó demasiado en responder.";

struct HttpLimits {
  // Requests created and not yet finished, sent or not.
  std::size_t maxLiveRequests = 256;
  // A created request that is not sent in this time is dropped with its body.
  std::chrono::seconds unsentLifetime{60};
  // A reply body nobody reads for this long is dropped too.
  std::chrono::seconds unreadLifetime{60};
  // Bytes of one reply held in memory: its headers and its body.
  std::size_t maxReplyBytes = kMaxReplyBytes;
  // From send to the last byte of the reply.
  std::chrono::milliseconds requestTimeout = kRequestTimeout;
};

class HttpService {
 public:
  using ScopeCheck = std::function<bool(std::string_view url)>;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // The default scope is the product's allow-list and the default clock the
  // steady clock; tests pass their own.
  explicit HttpService(ScopeCheck scope = nullptr, HttpLimits limits = {}, Clock clock = nullptr);
  // Stops every transfer and waits for its thread; a transfer that ends
  // meanwhile answers nobody.
  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  // args: {clientConfig: {method, url, headers: [[name, value]...], data:
  // base64 text or null, maxRedirections?, connectTimeout? (ms)}} → rid
  Result<Json> create(const Json& args);
  // args: {rid, inlineBody?}. Performs the request on a thread of its own;
  // `done` is called on that thread with {status, statusText, url, headers,
  // rid (of the body)}, and never once the service is being destroyed. With
  // inlineBody, a body of at most 1 MiB comes in the same answer instead
  // (bodyText when it is UTF-8, else body in base64; rid 0). A request is
  // sent once.
  void send(const Json& args, std::function<void(Result<Json>)> done);
  // args: {rid} → base64 of the next piece followed by one flag byte: 1 when
  // the piece ends the body (the body is then freed), else 0.
  Result<Json> readBody(const Json& args);
  // Frees the request at once; a transfer under way stops.
  Result<Json> cancel(const Json& args);
  Result<Json> cancelBody(const Json& args);

  // Requests created and not yet finished, cancelled or dropped, and reply
  // bodies not yet read to the end, cancelled or dropped. Whatever outlived
  // its time is dropped before counting, as before every operation.
  std::size_t liveRequests();
  std::size_t liveBodies();

  struct Request;
  struct Body;
  struct State;

 private:
  ScopeCheck scope_;
  // Shared with the running transfers.
  std::shared_ptr<State> state_;
  TransferThreads transfers_;
};

}  // namespace veskar

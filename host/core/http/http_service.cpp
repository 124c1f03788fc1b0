/*
 * Runs HTTP requests for the page in separate steps: `create` validates and stores a request under
 * an id, `send` performs it in the background, and `readBody` hands out a reply body in pieces
 * when it did not travel with the answer. `cancel` and `cancelBody` discard either kind of entry
 * early. Requests and bodies live in a shared `State` behind one mutex, which a running transfer
 * keeps alive by its own reference. The lock is not held during network traffic or while the
 * caller's callback runs. Each redirect is followed by hand, so that its target passes the scope
 * check first.
 */
#include "http/http_service.h"

#include <curl/curl.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "common/utf8.h"
#include "http/base64.h"
#include "http/curl_url.h"
#include "http/redirects.h"
#include "http/url_scope.h"

namespace veskar {

using TimePoint = std::chrono::steady_clock::time_point;

// `create` fills this in before it enters the map. After that only `cancelled` and `sent` change,
// so a transfer can read the other fields without the lock.
struct HttpService::Request {
  std::string method;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  long maxRedirections = 20;
  long connectTimeoutMs = 0;
  // Atomic because curl's progress callback polls it during the transfer, without the mutex.
  std::atomic<bool> cancelled{false};
  TimePoint createdAt;
  bool sent = false;  // guarded by State::mutex
};

// `offset` counts the bytes already handed out and never passes the end of `bytes`.
struct HttpService::Body {
  std::string bytes;
  std::size_t offset = 0;
  TimePoint touchedAt;
};

struct HttpService::State {
  HttpLimits limits;
  Clock clock;
  std::mutex mutex;
  // Requests and bodies draw from this one counter, so an id never names both. It starts at 1,
  // which leaves 0 free to mean "no stored body".
  std::int64_t nextId = 1;
  // Set when the service is being destroyed: transfers still ending answer nobody.
  bool closed = false;
  std::map<std::int64_t, std::shared_ptr<Request>> requests;
  std::map<std::int64_t, std::shared_ptr<Body>> bodies;

  // Drops what the page left behind: requests never sent and bodies nobody
  // reads. Called with `mutex` held, at the start of every operation.
  void sweep(TimePoint now) {
    // A sent request is spared whatever its age: its transfer removes the entry when it ends.
    std::erase_if(requests, [&](const auto& entry) {
      return !entry.second->sent && now - entry.second->createdAt >= limits.unsentLifetime;
    });
    std::erase_if(bodies, [&](const auto& entry) { return now - entry.second->touchedAt >= limits.unreadLifetime; });
  }
};

namespace {

constexpr std::size_t kPiece = 64 * 1024;
// A reply body up to this size may travel with the status and headers, so
// the page needs no further round trip to read it.
constexpr std::size_t kInlineBody = 1024 * 1024;

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct Reply {
  long status = 0;
  std::string statusText;
  HeaderList headers;
  std::string body;
  // Header and body bytes received so far, against the service's bound.
  std::size_t held = 0;
  std::size_t limit = kMaxReplyBytes;
  bool tooLarge = false;

  // Comparing with the room left avoids the overflow that `held + n` could suffer, and `held`
  // never exceeds `limit`, so the subtraction cannot wrap. With a limit of 100 and 90 held, 10
  // more bytes pass and 11 are refused whole.
  bool admit(std::size_t n) {
    if (n > limit - held) {
      tooLarge = true;
      return false;
    }
    held += n;
    return true;
  }
};

// Answering fewer bytes than given makes curl stop the transfer.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* reply = static_cast<Reply*>(user);
  if (!reply->admit(size * count)) return 0;
  reply->body.append(data, size * count);
  return size * count;
}

std::string trim(std::string s) {
  // The parameter is unsigned because `std::isspace` is undefined for negative values, which bytes
  // above 127 would be as plain `char`.
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* reply = static_cast<Reply*>(user);
  // The count is not reset when a new response starts, so interim responses also use up the bound.
  if (!reply->admit(size * count)) return 0;
  std::string line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response (after 100-continue or a redirect): start over.
    reply->headers.clear();
    // The text after the second space is the reason phrase: "HTTP/1.1 404 Not Found" gives "Not
    // Found". A status line without one gives an empty text.
    auto first = line.find(' ');
    auto second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    reply->statusText = second == std::string::npos ? "" : trim(line.substr(second + 1));
    return size * count;
  }
  // Only the first colon separates, so "X-A: b:c" becomes "X-A" and "b:c". The blank line that
  // ends the headers has no colon and is skipped.
  auto colon = line.find(':');
  if (colon != std::string::npos)
    reply->headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  return size * count;
}

// A nonzero answer makes curl abort, so a cancellation takes effect at the next progress call, not
// at once.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// `name` must be given in lower case, since only the stored names are lowered. The first match
// wins when a header is repeated.
std::optional<std::string> header(const Reply& r, const std::string& name) {
  for (const auto& [k, v] : r.headers)
    if (asciiLower(k) == name) return v;
  return std::nullopt;
}

// What one hop sends; the request's own fields change along redirects.
struct Hop {
  std::string method;
  std::string url;
  HeaderList headers;
  std::optional<std::string> body;
};

// One transfer without following redirects, within `timeout` and holding at
// most `limit` bytes of reply; nullopt + error text on failure.
std::optional<Reply> perform(const HttpService::Request& req, const Hop& hop, std::chrono::milliseconds timeout,
                             std::size_t limit, std::string& error) {
  const std::string& method = hop.method;
  const std::optional<std::string>& body = hop.body;
  // A new handle for each hop means that no option from the previous method or body carries over.
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    error = "no se pudo crear la solicitud HTTP";
    return std::nullopt;
  }
  Reply reply;
  reply.limit = limit;
  std::unique_ptr<curl_slist, SlistDeleter> list;
  bool hasExpect = false;
  for (const auto& [k, v] : hop.headers) {
    if (asciiLower(k) == "expect") hasExpect = true;
    std::string line = k + ": " + v;
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (!grown) {
      error = "no se pudo preparar la solicitud HTTP";
      return std::nullopt;
    }
    // Appending to a non-empty list returns the same head, so ownership is released first; a plain
    // `reset` would free the list just extended. On failure above, the old list is still owned and
    // gets freed.
    list.release();
    list.reset(grown);
  }
  if (!hasExpect) {
    // A name with nothing after the colon tells curl to leave out its own Expect header, and so
    // the wait for "100 Continue". If the append fails, the request goes out without this
    // adjustment.
    curl_slist* grown = curl_slist_append(list.get(), "Expect:");
    if (grown) {
      list.release();
      list.reset(grown);
    }
  }
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, hop.url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  if (method == "GET") {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    // Without this curl would wait for a body that a HEAD reply does not have.
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  // A write without a body still says "Content-Length: 0", as a browser's fetch does; without
  // it some servers refuse the request as malformed (no length, no chunked encoding).
  static const char kNoBody[] = "";
  if (body || method == "POST" || method == "PUT" || method == "PATCH") {
    // The explicit size lets a body contain zero bytes. curl does not copy the data given below,
    // so `hop.body` must stay unchanged until the transfer ends.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? body->size() : 0));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body ? body->data() : kNoBody);
    // Setting POSTFIELDS turns the request into a POST, so any other method has to be named again
    // afterwards.
    if (method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  if (list) curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
  if (req.connectTimeoutMs > 0) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, req.connectTimeoutMs);
  // curl reads 0 as "no time-out", hence the minimum of 1.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(timeout.count(), 1)));
  // A declared length past the bound fails before any of the body arrives.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &reply);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
  // The cast only satisfies curl's untyped pointer; the callback just loads the flag.
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&req.cancelled));
  CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    // Our own flags are checked before curl's code, because a cancellation or an oversized reply
    // reaches curl merely as a callback that stopped the transfer.
    if (req.cancelled) {
      error = "Request canceled";
    } else if (reply.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
      error = kReplyTooLargeText;
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
      error = kRequestTimedOutText;
    } else {
      error = curl_easy_strerror(rc);
    }
    return std::nullopt;
  }
  // An HTTP error status such as 404 is still a reply and is returned as one; only a failed
  // transfer gives nullopt.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}

// Throws on a missing or non-integer id; the callers turn that into a Failure.
std::int64_t ridOf(const Json& args) {
  if (!args.is_object() || !args.contains("rid") || !args["rid"].is_number_integer())
    throw std::invalid_argument("invalid args `rid`: expected an integer");
  return args["rid"].get<std::int64_t>();
}

}  // namespace

HttpService::HttpService(ScopeCheck scope, HttpLimits limits, Clock clock)
    : scope_(scope ? std::move(scope) : ScopeCheck(isUrlInProductScope)), state_(std::make_shared<State>()) {
  state_->limits = limits;
  state_->clock = clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); });
}

HttpService::~HttpService() {
  {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    // Requests the page cancelled are stopping already.
    for (auto& [_, r] : state_->requests) r->cancelled = true;
  }
  // The lock must be released by now: an ending transfer takes the same mutex, and joining while
  // holding it would deadlock.
  transfers_.joinAll();
}

Result<Json> HttpService::create(const Json& args) {
  if (!args.is_object() || !args.contains("clientConfig") || !args["clientConfig"].is_object())
    return Failure("invalid args `clientConfig` for command `fetch`: expected an object");
  const Json& cfg = args["clientConfig"];
  if (!cfg.contains("url") || !cfg["url"].is_string())
    return Failure("invalid args `clientConfig` for command `fetch`: missing field `url`");
  auto req = std::make_shared<Request>();
  req->url = cfg["url"].get<std::string>();
  // The allow-list is checked before anything else can happen.
  if (!scope_(req->url)) return Failure(scopeRefusal(req->url));
  req->method = cfg.value("method", std::string("GET"));
  // `perform` and the redirect rules compare upper-case names, so "get" has to become "GET" here.
  std::transform(req->method.begin(), req->method.end(), req->method.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  // A space or line break would split the request line.
  if (req->method.empty() || req->method.find_first_of(" \r\n\t") != std::string::npos)
    return Failure("invalid args `clientConfig` for command `fetch`: invalid method");
  if (cfg.contains("headers") && cfg["headers"].is_array()) {
    for (const Json& h : cfg["headers"]) {
      if (!h.is_array() || h.size() != 2 || !h[0].is_string() || !h[1].is_string())
        return Failure("invalid args `clientConfig` for command `fetch`: invalid header");
      std::string name = h[0].get<std::string>();
      std::string value = h[1].get<std::string>();
      // A header must not smuggle another header or request line.
      if (name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
          value.find_first_of("\r\n") != std::string::npos)
        return Failure("invalid args `clientConfig` for command `fetch`: invalid header");
      req->headers.emplace_back(std::move(name), std::move(value));
    }
  }
  if (cfg.contains("data") && !cfg["data"].is_null()) {
    // The body comes either as base64 text or as an array of byte values from 0 to 255. Other
    // types are passed over and leave the request without a body.
    if (cfg["data"].is_string()) {
      auto decoded = base64Decode(cfg["data"].get<std::string>());
      if (!decoded) return Failure("invalid args `clientConfig` for command `fetch`: invalid body");
      req->body = std::move(*decoded);
    } else if (cfg["data"].is_array()) {
      std::string bytes;
      for (const Json& b : cfg["data"]) {
        if (!b.is_number_unsigned() || b.get<unsigned>() > 255)
          return Failure("invalid args `clientConfig` for command `fetch`: invalid body");
        bytes.push_back(static_cast<char>(b.get<unsigned>()));
      }
      req->body = std::move(bytes);
    }
  }
  // A count above 50 becomes 50; an absent or negative one leaves the default of 20.
  if (cfg.contains("maxRedirections") && cfg["maxRedirections"].is_number_unsigned())
    req->maxRedirections = std::min<long>(cfg["maxRedirections"].get<long>(), 50);
  if (cfg.contains("connectTimeout") && cfg["connectTimeout"].is_number_unsigned())
    req->connectTimeoutMs = cfg["connectTimeout"].get<long>();
  std::lock_guard lock(state_->mutex);
  const TimePoint now = state_->clock();
  // Sweeping before the count keeps abandoned requests from using up the limit. Requests already
  // sent still count until they finish or are cancelled.
  state_->sweep(now);
  if (state_->requests.size() >= state_->limits.maxLiveRequests)
    return Failure("demasiadas solicitudes HTTP abiertas en el host: " +
                   std::to_string(state_->limits.maxLiveRequests) + " como máximo");
  req->createdAt = now;
  std::int64_t rid = state_->nextId++;
  state_->requests[rid] = std::move(req);
  return Json(rid);
}

// Reports through `done` at most once: directly for a bad, unknown or already sent id, otherwise
// from the transfer's work. If the service is being destroyed by then, `done` is not called.
void HttpService::send(const Json& args, std::function<void(Result<Json>)> done) {
  std::int64_t rid;
  try {
    rid = ridOf(args);
  } catch (const std::exception& e) {
    done(Failure(e.what()));
    return;
  }
  const bool inlineBody = args.is_object() && args.value("inlineBody", false);
  std::shared_ptr<Request> req;
  bool again = false;
  {
    std::lock_guard lock(state_->mutex);
    state_->sweep(state_->clock());
    if (auto it = state_->requests.find(rid); it != state_->requests.end()) {
      req = it->second;
      // Marking it under the lock lets exactly one of two simultaneous sends go ahead, and also
      // shields the entry from the sweep.
      again = std::exchange(req->sent, true);
    }
  }
  if (!req) {
    done(Failure("la solicitud HTTP no existe"));
    return;
  }
  if (again) {
    done(Failure("la solicitud HTTP ya se envió"));
    return;
  }
  // Shared because both the work and the handler for a failed start need it, and the work has been
  // moved away by then.
  auto finish = std::make_shared<std::function<void(Result<Json>)>>(std::move(done));
  // The captures are copies and shared references, not `this`, so the work does not touch the
  // service object itself.
  auto work = [state = state_, scope = scope_, rid, req, finish, inlineBody]() {
    // One deadline covers the whole redirect chain: if 10 s were allowed and the first hop took 7,
    // the next would get 3. It uses the real steady clock even when another clock was supplied for
    // the sweeps.
    const auto deadline = std::chrono::steady_clock::now() + state->limits.requestTimeout;
    Hop hop{req->method, req->url, req->headers, req->body};
    std::string error;
    std::optional<Reply> reply;
    for (long hops = 0;; ++hops) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // The cast drops fractions, so less than one millisecond left also counts as timed out.
      if (left.count() <= 0) {
        error = kRequestTimedOutText;
        reply.reset();
        break;
      }
      reply = perform(*req, hop, left, state->limits.maxReplyBytes, error);
      if (!reply) break;
      auto location = header(*reply, "location");
      // A redirect status without a Location header is not an error; the reply goes to the page as
      // it is.
      if (!isRedirectStatus(reply->status) || !location) break;
      // With a maximum of 20, twenty redirects are followed and the next one fails. With 0, the
      // first one does.
      if (hops >= req->maxRedirections) {
        error = "demasiadas redirecciones";
        reply.reset();
        break;
      }
      auto next = resolveRedirect(hop.url, *location);
      // A redirect may not lead outside the allow-list either.
      if (!next || !scope(*next)) {
        error = scopeRefusal(next ? *next : *location);
        reply.reset();
        break;
      }
      // The origins must be compared before `hop.url` is overwritten. Dropped headers stay
      // dropped, even if a later hop returns to the first origin.
      if (!sameOrigin(hop.url, *next)) dropCredentialHeaders(hop.headers);
      hop.url = *next;
      if (redirectDropsBody(reply->status, hop.method)) {
        // HEAD is kept, so a redirect does not start downloading a body the page did not ask for.
        hop.method = hop.method == "HEAD" ? "HEAD" : "GET";
        hop.body.reset();
      }
    }
    std::int64_t bodyRid = 0;
    // Decided before the body may be moved out below. A body of exactly 1 MiB still travels
    // inline.
    const bool answerBody = reply && inlineBody && reply->body.size() <= kInlineBody;
    {
      std::lock_guard lock(state->mutex);
      // Checked under the same lock that the destructor takes to set it, so nothing is stored once
      // closing has begun.
      if (state->closed) return;
      // This frees the slot in the request limit; after a cancellation the entry is already gone
      // and nothing happens.
      state->requests.erase(rid);
      if (reply && !answerBody) {
        bodyRid = state->nextId++;
        auto b = std::make_shared<Body>();
        b->bytes = std::move(reply->body);
        b->touchedAt = state->clock();
        state->bodies[bodyRid] = std::move(b);
      }
    }
    if (!reply) {
      (*finish)(Failure(error));
      return;
    }
    Json headers = Json::array();
    // Pairs in an array, not an object, keep repeated headers such as Set-Cookie and their order.
    for (auto& [k, v] : reply->headers) headers.push_back(Json::array({k, v}));
    Json answer{{"status", reply->status},
                {"statusText", reply->statusText},
                {"url", hop.url},
                {"headers", std::move(headers)},
                {"rid", bodyRid}};
    // Text (nearly every reply of the service) goes as it is; other bytes as base64.
    if (answerBody) {
      if (isUtf8(reply->body))
        answer["bodyText"] = std::move(reply->body);
      else
        answer["body"] = base64Encode(reply->body);
    }
    (*finish)(std::move(answer));
  };
  try {
    transfers_.start(std::move(work));
  } catch (const std::system_error&) {
    {
      std::lock_guard lock(state_->mutex);
      // The work never ran, so nobody else would remove the entry, and the sweep passes over sent
      // requests.
      state_->requests.erase(rid);
    }
    (*finish)(Failure("no se pudo iniciar la solicitud HTTP"));
  }
}

Result<Json> HttpService::readBody(const Json& args) {
  std::int64_t rid;
  try {
    rid = ridOf(args);
  } catch (const std::exception& e) {
    return Failure(e.what());
  }
  std::lock_guard lock(state_->mutex);
  const TimePoint now = state_->clock();
  state_->sweep(now);
  auto it = state_->bodies.find(rid);
  if (it == state_->bodies.end()) return Failure("el cuerpo de la respuesta no existe");
  Body& b = *it->second;
  b.touchedAt = now;
  std::string piece;
  // A body of 150000 bytes comes out as pieces of 65536, 65536 and 18928 bytes. An empty body
  // gives one piece that holds only the marker.
  const std::size_t n = std::min(kPiece, b.bytes.size() - b.offset);
  piece.assign(b.bytes, b.offset, n);
  b.offset += n;
  // The piece that reaches the end says so, which spares the page a read.
  const bool last = b.offset >= b.bytes.size();
  // The marker is one extra byte after the data, added before encoding, so the reader must strip
  // it: 1 for the last piece, 0 otherwise.
  piece.push_back(last ? '\1' : '\0');
  // After this `b` dangles; `piece` is a separate copy, so it can still be encoded.
  if (last) state_->bodies.erase(it);
  return Json(base64Encode(piece));
}

Result<Json> HttpService::cancel(const Json& args) {
  try {
    std::int64_t rid = ridOf(args);
    std::lock_guard lock(state_->mutex);
    state_->sweep(state_->clock());
    // A transfer under way keeps its own reference until it has stopped.
    if (auto it = state_->requests.find(rid); it != state_->requests.end()) {
      // The flag has to be set before the erase, which may destroy the request. For a transfer
      // under way, `send`'s callback still receives the outcome.
      it->second->cancelled = true;
      state_->requests.erase(it);
    }
    return Json(nullptr);
  } catch (const std::exception& e) {
    return Failure(e.what());
  }
}

Result<Json> HttpService::cancelBody(const Json& args) {
  try {
    std::int64_t rid = ridOf(args);
    std::lock_guard lock(state_->mutex);
    state_->sweep(state_->clock());
    // Erasing an unknown or fully read id does nothing, so the call succeeds either way.
    state_->bodies.erase(rid);
    return Json(nullptr);
  } catch (const std::exception& e) {
    return Failure(e.what());
  }
}

// Counts after a sweep, so expired unsent requests are left out while those in transfer are
// included.
std::size_t HttpService::liveRequests() {
  std::lock_guard lock(state_->mutex);
  state_->sweep(state_->clock());
  return state_->requests.size();
}

std::size_t HttpService::liveBodies() {
  std::lock_guard lock(state_->mutex);
  state_->sweep(state_->clock());
  return state_->bodies.size();
}

}  // namespace veskar

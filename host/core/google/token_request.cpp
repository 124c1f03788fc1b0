/*
 * Sends one form-encoded POST through libcurl and sorts the outcome into answered, unreachable or
 * too large. postForm makes sure curl is initialised, sets up a handle for this call alone, and
 * lets collect gather the answer in a Sink on its stack. The result starts as Unreachable, so
 * every early return reports that kind without setting it.
 */
#include "google/token_request.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace veskar::google {

namespace {

constexpr std::size_t kMaxAnswerBytes = 1 << 20;

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Sink {
  std::string body;
  bool overflow = false;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // Checked before appending, so the body stays within 1 MiB; the flag records why the transfer
  // stopped.
  if (sink->body.size() + n > kMaxAnswerBytes) {
    sink->overflow = true;
    return 0;  // aborts the transfer
  }
  sink->body.append(data, n);
  return n;
}

bool curlReady() {
  static std::once_flag once;
  static bool ready = false;
  // Runs once per process even with concurrent callers; a failed initialisation is remembered and
  // not retried.
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

}  // namespace

FormPostResult postForm(const std::string& url, const std::string& form, std::chrono::milliseconds timeout) {
  FormPostResult result;
  if (!curlReady()) return result;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return result;
  std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, "Accept: application/json"));
  if (!headers) return result;

  Sink sink;
  sink.body.reserve(16 * 1024);  // token answers are small: avoid copies left by regrowth
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // runs on a worker thread
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // curl keeps this pointer without copying, so `form` has to stay alive until the transfer ends.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, form.c_str());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

  const CURLcode code = curl_easy_perform(h);
  // Tested before `code`, because an aborted write also makes curl report an error and would pass
  // for Unreachable.
  if (sink.overflow) {
    result.kind = FormPostResult::Kind::TooLarge;
    return result;
  }
  if (code != CURLE_OK) return result;
  // Any HTTP status counts as answered, including 4xx and 5xx; the caller has to look at `status`.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
  result.kind = FormPostResult::Kind::Answered;
  result.body = std::move(sink.body);
  return result;
}

}  // namespace veskar::google

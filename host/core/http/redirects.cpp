/*
 * Decides how one redirect is followed without sending anything: whether a status counts as one,
 * where its Location leads, whether the body goes on and which headers are removed. The functions
 * share no state and work from their arguments alone.
 */
#include "http/redirects.h"

#include <algorithm>

#include "http/curl_url.h"

namespace veskar {

namespace {

std::optional<std::string> originOf(const std::string& text) {
  auto url = CurlUrl::parse(text);
  if (!url) return std::nullopt;
  auto scheme = url->part(CURLUPART_SCHEME);
  auto host = url->part(CURLUPART_HOST);
  auto port = url->part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) return std::nullopt;
  return asciiLower(*scheme) + "://" + asciiLower(*host) + ":" + *port;
}

}  // namespace

bool isRedirectStatus(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<std::string> resolveRedirect(const std::string& from, const std::string& location) {
  auto url = CurlUrl::parse(from);
  if (!url || !url->resolve(location)) return std::nullopt;
  return url->part(CURLUPART_URL);
}

// An address that yields no origin matches nothing, not even itself.
bool sameOrigin(const std::string& a, const std::string& b) {
  auto first = originOf(a);
  auto second = originOf(b);
  return first && second && *first == *second;
}

bool redirectDropsBody(long status, const std::string& method) {
  return status == 303 || ((status == 301 || status == 302) && method == "POST");
}

void dropCredentialHeaders(HeaderList& headers) {
  std::erase_if(headers, [](const auto& header) { return asciiLower(header.first) == "authorization"; });
}

}  // namespace veskar

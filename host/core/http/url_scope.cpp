#include "http/url_scope.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace veskar {

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlStringDeleter {
  void operator()(char* s) const { curl_free(s); }
};

std::optional<std::string> part(CURLU* url, CURLUPart which) {
  char* raw = nullptr;
  if (curl_url_get(url, which, &raw, 0) != CURLUE_OK || !raw) return std::nullopt;
  std::unique_ptr<char, CurlStringDeleter> owned(raw);
  return std::string(raw);
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

bool isUrlInProductScope(std::string_view text) {
  // Parse with the same parser that will make the request, so that tricks
  // such as user-info ("https://veskar.mx@elsewhere/") resolve to the host
  // that would really be contacted.
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return false;
  std::string copy(text);
  if (copy.find_first_of("\r\n\t ") != std::string::npos) return false;
  if (curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK) return false;
  auto scheme = part(url.get(), CURLUPART_SCHEME);
  auto host = part(url.get(), CURLUPART_HOST);
  if (!scheme || !host) return false;
  if (part(url.get(), CURLUPART_USER)) return false;
  const std::string s = lower(*scheme);
  const std::string h = lower(*host);
  auto port = part(url.get(), CURLUPART_PORT);  // only set when written in the URL

  if (s == "http") {
    return (h == "127.0.0.1" || h == "localhost") && port && *port == "3002";
  }
  if (s == "https") {
    if (port && *port != "443") return false;
    return h == "veskar.mx" || endsWith(h, ".veskar.mx");
  }
  return false;
}

std::string scopeRefusal(std::string_view url) {
  return "url not allowed on the configured scope: " + std::string(url);
}

}  // namespace veskar

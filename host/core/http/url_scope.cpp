#include "http/url_scope.h"

#include "http/curl_url.h"

namespace veskar {

namespace {

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

bool isUrlInProductScope(std::string_view text) {
  // Parse with the same parser that will make the request, so that tricks
  // such as user-info ("https://veskar.mx@elsewhere/") resolve to the host
  // that would really be contacted.
  std::string copy(text);
  if (copy.find_first_of("\r\n\t ") != std::string::npos) return false;
  auto url = CurlUrl::parse(copy);
  if (!url) return false;
  auto scheme = url->part(CURLUPART_SCHEME);
  auto host = url->part(CURLUPART_HOST);
  if (!scheme || !host) return false;
  if (url->part(CURLUPART_USER)) return false;
  const std::string s = asciiLower(*scheme);
  const std::string h = asciiLower(*host);
  auto port = url->part(CURLUPART_PORT);  // only set when written in the URL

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

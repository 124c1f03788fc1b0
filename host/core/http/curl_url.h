#pragma once
// A URL read by curl's own parser, the one that makes the request, so that the
// scope check, the redirect rules and the request agree on what a URL names.
#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

namespace veskar {

class CurlUrl {
 public:
  // Null when curl refuses the text as a URL.
  static std::optional<CurlUrl> parse(const std::string& text);

  // Resolves `reference` (absolute or relative) against this URL, in place.
  bool resolve(const std::string& reference);
  // The part asked for, or null when the URL has none.
  std::optional<std::string> part(CURLUPart which, unsigned int flags = 0) const;

 private:
  struct Deleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
  };
  explicit CurlUrl(std::unique_ptr<CURLU, Deleter> url) : url_(std::move(url)) {}
  std::unique_ptr<CURLU, Deleter> url_;
};

// ASCII lower case (header names, schemes and host names compare without case).
std::string asciiLower(std::string text);

}  // namespace veskar

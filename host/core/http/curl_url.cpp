/*
 * Wraps curl's URL handle so that parsing, resolving and reading parts go through one parser and
 * free what curl allocates.
 */
#include "http/curl_url.h"

#include <algorithm>

namespace veskar {

namespace {
struct CurlStringDeleter {
  void operator()(char* s) const { curl_free(s); }
};
}  // namespace

std::optional<CurlUrl> CurlUrl::parse(const std::string& text) {
  std::unique_ptr<CURLU, Deleter> url(curl_url());
  // Flags of 0 ask for no scheme guessing, so text without a scheme is refused.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  return CurlUrl(std::move(url));
}

bool CurlUrl::resolve(const std::string& reference) {
  return curl_url_set(url_.get(), CURLUPART_URL, reference.c_str(), 0) == CURLUE_OK;
}

std::optional<std::string> CurlUrl::part(CURLUPart which, unsigned int flags) const {
  char* raw = nullptr;
  if (curl_url_get(url_.get(), which, &raw, flags) != CURLUE_OK || !raw) return std::nullopt;
  std::unique_ptr<char, CurlStringDeleter> owned(raw);
  return std::string(raw);
}

std::string asciiLower(std::string text) {
  // Compares by hand to stay independent of the locale; non-ASCII bytes pass unchanged.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
  });
  return text;
}

}  // namespace veskar

#pragma once
// The one HTTP request of the sign-in: the form POST to the token endpoint.
#include <chrono>
#include <string>

namespace veskar::google {

struct FormPostResult {
  enum class Kind {
    Answered,     // an HTTP answer arrived; see status and body
    Unreachable,  // no HTTP client, or the request could not be sent
    TooLarge,     // the answer was bigger than any token answer can be
  };
  Kind kind = Kind::Unreachable;
  long status = 0;
  std::string body;
};

// POSTs `form` (already form-encoded) to `url`, giving up after `timeout`.
// Redirects are not followed.
FormPostResult postForm(const std::string& url, const std::string& form, std::chrono::milliseconds timeout);

}  // namespace veskar::google

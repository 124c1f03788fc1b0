#pragma once
// How the HTTP request service follows a redirect by hand: where it leads,
// which method and body go on, and which request headers stay behind when
// the next hop is another origin.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veskar {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

bool isRedirectStatus(long status);

// The Location value resolved against the URL that answered; nullopt when
// either cannot be parsed.
std::optional<std::string> resolveRedirect(const std::string& from, const std::string& location);

// Same scheme, host and port (default ports filled in, letter case ignored).
bool sameOrigin(const std::string& a, const std::string& b);

// A 303, or a 301/302 answering a POST, goes on as a GET without a body, as
// browsers do; everything else keeps method and body.
bool redirectDropsBody(long status, const std::string& method);

// Credentials the page set for one origin are not handed to another.
void dropCredentialHeaders(HeaderList& headers);

}  // namespace veskar

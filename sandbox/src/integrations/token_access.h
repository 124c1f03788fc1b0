#pragma once
// Requests made with an integration token instead of a session: the token names one organization
// and may only read there. Checked once for every route, before any handler runs.
#include <string>
#include <string_view>

#include "http/api.h"
#include "http/router.h"

namespace veskar::integrations {

inline constexpr std::string_view kTokenPrefix = "vk_int_";
inline bool isIntegrationToken(std::string_view bearer) {
  return bearer.substr(0, kTokenPrefix.size()) == kTokenPrefix;
}

// A new token value: the prefix and 32 random bytes in URL-safe Base64.
std::string newToken();

// Signs the request in as the token: 401 when the token is unknown or revoked; 403 for any method
// but GET, for routes outside an organization and for another organization. Sets ctx.user and
// ctx.member (read permissions only) and notes the token's last use.
void admit(api::Ctx& ctx, std::string_view token, const std::string& method, http::Access access);

}  // namespace veskar::integrations

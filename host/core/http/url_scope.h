#pragma once
// The origins the page may reach through the host's HTTP request service.
#include <string>
#include <string_view>

namespace veskar {

// http://127.0.0.1:3002/*, http://localhost:3002/*, and every HTTPS URL on
// veskar.mx or any of its sub-domains.
bool isUrlInProductScope(std::string_view url);

std::string scopeRefusal(std::string_view url);

}  // namespace veskar

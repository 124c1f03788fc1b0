#pragma once
#include <string>

namespace veskar {
// The content security policy sent with every page resource.
std::string contentSecurityPolicy();
}  // namespace veskar

#pragma once
// The platform operations the page of the window `main` may call besides the
// host commands. Everything else is refused.
#include <string>
#include <string_view>

namespace veskar {

bool isPlatformOperation(std::string_view name);  // "plugin:<area>|<op>"
bool isAllowedForMainWindow(std::string_view name);
std::string aclRefusal(std::string_view name);

}  // namespace veskar

#pragma once
#include <functional>
#include <string>

#include "bridge/command_table.h"

namespace veskar {

struct GoogleSignInConfig {
  // Hands a URL to the system's default browser; false when it could not.
  std::function<bool(const std::string& url)> openUrl;
};

void registerGoogleCommands(CommandTable& table, GoogleSignInConfig config);
}  // namespace veskar

#pragma once
// google_auth_desktop: Google sign-in in the system browser (OAuth 2.0
// authorization code with PKCE and a loopback redirect on 127.0.0.1).
#include <chrono>
#include <functional>
#include <string>

#include "bridge/command_table.h"

namespace veskar {

inline constexpr const char* kGoogleAuthorizationEndpoint = "https://accounts.google.com/o/oauth2/v2/auth";
inline constexpr const char* kGoogleTokenEndpoint = "https://oauth2.googleapis.com/token";

struct GoogleSignInConfig {
  // Hands a URL to the system's default browser; false when it could not.
  // Called on the sign-in's own worker thread.
  std::function<bool(const std::string& url)> openUrl;

  // Google's endpoints; tests point them elsewhere.
  std::string authorizationEndpoint = kGoogleAuthorizationEndpoint;
  std::string tokenEndpoint = kGoogleTokenEndpoint;
  // How long the browser has to come back, from the moment it was asked to open.
  std::chrono::milliseconds redirectTimeLimit{std::chrono::seconds(120)};
  // How long one loopback connection may take to deliver its request.
  std::chrono::milliseconds connectionReadTimeout{std::chrono::seconds(3)};
  std::chrono::milliseconds tokenRequestTimeout{std::chrono::seconds(15)};
};

void registerGoogleCommands(CommandTable& table, GoogleSignInConfig config);

}  // namespace veskar

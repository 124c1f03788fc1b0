#pragma once
// Everything the shell needs to open the window: identity, window settings,
// security policy and the embedded interface.
#include <functional>
#include <span>
#include <string>

#include "resources/resource_table.h"

namespace veskar {

struct WindowSettings {
  std::string label = "main";
  std::string title = "VESKAR";
  std::string content = "index.html";
  int width = 1440;
  int height = 900;
  int minWidth = 720;
  int minHeight = 600;
};

struct AppContext {
  WindowSettings window;
  std::string contentSecurityPolicy;
  std::span<const EmbeddedResource> resources;
};

AppContext buildAppContext(std::span<const EmbeddedResource> resources);

inline constexpr std::size_t kContextStackBytes = 8388608;  // 8 MiB

// Runs `work` on a new thread with a stack of `stackBytes` and waits for it.
// False when the thread could not be created.
bool runOnLargeStack(const std::function<void()>& work, std::size_t stackBytes = kContextStackBytes);

}  // namespace veskar

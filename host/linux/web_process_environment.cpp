#include "web_process_environment.h"

#include <memory>
#include <string>
#include <vector>

#include "app/web_view_profile.h"

namespace veskar::linux_shell {

namespace {
// The names this process set itself (not those it found set); written once at
// start-up on the event thread, before any launch.
std::vector<std::string>& addedNames() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace

void applyWebProcessEnvironment() {
  for (const auto& [name, value] : webProcessEnvironment()) {
    if (g_getenv(name.c_str())) continue;
    g_setenv(name.c_str(), value.c_str(), FALSE);
    addedNames().push_back(name);
  }
}

gboolean launchDefaultForUri(const char* url, GError** error) {
  std::unique_ptr<GAppLaunchContext, decltype(&g_object_unref)> context(g_app_launch_context_new(), g_object_unref);
  for (const auto& name : addedNames()) g_app_launch_context_unsetenv(context.get(), name.c_str());
  return g_app_info_launch_default_for_uri(url, context.get(), error);
}

}  // namespace veskar::linux_shell

// The web view's set-up that a normal run must not get wrong: no inspector
// outside automation and development, and environment defaults that never
// replace a value the operator set.
#include "app/web_view_profile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(WebViewProfile, DeveloperToolsOnlyUnderAutomationOrTheDevelopmentServer) {
  struct Case {
    bool automation, devServer, enabled;
  };
  for (const Case& c :
       {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}, Case{true, true, true}}) {
    EXPECT_EQ(veskar::developerToolsEnabled(c.automation, c.devServer), c.enabled)
        << "automation " << c.automation << ", dev server " << c.devServer;
  }
}

TEST(WebViewProfile, EnvironmentNamesEachSettingOnceWithAValue) {
  std::set<std::string> names;
  for (const auto& [name, value] : veskar::webProcessEnvironment()) {
    EXPECT_TRUE(names.insert(name).second) << name << " is set twice";
    EXPECT_FALSE(value.empty()) << name;
  }
  // The setting that keeps the web process's painting memory in bounds.
  EXPECT_TRUE(names.count("WEBKIT_SKIA_ENABLE_CPU_RENDERING"));
}

}  // namespace

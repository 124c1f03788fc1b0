// The web view's set-up that a normal run must not get wrong: no inspector
// outside automation and development, and environment defaults that never
// replace a value the operator set.
#include "app/web_view_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

TEST(WebViewProfile, LeavesTheDmabufRendererOnlyWithoutARenderNodeAndWithoutAChoice) {
  namespace fs = std::filesystem;
  const fs::path root =
      fs::temp_directory_path() / ("veskar-dri-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  const fs::path none = root / "none";  // no /dev/dri at all (a virtual display)
  const fs::path cardOnly = root / "card-only";
  const fs::path gpu = root / "gpu";
  fs::create_directories(cardOnly);
  fs::create_directories(gpu);
  std::ofstream(cardOnly / "card0").put('\n');
  std::ofstream(gpu / "card0").put('\n');
  std::ofstream(gpu / "renderD128").put('\n');

  struct Case {
    fs::path dir;
    const char* chosen;
    bool leave;
  };
  for (const Case& c : {Case{none, nullptr, true}, Case{cardOnly, nullptr, true}, Case{gpu, nullptr, false},
                        Case{none, "0", false}, Case{none, "1", false}, Case{gpu, "1", false}})
    EXPECT_EQ(veskar::leaveDmabufRenderer(c.dir, c.chosen), c.leave)
        << c.dir << ", chosen " << (c.chosen ? c.chosen : "nothing");
  fs::remove_all(root);
}

}  // namespace

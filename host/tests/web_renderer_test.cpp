/*
 * Builds throwaway folders that imitate /dev/dri and checks that the DMA-BUF renderer is avoided
 * only when there is no render node and no setting.
 */
#include "app/web_renderer.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

TEST(WebRenderer, TurnsTheDmabufRendererOffOnlyWithoutAGpuAndWithoutAChoice) {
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
    // Null means unset. "0" is as much a choice as "1", so both give false even where the folder
    // does not exist.
    const char* setting;
    bool avoid;
  };
  for (const Case& c : {Case{none, nullptr, true}, Case{cardOnly, nullptr, true}, Case{gpu, nullptr, false},
                        Case{none, "0", false}, Case{none, "1", false}, Case{gpu, "1", false}})
    EXPECT_EQ(veskar::avoidDmabufRenderer(c.dir, c.setting), c.avoid)
        << c.dir << " " << (c.setting ? c.setting : "unset");
  fs::remove_all(root);
}

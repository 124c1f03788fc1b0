// The embedded table of this build against the built interface it came from:
// every file, split chunks included, is in the table under its own path,
// Brotli-compressed, and served back byte for byte with its type.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "resources/resource_table.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const fs::path kDist = VESKAR_UI_DIST_DIR;

TEST(EmbeddedBundle, HoldsEveryBuiltFileCompressedAndServesItWithItsType) {
  if (!fs::is_directory(kDist)) GTEST_SKIP() << "no built interface at " << kDist;
  const auto table = veskar::embeddedResources();
  std::set<std::string> built;
  for (const auto& e : fs::recursive_directory_iterator(kDist))
    if (e.is_regular_file()) built.insert("/" + fs::relative(e.path(), kDist).generic_string());
  std::set<std::string> embedded;
  for (const auto& entry : table) embedded.insert(std::string(entry.path));
  ASSERT_EQ(embedded, built);

  std::size_t scripts = 0;
  for (const auto& entry : table) {
    const std::string path(entry.path);
    const std::string bytes = readFile(kDist / path.substr(1));
    auto served = veskar::serveResource(table, path);
    ASSERT_TRUE(served) << path;
    EXPECT_EQ(served->path, path);
    EXPECT_EQ(served->body, bytes) << path;
    EXPECT_NE(served->mimeType, "application/octet-stream") << path;
    if (path.ends_with(".js")) {
      ++scripts;
      EXPECT_EQ(served->mimeType, "text/javascript") << path;
      // Kept compressed in the executable: a chunk takes far less than its text.
      if (bytes.size() > 4096) EXPECT_LT(entry.size * 2, bytes.size()) << path;
    }
  }
  // The page, the theme bootstrap, and an entry script with chunks behind it.
  EXPECT_TRUE(embedded.count("/index.html"));
  EXPECT_TRUE(embedded.count("/theme-init.js"));
  EXPECT_GT(scripts, 2u);
}

TEST(EmbeddedBundle, ThePageLoadsOnlyScriptsOfTheTable) {
  const auto table = veskar::embeddedResources();
  auto page = veskar::serveResource(table, "/index.html");
  if (!page || table.size() < 2) GTEST_SKIP() << "no built interface";
  const std::regex asset(R"re((?:src|href)="(/assets/[^"]+)")re");
  std::size_t found = 0;
  for (std::sregex_iterator it(page->body.begin(), page->body.end(), asset), end; it != end; ++it, ++found) {
    auto served = veskar::serveResource(table, (*it)[1].str());
    ASSERT_TRUE(served);
    EXPECT_EQ(served->path, (*it)[1].str()) << "the page names a file the table lacks";
  }
  EXPECT_GE(found, 2u);  // the entry script and the style sheet
}

}  // namespace

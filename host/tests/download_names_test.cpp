// File names the page suggests for downloads, made safe before anything is written.
#include "files/download_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace veskar::files {
namespace {

// A long name is cut to 180 bytes with its extension kept: 175 letters plus ".xlsx". With ".pdf"
// 176 bytes remain for the stem, but 58 three-byte characters end at 174, and another would not
// fit.
TEST(DownloadNames, SuggestedNamesBecomeSafeFileNames) {
  const std::string longStem(300, 'a');
  std::string accented;
  for (int i = 0; i < 80; ++i) accented += "€";  // three bytes each
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"VESKAR_catalogo_2026-12-15.xlsx", "VESKAR_catalogo_2026-12-15.xlsx"},
      {"../../etc/passwd", "passwd"},
      {"C:\\Windows\\system.ini", "system.ini"},
      {"corte: caja 1 <turno>?.pdf", "corte caja 1 turno.pdf"},
      {"línea\nnueva\t.csv", "líneanueva.csv"},
      {".oculto", "oculto"},
      {"reporte. . ", "reporte"},
      {"CON.txt", "_CON.txt"},
      {"", "descarga"},
      {"///", "descarga"},
      {longStem + ".xlsx", std::string(175, 'a') + ".xlsx"},
      {accented + ".pdf", accented.substr(0, 174) + ".pdf"},  // 176 bytes would split a character
      {"version 1.2 del catálogo final para revisar", "version 1.2 del catálogo final para revisar"},
  };
  for (const auto& [suggested, expected] : cases) EXPECT_EQ(safeDownloadName(suggested), expected) << suggested;
}

// The process id in the folder name keeps test runs at the same time apart.
TEST(DownloadNames, TakenNamesGetANumber) {
  auto dir = std::filesystem::temp_directory_path() / ("veskar-downloads-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  EXPECT_EQ(freeDownloadPath(dir, "a.xlsx"), dir / "a.xlsx");
  // The temporary stream closes at the end of the statement, so the file exists before the next
  // lookup.
  std::ofstream(dir / "a.xlsx") << "x";
  std::ofstream(dir / "a (2).xlsx") << "x";
  // Numbering starts at 2, and with that name also taken the next free one is 3.
  EXPECT_EQ(freeDownloadPath(dir, "a.xlsx"), dir / "a (3).xlsx");
  std::ofstream(dir / "notas") << "x";
  // Without an extension the number goes at the very end.
  EXPECT_EQ(freeDownloadPath(dir, "notas"), dir / "notas (2)");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace veskar::files

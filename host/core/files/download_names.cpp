/*
 * Turns a suggested name into a single file name and finds a path in a folder that no file has
 * yet. safeDownloadName() works on bytes and keeps a short extension while it cleans and shortens
 * the rest; freeDownloadPath() then adds a number if the name is taken. Neither creates a file.
 */
#include "files/download_names.h"

#include <array>
#include <cstdlib>

#include "app/paths.h"

namespace veskar::files {

namespace {

// Counts stem and extension together, in bytes; the number added by freeDownloadPath() comes on
// top.
constexpr std::size_t kMaxNameBytes = 180;

// Takes an unsigned char so that UTF-8 bytes from 0x80 up are not mistaken for control characters.
bool refused(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
         c == '>' || c == '|';
}

// Cuts `text` to at most `bytes` without splitting a UTF-8 character.
std::string cutUtf8(std::string text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // Cutting "año" to 2 bytes would split the ñ, so the loop steps back to its first byte and
  // leaves "a".
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

bool reservedOnWindows(const std::string& stem) {
  static const std::array<const char*, 22> names = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                                    "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                                    "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
  // Compared in upper case, so "con" matches as well as "CON".
  std::string upper;
  for (char ch : stem) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
  for (const char* n : names)
    if (upper == n) return true;
  return false;
}

// Names are UTF-8 text; a narrow path would read them in the system code page on Windows.
std::filesystem::path utf8Path(const std::string& name) { return std::u8string(name.begin(), name.end()); }

}  // namespace

std::string safeDownloadName(std::string_view suggested) {
  // Only the last path element counts: "../../x" and "C:\\x" both end in a plain name.
  auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string name;
  for (char ch : suggested)
    if (!refused(static_cast<unsigned char>(ch))) name.push_back(ch);
  while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.erase(name.begin());
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  if (name.empty()) return "descarga";

  // The last dot decides: "a.tar.gz" splits into "a.tar" and ".gz".
  auto dot = name.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  // The limit counts the dot, and it also keeps the subtraction below from going under zero.
  if (ext.size() > 16) {  // not an extension, just a dot in the name
    stem = name;
    ext.clear();
  }
  if (reservedOnWindows(stem)) stem = "_" + stem;
  // The cut comes after the underscore is added, so that byte counts too. It can leave a dot or
  // space at the end, hence the second trim.
  stem = cutUtf8(stem, kMaxNameBytes - ext.size());
  while (!stem.empty() && (stem.back() == '.' || stem.back() == ' ')) stem.pop_back();
  if (stem.empty()) stem = "descarga";
  return stem + ext;
}

std::filesystem::path freeDownloadPath(const std::filesystem::path& dir, const std::string& name) {
  std::error_code ec;
  std::filesystem::path candidate = dir / utf8Path(name);
  if (!std::filesystem::exists(candidate, ec)) return candidate;
  auto dot = name.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  // Counting starts at 2, so a taken "foto.png" leads to "foto (2).png", then "foto (3).png".
  for (int n = 2;; ++n) {
    candidate = dir / utf8Path(stem + " (" + std::to_string(n) + ")" + ext);
    if (!std::filesystem::exists(candidate, ec)) return candidate;
  }
}

std::filesystem::path automationDownloadDir() {
  // An empty variable counts as unset.
  if (const char* dir = std::getenv("VESKAR_DOWNLOAD_DIR"); dir && *dir) return dir;
  return appDataDir() / "downloads";
}

}  // namespace veskar::files

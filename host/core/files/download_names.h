#pragma once
// Where a file the page saves ends up: the name it suggested, made safe for any file system,
// and under automation a folder of its own instead of the save dialog.
#include <filesystem>
#include <string>
#include <string_view>

namespace veskar::files {

// The suggested name without folders, control characters or characters Windows refuses,
// without leading dots or trailing dots and blanks, at most 180 bytes (whole UTF-8
// characters, the extension kept); "descarga" when nothing is left.
std::string safeDownloadName(std::string_view suggested);

// `dir`/`name`, or "name (2).ext", "name (3).ext", … when taken, so nothing is overwritten.
std::filesystem::path freeDownloadPath(const std::filesystem::path& dir, const std::string& name);

// $VESKAR_DOWNLOAD_DIR, else <app data>/downloads: where automation runs save files.
std::filesystem::path automationDownloadDir();

}  // namespace veskar::files

#pragma once
#include <filesystem>

namespace veskar {
// The user's local application-data folder: $XDG_DATA_HOME, else
// ~/.local/share (on Windows, %LOCALAPPDATA%).
std::filesystem::path userDataDir();
// <data dir>/com.veskar.pos.desktop
std::filesystem::path appDataDir();
// <data dir>/com.veskar.pos.desktop/production
std::filesystem::path offlineStoreDir();
}  // namespace veskar

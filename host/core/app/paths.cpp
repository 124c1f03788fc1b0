/*
 * Derives the app's storage folders from environment variables, each nested in the one before; it
 * only computes paths and creates nothing.
 */
#include "app/paths.h"

#include <cstdlib>

#include "app/identity.h"

namespace veskar {

std::filesystem::path userDataDir() {
#ifdef _WIN32
  if (const char* local = std::getenv("LOCALAPPDATA"); local && *local) return local;
  return std::filesystem::temp_directory_path();
#else
  // An empty or relative XDG_DATA_HOME counts as unset; HOME=/home/pos then gives
  // /home/pos/.local/share.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return xdg;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share";
#endif
}

std::filesystem::path appDataDir() { return userDataDir() / identity::kIdentifier; }

std::filesystem::path offlineStoreDir() { return appDataDir() / identity::kEnvironment; }

}  // namespace veskar

/*
 * Looks for a GPU render node and, without one, sets the variable that turns the DMA-BUF renderer
 * off.
 */
#include <cstdlib>
#include <system_error>

#include "app/web_renderer.h"

namespace veskar {

bool avoidDmabufRenderer(const std::filesystem::path& driDir, const char* setting) {
  if (setting != nullptr) return false;  // an explicit choice of whoever started the host stays
  std::error_code error;
  // A name like renderD128 counts, card0 does not. A missing or unreadable folder counts as no
  // node.
  for (std::filesystem::directory_iterator it(driDir, error), end; !error && it != end; it.increment(error))
    if (it->path().filename().string().rfind("renderD", 0) == 0) return false;
  return true;
}

void chooseWebRenderer() {
  if (avoidDmabufRenderer("/dev/dri", std::getenv(kDmabufRendererSetting))) setenv(kDmabufRendererSetting, "1", 0);
}

}  // namespace veskar

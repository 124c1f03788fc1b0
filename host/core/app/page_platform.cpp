/*
 * Builds a self-running script that writes the platform word on the root element, if there is one
 * yet.
 */
#include "app/page_platform.h"

namespace veskar {

std::string platformHintScript(PagePlatform platform) {
  const char* word = platform == PagePlatform::Linux ? "linux" : "windows";
  return std::string(
             "(function () { var root = document.documentElement; if (root) root.setAttribute(\"data-platform\", \"") +
         word + "\"); })();";
}

}  // namespace veskar

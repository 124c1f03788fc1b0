#pragma once
// The platform word on the page's root element (`data-platform`), set by the
// shell before any page script runs. The style sheet keys what depends on the
// system by it: on Linux fontconfig knows no `system-ui`, and every new size
// and weight drawn with a family it does not know costs a lookup that fails.
#include <string>

namespace veskar {

enum class PagePlatform { Linux, Windows };

// The script each shell injects at document start (WebKitGTK user script,
// WebView2's script run on document creation).
std::string platformHintScript(PagePlatform platform);

}  // namespace veskar

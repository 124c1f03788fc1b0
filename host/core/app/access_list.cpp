#include "app/access_list.h"

#include <array>

namespace veskar {

namespace {
constexpr std::array kAllowed = {
    // HTTP request service
    "plugin:http|fetch",
    "plugin:http|fetch_send",
    "plugin:http|fetch_read_body",
    "plugin:http|fetch_cancel",
    "plugin:http|fetch_cancel_body",
    // events
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:event|emit",
    "plugin:event|emit_to",
    // application queries
    "plugin:app|version",
    "plugin:app|name",
    "plugin:app|identifier",
    "plugin:app|bundle_type",
    "plugin:app|shell_version",
    "plugin:app|register_listener",
    "plugin:app|supports_multiple_windows",
    // window: read-only queries, theme, toggle maximise, destroy
    "plugin:window|title",
    "plugin:window|inner_size",
    "plugin:window|outer_size",
    "plugin:window|inner_position",
    "plugin:window|outer_position",
    "plugin:window|is_maximized",
    "plugin:window|is_minimized",
    "plugin:window|is_fullscreen",
    "plugin:window|is_focused",
    "plugin:window|is_visible",
    "plugin:window|is_decorated",
    "plugin:window|is_resizable",
    "plugin:window|scale_factor",
    "plugin:window|theme",
    "plugin:window|current_monitor",
    "plugin:window|primary_monitor",
    "plugin:window|available_monitors",
    "plugin:window|cursor_position",
    "plugin:window|set_theme",
    "plugin:window|toggle_maximize",
    "plugin:window|destroy",
    // web view read-only queries and the developer tools
    "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:webview|internal_toggle_devtools",
    // links the page opens in a new window go to the default browser
    "plugin:opener|open_url",
    // the paper for the next page print, and printing the page
    "plugin:print|prepare",
    "plugin:print|print",
};
}  // namespace

bool isPlatformOperation(std::string_view name) { return name.rfind("plugin:", 0) == 0; }

bool isAllowedForMainWindow(std::string_view name) {
  for (std::string_view allowed : kAllowed)
    if (allowed == name) return true;
  return false;
}

std::string aclRefusal(std::string_view name) { return "Command " + std::string(name) + " not allowed by ACL"; }

}  // namespace veskar

#pragma once
// Files the page saves (an <a download> of a blob: URL) arrive as downloads of the web
// context: each asks where to go through the system's save dialog, or under automation is
// written without a dialog into the automation download folder.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace veskar::linux_shell {

// `window` parents the save dialog; it must outlive the context's downloads.
void handleDownloads(WebKitWebContext* context, GtkWindow* window, bool automation);

}  // namespace veskar::linux_shell

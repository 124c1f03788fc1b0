#pragma once
// The environment defaults of the web view's processes, set in this process
// before WebKit starts them, and kept away from the programs it launches.
#include <gio/gio.h>

namespace veskar::linux_shell {

// Fills in the defaults of webProcessEnvironment() that are not set already.
void applyWebProcessEnvironment();

// Hands `url` to the default browser or mail program. It starts without the
// defaults this process added: they tune WebKit and Mesa for this window,
// not for another program.
gboolean launchDefaultForUri(const char* url, GError** error);

}  // namespace veskar::linux_shell

// veskar-pos: the desktop host process.
#include <curl/curl.h>
#include <malloc.h>

#include <cstdio>
#include <future>
#include <optional>

#include "app/app_context.h"
#include "app/host_commands.h"
#include "app/paths.h"
#include "gtk_shell.h"
#include "shell_options.h"
#include "vault/platform_vault.h"
#include "web_process_environment.h"

using namespace veskar;

namespace {
struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};
}  // namespace

int main(int argc, char** argv) {
  // The host's own threads (bridge workers, HTTP transfers, WebKit's and
  // GTK's) share two malloc arenas rather than one each, which would keep
  // their freed memory apart; the web view's processes get the same setting
  // through their environment.
  mallopt(M_ARENA_MAX, 2);
  const auto options = linux_shell::parseShellOptions(argc, argv);
  CurlGlobal curl;

  // The shell's services: the command dispatcher's table (the HTTP request
  // service and the opener live with the window's platform operations).
  HostEnvironment env;
  env.offlineStoreDir = offlineStoreDir();
  env.vault = makePlatformVault();
  // The sign-in runs on its own thread; opening the browser belongs to the
  // event thread, so hand it over and wait for the answer.
  env.google.openUrl = [](const std::string& url) {
    std::promise<bool> opened;
    auto result = opened.get_future();
    linux_shell::GtkEventThread().post([&] {
      GError* error = nullptr;
      gboolean ok = linux_shell::launchDefaultForUri(url.c_str(), &error);
      if (error) g_error_free(error);
      opened.set_value(ok == TRUE);
    });
    return result.get();
  };
  const CommandTable commands = buildHostCommands(env);

  // The application context is built on a short-lived thread with a large
  // stack; the start-up thread waits for it.
  std::optional<AppContext> context;
  bool built = runOnLargeStack([&] {
    try {
      context = buildAppContext(embeddedResources());
    } catch (...) {
      context.reset();
    }
  });
  if (!built) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    return 1;
  }
  if (!context) {
    std::fputs("no fue posible preparar el contexto de la aplicación\n", stderr);
    return 1;
  }

  linux_shell::GtkShell shell(*context, commands, options);
  if (!shell.run()) {
    std::fputs("error al ejecutar la aplicación de escritorio\n", stderr);
    return 1;
  }
  return 0;
}

#pragma once
// The Linux platform shell: one GTK window with a WebKitGTK view that shows
// the embedded interface and carries the bridge between page and host.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "app/app_context.h"
#include "app/platform_ops.h"
#include "app/window_port.h"
#include "bridge/dispatcher.h"
#include "gtk_event_thread.h"
#include "shell_options.h"

namespace veskar::linux_shell {

class GtkShell final : public WindowPort {
 public:
  GtkShell(const AppContext& context, const CommandTable& commands, ShellOptions options);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  // Creates the window, loads the page and runs the event loop until the
  // window is destroyed. False when the shell cannot run at all.
  bool run();

  // WindowPort
  void setTheme(std::optional<std::string> theme) override;
  void toggleMaximize() override;
  void destroy() override;
  std::optional<Json> query(std::string_view what) override;
  bool openExternal(const std::string& url) override;
  void printPage(std::optional<print::PrintPreparation> preparation,
                 std::function<void(const Result<Json>&)> done) override;

  // Signal entry points (public for the C callbacks).
  void onScriptMessage(JSCValue* value, WebKitScriptMessageReply* reply);
  void onSchemeRequest(WebKitURISchemeRequest* request);
  bool onDeleteEvent();
  void onPageCommitted();
  void onWebProcessGone();
  // window.print(): the paper the page announced, then the print dialog, or
  // a PDF file without a dialog under automation.
  bool onPrint(WebKitPrintOperation* operation);
  WebKitWebView* view() const { return view_; }
  const ShellOptions& options() const { return options_; }

 private:
  WebKitWebContext* createContext();
  void createWindow();
  // Sets the paper and prints: a PDF file under automation, else the dialog.
  void startPrint(WebKitPrintOperation* operation, const std::optional<print::PrintPreparation>& preparation,
                  std::function<void(const Result<Json>&)> done);

  const AppContext& context_;
  ShellOptions options_;
  GtkEventThread events_;
  Dispatcher dispatcher_;
  PlatformOps platform_;
  GtkWidget* window_ = nullptr;    // owned by GTK once shown
  WebKitWebView* view_ = nullptr;  // owned by the window
  WebKitWebContext* webContext_ = nullptr;
  WebKitUserContentManager* contentManager_ = nullptr;
  gboolean systemPrefersDark_ = FALSE;
  bool destroying_ = false;
};

}  // namespace veskar::linux_shell

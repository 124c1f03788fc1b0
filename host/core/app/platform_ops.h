#pragma once
// Answers the page's platform operations after checking the access list:
// HTTP requests, application and window queries, the window theme and close,
// the close-request event, the opener and the paper of the next page print.
#include <functional>
#include <memory>
#include <set>
#include <string_view>

#include "app/window_port.h"
#include "bridge/dispatcher.h"
#include "http/http_service.h"
#include "print/page_setup.h"

namespace veskar {

inline constexpr const char* kCloseRequestedEvent = "window-close-requested";

class PlatformOps {
 public:
  PlatformOps(WindowPort& window, EventThread& events, std::unique_ptr<HttpService> http = nullptr);

  // Called on the event thread; `reply` runs on the event thread once.
  void handle(std::string_view name, const Json& args, std::function<void(const Result<Json>&)> reply);

  // Whether the page listens for the close request (the window then waits
  // for the page to call destroy).
  bool pageListensForClose() const { return !closeListeners_.empty(); }
  // What the page announced for the print that is starting, once: a print
  // it did not announce gets the default paper.
  std::optional<print::PrintPreparation> takePrintPreparation() { return pendingPrint_.take(); }
  // A new page forgets the listeners and the print announcement of the old one.
  void pageReloaded() {
    closeListeners_.clear();
    pendingPrint_.clear();
  }

 private:
  Result<Json> handleEvent(std::string_view op, const Json& args);
  Result<Json> handleApp(std::string_view op);
  Result<Json> handleWindow(std::string_view op, const Json& args);
  Result<Json> handleOpener(const Json& args);
  Result<Json> handlePrint(std::string_view op, const Json& args);

  WindowPort& window_;
  EventThread& events_;
  std::unique_ptr<HttpService> http_;
  std::set<std::int64_t> closeListeners_;
  std::int64_t nextListener_ = 1;
  print::PendingPrint pendingPrint_;
};

// Only web and contact links leave the product for the default handler.
bool isOpenableExternalUrl(std::string_view url);

}  // namespace veskar

#pragma once
// Answers the page's platform operations after checking the access list:
// HTTP requests, application and window queries, the window theme and close,
// the close-request event and the opener.
#include <functional>
#include <memory>
#include <set>
#include <string_view>

#include "app/window_port.h"
#include "bridge/dispatcher.h"
#include "http/http_service.h"

namespace veskar {

inline constexpr const char* kCloseRequestedEvent = "window-close-requested";

class PlatformOps {
 public:
  PlatformOps(WindowPort& window, EventThread& events, std::unique_ptr<HttpService> http = nullptr);

  // Called on the event thread; `reply` runs on the event thread once.
  void handle(std::string_view name, const Json& args, std::function<void(const Outcome&)> reply);

  // Whether the page listens for the close request (the window then waits
  // for the page to call destroy).
  bool pageListensForClose() const { return !closeListeners_.empty(); }
  // A new page forgets the listeners of the old one.
  void pageReloaded() { closeListeners_.clear(); }

 private:
  Outcome handleEvent(std::string_view op, const Json& args);
  Outcome handleApp(std::string_view op);
  Outcome handleWindow(std::string_view op, const Json& args);
  Outcome handleOpener(const Json& args);

  WindowPort& window_;
  EventThread& events_;
  std::unique_ptr<HttpService> http_;
  std::set<std::int64_t> closeListeners_;
  std::int64_t nextListener_ = 1;
};

// Only web and contact links leave the product for the default handler.
bool isOpenableExternalUrl(std::string_view url);

}  // namespace veskar

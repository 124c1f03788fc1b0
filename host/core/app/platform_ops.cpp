/*
 * Routes a page's platform call to the HTTP service, the window or a small local answer, and turns
 * the outcome into a reply. handle() checks the access list first, splits the name into area and
 * operation, and passes it to the handler for that area. Most handlers return a result that is
 * replied at once; sending an HTTP request and printing reply later. Two pieces of state outlive a
 * call: the ids of close-request listeners, which tell the shell whether the page wants to be
 * asked before closing, and the print preparation waiting for the next print.
 */
#include "app/platform_ops.h"

#include "app/access_list.h"
#include "app/identity.h"

namespace veskar {

PlatformOps::PlatformOps(WindowPort& window, EventThread& events, std::unique_ptr<HttpService> http)
    : window_(window), events_(events), http_(http ? std::move(http) : std::make_unique<HttpService>()) {}

bool isOpenableExternalUrl(std::string_view url) {
  // Requires something after the prefix, so a bare `tel:` is refused.
  for (std::string_view prefix : {"http://", "https://", "mailto:", "tel:"})
    if (url.size() > prefix.size() && url.substr(0, prefix.size()) == prefix) return true;
  return false;
}

void PlatformOps::handle(std::string_view name, const Json& args, std::function<void(const Result<Json>&)> reply) {
  if (!isAllowedForMainWindow(name)) {
    reply(Failure(aclRefusal(name)));
    return;
  }
  // 7 is the length of `plugin:`. For `plugin:app|version` the bar is at 10, giving area `app` and
  // operation `version`. Names on the access list all contain a bar, so the search can't fail
  // here.
  const auto bar = name.find('|');
  const std::string_view area = name.substr(7, bar - 7);
  const std::string_view op = name.substr(bar + 1);
  try {
    if (area == "http") {
      if (op == "fetch") return reply(http_->create(args));
      if (op == "fetch_send") {
        // Replies must run on the event thread, so the outcome is posted there whichever thread
        // delivers it.
        http_->send(args, [this, reply](Result<Json> outcome) {
          events_.post([reply, outcome = std::move(outcome)] { reply(outcome); });
        });
        return;
      }
      if (op == "fetch_read_body") return reply(http_->readBody(args));
      if (op == "fetch_cancel") return reply(http_->cancel(args));
      if (op == "fetch_cancel_body") return reply(http_->cancelBody(args));
    } else if (area == "event") {
      return reply(handleEvent(op, args));
    } else if (area == "app") {
      return reply(handleApp(op));
    } else if (area == "window" || area == "webview") {
      return reply(handleWindow(op, args));
    } else if (area == "opener") {
      return reply(handleOpener(args));
    } else if (area == "print") {
      // The page keeps its print layout until the printout is finished.
      if (op == "print") return window_.printPage(pendingPrint_.take(), reply);
      return reply(handlePrint(op, args));
    }
    reply(Failure("Command " + std::string(name) + " not found"));
  } catch (const std::exception& e) {
    // JSON access throws on a wrong type, such as a number for `event`; the page gets that as a
    // failed call.
    reply(Failure(e.what()));
  }
}

Result<Json> PlatformOps::handleEvent(std::string_view op, const Json& args) {
  const std::string event = args.is_object() ? args.value("event", std::string()) : std::string();
  if (op == "listen") {
    // Every listener gets an id, but only those for the close request are remembered. The counter
    // isn't reset when the page reloads, so an old id can't remove a new page's listener.
    std::int64_t id = nextListener_++;
    if (event == kCloseRequestedEvent) closeListeners_.insert(id);
    return Json(id);
  }
  if (op == "unlisten") {
    if (args.is_object() && args.contains("eventId") && args["eventId"].is_number_integer())
      closeListeners_.erase(args["eventId"].get<std::int64_t>());
    return Json(nullptr);
  }
  // emit / emit_to: nothing in the host listens to page events.
  return Json(nullptr);
}

Result<Json> PlatformOps::handleApp(std::string_view op) {
  if (op == "version") return Json(identity::kVersion);
  if (op == "name") return Json(identity::kProductName);
  if (op == "identifier") return Json(identity::kIdentifier);
  if (op == "bundle_type") return Json("deb");
  if (op == "shell_version") return Json("webkitgtk");
  if (op == "supports_multiple_windows") return Json(false);
  if (op == "register_listener") return Json(nullptr);
  return Failure("Command plugin:app|" + std::string(op) + " not found");
}

Result<Json> PlatformOps::handleWindow(std::string_view op, const Json& args) {
  if (op == "set_theme") {
    // A missing `value` is treated like null and returns the window to the system theme.
    const Json& value = args.is_object() && args.contains("value") ? args["value"] : Json(nullptr);
    if (value.is_null()) {
      window_.setTheme(std::nullopt);
    } else if (value == "light" || value == "dark") {
      window_.setTheme(value.get<std::string>());
    } else {
      return Failure("invalid args `value` for command `set_theme`: expected \"light\", \"dark\" or null");
    }
    return Json(nullptr);
  }
  if (op == "toggle_maximize") {
    window_.toggleMaximize();
    return Json(nullptr);
  }
  if (op == "destroy") {
    // Answer first; the window goes away right after this call returns.
    events_.post([this] { window_.destroy(); });
    return Json(nullptr);
  }
  // Web view operations arrive here too, and the window sees only the part after the bar.
  if (auto answer = window_.query(op)) return Json(std::move(*answer));
  return Failure("Command plugin:window|" + std::string(op) + " not found");
}

Result<Json> PlatformOps::handleOpener(const Json& args) {
  const std::string url = args.is_object() ? args.value("url", std::string()) : std::string();
  if (!isOpenableExternalUrl(url)) return Failure("Solo se pueden abrir enlaces web, de correo o de teléfono.");
  if (!window_.openExternal(url)) return Failure("No fue posible abrir el navegador predeterminado.");
  return Json(nullptr);
}

Result<Json> PlatformOps::handlePrint(std::string_view op, const Json& args) {
  if (op != "prepare") return Failure("Command plugin:print|" + std::string(op) + " not found");
  auto decoded = print::decodePreparation(args);
  if (!decoded.ok()) return decoded.failure();
  // Held for one print, which takes it. Arguments that fail to decode return earlier and leave a
  // preparation already waiting in place.
  pendingPrint_.set(std::move(decoded).value());
  return Json(nullptr);
}

}  // namespace veskar

#include "app/platform_ops.h"

#include "app/access_list.h"
#include "app/identity.h"

namespace veskar {

PlatformOps::PlatformOps(WindowPort& window, EventThread& events, std::unique_ptr<HttpService> http)
    : window_(window), events_(events), http_(http ? std::move(http) : std::make_unique<HttpService>()) {}

bool isOpenableExternalUrl(std::string_view url) {
  for (std::string_view prefix : {"http://", "https://", "mailto:", "tel:"})
    if (url.size() > prefix.size() && url.substr(0, prefix.size()) == prefix) return true;
  return false;
}

void PlatformOps::handle(std::string_view name, const Json& args, std::function<void(const Outcome&)> reply) {
  if (!isAllowedForMainWindow(name)) {
    reply(Outcome::failure(aclRefusal(name)));
    return;
  }
  const auto bar = name.find('|');
  const std::string_view area = name.substr(7, bar - 7);
  const std::string_view op = name.substr(bar + 1);
  try {
    if (area == "http") {
      if (op == "fetch") return reply(http_->create(args));
      if (op == "fetch_send") {
        http_->send(args, [this, reply](Outcome outcome) {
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
    reply(Outcome::failure("Command " + std::string(name) + " not found"));
  } catch (const std::exception& e) {
    reply(Outcome::failure(e.what()));
  }
}

Outcome PlatformOps::handleEvent(std::string_view op, const Json& args) {
  const std::string event = args.is_object() ? args.value("event", std::string()) : std::string();
  if (op == "listen") {
    std::int64_t id = nextListener_++;
    if (event == kCloseRequestedEvent) closeListeners_.insert(id);
    return Outcome::success(id);
  }
  if (op == "unlisten") {
    if (args.is_object() && args.contains("eventId") && args["eventId"].is_number_integer())
      closeListeners_.erase(args["eventId"].get<std::int64_t>());
    return Outcome::success(nullptr);
  }
  // emit / emit_to: nothing in the host listens to page events.
  return Outcome::success(nullptr);
}

Outcome PlatformOps::handleApp(std::string_view op) {
  if (op == "version") return Outcome::success(identity::kVersion);
  if (op == "name") return Outcome::success(identity::kProductName);
  if (op == "identifier") return Outcome::success(identity::kIdentifier);
  if (op == "bundle_type") return Outcome::success("deb");
  if (op == "shell_version") return Outcome::success("webkitgtk");
  if (op == "supports_multiple_windows") return Outcome::success(false);
  if (op == "register_listener") return Outcome::success(nullptr);
  return Outcome::failure("Command plugin:app|" + std::string(op) + " not found");
}

Outcome PlatformOps::handleWindow(std::string_view op, const Json& args) {
  if (op == "set_theme") {
    const Json& value = args.is_object() && args.contains("value") ? args["value"] : Json(nullptr);
    if (value.is_null()) {
      window_.setTheme(std::nullopt);
    } else if (value == "light" || value == "dark") {
      window_.setTheme(value.get<std::string>());
    } else {
      return Outcome::failure("invalid args `value` for command `set_theme`: expected \"light\", \"dark\" or null");
    }
    return Outcome::success(nullptr);
  }
  if (op == "toggle_maximize") {
    window_.toggleMaximize();
    return Outcome::success(nullptr);
  }
  if (op == "destroy") {
    // Answer first; the window goes away right after this call returns.
    events_.post([this] { window_.destroy(); });
    return Outcome::success(nullptr);
  }
  if (auto answer = window_.query(op)) return Outcome::success(std::move(*answer));
  return Outcome::failure("Command plugin:window|" + std::string(op) + " not found");
}

Outcome PlatformOps::handleOpener(const Json& args) {
  const std::string url = args.is_object() ? args.value("url", std::string()) : std::string();
  if (!isOpenableExternalUrl(url)) return Outcome::failure("Solo se pueden abrir enlaces web, de correo o de teléfono.");
  if (!window_.openExternal(url)) return Outcome::failure("No fue posible abrir el navegador predeterminado.");
  return Outcome::success(nullptr);
}

Outcome PlatformOps::handlePrint(std::string_view op, const Json& args) {
  if (op != "prepare") return Outcome::failure("Command plugin:print|" + std::string(op) + " not found");
  auto decoded = print::decodePreparation(args);
  if (auto* error = std::get_if<std::string>(&decoded)) return Outcome::failure(*error);
  pendingPrint_.set(std::get<print::PrintPreparation>(std::move(decoded)));
  return Outcome::success(nullptr);
}

}  // namespace veskar

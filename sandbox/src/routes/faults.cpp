// Test-only switches, registered only with --faults: arm a lost reply or a 503 for the next
// request to a path, and announce a release manifest.
#include "app/app.h"
#include "routes/routes.h"

namespace veskar::routes {

using api::json;
using http::Access;

// Lets a client steer the sandbox through public routes. Armed faults are held by the App, by
// method and path, and are cleared together, while a release manifest is a settings row keyed by
// its channel. The handlers for faults capture the App by reference, so it must outlive the
// router.
void faults(http::Router& r, App& app) {
  r.add("POST", "/__sandbox/faults", Access::Public, [&app](api::Ctx& c) {
    json body = c.body();
    api::Fields f(body);
    f.strict({"method", "path", "mode", "count"});
    std::string method = f.has("method") ? f.oneOf("method", {"GET", "POST", "PUT", "PATCH", "DELETE"}) : "POST";
    std::string path = f.str("path", 1, 1000);
    std::string mode = f.oneOf("mode", {"drop_reply", "unavailable"});
    // Without a count the fault is armed for one request, and without a method above it applies to
    // POST.
    int count = static_cast<int>(f.optInteger("count", 1, 1000).value_or(1));
    app.armFault(method, path, mode == "drop_reply" ? App::Fault::DropReply : App::Fault::Unavailable, count);
    return api::ok({{"armed", true}, {"method", method}, {"path", path}, {"mode", mode}, {"count", count}});
  });
  r.add("DELETE", "/__sandbox/faults", Access::Public, [&app](api::Ctx&) {
    app.clearFaults();
    return api::ok({{"cleared", true}});
  });
  r.add("PUT", "/__sandbox/release/:channel", Access::Public, [](api::Ctx& c) {
    std::string channel = c.param("channel");
    // Nothing is written for another channel, so this route creates the keys release:beta and
    // release:stable and no others.
    if (channel != "beta" && channel != "stable") api::notFound();
    json body = c.body();
    c.db.run("INSERT INTO settings VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
             "release:" + channel, body.dump());
    return api::ok(body);
  });
  r.add("DELETE", "/__sandbox/release/:channel", Access::Public, [](api::Ctx& c) {
    // Deleting a manifest that was not announced changes no row and still answers cleared.
    c.db.run("DELETE FROM settings WHERE key = ?", "release:" + c.param("channel"));
    return api::ok({{"cleared", true}});
  });
}

}  // namespace veskar::routes

// Public site pages the desktop client reads: the release manifest and the download pages.
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "domain/site_page.h"
#include "routes/routes.h"

namespace veskar::routes {

using api::json;
using domain::site::escapeHtml;
using http::Access;

namespace {

// Returns a channel that is either beta or stable. A missing parameter counts as stable, and other
// text is answered with a 400, so the handlers need no check of their own.
std::string channelOf(const api::Ctx& c) {
  std::string channel = c.query("channel").value_or("stable");
  if (channel != "beta" && channel != "stable") api::fail(400, "validation_error", "El canal debe ser beta o stable.");
  return channel;
}

// The manifest announced for a channel: the --release-file entry for it, else the one
// stored through the fault switch, else "nothing announced".
json manifestFor(api::Ctx& c, const std::string& channel) {
  auto st = c.db.prepare("SELECT value FROM settings WHERE key = ?");
  st.bindAll("release:" + channel);
  // A stored manifest wins over the release file, so a fault set while the program runs takes
  // effect even for a channel the file also lists.
  if (st.step()) return json::parse(st.text(0));
  if (const auto& file = c.app.options().releaseFile) {
    std::ifstream in(*file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    // Parsing runs with exceptions off. A file that is absent, empty or malformed gives a
    // discarded value, and the request falls through to the default below instead of failing.
    json all = json::parse(buffer.str(), nullptr, false);
    if (!all.is_discarded() && all.contains(channel)) return all[channel];
  }
  // This default has no version or sha256. Its available flag is false, which makes the Windows
  // page show the notice that nothing is announced.
  return json{{"environment", "development"}, {"apiUrl", c.app.origin()}, {"channel", channel}, {"available", false}};
}

// Title and body go into the HTML as they are, so a caller must pass variable text through
// escapeHtml first.
std::string page(const std::string& title, const std::string& body) {
  return "<!doctype html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body><main><h1>" + title + "</h1>" + body + "</main></body></html>";
}

}  // namespace

void site(http::Router& r, App& app) {
  publicSite(r, app);
  r.add("GET", "/descargar/version", Access::Public, [](api::Ctx& c) {
    // A manifest can change between two requests, so no cache may keep an old answer.
    c.res.set_header("Cache-Control", "no-store");
    return api::ok(manifestFor(c, channelOf(c)));
  });
  r.add("GET", "/descargar", Access::Public, [](api::Ctx& c) {
    std::string channel = channelOf(c);
    api::Reply reply;
    reply.raw =
        page("Descargas de VESKAR POS", "<p>Canal: " + escapeHtml(channel) +
                                            "</p><p><a href=\"/descargar/windows?channel=" + escapeHtml(channel) +
                                            "\">Descargar para Windows</a></p>");
    reply.contentType = "text/html; charset=utf-8";
    return reply;
  });
  r.add("GET", "/descargar/windows", Access::Public, [](api::Ctx& c) {
    std::string channel = channelOf(c);
    json m = manifestFor(c, channel);
    // The fallback covers a manifest without a version, which can still be marked available.
    std::string version = m.value("version", std::string("—"));
    std::string body = m.value("available", false) ? "<p>Versión " + escapeHtml(version) + " (" + escapeHtml(channel) +
                                                         ")</p><p>SHA-256: <code>" +
                                                         escapeHtml(m.value("sha256", std::string())) + "</code></p>"
                                                   : "<p>Aún no hay una versión pública anunciada para este canal.</p>";
    api::Reply reply;
    reply.raw = page("VESKAR POS para Windows", body);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
  });
}

}  // namespace veskar::routes

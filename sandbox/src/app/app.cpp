/*
 * Brings up the local HTTP service and carries its requests from the socket to a route handler and
 * back. bind() comes first: it opens the database, fills the router and claims the port; run()
 * then blocks until stop(). The server's catch-all patterns hand requests to dispatch(), which
 * matches the route, resolves the caller and runs the handler on one leased connection. Refusals
 * travel as exceptions and become JSON errors there. The server works on several threads, so armed
 * faults and log output each have their own mutex.
 */
#include "app/app.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>

#include "db/schema.h"
#include "integrations/route_events.h"
#include "integrations/token_access.h"
#include "integrations/webhook_worker.h"
#include "routes/routes.h"
#include "seed/scale_seed.h"
#include "seed/seed.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar {

using api::json;

namespace {
// Room for a catalog spreadsheet of up to 10 MB (files/sheet.h) and its form fields.
// A product photo may weigh 12 MB; the multipart wrapping needs a little more.
constexpr std::size_t kMaxRequestBytes = 13 * 1024 * 1024;

void writeError(httplib::Response& res, int status, const std::string& code, const std::string& message) {
  res.status = status;
  res.set_content(json{{"error", code}, {"message", message}}.dump(), "application/json; charset=utf-8");
}

// The scheme is matched with its exact case, and an empty token counts as none: "Bearer abc" gives
// "abc", while "bearer abc" and "Bearer " give nullopt.
std::optional<std::string> bearerToken(const httplib::Request& req) {
  std::string h = req.get_header_value("authorization");
  const std::string prefix = "Bearer ";
  if (h.size() <= prefix.size() || h.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return h.substr(prefix.size());
}

// Identifiers in paths must be UUIDs; anything else names no record.
bool identifiersValid(const std::map<std::string, std::string>& params) {
  for (const auto& [name, value] : params) {
    // "org" and names such as "productId" are checked; a parameter under any other name passes
    // unchecked, so a new route's choice of name decides whether this test applies.
    bool isId = name == "org" || (name.size() > 2 && name.compare(name.size() - 2, 2, "Id") == 0);
    if (isId && !crypto::isUuid(value)) return false;
  }
  return true;
}

// The sessions table is searched by the token's SHA-256. Unknown, revoked and expired sessions get
// the same 401, and a session expiring at this very millisecond already counts as expired.
api::AuthUser authenticate(db::Connection& db, const httplib::Request& req) {
  auto token = bearerToken(req);
  if (!token) api::fail(401, "unauthorized", "Inicia sesión para continuar.");
  auto st = db.prepare(
      "SELECT u.id, u.email, u.display_name FROM sessions s JOIN users u ON u.id = s.user_id "
      "WHERE s.token_hash = ? AND s.revoked = 0 AND s.expires_at > ?");
  st.bindAll(crypto::sha256Hex(*token), clock::nowMillis());
  if (!st.step()) api::fail(401, "unauthorized", "Tu sesión no es válida o expiró. Inicia sesión de nuevo.");
  return api::AuthUser{st.text(0), st.text(1), st.text(2)};
}

// A missing membership, an inactive one and an inactive organization all end in the same 403, so
// the caller cannot tell them apart.
api::Member loadMember(db::Connection& db, const std::string& userId, const std::string& orgId) {
  auto st = db.prepare(
      "SELECT m.id, m.branch_access_mode, r.permissions, o.currency FROM memberships m "
      "JOIN roles r ON r.id = m.role_id JOIN organizations o ON o.id = m.org_id "
      "WHERE m.user_id = ? AND m.org_id = ? AND m.status = 'active' AND o.status = 'active'");
  st.bindAll(userId, orgId);
  if (!st.step()) api::fail(403, "forbidden", "No tienes acceso a esta organización.");
  api::Member m;
  m.membershipId = st.text(0);
  m.orgId = orgId;
  // The branch list below is loaded in either mode, so it can be empty while allBranches is true;
  // check the flag before the set.
  m.allBranches = st.text(1) == "all";
  m.currency = st.text(3);
  for (const auto& p : json::parse(st.text(2))) m.permissions.insert(p.get<std::string>());
  auto br = db.prepare("SELECT branch_id FROM membership_branches WHERE membership_id = ?");
  br.bindAll(m.membershipId);
  while (br.step()) m.branches.insert(br.text(0));
  return m;
}
}  // namespace

App::App(Options options) : options_(std::move(options)) {}
// stop() does not wait for a run() on another thread; that call must have returned before the App
// is destroyed, since requests use its members.
App::~App() { stop(); }

std::string App::origin() const { return "http://" + options_.host + ":" + std::to_string(port_); }

int App::bind() {
  pool_ = std::make_unique<db::Pool>(options_.dbPath);
  {
    // The order matters: a reset drops the old tables before the schema is created again, and the
    // scale data is added to the demo business, which must be there first. The block ends the
    // lease, so the connection returns to the pool for later use.
    auto conn = pool_->acquire();
    if (options_.reset) db::dropSchema(*conn);
    db::createSchema(*conn);
    seed::seedIfEmpty(*conn);
    if (options_.scale) seed::seedScale(*conn);
  }
  webhooks_ = std::make_unique<integrations::WebhookWorker>(*pool_, options_.webhookRetryBaseMs);
  registerRoutes();

  server_ = std::make_unique<httplib::Server>();
  server_->set_payload_max_length(kMaxRequestBytes);
  server_->set_keep_alive_max_count(1000);
  server_->set_tcp_nodelay(true);
  // The library's default shares the port with any other listener (SO_REUSEPORT): a second
  // stand-in started on a busy port would then take half the connections, and each would
  // refuse the other's sessions. Only quick rebinding after a restart is wanted.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // The inner lambda copies the method name because the argument is gone once handle() returns.
  // httplib also sends HEAD through the Get handlers, so dispatch() sees it as GET.
  auto handle = [this](const std::string& method) {
    return [this, method](const httplib::Request& req, httplib::Response& res) { dispatch(method, req, res); };
  };
  server_->Get(".*", handle("GET"));
  server_->Post(".*", handle("POST"));
  server_->Put(".*", handle("PUT"));
  server_->Patch(".*", handle("PATCH"));
  server_->Delete(".*", handle("DELETE"));
  // Answered without dispatch(), hence with no session check and no log line.
  server_->Options(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  // Refusals produced by the HTTP layer itself (oversize bodies, unparsable requests).
  server_->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
    // httplib calls this for error statuses set by dispatch() too. Those already carry a body and
    // were logged there, so leaving early keeps their message and avoids a second log line.
    if (!res.body.empty()) return;
    if (res.status == 413)
      writeError(res, 413, "payload_too_large", "La solicitud es demasiado grande.");
    else
      writeError(res, res.status, "request_failed", "La solicitud no pudo completarse.");
    if (!options_.quiet) {
      std::lock_guard lock(logMu_);
      std::fprintf(stderr, "%s %s %d -\n", req.method.c_str(), req.path.c_str(), res.status);
    }
  });

  if (options_.port == 0) {
    // The system picks the port here, so port_ differs from options_.port; callers need port() or
    // origin() after bind().
    port_ = server_->bind_to_any_port(options_.host.c_str());
    if (port_ <= 0) throw std::runtime_error("No fue posible abrir un puerto local.");
  } else {
    if (!server_->bind_to_port(options_.host.c_str(), options_.port))
      throw std::runtime_error("No fue posible escuchar en " + options_.host + ":" + std::to_string(options_.port) +
                               ".");
    port_ = options_.port;
  }
  return port_;
}

void App::run() {
  if (server_) server_->listen_after_bind();
}

void App::stop() {
  if (server_) server_->stop();
}

void App::armFault(const std::string& method, const std::string& path, Fault fault, int count) {
  std::lock_guard lock(faultMu_);
  // Arming the same method and path again replaces both the fault and its count. The key, such as
  // "POST /a/b", must equal the request path exactly, without a query string.
  faults_[method + " " + path] = Armed{fault, count};
}

void App::clearFaults() {
  std::lock_guard lock(faultMu_);
  faults_.clear();
}

App::Fault App::takeFault(const std::string& method, const httplib::Request& req) {
  if (!options_.faults) return Fault::None;
  std::string header = req.get_header_value("x-veskar-fault");
  // A header fault applies to this request alone and leaves the armed count untouched; an
  // unrecognized value falls through to the armed faults.
  if (header == "drop-reply") return Fault::DropReply;
  if (header == "unavailable") return Fault::Unavailable;
  std::lock_guard lock(faultMu_);
  auto it = faults_.find(method + " " + req.path);
  if (it == faults_.end()) return Fault::None;
  Fault f = it->second.fault;
  // With a count of 2, the first request leaves 1 and the second reaches 0 and removes the entry,
  // so the third runs normally. A count of 0 still fires once.
  if (--it->second.remaining <= 0) faults_.erase(it);
  return f;
}

void App::dispatch(const std::string& method, const httplib::Request& req, httplib::Response& res) {
  auto started = std::chrono::steady_clock::now();
  // Declared outside the try because the reply is cut off after the catch blocks.
  Fault fault = Fault::None;
  try {
    auto m = router_.match(method, req.path);
    if (!m.route) {
      if (m.pathKnown) api::fail(405, "method_not_allowed", "Método no permitido para esta ruta.");
      api::notFound("La ruta solicitada no existe.");
    }
    if (!identifiersValid(m.params)) api::notFound();
    // Taken after the route match but before the session check: an unknown path uses up no armed
    // fault, whereas a request later refused with 401 does.
    fault = takeFault(method, req);
    // Unavailable stops here, before the handler can write anything; DropReply lets the work
    // finish and acts at the end.
    if (fault == Fault::Unavailable)
      api::fail(503, "service_unavailable", "El servicio no está disponible por el momento. Intenta de nuevo.");

    auto conn = pool_->acquire();
    // The parameters are moved into ctx, so read them from there from now on; m.route remains
    // usable.
    api::Ctx ctx{req, res, *this, *conn, std::move(m.params), std::nullopt, std::nullopt};
    auto bearer = bearerToken(req);
    // Public routes ignore any token. Elsewhere an integration token goes through admit(), and
    // other callers need a session.
    if (m.route->access != http::Access::Public && bearer && integrations::isIntegrationToken(*bearer)) {
      integrations::admit(ctx, *bearer, method, m.route->access);
    } else {
      if (m.route->access != http::Access::Public) ctx.user = authenticate(*conn, req);
      // Needs the user set just above, and a path parameter called "org": without it, at() throws
      // and the request ends as a 500.
      if (m.route->access == http::Access::Org) ctx.member = loadMember(*conn, ctx.user->id, ctx.params.at("org"));
    }

    api::Reply reply = m.route->handler(ctx);
    if (auto notice = integrations::noticeFor(*m.route, ctx, reply)) {
      // The write is committed: a notice that cannot be queued is logged, never turned into a refusal.
      try {
        if (integrations::publish(*conn, ctx.orgId(), *notice) > 0) webhooks_->wake();
      } catch (const std::exception& e) {
        std::lock_guard lock(logMu_);
        std::fprintf(stderr, "webhooks: %s\n", e.what());
      }
    }
    res.status = reply.status;
    // A raw reply keeps its own content type, and a 204 gets no body. In JSON, invalid UTF-8 is
    // replaced rather than thrown on, so one bad stored string does not turn finished work into a
    // 500.
    if (reply.raw)
      res.set_content(*reply.raw, reply.contentType.c_str());
    else if (reply.status != 204)
      res.set_content(reply.body.dump(-1, ' ', false, json::error_handler_t::replace),
                      "application/json; charset=utf-8");
  } catch (const api::ApiError& e) {
    writeError(res, e.status, e.code, e.message);
  } catch (const json::exception&) {
    writeError(res, 400, "validation_error", "La solicitud contiene datos con un formato no válido.");
  } catch (const std::exception& e) {
    {
      // Written even when quiet is set; the caller gets only the fixed text below, never the
      // exception's message.
      std::lock_guard lock(logMu_);
      std::fprintf(stderr, "error interno en %s %s: %s\n", method.c_str(), req.path.c_str(), e.what());
    }
    writeError(res, 500, "internal_error", "Ocurrió un error interno del servicio.");
  }

  if (fault == Fault::DropReply) {
    // The work is committed; the reply is cut off after the status line so the caller
    // sees a broken connection instead of an answer.
    std::size_t length = res.body.size() + 16;
    // The provider is used only when the body is empty. For a 100-byte body the header announces
    // 116 bytes and none follow; the extra 16 keeps the length above zero for an empty reply.
    res.body.clear();
    res.set_content_provider(length, "application/json",
                             [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
  }

  if (!options_.quiet) {
    // Covers matching, handler and serialization, but not sending, which httplib does after
    // dispatch() returns.
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::lock_guard lock(logMu_);
    std::fprintf(stderr, "%s %s %d %.1fms%s\n", method.c_str(), req.path.c_str(), res.status, ms,
                 fault == Fault::DropReply ? " (respuesta descartada)" : "");
  }
}

// Runs once, from bind(), before the server listens; dispatch() then reads router_ without a lock,
// so routes must not be added while serving.
void App::registerRoutes() {
  routes::session(router_, *this);
  routes::organization(router_, *this);
  // Fixed paths below products/ (export, import) before products/{id}: the first match wins.
  routes::productFiles(router_, *this);
  routes::catalog(router_, *this);
  routes::promotions(router_, *this);
  routes::productEditor(router_, *this);
  routes::inventory(router_, *this);
  routes::shop(router_, *this);
  routes::shopOrders(router_, *this);
  routes::pos(router_, *this);
  routes::sales(router_, *this);
  routes::cash(router_, *this);
  routes::customers(router_, *this);
  routes::layaways(router_, *this);
  routes::devices(router_, *this);
  routes::news(router_, *this);
  routes::site(router_, *this);
  routes::integrations(router_, *this);
  routes::fiscal(router_, *this);
  routes::booking(router_, *this);
  routes::appointments(router_, *this);
  routes::labels(router_, *this);
  routes::help(router_, *this);
  routes::serviceImport(router_, *this);
  routes::reports(router_, *this);
  routes::purchases(router_, *this);
  // Without the faults option these routes are not registered, and takeFault() ignores the header
  // as well.
  if (options_.faults) routes::faults(router_, *this);
  if (options_.faults) routes::shopStorefront(router_, *this);
}

}  // namespace veskar

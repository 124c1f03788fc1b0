// Sign-in, sessions and the signed-in user's memberships.
#include <nlohmann/json.hpp>

#include "app/app.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;

namespace {
// 64-bit on purpose: the lifetime login adds, 30 * 24 * 3600 * 1000 = 2,592,000,000 ms, would
// overflow a 32-bit int.
constexpr std::int64_t kSessionDays = 30;
constexpr std::int64_t kThrottleWindowMs = 15 * 60 * 1000;
// Failures tolerated per email inside the window. With five on record the next attempt gets 429
// even if its password is right, because the count is checked first.
constexpr int kMaxFailures = 5;

// Builds the body shared by login and /v1/auth/me. Inactive memberships are left out, but an
// organization's own status isn't filtered: it is passed on for the client to act on.
json sessionInfo(db::Connection& c, const api::AuthUser& u) {
  json memberships = json::array();
  auto st = c.prepare(
      "SELECT m.id, m.status, m.branch_access_mode, o.id, o.slug, o.display_name, o.status, o.timezone, o.currency, "
      "o.country_code, r.permissions FROM memberships m JOIN organizations o ON o.id = m.org_id "
      "JOIN roles r ON r.id = m.role_id WHERE m.user_id = ? AND m.status = 'active' ORDER BY m.position, "
      "o.display_name");
  st.bindAll(u.id);
  while (st.step()) {
    std::string mid = st.text(0), orgId = st.text(3);
    // Any stored mode other than "all" counts as restricted, so an unexpected value narrows access
    // instead of widening it.
    bool all = st.text(2) == "all";
    json branches = json::array();
    // Both queries return the same four columns in the same order, so one loop reads either. They
    // differ in what the placeholder means: an organization id for "all", a membership id for
    // "restricted". A restricted membership with no branch rows yields an empty list.
    auto br = c.prepare(all ? "SELECT id, org_id, name, code FROM branches WHERE org_id = ? AND status = 'active' "
                              "ORDER BY position"
                            : "SELECT b.id, b.org_id, b.name, b.code FROM branches b JOIN membership_branches mb "
                              "ON mb.branch_id = b.id WHERE mb.membership_id = ? AND b.status = 'active' "
                              "ORDER BY b.position");
    br.bindAll(all ? orgId : mid);
    while (br.step())
      branches.push_back(
          {{"id", br.text(0)}, {"organizationId", br.text(1)}, {"name", br.text(2)}, {"code", br.text(3)}});
    memberships.push_back({{"id", mid},
                           {"status", st.text(1)},
                           {"branchAccessMode", all ? "all" : "restricted"},
                           {"organization",
                            {{"id", orgId},
                             {"workspaceSlug", st.text(4)},
                             {"displayName", st.text(5)},
                             {"status", st.text(6)},
                             {"timezone", st.text(7)},
                             {"currency", st.text(8)},
                             {"countryCode", st.text(9)}}},
                           {"permissions", json::parse(st.text(10))},
                           {"branches", branches}});
  }
  return json{{"user", {{"id", u.id}, {"email", u.email}, {"displayName", u.displayName}}},
              {"memberships", memberships}};
}

// An absent type means "web", which decides how login hands over the token: by cookie and not in
// the body.
std::string clientTypeOf(const api::Fields& f) {
  if (!f.has("clientType")) return "web";
  return f.oneOf("clientType", {"desktop", "web", "mobile"});
}

// The order of checks matters: input shape, throttle, password, verification, and only then are
// failures cleared and a session stored. Each refusal relies on api::fail not returning.
api::Reply login(api::Ctx& c) {
  json body = c.body();
  api::Fields f(body);
  f.strict({"email", "password", "clientType"});
  std::string email = f.str("email", 3, 254);
  if (email.find('@') == std::string::npos) api::invalid("email", "usa un correo válido");
  std::string password = f.str("password", 1, 1024);
  std::string clientType = clientTypeOf(f);
  std::int64_t now = clock::nowMillis();

  // Counts by the email as typed, before looking for an account, so unknown addresses are
  // throttled too. A failure stops counting once it is 900,000 ms old.
  auto recent = c.db.prepare("SELECT COUNT(*) FROM login_failures WHERE email = ? AND at > ?");
  recent.bindAll(email, now - kThrottleWindowMs);
  recent.step();
  if (recent.i64(0) >= kMaxFailures)
    api::fail(429, "too_many_attempts", "Demasiados intentos. Espera un momento y vuelve a intentar.");

  auto st = c.db.prepare("SELECT id, email, display_name, password_hash, email_verified FROM users WHERE email = ?");
  st.bindAll(email);
  bool found = st.step();
  // A missing account costs the same hashing work as a wrong password.
  bool valid = crypto::verifyPassword(password, found ? st.text(3) : "pbkdf2_sha256$60000$00$00");
  // found is tested besides valid, so a match against the fixed hash can't sign in an account that
  // doesn't exist. Both cases record a failure and give the same reply.
  if (!found || !valid) {
    c.db.run("INSERT INTO login_failures VALUES(?, ?)", email, now);
    api::fail(401, "invalid_credentials", "Correo o contraseña incorrectos.");
  }
  // Comes after the password check, so only someone who knows the password learns that the account
  // is unverified. Earlier failures stay on record in this case.
  if (!st.flag(4))
    api::fail(403, "email_unverified", "Verifica tu correo para terminar de crear tu cuenta antes de iniciar sesión.");
  c.db.run("DELETE FROM login_failures WHERE email = ?", email);

  api::AuthUser user{st.text(0), st.text(1), st.text(2)};
  // Only the SHA-256 of the token is stored. The plain token exists just for this reply and can't
  // be recovered from the table later.
  std::string token = crypto::newSessionToken();
  c.db.run("INSERT INTO sessions(token_hash, user_id, client_type, created_at, expires_at) VALUES(?,?,?,?,?)",
           crypto::sha256Hex(token), user.id, clientType, now, now + kSessionDays * 24 * 3600 * 1000);
  json result = sessionInfo(c.db, user);
  // Desktop and mobile clients receive the token in the body and must keep it themselves. A web
  // client gets it as an HttpOnly cookie, out of reach of page scripts.
  if (clientType != "web")
    result["sessionToken"] = token;
  else
    c.res.set_header("Set-Cookie", "veskar_session=" + token + "; HttpOnly; Path=/; SameSite=Lax");
  return api::ok(result);
}

api::Reply googleUnavailable(api::Ctx&) {
  api::fail(
      422, "google_unavailable",
      "El acceso con Google no está disponible en el servicio local de VESKAR. Entra con tu correo y contraseña.");
}
}  // namespace

void session(http::Router& r, App&) {
  r.add("GET", "/health", Access::Public, [](api::Ctx&) {
    return api::ok({{"status", "ok"}, {"service", "veskar-api"}});
  });
  r.add("POST", "/v1/auth/login", Access::Public, login);
  r.add("POST", "/v1/saas/resend-verification", Access::Public, [](api::Ctx& c) {
    json body = c.body();
    api::Fields f(body);
    f.str("email", 1, 320);
    // The same answer whether or not the account exists; no mail leaves this machine.
    return api::Reply{202, json{{"status", "accepted"}}, std::nullopt, {}};
  });
  // Finds the session by hashing the presented token just as login did. The row is marked revoked,
  // not deleted.
  r.add("POST", "/v1/auth/logout", Access::User, [](api::Ctx& c) {
    std::string h = c.req.get_header_value("authorization");
    c.db.run("UPDATE sessions SET revoked = 1 WHERE token_hash = ?", crypto::sha256Hex(h.substr(7)));
    return api::ok({{"ok", true}});
  });
  // Matches on the user, so the session making this request is revoked along with the others.
  r.add("POST", "/v1/auth/logout-all", Access::User, [](api::Ctx& c) {
    c.db.run("UPDATE sessions SET revoked = 1 WHERE user_id = ?", c.me().id);
    return api::ok({{"ok", true}});
  });
  // Memberships and permissions are read again on each call, so a change shows up without a new
  // sign-in.
  r.add("GET", "/v1/auth/me", Access::User, [](api::Ctx& c) { return api::ok(sessionInfo(c.db, c.me())); });
  for (const char* path :
       {"/v1/auth/google/desktop", "/v1/auth/google/web", "/v1/auth/google/desktop/link", "/v1/auth/google/web/link"})
    r.add("POST", path, Access::Public, googleUnavailable);
}

}  // namespace veskar::routes

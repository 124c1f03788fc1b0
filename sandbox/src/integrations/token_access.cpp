/*
 * Turns an integration token into the signed-in user of a request. admit finds the token by its
 * hash, refuses what it may not do, and only then records the use and fills ctx with a user and a
 * member built from the token's row.
 */
#include "integrations/token_access.h"

#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::integrations {

std::string newToken() { return std::string(kTokenPrefix) + crypto::base64url(crypto::randomBytes(32)); }

void admit(api::Ctx& ctx, std::string_view token, const std::string& method, http::Access access) {
  auto st =
      ctx.db.prepare("SELECT id, org_id, label FROM integration_tokens WHERE token_hash = ? AND revoked_at IS NULL");
  // The table holds a hash, so the presented token is hashed before the lookup. A revoked row
  // matches nothing and ends in the same 401.
  st.bindAll(crypto::sha256Hex(token));
  if (!st.step()) api::fail(401, "unauthorized", "El token de integración no es válido o fue revocado.");
  std::string tokenId = st.text(0), orgId = st.text(1), label = st.text(2);
  if (method != "GET")
    api::fail(403, "read_only", "Los tokens de integración sólo permiten consultar; no pueden hacer cambios.");
  auto org = ctx.params.find("org");
  // A route without an org parameter is refused just like one that names another organization.
  if (access != http::Access::Org || org == ctx.params.end() || org->second != orgId)
    api::fail(403, "forbidden", "Este token de integración no tiene acceso a esta ruta.");
  ctx.db.run("UPDATE integration_tokens SET last_used_at = ? WHERE id = ?", clock::nowIso(), tokenId);
  ctx.user = api::AuthUser{"integration:" + tokenId, "", label};
  api::Member member;
  member.membershipId = "integration:" + tokenId;
  member.orgId = orgId;
  auto currency = ctx.db.prepare("SELECT currency FROM organizations WHERE id = ?");
  currency.bindAll(orgId);
  // Without an organization row the member keeps its default currency.
  if (currency.step()) member.currency = currency.text(0);
  member.allBranches = true;
  // Both scopes read the catalog and its stock; nothing else is granted.
  member.permissions = {"inventory.view"};
  ctx.member = member;
}

}  // namespace veskar::integrations

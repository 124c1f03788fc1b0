// Business profile, logo and the organization's administration reads.
#include "app/app.h"
#include "domain/profile.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;
using http::kOrg;

namespace {

// Decides by the leading bytes of the content, not by the file name or the type the client
// declares. Each size test comes before its comparison, and anything unrecognized, an empty file
// included, yields nullopt, which the upload turns into a 400.
std::optional<std::string> imageType(const std::string& bytes) {
  if (bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return "image/png";
  if (bytes.size() > 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) return "image/jpeg";
  // A WebP file is a RIFF container: bytes 0 to 3 hold RIFF, bytes 4 to 7 the size, which varies
  // and is skipped, and bytes 8 to 11 hold WEBP. RIFF alone would also match other formats such as
  // WAV.
  if (bytes.size() > 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WEBP") == 0) return "image/webp";
  return std::nullopt;
}
}  // namespace

void organization(http::Router& r, App& app) {
  r.add("GET", route("/business-profile"), Access::Org, [](api::Ctx& c) {
    return api::ok({{"data", domain::businessProfile(c.db, c.orgId())}});
  });

  r.add("PUT", route("/business-profile"), Access::Org, [](api::Ctx& c) {
    c.require("business_profile.manage");
    json body = c.body();
    // Saving and reading back share one transaction, so the answer shows the profile as stored
    // rather than an echo of the request body.
    db::Transaction tx(c.db, true);
    domain::saveBusinessProfile(c.db, c.orgId(), body);
    json profile = domain::businessProfile(c.db, c.orgId());
    tx.commit();
    return api::ok({{"data", profile}});
  });

  // The handler keeps a reference to app for the origin used in the URL, so app must outlive the
  // router. The upload only adds a media row and returns its address; it does not change the
  // business profile.
  r.add("POST", route("/logo"), Access::Org, [&app](api::Ctx& c) {
    c.require("business_profile.manage");
    if (!c.req.is_multipart_form_data() || !c.req.has_file("file"))
      api::fail(400, "validation_error", "Adjunta la imagen del logo en el campo file.");
    const auto& file = c.req.get_file_value("file");
    // The limit is 2,097,152 bytes, measured on the file content and not on the whole multipart
    // request.
    if (file.content.size() > 2 * 1024 * 1024) api::fail(413, "payload_too_large", "El logo debe pesar menos de 2 MB.");
    auto type = imageType(file.content);
    if (!type) api::fail(400, "validation_error", "El logo debe ser una imagen PNG, JPEG o WebP.");
    std::string id = crypto::uuid4();
    // The insert names no columns, so the values depend on the column order of the media table.
    // bindAll fills the first three, then the image goes in as a blob at 4 and the time at 5; a
    // change to the table's columns must be matched here.
    auto st = c.db.prepare("INSERT INTO media VALUES(?,?,?,?,?)");
    st.bindAll(id, c.orgId(), *type);
    st.bindBlob(4, file.content).bind(5, clock::nowIso()).run();
    std::string url = app.origin() + "/media/" + id;
    // The key names the organization, so the site draft can keep the logo as its own upload.
    return api::ok({{"url", url}, {"key", "organizations/" + c.orgId() + "/logos/" + id}});
  });

  // The URLs returned by the logo upload lead here. The route is public and the id alone finds the
  // image, so it works where no session is sent, as in an image tag on a page.
  r.add("GET", "/media/:mediaId", Access::Public, [](api::Ctx& c) {
    auto st = c.db.prepare("SELECT content_type, bytes FROM media WHERE id = ?");
    st.bindAll(c.param("mediaId"));
    if (!st.step()) api::notFound("No encontramos la imagen.");
    api::Reply reply;
    // The image bytes travel in raw with their stored content type, instead of as a JSON body.
    reply.raw = st.text(1);
    reply.contentType = st.text(0);
    return reply;
  });

  r.add("GET", kOrg, Access::Org, [](api::Ctx& c) {
    c.require("organization.manage");
    auto st = c.db.prepare(
        "SELECT id, slug, display_name, status, timezone, currency, country_code, created_at FROM organizations "
        "WHERE id = ?");
    st.bindAll(c.orgId());
    st.step();
    json branches = json::array();
    // The branches need a statement of their own: st has to stay on its row, because its columns
    // are read only when the reply is built below.
    auto br = c.db.prepare("SELECT id, name, code, status FROM branches WHERE org_id = ? ORDER BY position");
    br.bindAll(c.orgId());
    while (br.step())
      branches.push_back({{"id", br.text(0)}, {"name", br.text(1)}, {"code", br.text(2)}, {"status", br.text(3)}});
    return api::ok({{"data",
                     {{"id", st.text(0)},
                      {"workspaceSlug", st.text(1)},
                      {"displayName", st.text(2)},
                      {"status", st.text(3)},
                      {"timezone", st.text(4)},
                      {"currency", st.text(5)},
                      {"countryCode", st.text(6)},
                      {"createdAt", st.text(7)},
                      {"branches", branches}}}});
  });

  r.add("GET", route("/memberships"), Access::Org, [](api::Ctx& c) {
    c.require("organization.manage");
    json out = json::array();
    // The columns are read by position further down, so the order of this list matters: 0 is the
    // membership id and 1 the user id. The inner joins leave out a membership whose user or role
    // row does not exist.
    auto st = c.db.prepare(
        "SELECT m.id, u.id, u.email, u.display_name, m.status, m.branch_access_mode, r.id, r.name FROM memberships m "
        "JOIN users u ON u.id = m.user_id JOIN roles r ON r.id = m.role_id WHERE m.org_id = ? ORDER BY u.display_name");
    st.bindAll(c.orgId());
    while (st.step()) {
      json branches = json::array();
      // Runs once per membership, keyed by the membership id and not the user id. A membership
      // without rows here gets an empty branchIds, which has to be read together with
      // branchAccessMode.
      auto br = c.db.prepare("SELECT branch_id FROM membership_branches WHERE membership_id = ?");
      br.bindAll(st.text(0));
      while (br.step()) branches.push_back(br.text(0));
      out.push_back({{"id", st.text(0)},
                     {"userId", st.text(1)},
                     {"email", st.text(2)},
                     {"displayName", st.text(3)},
                     {"status", st.text(4)},
                     {"branchAccessMode", st.text(5)},
                     {"roleId", st.text(6)},
                     {"roleName", st.text(7)},
                     {"branchIds", branches}});
    }
    return api::ok({{"data", out}});
  });

  r.add("GET", route("/roles"), Access::Org, [](api::Ctx& c) {
    c.require("organization.manage");
    json out = json::array();
    auto st = c.db.prepare("SELECT id, name, permissions FROM roles WHERE org_id = ? ORDER BY name");
    st.bindAll(c.orgId());
    // Permissions are stored as JSON text and parsed, so the client receives a JSON value and not
    // a quoted string. Text that is not valid JSON makes json::parse throw and the whole request
    // fail.
    while (st.step())
      out.push_back({{"id", st.text(0)}, {"name", st.text(1)}, {"permissions", json::parse(st.text(2))}});
    return api::ok({{"data", out}});
  });
}

}  // namespace veskar::routes

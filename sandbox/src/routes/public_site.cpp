// The business's public web site: its draft, numbered published versions, banners and media
// (stand-in for the editor), and the site itself served as HTML at /site/<address>.
#include <filesystem>

#include "app/app.h"
#include "domain/site_catalog.h"
#include "domain/site_draft.h"
#include "domain/site_page.h"
#include "domain/web_address.h"
#include "files/photo_store.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;
namespace sitedom = domain::site;

namespace {

// 8 * 1024 * 1024 is 8,388,608 bytes; an image of exactly that size is accepted.
constexpr std::size_t kMaxMediaBytes = 8 * 1024 * 1024;

// Each organization has its own folder. The second argument spells the same path that the public
// image route serves under /files/, so the two have to change together.
files::PhotoStore mediaStore(const App& app, const std::string& orgId) {
  std::filesystem::path db(app.options().dbPath);
  return files::PhotoStore(std::filesystem::absolute(db).parent_path() / "site-media" / orgId,
                           "organizations/" + orgId + "/site/");
}

// A missing text becomes JSON null, while text that is not valid JSON makes the parse throw.
json parsedOrNull(const std::optional<std::string>& text) { return text ? json::parse(*text) : json(nullptr); }

// The site's row, made on first use with its own preview token.
void ensureSite(api::Ctx& c) {
  // On a second call the conflict clause keeps the existing row, including its preview token, and
  // the token just generated is discarded. That makes it fine to call before every read or write.
  // The values follow the table's column order.
  c.db.run("INSERT INTO public_sites VALUES(?,NULL,NULL,1,NULL,?,NULL,?,0,NULL,NULL,?) ON CONFLICT(org_id) DO NOTHING",
           c.orgId(), crypto::newSessionToken(), json{{"logoUrl", nullptr}, {"heroImageUrl", nullptr}}.dump(),
           clock::nowIso());
}

json settingsJson(api::Ctx& c) {
  // Making the row first is what lets the step below go unchecked: there is a row to read. It also
  // means that merely reading the settings can write to the database.
  ensureSite(c);
  auto st = c.db.prepare(
      "SELECT slug, business_public_name, enabled, template, preview_token, draft_config, draft_media_keys, "
      "published_version, published_at, published_config FROM public_sites WHERE org_id = ?");
  st.bindAll(c.orgId());
  st.step();
  // The indexes follow the column order of the select. The two configurations may be null, before
  // a first draft or a first publication, but the media keys are parsed directly because
  // ensureSite gives them a value from the start.
  return {{"slug", api::toJsonOrNull(st.optText(0))},
          {"businessPublicName", api::toJsonOrNull(st.optText(1))},
          {"enabled", st.flag(2)},
          {"template", api::toJsonOrNull(st.optText(3))},
          {"previewToken", st.text(4)},
          {"draftConfig", parsedOrNull(st.optText(5))},
          {"draftMediaKeys", json::parse(st.text(6))},
          {"publishedVersion", st.i64(7)},
          {"publishedAt", api::toJsonOrNull(st.optText(8))},
          {"publishedConfig", parsedOrNull(st.optText(9))}};
}

// An address belongs to one business.
void requireFreeAddress(api::Ctx& c, const std::string& slug) {
  // A draft may have no address yet. saveDraft stores that as NULL, so it has nothing to clash
  // with.
  if (slug.empty()) return;
  // The business's own row is left out, so saving again with the same address is not a conflict.
  auto st = c.db.prepare("SELECT 1 FROM public_sites WHERE slug = ? AND org_id <> ?");
  st.bindAll(slug, c.orgId());
  if (st.step()) api::fail(409, "slug_taken", "Esa dirección ya la usa otro negocio. Elige otra.");
}

// Keeps a value only if it is text under this organization's prefix. For organization o1,
// "organizations/o1/site/a.png" is kept, while "organizations/o2/site/a.png", a number or null
// gives null.
json uploadedKey(const json& value, const std::string& orgId) {
  if (!value.is_string()) return nullptr;
  std::string key = value.get<std::string>();
  // Calling rfind with position 0 tests only the start of the text. The slash after the id stops
  // o1 from matching o12.
  return key.rfind("organizations/" + orgId + "/", 0) == 0 ? json(key) : json(nullptr);
}

api::Reply saveDraft(api::Ctx& c) {
  c.require("public_site.manage");
  // The last argument is false for a draft and true in publish, the one difference between the two
  // calls to checkDraft.
  json draft = sitedom::checkDraft(c.body(), c.orgId(), false);
  db::Transaction tx(c.db, true);
  ensureSite(c);
  std::string slug = draft["slug"].get<std::string>();
  // The check runs in the same transaction as the update that takes the address.
  requireFreeAddress(c, slug);
  // A missing field falls back to JSON null, which uploadedKey also answers with null, so both
  // names are present in the stored keys.
  json keys{{"logoUrl", uploadedKey(draft["theme"].value("logoUrl", json()), c.orgId())},
            {"heroImageUrl", uploadedKey(draft["content"].value("heroImageUrl", json()), c.orgId())}};
  std::string name = draft["businessPublicName"].get<std::string>();
  // An empty address or name is stored as NULL. The published configuration and version are not in
  // this statement, so saving a draft leaves them as they were.
  c.db.run(
      "UPDATE public_sites SET slug = ?, business_public_name = ?, template = ?, draft_config = ?, "
      "draft_media_keys = ?, updated_at = ? WHERE org_id = ?",
      slug.empty() ? std::optional<std::string>() : slug, name.empty() ? std::optional<std::string>() : name,
      draft["template"].get<std::string>(), draft.dump(), keys.dump(), clock::nowIso(), c.orgId());
  json out = settingsJson(c);
  tx.commit();
  return api::ok({{"data", out}});
}

api::Reply publish(api::Ctx& c) {
  c.require("public_site.manage");
  db::Transaction tx(c.db, true);
  // Read inside the transaction, because the next version number is derived from it and written
  // further down.
  json settings = settingsJson(c);
  // An empty request body publishes the saved draft. A body that is sent is published instead, and
  // it replaces the saved draft as well.
  json body = c.req.body.empty() ? settings["draftConfig"] : c.body();
  // Null here means that no draft was ever saved, or that the body was a literal JSON null.
  if (body.is_null()) api::fail(422, "site_incomplete", "Guarda un borrador antes de publicar.");
  json draft = sitedom::checkDraft(body, c.orgId(), true);
  std::string slug = draft["slug"].get<std::string>();
  requireFreeAddress(c, slug);
  // If version 3 is published, this one becomes 4. Saving drafts does not advance the number.
  std::int64_t version = settings["publishedVersion"].get<std::int64_t>() + 1;
  std::string now = clock::nowIso();
  // The version's full text is kept in its own row, while public_sites holds only the latest one.
  c.db.run("INSERT INTO public_site_versions VALUES(?,?,?,?)", c.orgId(), version, draft.dump(), now);
  // The draft and the published configuration receive the same text, so they are equal right after
  // publishing. When the checked draft does not say whether the site is enabled, it is stored as
  // enabled.
  c.db.run(
      "UPDATE public_sites SET slug = ?, business_public_name = ?, template = ?, enabled = ?, draft_config = ?, "
      "published_version = ?, published_at = ?, published_config = ?, updated_at = ? WHERE org_id = ?",
      slug, draft["businessPublicName"].get<std::string>(), draft["template"].get<std::string>(),
      draft.value("enabled", true), draft.dump(), version, now, draft.dump(), now, c.orgId());
  tx.commit();
  return api::ok({{"data", {{"version", version}, {"publishedAt", now}}}});
}

// Expects the id in column 0 and the body in column 1, so the queries that use it must select them
// in that order. The id is set after parsing and replaces any "id" inside the body.
json bannerJson(const db::Stmt& st) {
  json b = json::parse(st.text(1));
  b["id"] = st.text(0);
  return b;
}

// Besides reading a banner, this is the existence check for update and delete: a banner that is
// missing or belongs to another organization ends the request with not found.
json banner(api::Ctx& c, const std::string& id) {
  auto st = c.db.prepare("SELECT id, body FROM public_site_banners WHERE id = ? AND org_id = ?");
  st.bindAll(id, c.orgId());
  if (!st.step()) api::notFound("No encontramos el anuncio.");
  return bannerJson(st);
}

api::Reply uploadMedia(api::Ctx& c, const App& app) {
  c.require("public_site.manage");
  const std::string& slot = c.param("slot");
  // The slot only decides whether the request is accepted. It is not passed to the store, so hero
  // and banner images share one folder.
  if (slot != "hero" && slot != "banner") api::notFound("No encontramos el espacio para la imagen.");
  if (!c.req.is_multipart_form_data() || !c.req.has_file("file"))
    api::fail(400, "validation_error", "Adjunta la imagen en el campo file.");
  const auto& file = c.req.get_file_value("file");
  if (file.content.size() > kMaxMediaBytes) api::fail(413, "payload_too_large", "La imagen debe pesar 8 MB o menos.");
  auto type = files::photoTypeOf(file.content);
  if (!type)
    api::fail(415, "unsupported_media_type",
              "El archivo no es una imagen JPG, PNG o WebP (se revisa su contenido, no su nombre).");
  auto stored = mediaStore(app, c.orgId()).store(file.content, *type);
  if (!stored) api::fail(500, "storage_error", "No se pudo guardar la imagen.");
  // No database row is written for the image. The caller gets its key and address back.
  return api::created({{"key", stored->key}, {"url", app.origin() + "/files/" + stored->key}});
}

// The configuration a visitor sees: the published one, or the draft with the right preview token.
struct Shown {
  // A visitor has no session, so the organization comes from the site found by its address, and
  // the catalog is read with it.
  std::string orgId;
  json config;
  bool preview = false;
};

// Returns nothing when no page may be shown, with the reason in refusal. The default reason is set
// early and remains there on success, so callers should read it only when the result is empty.
std::optional<Shown> shownSite(api::Ctx& c, std::string& refusal) {
  auto st = c.db.prepare(
      "SELECT org_id, enabled, preview_token, draft_config, published_config FROM public_sites WHERE slug = ?");
  st.bindAll(domain::normalizeWebAddress(c.param("slug")));
  refusal = "No encontramos esta página.";
  if (!st.step()) return std::nullopt;
  auto token = c.query("preview_token");
  // An empty preview_token counts as none and leads to the published page.
  if (token && !token->empty()) {
    // Compared in full: a wrong token shows nothing rather than the published page.
    if (*token != st.text(2) || st.isNull(3)) {
      // A wrong token and a site without a saved draft get the same message.
      refusal = "El enlace de vista previa no es válido.";
      return std::nullopt;
    }
    // The preview returns before the checks below, so it also works for a site that is paused or
    // was never published.
    return Shown{st.text(0), json::parse(st.text(3)), true};
  }
  // Tested before the pause, so a site that was never published is reported as not found even when
  // it is disabled.
  if (st.isNull(4)) return std::nullopt;
  if (!st.flag(1)) {
    refusal = "Esta página está en pausa por ahora.";
    return std::nullopt;
  }
  return Shown{st.text(0), json::parse(st.text(4)), false};
}

api::Reply servePage(api::Ctx& c) {
  std::string refusal;
  auto shown = shownSite(c, refusal);
  sitedom::Page page;
  int status = 200;
  if (shown) {
    sitedom::PageInput in{shown->config, sitedom::readCatalog(c.db, shown->orgId, clock::nowIso()), shown->orgId,
                          c.app.origin(), shown->preview};
    page = sitedom::renderPage(in);
  } else {
    // Refusals are HTML pages too. They share status 404, including a paused site and an invalid
    // preview link; only the text differs.
    page = sitedom::unavailablePage(refusal);
    status = 404;
  }
  // Set after the choice above because the policy comes from the page itself, and both the site
  // and the unavailable page carry one.
  c.res.set_header("Content-Security-Policy", page.contentSecurityPolicy);
  c.res.set_header("X-Content-Type-Options", "nosniff");
  c.res.set_header("Referrer-Policy", "no-referrer");
  // Nothing may be kept in a cache, so a reload reflects a new publication, a pause or an edited
  // draft.
  c.res.set_header("Cache-Control", "no-store");
  return api::Reply{status, nullptr, std::move(page.html), "text/html; charset=utf-8"};
}

// Makes the same choice as servePage but answers JSON. Without a token it returns the published
// configuration, with preview set to false.
api::Reply previewCatalog(api::Ctx& c) {
  std::string refusal;
  auto shown = shownSite(c, refusal);
  if (!shown) api::notFound(refusal);
  json out = sitedom::catalogJson(sitedom::readCatalog(c.db, shown->orgId, clock::nowIso()));
  out["site"] = shown->config;
  out["preview"] = shown->preview;
  return api::ok(out);
}

}  // namespace

void publicSite(http::Router& r, App& app) {
  r.add("GET", route("/public-site"), Access::Org, [](api::Ctx& c) {
    c.require("public_site.manage");
    return api::ok({{"data", settingsJson(c)}});
  });
  r.add("PUT", route("/public-site/draft"), Access::Org, saveDraft);
  r.add("POST", route("/public-site/publish"), Access::Org, publish);
  r.add("GET", route("/public-site/banners"), Access::Org, [](api::Ctx& c) {
    c.require("public_site.manage");
    // Banners with an equal sort_order fall back to seq, which keeps their order stable between
    // requests.
    auto st = c.db.prepare("SELECT id, body FROM public_site_banners WHERE org_id = ? ORDER BY sort_order, seq");
    st.bindAll(c.orgId());
    json out = json::array();
    while (st.step()) out.push_back(bannerJson(st));
    return api::ok({{"data", out}});
  });
  r.add("POST", route("/public-site/banners"), Access::Org, [](api::Ctx& c) {
    c.require("public_site.manage");
    json body = sitedom::checkBanner(c.body(), c.orgId());
    std::string id = crypto::uuid4(), now = clock::nowIso();
    // The sort order is stored in the body and also in its own column, so that the list can be
    // ordered in SQL. The update writes both as well.
    c.db.run(
        "INSERT INTO public_site_banners(id, org_id, body, sort_order, created_at, updated_at) VALUES(?,?,?,?,?,?)", id,
        c.orgId(), body.dump(), body["sortOrder"].get<std::int64_t>(), now, now);
    return api::created({{"data", banner(c, id)}});
  });
  r.add("PUT", route("/public-site/banners/:bannerId"), Access::Org, [](api::Ctx& c) {
    c.require("public_site.manage");
    json body = sitedom::checkBanner(c.body(), c.orgId());
    // Called for its not-found answer, and the result is dropped. An update that matches no row
    // would otherwise go unnoticed.
    banner(c, c.param("bannerId"));
    c.db.run("UPDATE public_site_banners SET body = ?, sort_order = ?, updated_at = ? WHERE id = ? AND org_id = ?",
             body.dump(), body["sortOrder"].get<std::int64_t>(), clock::nowIso(), c.param("bannerId"), c.orgId());
    return api::ok({{"data", banner(c, c.param("bannerId"))}});
  });
  r.add("DELETE", route("/public-site/banners/:bannerId"), Access::Org, [](api::Ctx& c) {
    c.require("public_site.manage");
    // A second delete of the same banner is therefore answered with not found, not with 204.
    banner(c, c.param("bannerId"));
    c.db.run("DELETE FROM public_site_banners WHERE id = ? AND org_id = ?", c.param("bannerId"), c.orgId());
    return api::Reply{204, nullptr, std::nullopt, {}};
  });
  r.add("POST", route("/public-site/:slot/media"), Access::Org, [&app](api::Ctx& c) { return uploadMedia(c, app); });

  // Uploaded site images and logos are public like product photos: the site shows them to anyone.
  r.add("GET", "/files/organizations/:orgId/site/:name", Access::Public, [&app](api::Ctx& c) {
    // The organization comes from the path because the route is public and has no session to take
    // it from.
    auto photo = mediaStore(app, c.param("orgId")).read(c.param("name"));
    if (!photo) api::notFound("No encontramos la imagen.");
    return api::Reply{200, nullptr, std::move(photo->first), photo->second};
  });
  // Logos are read from the media table, unlike the site images above, which come from the folder.
  // The id must match the organization in the path.
  r.add("GET", "/files/organizations/:orgId/logos/:mediaId", Access::Public, [](api::Ctx& c) {
    auto st = c.db.prepare("SELECT content_type, bytes FROM media WHERE id = ? AND org_id = ?");
    st.bindAll(c.param("mediaId"), c.param("orgId"));
    if (!st.step()) api::notFound("No encontramos la imagen.");
    return api::Reply{200, nullptr, st.text(1), st.text(0)};
  });
  r.add("GET", "/public/site/:slug", Access::Public, previewCatalog);
  r.add("GET", "/site/:slug", Access::Public, servePage);
}

}  // namespace veskar::routes

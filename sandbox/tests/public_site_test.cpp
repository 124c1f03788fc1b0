// The public site through the stand-in: drafts, numbered versions, banners, and the page it
// serves (escaped texts, safe links, its own content security policy).
#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

// The tests work on both sides of the site: put and post act as the owner under the organization's
// path, while page reads the result as a visitor does, without a token.
class PublicSite : public SandboxSuite<PublicSite> {
 protected:
  Response put(const std::string& tail, const json& body) const {
    return sb().request("PUT", orgPath(tail), body, owner());
  }
  Response post(const std::string& tail, const json& body) const {
    return sb().request("POST", orgPath(tail), body, owner());
  }

  // A complete body that the server accepts, built anew on each call, so a test can spoil one
  // field and know that the rest is good. Its texts include "&" and "<b>" for the checks of
  // escaping.
  static json draft(const std::string& name, const std::string& slug) {
    json sections = json::array();
    // The position in this list becomes the section's order, 0 for "hero" up to 6 for "social".
    int order = 0;
    for (const char* key : {"hero", "banners", "featured_products", "categories", "about", "contact", "social"})
      sections.push_back({{"key", key}, {"enabled", true}, {"order", order++}});
    return {{"enabled", true},
            {"businessPublicName", name},
            {"slug", slug},
            {"template", "modern"},
            {"templateFamily", "retail-catalog"},
            {"palette", "custom"},
            {"theme",
             {{"primaryColor", "#0891b2"},
              {"secondaryColor", "#0e7490"},
              {"backgroundColor", "#f8fafc"},
              {"textColor", "#0f172a"},
              {"accentColor", "#06b6d4"},
              {"fontFamily", "Plus Jakarta Sans"},
              {"borderRadius", "rounded"},
              {"buttonStyle", "solid"},
              {"logoUrl", nullptr},
              {"faviconUrl", nullptr}}},
            {"content",
             {{"heroTitle", "Bienvenidos"},
              {"heroSubtitle", "Lo de siempre, a buen precio."},
              {"heroImageUrl", nullptr},
              {"primaryCtaText", "Ver productos"},
              {"primaryCtaDestination", "shop"},
              {"secondaryCtaText", "Ofertas"},
              {"secondaryCtaDestination", "/ofertas"},
              {"aboutTitle", "Sobre nosotros"},
              {"aboutText", "Desde 1998 en el barrio & con <b>gusto</b>."},
              {"contactEmail", "hola@esperanza.mx"},
              {"contactPhone", nullptr},
              {"contactAddress", nullptr},
              {"footerText", "© La Esperanza"},
              {"socialLinks", {{"instagram", "https://www.instagram.com/esperanza"}}}}},
            {"sections", sections},
            {"featuredVariantIds", json::array()},
            {"featuredCategoryIds", json::array()},
            {"featuredServiceVariantIds", json::array()}};
  }

  struct Page {
    int status = 0;
    std::string html, policy;
  };
  Page page(const std::string& path) const {
    httplib::Client cli("127.0.0.1", sb().port());
    auto r = cli.Get(path.c_str());
    // Without an answer the status stays 0, which matches none of the statuses the tests expect.
    if (!r) return {};
    // A response without the header gives an empty policy, so looking for a required directive in
    // it fails.
    return {r->status, r->body, r->get_header_value("Content-Security-Policy")};
  }
};

// Follows one site through its life in order: nothing published, a draft, version 1, version 2, a
// newer draft seen through its token, and a pause. The steps build on each other, as the version
// numbers are counted from the start.
TEST_F(PublicSite, PublishedVersionsAreNumberedAndServedEscapedWithTheirProducts) {
  auto before = sb().request("GET", orgPath("/public-site"), std::nullopt, owner());
  ASSERT_EQ(before.status, 200) << before.body.dump();
  EXPECT_EQ(before.body["data"]["publishedVersion"], 0);
  EXPECT_EQ(page("/site/esperanza-web").status, 404);  // nothing published yet

  // The name carries a script tag and double quotes, the characters that could end an element or
  // an attribute. The address is given with capitals and a blank and must be stored as
  // "esperanza-web".
  json first = draft("Abarrotes <script>alert(1)</script> \"La\" Esperanza", "Esperanza Web");
  auto saved = put("/public-site/draft", first);
  ASSERT_EQ(saved.status, 200) << saved.body.dump();
  EXPECT_EQ(saved.body["data"]["slug"], "esperanza-web");
  // Saving a draft creates no version; publishing does.
  EXPECT_EQ(saved.body["data"]["publishedVersion"], 0);

  auto v1 = post("/public-site/publish", first);
  ASSERT_EQ(v1.status, 200) << v1.body.dump();
  EXPECT_EQ(v1.body["data"]["version"], 1);

  Page shown = page("/site/esperanza-web");
  ASSERT_EQ(shown.status, 200);
  // The page must hold no script at all, so this search covers the business name and the page's
  // own markup together.
  EXPECT_EQ(shown.html.find("<script"), std::string::npos);
  EXPECT_NE(shown.html.find("Abarrotes &lt;script&gt;alert(1)&lt;/script&gt; &quot;La&quot; Esperanza"),
            std::string::npos);
  EXPECT_NE(shown.html.find("&amp; con &lt;b&gt;gusto&lt;/b&gt;."), std::string::npos);
  EXPECT_NE(shown.html.find("Refresco Coca-Cola 600 ml"), std::string::npos);
  EXPECT_NE(shown.html.find("$18.00 MXN"), std::string::npos);
  EXPECT_NE(shown.html.find("Despensa"), std::string::npos);      // the shop's collection
  EXPECT_EQ(shown.html.find("Arroz blanco"), std::string::npos);  // not published for the shop
  // The destination "shop" is a word, not an address: the page turns it into a link to its own
  // product section, while "/ofertas" is kept as written.
  EXPECT_NE(shown.html.find("href=\"#productos\""), std::string::npos);
  EXPECT_NE(shown.html.find("href=\"/ofertas\""), std::string::npos);
  // The theme's background colour reaches the page as a CSS variable, which makes it an easy mark
  // for telling versions 1 and 2 apart.
  EXPECT_NE(shown.html.find("--s-bg:#f8fafc"), std::string::npos);
  EXPECT_NE(shown.policy.find("default-src 'none'"), std::string::npos);
  // The style is allowed by its hash, which fits one exact text. A page whose theme changes
  // therefore needs a hash computed anew, or the browser would drop its style.
  EXPECT_NE(shown.policy.find("style-src 'sha256-"), std::string::npos);
  // Covers 'unsafe-inline' and 'unsafe-eval' with one search.
  EXPECT_EQ(shown.policy.find("unsafe"), std::string::npos);
  EXPECT_EQ(shown.policy.find("script-src"), std::string::npos);  // falls back to 'none'

  json second = first;
  second["theme"]["backgroundColor"] = "#fef3e2";
  auto v2 = post("/public-site/publish", second);
  ASSERT_EQ(v2.status, 200) << v2.body.dump();
  EXPECT_EQ(v2.body["data"]["version"], 2);
  EXPECT_NE(page("/site/esperanza-web").html.find("--s-bg:#fef3e2"), std::string::npos);

  // A draft saved after publishing shows only through the preview token.
  json third = second;
  third["content"]["heroTitle"] = "Solo en borrador";
  ASSERT_EQ(put("/public-site/draft", third).status, 200);
  auto settings = sb().request("GET", orgPath("/public-site"), std::nullopt, owner()).body["data"];
  EXPECT_EQ(settings["publishedVersion"], 2);
  // The draft has the new title, but visitors must still get version 2.
  EXPECT_EQ(page("/site/esperanza-web").html.find("Solo en borrador"), std::string::npos);
  std::string token = settings["previewToken"];
  EXPECT_NE(page("/site/esperanza-web?preview_token=" + token).html.find("Solo en borrador"), std::string::npos);
  // A wrong token is not ignored: it answers 404 even though the published page exists at the same
  // address.
  EXPECT_EQ(page("/site/esperanza-web?preview_token=nope").status, 404);
  // The JSON form of the site takes the same preview token and needs no login.
  auto catalog = sb().request("GET", "/public/site/esperanza-web?preview_token=" + token);
  ASSERT_EQ(catalog.status, 200);
  EXPECT_EQ(catalog.body["site"]["content"]["heroTitle"], "Solo en borrador");
  EXPECT_GE(catalog.body["products"].size(), 3u);

  // Paused by publishing with the page switched off.
  json paused = second;
  // A pause is itself a publication: it takes number 3, and the page answers 404 from then on.
  paused["enabled"] = false;
  ASSERT_EQ(post("/public-site/publish", paused).body["data"]["version"], 3);
  EXPECT_EQ(page("/site/esperanza-web").status, 404);
  // Publishes the enabled version again, so the site is not left paused.
  ASSERT_EQ(post("/public-site/publish", second).status, 200);
}

// The same destinations go through the two places that accept one, the main button of the draft
// and a banner, so both must apply the same rule.
TEST_F(PublicSite, LinksThatWouldRunInTheVisitorsPageAreRefused) {
  struct Case {
    const char* destination;
    bool accepted;
  };
  // The refused ones each try a different way round: a script address, the same in mixed case, a
  // data address, and "//evil.example", which starts with a slash like a local path but names
  // another host. "tienda" is merely a word that is not a known destination.
  for (const Case& k :
       {Case{"shop", true}, Case{"/promociones", true}, Case{"https://mitienda.mx/x?a=1", true},
        Case{"javascript:alert(1)", false}, Case{"JaVaScRiPt:alert(1)", false},
        Case{"data:text/html,<script>x</script>", false}, Case{"//evil.example", false}, Case{"tienda", false}}) {
    json body = draft("La Esperanza", "esperanza-links");
    body["content"]["primaryCtaDestination"] = k.destination;
    EXPECT_EQ(put("/public-site/draft", body).status, k.accepted ? 200 : 400) << k.destination;
    json banner{{"title", "Oferta"}, {"shortDescription", nullptr},
                {"ctaLabel", "Ver"}, {"ctaDestination", k.destination},
                {"isActive", true},  {"sortOrder", 0}};
    auto created = post("/public-site/banners", banner);
    EXPECT_EQ(created.status, k.accepted ? 201 : 400) << k.destination;
    // The banners of the three accepted destinations are deleted again, so they are not left to be
    // counted or shown.
    if (created.status == 201)
      EXPECT_EQ(sb().request("DELETE", orgPath("/public-site/banners/" + created.body["data"]["id"].get<std::string>()),
                             std::nullopt, owner())
                    .status,
                204);
  }
  json body = draft("La Esperanza", "esperanza-links");
  // Links to social networks are a separate field and are checked as well.
  body["content"]["socialLinks"] = {{"website", "javascript:alert(1)"}};
  EXPECT_EQ(put("/public-site/draft", body).status, 400);
  body = draft("La Esperanza", "esperanza-links");
  body["theme"]["logoUrl"] = "organizations/" + kOrgB + "/site/x.png";  // another business's upload
  EXPECT_EQ(put("/public-site/draft", body).status, 400);
  // Nothing here uploads x.png, so what decides is the organization in the key: the same path is
  // refused under one business and accepted under the other.
  body["theme"]["logoUrl"] = "organizations/" + kOrgA + "/site/x.png";
  EXPECT_EQ(put("/public-site/draft", body).status, 200);
}

TEST_F(PublicSite, BannersInForceShowOnThePage) {
  // No start or end is given, so nothing but isActive decides whether this banner is in force.
  json banner{{"title", "Martes de <frutas>"},
              {"shortDescription", "Todo a mitad de precio"},
              {"ctaLabel", "Ver"},
              {"ctaDestination", "/ofertas"},
              {"isActive", true},
              {"sortOrder", 1}};
  auto created = post("/public-site/banners", banner);
  ASSERT_EQ(created.status, 201) << created.body.dump();
  std::string id = created.body["data"]["id"];
  // Still active, but with both dates in the past. It is accepted when saved, and must be left out
  // when the page is built.
  json ended = banner;
  ended["title"] = "Ya terminó";
  ended["startsAt"] = "2020-01-01T00:00:00.000Z";
  ended["endsAt"] = "2020-01-02T00:00:00.000Z";
  ASSERT_EQ(post("/public-site/banners", ended).status, 201);
  json backwards = ended;
  // Start and end become the same instant, 2 January 2020. A period without any length is refused,
  // not just one that runs backwards.
  backwards["startsAt"] = backwards["endsAt"];
  EXPECT_EQ(post("/public-site/banners", backwards).status, 400);

  ASSERT_EQ(post("/public-site/publish", draft("La Esperanza", "esperanza-banners")).status, 200);
  std::string html = page("/site/esperanza-banners").html;
  EXPECT_NE(html.find("Martes de &lt;frutas&gt;"), std::string::npos);
  EXPECT_EQ(html.find("Ya terminó"), std::string::npos);

  // Pausing takes effect without publishing again: the page reads the banners as they are now, not
  // as they were when the version was made.
  banner["isActive"] = false;
  auto paused = put("/public-site/banners/" + id, banner);
  ASSERT_EQ(paused.status, 200);
  EXPECT_EQ(paused.body["data"]["isActive"], false);
  EXPECT_EQ(page("/site/esperanza-banners").html.find("Martes de"), std::string::npos);
  // The two are the paused banner and the ended one; managers see both although the page shows
  // neither. The refused one was not stored.
  EXPECT_EQ(sb().request("GET", orgPath("/public-site/banners"), std::nullopt, owner()).body["data"].size(), 2u);
}

TEST_F(PublicSite, UploadedImagesAreKeptAsThisBusinesssOwnAndServedOnThePage) {
  // A 1×1 PNG: the type is read from the bytes, never from the name.
  const std::string png(
      "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90wS\xde"
      "\x00\x00\x00\x0cIDATx\x9cc\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00IEND\xaeB`\x82",
      69);
  // Declares image/png for whatever it sends, so just the bytes and the name vary between calls.
  auto upload = [&](const std::string& tail, const std::string& bytes, const char* name) {
    httplib::Client cli("127.0.0.1", sb().port());
    httplib::MultipartFormDataItems items = {{"file", bytes, name, "image/png"}};
    auto r = cli.Post(orgPath(tail), httplib::Headers{{"authorization", "Bearer " + owner()}}, items);
    return r ? Response{r->status, json::parse(r->body, nullptr, false)} : Response{};
  };
  EXPECT_EQ(upload("/public-site/hero/media", "no soy una imagen", "portada.png").status, 415);
  // The image is good but the page has no such place for one, hence 404 and not 415.
  EXPECT_EQ(upload("/public-site/otro/media", png, "portada.png").status, 404);
  auto hero = upload("/public-site/hero/media", png, "portada.txt");
  ASSERT_EQ(hero.status, 201) << hero.body.dump();
  std::string key = hero.body["key"];
  // The key carries the business's own prefix, the part by which a draft's image is accepted or
  // refused.
  EXPECT_EQ(key.rfind("organizations/" + kOrgA + "/site/", 0), 0u) << key;
  // The logo has its own route, and differs from the page's images in answering 200 and in being
  // kept under "logos".
  auto logo = upload("/logo", png, "logo.png");
  ASSERT_EQ(logo.status, 200) << logo.body.dump();
  std::string logoKey = logo.body["key"];
  EXPECT_EQ(logoKey.rfind("organizations/" + kOrgA + "/logos/", 0), 0u) << logoKey;

  json body = draft("La Esperanza", "esperanza-fotos");
  // The body holds the keys as the uploads returned them; the page turns each into an address
  // under /files/.
  body["content"]["heroImageUrl"] = key;
  body["theme"]["logoUrl"] = logoKey;
  ASSERT_EQ(post("/public-site/publish", body).status, 200);
  std::string html = page("/site/esperanza-fotos").html;
  // The loop runs over copies of the two keys, which live until it ends.
  for (const std::string& stored : {key, logoKey}) {
    auto at = html.find("/files/" + stored);
    ASSERT_NE(at, std::string::npos) << stored;
    httplib::Client cli("127.0.0.1", sb().port());
    auto image = cli.Get(("/files/" + stored).c_str());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    // Fetched without a token, as a visitor's browser would, and equal to the upload to the last
    // byte.
    EXPECT_EQ(image->body, png);
  }
}

TEST_F(PublicSite, ABusinessThatTakesAppointmentsShowsItsServicesAndABookingLink) {
  // A second business in the same sandbox. Its requests need both its id in the path and a token
  // of its own.
  const std::string salon = demoId("org:salon");
  std::string token = sb().login(4);
  json body = draft("Estética Sofía", "estetica-sofia");
  // Replaces the draft's seven sections with three, adding the two kinds that concern
  // appointments.
  body["sections"] = {{{"key", "hero"}, {"enabled", true}, {"order", 0}},
                      {{"key", "services"}, {"enabled", true}, {"order", 1}},
                      {{"key", "booking"}, {"enabled", true}, {"order", 2}}};
  body["content"]["socialLinks"] = {{"whatsapp", "https://wa.me/525512345678"}};
  auto published = sb().request("POST", orgPath("/public-site/publish", salon), body, token);
  ASSERT_EQ(published.status, 200) << published.body.dump();
  std::string html = page("/site/estetica-sofia").html;
  EXPECT_NE(html.find("id=\"servicios\""), std::string::npos);
  EXPECT_NE(html.find(" min</p>"), std::string::npos);  // each service with its duration
  EXPECT_NE(html.find("href=\"https://wa.me/525512345678\""), std::string::npos);
  EXPECT_NE(html.find("Agendar cita"), std::string::npos);
  // The grocery has no bookable services: no booking block on its page.
  ASSERT_EQ(post("/public-site/publish", draft("La Esperanza", "esperanza-sin-citas")).status, 200);
  EXPECT_EQ(page("/site/esperanza-sin-citas").html.find("Agendar cita"), std::string::npos);
  // An address belongs to one business.
  auto taken = sb().request("PUT", orgPath("/public-site/draft", salon), draft("Sofía", "Esperanza sin citas"), token);
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(taken.body["message"], "Esa dirección ya la usa otro negocio. Elige otra.");
}

TEST_F(PublicSite, OnlyManagersTouchTheSite) {
  std::string cashier = sb().login(kCashier);
  // Reading the settings is refused as well as writing them; they include the token that opens the
  // unpublished draft.
  EXPECT_EQ(sb().request("GET", orgPath("/public-site"), std::nullopt, cashier).status, 403);
  EXPECT_EQ(sb().request("PUT", orgPath("/public-site/draft"), draft("X", "x"), cashier).status, 403);
}

}  // namespace
}  // namespace veskar::testing

/*
 * Turns a site configuration and its catalogue into a complete HTML page and the content security
 * policy to send with it. renderPage builds the style text from the theme, then passes the enabled
 * sections in order to a Renderer, which appends to one string that document wraps. Text is
 * escaped as it is written, link targets are filtered, and theme values reach the style block only
 * as checked colours or known options. The policy holds a hash of the style text, so both must
 * come from the same string. Missing members fall back to defaults.
 */
#include "domain/site_page.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cmath>
#include <map>
#include <set>

#include "domain/site_draft.h"

namespace veskar::domain::site {

using nlohmann::json;

namespace {

// The fallback covers a missing member or one of another type, not an empty string, which is
// returned as it is. A title sent as "" therefore leaves its heading out instead of showing the
// default.
std::string str(const json& j, const char* key, const std::string& fallback = "") {
  return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : fallback;
}

// A value used in the style block only when it is one of the known ones.
std::string pick(const json& j, const char* key, const std::set<std::string>& known, const std::string& fallback) {
  std::string value = str(j, key);
  return known.count(value) ? value : fallback;
}

// Colours go into the style block unescaped, so this test keeps any other text out of it.
// luminance also relies on it: it cuts digit pairs at positions 1, 3 and 5, and std::stoi would
// throw on anything that is not hexadecimal.
bool isHex(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return false;
  for (std::size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}
std::string colour(const json& j, const char* key, const std::string& fallback) {
  std::string value = str(j, key);
  return isHex(value) ? value : fallback;
}

// Relative luminance as WCAG defines it: each channel is made linear, then weighted. The weights
// add up to 1, so "#000000" gives 0 and "#ffffff" gives 1.
double luminance(const std::string& hex) {
  auto channel = [&](std::size_t at) {
    double c = std::stoi(hex.substr(at, 2), nullptr, 16) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
}
// The lighter colour goes on top, so the order of the arguments does not matter. Results run from
// 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
double contrast(const std::string& a, const std::string& b) {
  double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
// Keeps the chosen colour if it reaches 4.5, the WCAG AA ratio for normal text, and otherwise
// takes the better of near-black and white. With the default theme, white on the button colour
// "#0891b2" reaches about 3.7, so the label becomes "#171717", at about 4.9.
std::string readable(const std::string& fore, const std::string& back) {
  if (contrast(fore, back) >= 4.5) return fore;
  return contrast("#171717", back) >= contrast("#ffffff", back) ? "#171717" : "#ffffff";
}

const std::set<std::string> kFonts{
    "Inter", "Playfair Display", "Plus Jakarta Sans", "Cinzel", "Space Grotesk", "Merriweather", "Outfit", "Lora"};
// The name is put between quotes unescaped, so callers pass only members of kFonts. The page loads
// no font files, and its policy would block them, so a visitor without the font installed sees the
// generic families that follow.
std::string fontStack(const std::string& font) {
  bool serif = font == "Playfair Display" || font == "Lora" || font == "Cinzel" || font == "Merriweather";
  return "\"" + font + "\", " + (serif ? "Georgia, serif" : "Arial, ui-sans-serif, system-ui, sans-serif");
}

// Must hold an entry for each value tokens can pick for a radius, since at() throws on a missing
// key.
const std::map<std::string, std::string> kRadius{
    {"none", "0px"}, {"subtle", "4px"}, {"rounded", "18px"}, {"pill", "999px"}};

// Writes the theme as custom properties that kLayout reads. Premium values come first and fall
// back to basic ones: surface to background, button to primary, muted and border to secondary,
// body font to the display font.
std::string tokens(const json& theme) {
  const json& p = theme.contains("premium") && theme["premium"].is_object() ? theme["premium"] : json::object();
  std::string bg = colour(theme, "backgroundColor", "#ffffff");
  std::string primary = colour(theme, "primaryColor", "#0891b2");
  std::string secondary = colour(theme, "secondaryColor", "#0e7490");
  std::string text = colour(theme, "textColor", "#0f172a");
  std::string surface = colour(p, "surfaceColor", bg);
  std::string button = colour(p, "buttonColor", primary);
  std::string font = pick(theme, "fontFamily", kFonts, "Inter");
  std::string radius = pick(theme, "borderRadius", {"none", "subtle", "rounded", "pill"}, "rounded");
  // Cards have no "pill" shape, so a pill theme gives them "rounded" while its buttons stay
  // "pill".
  std::string card = pick(p, "cardRadius", {"none", "subtle", "rounded"}, radius == "pill" ? "rounded" : radius);
  std::string btn = pick(p, "buttonRadius", {"none", "subtle", "rounded", "pill"}, radius);
  // Whole numbers are forced into 2 to 4, so 1 gives 2 and 6 gives 4; anything else gives 4.
  int columns = p.contains("productColumns") && p["productColumns"].is_number_integer()
                    ? std::clamp(p["productColumns"].get<int>(), 2, 4)
                    : 4;
  std::map<std::string, std::string> maxWidth{{"contained", "1080px"}, {"wide", "1320px"}, {"full", "1680px"}};
  std::string out = ":root{";
  auto add = [&](const std::string& name, const std::string& value) { out += name + ":" + value + ";"; };
  add("--s-primary", primary);
  add("--s-secondary", secondary);
  add("--s-accent", colour(theme, "accentColor", "#06b6d4"));
  add("--s-bg", bg);
  // The same text colour is tested against the background and, below, against the surface, because
  // it can be legible on one and not on the other. The two properties may therefore differ.
  add("--s-text", readable(text, bg));
  add("--s-surface", surface);
  add("--s-surface-text", readable(text, surface));
  add("--s-muted", readable(colour(p, "mutedColor", secondary), bg));
  add("--s-border", colour(p, "borderColor", secondary));
  add("--s-button", button);
  add("--s-button-text", readable(colour(p, "buttonTextColor", "#ffffff"), button));
  add("--s-font", fontStack(pick(p, "bodyFont", kFonts, font)));
  add("--s-display-font", fontStack(font));
  add("--s-radius", kRadius.at(card));
  add("--s-btn-radius", kRadius.at(btn));
  add("--s-max", maxWidth[pick(p, "maxWidth", {"contained", "wide", "full"}, "wide")]);
  add("--s-columns", std::to_string(columns));
  add("--s-tablet-columns", std::to_string(std::min(columns, 3)));
  return out + "}";
}

// Each var() name must match one that tokens writes. The media rules have to stay after the plain
// .grid rule, and the 560px one after the 900px one: their selectors weigh the same, so on a
// narrow phone, where all of them apply, the last wins and gives two columns.
constexpr const char* kLayout =
    "*{box-sizing:border-box}body{margin:0;background:var(--s-bg);color:var(--s-text);font-family:var(--s-font);"
    "line-height:1.5}main,header,footer{max-width:var(--s-max);margin:0 auto;padding:0 24px}"
    "header{display:flex;align-items:center;gap:16px;padding:20px 24px}header img{height:48px;width:auto}"
    "h1,h2,h3{font-family:var(--s-display-font);line-height:1.1}h1{font-size:clamp(2rem,6vw,4rem);margin:0 0 12px}"
    "section{padding:48px 0;border-top:1px solid var(--s-border)}section:first-child{border-top:0}"
    ".muted{color:var(--s-muted)}.hero img{width:100%;max-height:520px;object-fit:cover;border-radius:var(--s-radius)}"
    ".actions{display:flex;gap:12px;flex-wrap:wrap;margin-top:20px}"
    ".button{display:inline-block;padding:12px 22px;background:var(--s-button);color:var(--s-button-text);"
    "border-radius:var(--s-btn-radius);text-decoration:none;font-weight:600}"
    ".button.secondary{background:transparent;color:var(--s-text);border:2px solid var(--s-button)}"
    ".grid{display:grid;grid-template-columns:repeat(var(--s-columns),minmax(0,1fr));gap:20px;list-style:none;padding:"
    "0}"
    ".card{background:var(--s-surface);color:var(--s-surface-text);border-radius:var(--s-radius);padding:16px;border:"
    "1px solid var(--s-border)}"
    ".card img{width:100%;aspect-ratio:1/1;object-fit:cover;border-radius:var(--s-radius)}"
    ".price{font-weight:700;font-size:1.15rem}.chips{display:flex;flex-wrap:wrap;gap:8px;list-style:none;padding:0}"
    ".chips li{background:var(--s-surface);color:var(--s-surface-text);padding:6px 14px;border-radius:999px;border:1px "
    "solid var(--s-border)}"
    ".banner{background:var(--s-surface);color:var(--s-surface-text);border-radius:var(--s-radius);padding:24px;"
    "margin-bottom:16px;border:1px solid var(--s-border)}.notice{background:var(--s-accent);color:#171717;padding:8px "
    "24px;text-align:center}"
    "a{color:inherit}footer{padding:32px 24px;color:var(--s-muted)}"
    "@media (max-width:900px){.grid{grid-template-columns:repeat(var(--s-tablet-columns),minmax(0,1fr))}}"
    "@media (max-width:560px){.grid{grid-template-columns:repeat(2,minmax(0,1fr))}}";

// Base64 gives 4 characters for every 3 bytes begun, so a 32-byte digest takes 4 * 11 = 44.
// EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator and is not
// in the returned count.
std::string base64(const unsigned char* bytes, std::size_t size) {
  std::string out(4 * ((size + 2) / 3), '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(size));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

// The browser hashes the exact bytes between the style tags, so one added space or line break
// would make it drop the whole block.
std::string styleHash(const std::string& css) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(css.data()), css.size(), digest);
  return "'sha256-" + base64(digest, sizeof digest) + "'";
}

// Nothing runs on the page and nothing loads from elsewhere but images: no script at all,
// the one style block by its hash, no forms, no framing.
std::string policy(const std::string& css) {
  // default-src does not cover base-uri, form-action or frame-ancestors, hence their own entries.
  // Browsers ignore frame-ancestors in a meta element, so this has to go out as a response header.
  // Style attributes are blocked too, so markup must be styled through classes.
  return "default-src 'none'; img-src 'self' https: data:; style-src " + styleHash(css) +
         "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

std::string money(const std::string& decimal, const std::string& currency) {
  // "1234.5000" shows as "$1,234.50 MXN".
  auto dot = decimal.find('.');
  std::string whole = decimal.substr(0, dot);
  // Padding with zeros before the cut turns "5" into "50". Further decimals are dropped, not
  // rounded: "12.999" shows as 12.99.
  std::string cents = dot == std::string::npos ? "00" : (decimal.substr(dot + 1) + "00").substr(0, 2);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: in "1234" at i = 1, where 4 -
    // 1 = 3. The i > 0 test prevents a leading comma in "123".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return "$" + grouped + "." + cents + " " + currency;
}

// Appends markup to html in call order, so each method must leave its tags balanced. It holds
// references only: the page input and the content must outlive it, as they do inside renderPage.
struct Renderer {
  const PageInput& in;
  const json& content;
  std::string html;

  void put(const std::string& s) { html += s; }
  // Empty text writes nothing, which lets callers pass optional values without testing them. The
  // tag and class are not escaped and must be literals from the code.
  void textTag(const char* tag, const std::string& text, const char* cls = nullptr) {
    if (text.empty()) return;
    put(std::string("<") + tag + (cls ? std::string(" class=\"") + cls + "\"" : "") + ">" + escapeHtml(text) + "</" +
        tag + ">");
  }

  // Checks the reference again for this organization, so a key of another one gives no image. A
  // web address is used as it is; "organizations/7/logo.png" becomes the media origin followed by
  // "/files/organizations/7/logo.png".
  std::string mediaUrl(const std::string& ref) const {
    if (ref.empty() || !isMediaReference(ref, in.orgId)) return "";
    return isWebUrl(ref) ? ref : in.mediaOrigin + "/files/" + ref;
  }
  void image(const std::string& ref, const std::string& alt) {
    std::string url = mediaUrl(ref);
    if (!url.empty()) put("<img src=\"" + escapeHtml(url) + "\" alt=\"" + escapeHtml(alt) + "\">");
  }

  // The offered keys lead to the page's own sections; anything unsafe gets no link at all.
  static std::string href(const std::string& destination) {
    // These anchors must match the ids that section() writes; renaming one there breaks the
    // buttons that lead to it.
    static const std::map<std::string, std::string> anchors{
        {"shop", "#productos"}, {"book", "#reservar"}, {"about", "#nosotros"}, {"contact", "#contacto"}};
    if (auto it = anchors.find(destination); it != anchors.end()) return it->second;
    return isSafeDestination(destination) ? destination : "";
  }
  void link(const std::string& label, const std::string& destination, const char* cls) {
    std::string target = href(destination);
    if (label.empty() || target.empty()) return;
    // href returns an anchor, a path or a web address, and of these only the last can begin with
    // "http".
    bool external = target.rfind("http", 0) == 0;
    put("<a class=\"" + std::string(cls) + "\" href=\"" + escapeHtml(target) + "\"" +
        (external ? " rel=\"noopener noreferrer\"" : "") + ">" + escapeHtml(label) + "</a>");
  }

  void heading(const json& section, const std::string& fallback) {
    textTag("h2", str(section, "title", fallback));
    textTag("p", str(section, "subtitle"), "muted");
  }

  // Takes the first contact found: WhatsApp, then phone, then email. The phone is reduced to
  // digits and plus signs, so "+52 (55) 12" gives "tel:+525512"; if nothing is left, the email is
  // tried. Empty means there is no way to book.
  std::string bookingLink() const {
    const json& social = content.contains("socialLinks") ? content["socialLinks"] : json::object();
    if (std::string wa = str(social, "whatsapp"); !wa.empty()) return wa;
    if (std::string phone = str(content, "contactPhone"); !phone.empty()) {
      std::string digits;
      for (char ch : phone)
        if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '+') digits += ch;
      if (!digits.empty()) return "tel:" + digits;
    }
    if (std::string email = str(content, "contactEmail"); !email.empty()) return "mailto:" + email;
    return "";
  }
  void contactLink(const std::string& label, const std::string& url) {
    put("<li><a href=\"" + escapeHtml(url) + "\">" + escapeHtml(label) + "</a></li>");
  }

  // Writes one section chosen by its key. Most branches also require their data, so a section with
  // nothing to show matches none of them and leaves no empty block or heading. A new kind of
  // section needs its branch here and its key in kSectionKeys.
  void section(const json& s) {
    std::string key = str(s, "key");
    const SiteCatalog& cat = in.catalog;
    if (key == "hero") {
      put("<section class=\"hero\" id=\"portada\">");
      textTag("h1", str(content, "heroTitle", str(in.config, "businessPublicName")));
      textTag("p", str(content, "heroSubtitle"), "muted");
      image(str(content, "heroImageUrl"), str(content, "heroTitle"));
      put("<div class=\"actions\">");
      link(str(content, "primaryCtaText"), str(content, "primaryCtaDestination"), "button");
      link(str(content, "secondaryCtaText"), str(content, "secondaryCtaDestination"), "button secondary");
      put("</div></section>");
    } else if (key == "banners" && !cat.banners.empty()) {
      put("<section id=\"anuncios\">");
      heading(s, "");
      for (const json& b : cat.banners) {
        put("<article class=\"banner\">");
        textTag("h3", str(b, "title"));
        textTag("p", str(b, "shortDescription"));
        image(str(b, "imageUrl"), str(b, "title"));
        link(str(b, "ctaLabel"), str(b, "ctaDestination"), "button");
        put("</article>");
      }
      put("</section>");
    } else if (key == "featured_products" && !cat.products.empty()) {
      put("<section id=\"productos\">");
      heading(s, "Productos destacados");
      put("<ul class=\"grid\">");
      for (const auto& p : cat.products) {
        put("<li class=\"card\">");
        image(p.imageUrl, p.name);
        textTag("h3", p.name);
        textTag("p", money(p.price, cat.currency), "price");
        put("</li>");
      }
      put("</ul></section>");
    } else if (key == "categories" && !cat.collections.empty()) {
      put("<section id=\"categorias\">");
      heading(s, "Categorías");
      put("<ul class=\"chips\">");
      for (const auto& name : cat.collections) textTag("li", name);
      put("</ul></section>");
    } else if (key == "services" && !cat.services.empty()) {
      put("<section id=\"servicios\">");
      heading(s, "Servicios");
      put("<ul class=\"grid\">");
      for (const auto& sv : cat.services) {
        put("<li class=\"card\">");
        textTag("h3", sv.name);
        textTag("p", money(sv.price, cat.currency) + " · " + std::to_string(sv.minutes) + " min", "price");
        put("</li>");
      }
      put("</ul></section>");
    } else if (key == "booking" && !cat.services.empty()) {
      std::string target = bookingLink();
      // Booking needs both a service and a contact to reach. The return must precede the opening
      // tag, or the page would be left with an unclosed section.
      if (target.empty()) return;
      put("<section id=\"reservar\">");
      heading(s, "Reserva tu cita");
      put("<div class=\"actions\"><a class=\"button\" href=\"" + escapeHtml(target) +
          "\" rel=\"noopener noreferrer\">Agendar cita</a></div></section>");
    } else if (key == "about" && !str(content, "aboutText").empty()) {
      put("<section id=\"nosotros\">");
      // The heading is the section's own title, else aboutTitle, else "Sobre nosotros".
      heading(s, str(content, "aboutTitle", "Sobre nosotros"));
      textTag("p", str(content, "aboutText"));
      put("</section>");
    } else if (key == "location" && !str(content, "contactAddress").empty()) {
      put("<section id=\"ubicacion\">");
      heading(s, "Ubicación");
      textTag("p", str(content, "contactAddress"));
      put("</section>");
    } else if (key == "contact") {
      std::string email = str(content, "contactEmail"), phone = str(content, "contactPhone");
      if (email.empty() && phone.empty()) return;
      put("<section id=\"contacto\">");
      heading(s, "Contacto");
      put("<ul>");
      if (!email.empty()) contactLink(email, "mailto:" + email);
      if (!phone.empty()) textTag("li", phone);
      put("</ul></section>");
    } else if (key == "social") {
      static const std::vector<std::pair<const char*, const char*>> networks{{"instagram", "Instagram"},
                                                                             {"facebook", "Facebook"},
                                                                             {"tiktok", "TikTok"},
                                                                             {"whatsapp", "WhatsApp"},
                                                                             {"x", "X"},
                                                                             {"website", "Página web"}};
      const json& social = content.contains("socialLinks") ? content["socialLinks"] : json::object();
      // Links are gathered before the section is opened, so a shop without valid ones gets no
      // heading over an empty list. They follow the order of the table, not that of the JSON.
      // isWebUrl is needed besides escaping, which would not stop a "javascript:" address.
      std::string items;
      for (auto [network, label] : networks)
        if (std::string url = str(social, network); !url.empty() && isWebUrl(url))
          items += "<li><a href=\"" + escapeHtml(url) + "\" rel=\"noopener noreferrer\">" + label + "</a></li>";
      if (items.empty()) return;
      put("<section id=\"redes\">");
      heading(s, "Síguenos");
      put("<ul class=\"chips\">" + items + "</ul></section>");
    }
  }
};

// Only the title is escaped here; css and body are inserted as they are, so the body must arrive
// already escaped. Nothing may be added around css, or its hash no longer matches. A preview asks
// search engines not to index it.
std::string document(const std::string& title, const std::string& css, const std::string& body, bool preview) {
  return "<!doctype html><html lang=\"es-MX\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">" +
         std::string(preview ? "<meta name=\"robots\" content=\"noindex\">" : "") + "<title>" + escapeHtml(title) +
         "</title><style>" + css + "</style></head><body>" + body + "</body></html>";
}

}  // namespace

// Replaces the five characters that matter in HTML text and quoted attributes. It works in one
// pass, so the "&" of an inserted entity is not escaped again; escaping a text twice, however,
// would show the entities to the visitor. Other bytes are copied, which keeps UTF-8 intact.
std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

Page renderPage(const PageInput& in) {
  const json& config = in.config;
  const json& theme = config.contains("theme") ? config["theme"] : json::object();
  const json& content = config.contains("content") ? config["content"] : json::object();
  // This one string feeds both document and policy at the end. Any change to the styles belongs
  // here, before either is called.
  std::string css = tokens(theme) + kLayout;
  Renderer r{in, content, {}};
  std::string name = str(config, "businessPublicName");
  if (in.preview) r.put("<p class=\"notice\">Vista previa: esta versión aún no está publicada.</p>");
  r.put("<header>");
  r.image(str(theme, "logoUrl"), "Logo de " + name);
  r.textTag("strong", name);
  r.put("</header><main>");
  // Sections are copied so that the configuration stays untouched. One without "enabled" counts as
  // off, one without "order" as 0, and the stable sort keeps equal positions in the order listed.
  std::vector<json> sections;
  if (config.contains("sections") && config["sections"].is_array())
    for (const json& s : config["sections"])
      if (s.value("enabled", false)) sections.push_back(s);
  std::stable_sort(sections.begin(), sections.end(),
                   [](const json& a, const json& b) { return a.value("order", 0) < b.value("order", 0); });
  for (const json& s : sections) r.section(s);
  r.put("</main><footer>");
  r.textTag("p", str(content, "footerText"));
  r.put("</footer>");
  return {document(name, css, r.html, in.preview), policy(css)};
}

// Needs no configuration or catalogue, so it can answer when there is no site to render. It has
// its own short style text, and its policy is computed from that, not from the theme's.
Page unavailablePage(const std::string& message) {
  std::string css = "body{font-family:system-ui,sans-serif;margin:48px;color:#171717;background:#ffffff}";
  return {document("Página no disponible", css, "<main><h1>" + escapeHtml(message) + "</h1></main>", false),
          policy(css)};
}

}  // namespace veskar::domain::site

/*
 * Checks the JSON of a site draft and of a banner rule by rule and returns a copy in which a few
 * members are normalised. checkDraft tests the outer object, then hands its parts to checkTheme,
 * checkContent, checkSections and ids; checkBanner uses the same small helpers. The first broken
 * rule ends the request through refuse or api::fail, which do not return, so code after a check
 * may rely on it. The link and media predicates are also used when the page is rendered. The only
 * shared state is the constant tables.
 */
#include "domain/site_draft.h"

#include <algorithm>
#include <regex>
#include <set>

#include "domain/web_address.h"
#include "http/api.h"

namespace veskar::domain::site {

using nlohmann::json;

namespace {

const std::regex kWebUrl(
    R"(^https?://(?:[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?|\[[0-9A-Fa-f:.]+\])(?::[0-9]{1,5})?(?:[/?#][^\s\\<>"']*)?$)",
    std::regex::icase);
// The second character may not be a slash or backslash, because browsers read "//host" as another
// site's address. The second alternative admits the bare "/".
const std::regex kRelativePath(R"(^/[^/\\\s<>"'][^\s\\<>"']*$|^/$)");
const std::regex kHex("^#[0-9A-Fa-f]{6}$");
// Single hyphens may only join groups: "mi-tienda" passes, "-tienda" and "a--b" do not. Empty also
// passes, so a draft can be checked before it has an address; checkDraft refuses that when
// publishing.
const std::regex kAddress("^(?:[a-z0-9]+(?:-[a-z0-9]+)*)?$");
const std::regex kEmail(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)");
const std::regex kWhatsapp("^https://wa\\.me/[0-9]{8,15}$");

const std::set<std::string> kDestinationKeys{"shop", "book", "about", "contact"};
const std::set<std::string> kTemplates{"modern", "boutique", "elegance", "clinical", "professional", "cafe"};
const std::set<std::string> kFamilies{"fashion-editorial", "fashion-minimal",  "retail-catalog", "beauty-booking",
                                      "clinic-services",   "services-booking", "menu-catalog"};
const std::set<std::string> kPalettes{"custom", "light", "dark", "warm"};
const std::set<std::string> kFonts{
    "Inter", "Playfair Display", "Plus Jakarta Sans", "Cinzel", "Space Grotesk", "Merriweather", "Outfit", "Lora"};
const std::set<std::string> kSectionKeys{"hero",    "banners", "featured_products", "categories", "services",
                                         "booking", "about",   "location",          "hours",      "contact",
                                         "social"};
const std::set<std::string> kSocial{"instagram", "facebook", "whatsapp", "x", "tiktok", "website"};

[[noreturn]] void refuse(const std::string& message) { api::fail(400, "validation_error", message); }

// Refuses unknown members, which matters because the callers return a copy of their input:
// whatever is not listed here would travel on with it. Missing members are not noticed; the checks
// that follow do that.
void strictObject(const json& j, const std::string& what, const std::set<std::string>& allowed) {
  if (!j.is_object()) refuse(what + " debe ser un objeto.");
  for (const auto& [key, _] : j.items())
    if (!allowed.count(key)) refuse("El campo " + what + "." + key + " no se reconoce.");
}

// Length in characters (UTF-8 code points), as the editor counts them.
std::size_t length(const std::string& s) {
  // UTF-8 continuation bytes have the bit form 10xxxxxx and are skipped, so "año" is four bytes
  // but counts as three.
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
}

std::string trim(const std::string& s) {
  auto a = s.find_first_not_of(" \t\r\n");
  // Without this return, blank text would pass npos to substr, which throws.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Requires a string; empty passes and nothing is trimmed, so the limit counts surrounding blanks
// too. The contains test has to come first, as operator[] on a const json with a missing key is
// undefined behaviour.
std::string text(const json& j, const std::string& key, std::size_t max, const std::string& label) {
  if (!j.contains(key) || !j[key].is_string()) refuse(label + " debe ser un texto.");
  std::string value = j[key].get<std::string>();
  if (length(value) > max) refuse(label + ": usa como máximo " + std::to_string(max) + " caracteres.");
  return value;
}

json optionalText(const json& j, const std::string& key, std::size_t max, const std::string& label) {
  if (!j.contains(key) || j[key].is_null()) return nullptr;
  return text(j, key, max, label);
}

std::string member(const json& j, const std::string& key, const std::set<std::string>& values,
                   const std::string& label) {
  if (!j.contains(key) || !j[key].is_string() || !values.count(j[key].get<std::string>()))
    refuse(label + " no es una opción válida.");
  return j[key].get<std::string>();
}

// Absent and null both mean no image. An empty string is refused, since it is neither a web
// address nor a storage key.
void media(const json& j, const std::string& key, const std::string& orgId, const std::string& label) {
  if (!j.contains(key) || j[key].is_null()) return;
  if (!j[key].is_string() || !isMediaReference(j[key].get<std::string>(), orgId))
    refuse(label + ": debe ser una URL válida o una clave de almacenamiento válida.");
}

// With nullable false a missing or null member is refused by text(). An empty string passes either
// way and means no link: the renderer then draws no button.
void destination(const json& j, const std::string& key, const std::string& label, bool nullable) {
  if (nullable && (!j.contains(key) || j[key].is_null())) return;
  std::string value = text(j, key, 2048, label);
  if (!value.empty() && !isSafeDestination(value))
    refuse(label +
           ": elige una opción de la lista, una ruta que empiece con / o una dirección que empiece con http:// o "
           "https://.");
}

// An optional colour may be left out, but one sent as null is still refused, because contains() is
// true for it.
void colour(const json& j, const std::string& key, bool required) {
  if (!j.contains(key) && !required) return;
  if (!j.contains(key) || !j[key].is_string() || !std::regex_match(j[key].get<std::string>(), kHex))
    refuse("El color " + key + " debe usar formato hexadecimal: #RRGGBB.");
}

json checkTheme(const json& theme, const std::string& orgId) {
  strictObject(theme, "theme",
               {"primaryColor", "secondaryColor", "backgroundColor", "textColor", "accentColor", "fontFamily",
                "borderRadius", "buttonStyle", "logoUrl", "faviconUrl", "premium"});
  for (const char* key : {"primaryColor", "secondaryColor", "backgroundColor", "textColor", "accentColor"})
    colour(theme, key, true);
  member(theme, "fontFamily", kFonts, "La tipografía");
  member(theme, "borderRadius", {"none", "subtle", "rounded", "pill"}, "El redondeo");
  member(theme, "buttonStyle", {"solid", "outline", "soft", "sharp"}, "El estilo de botón");
  media(theme, "logoUrl", orgId, "El logo");
  media(theme, "faviconUrl", orgId, "El icono");
  // Only the members named in this block are checked; others inside premium are returned
  // unchanged. The renderer picks its values for card radius, button radius and width from fixed
  // sets, with a default for the rest.
  if (theme.contains("premium")) {
    const json& p = theme["premium"];
    if (!p.is_object()) refuse("El diseño avanzado debe ser un objeto.");
    for (const char* key : {"surfaceColor", "mutedColor", "borderColor", "buttonColor", "buttonTextColor"})
      colour(p, key, false);
    if (p.contains("bodyFont")) member(p, "bodyFont", kFonts, "La tipografía del texto");
  }
  return theme;
}

json checkContent(const json& content, const std::string& orgId) {
  strictObject(content, "content",
               {"heroTitle", "heroSubtitle", "heroImageUrl", "primaryCtaText", "primaryCtaDestination",
                "secondaryCtaText", "secondaryCtaDestination", "aboutTitle", "aboutText", "contactEmail",
                "contactPhone", "contactAddress", "footerText", "socialLinks"});
  // The copy keeps each member as sent; only heroTitle is overwritten, trimmed. The other calls
  // are made for their refusals and their results are dropped.
  json out = content;
  out["heroTitle"] = trim(text(content, "heroTitle", 200, "El título de portada"));
  text(content, "heroSubtitle", 400, "El subtítulo");
  media(content, "heroImageUrl", orgId, "La imagen de portada");
  text(content, "primaryCtaText", 80, "El texto del botón principal");
  text(content, "secondaryCtaText", 80, "El texto del botón secundario");
  destination(content, "primaryCtaDestination", "El destino del botón principal", false);
  destination(content, "secondaryCtaDestination", "El destino del botón secundario", false);
  text(content, "aboutTitle", 200, "El título de Sobre nosotros");
  text(content, "aboutText", 4000, "El texto de Sobre nosotros");
  // Null or absent skips the pattern, but an empty string is tested and refused, so "no email" has
  // to be sent as null.
  json email = optionalText(content, "contactEmail", 254, "El correo de contacto");
  if (email.is_string() && !std::regex_match(email.get<std::string>(), kEmail))
    refuse("Escribe un correo electrónico válido.");
  optionalText(content, "contactPhone", 40, "El teléfono");
  optionalText(content, "contactAddress", 400, "La dirección");
  text(content, "footerText", 400, "El pie de página");
  // Absent links are checked as an empty object, while null is refused by strictObject. The
  // conditional yields a temporary whose life the reference extends to the end of the function.
  const json& social = content.contains("socialLinks") ? content["socialLinks"] : json::object();
  strictObject(social, "content.socialLinks", kSocial);
  for (const auto& [network, link] : social.items()) {
    if (!link.is_string()) refuse("Las redes sociales deben ser textos.");
    std::string value = link.get<std::string>();
    bool valid = network == "whatsapp" ? std::regex_match(value, kWhatsapp) : isWebUrl(value);
    if (!value.empty() && !valid) refuse("Escribe un enlace público válido para " + network + ".");
  }
  return out;
}

// Checks each section by itself, then that keys and positions do not repeat. As there are eleven
// known keys, a list of more than eleven fails on a repeated key even below the limit of 20.
// Distinct positions give the renderer's sort one possible result.
void checkSections(const json& sections) {
  if (!sections.is_array() || sections.empty() || sections.size() > 20) refuse("Incluye de 1 a 20 secciones.");
  std::set<std::string> keys;
  std::set<std::int64_t> orders;
  for (const json& s : sections) {
    strictObject(s, "sections[]", {"key", "enabled", "order", "title", "subtitle"});
    std::string key = member(s, "key", kSectionKeys, "La sección");
    if (!s.contains("enabled") || !s["enabled"].is_boolean()) refuse("Indica si la sección está activa.");
    if (!s.contains("order") || !s["order"].is_number_integer() || s["order"].get<std::int64_t>() < 0 ||
        s["order"].get<std::int64_t>() > 99)
      refuse("La posición de la sección debe estar entre 0 y 99.");
    if (s.contains("title")) text(s, "title", 200, "El título de la sección");
    if (s.contains("subtitle")) text(s, "subtitle", 400, "La descripción de la sección");
    if (!keys.insert(key).second) refuse("Cada sección debe aparecer una sola vez.");
    if (!orders.insert(s["order"].get<std::int64_t>()).second) refuse("Cada sección necesita una posición distinta.");
  }
}

// The list must be present but may be empty. Only its size and the type of its items are tested,
// not whether the ids exist or repeat.
void ids(const json& j, const std::string& key, std::size_t max) {
  if (!j.contains(key) || !j[key].is_array() || j[key].size() > max)
    refuse("La lista " + key + " admite como máximo " + std::to_string(max) + " elementos.");
  for (const json& id : j[key])
    if (!id.is_string()) refuse("La lista " + key + " debe contener identificadores.");
}

}  // namespace

bool isWebUrl(const std::string& text) { return std::regex_match(text, kWebUrl); }

bool isSafeDestination(const std::string& text) {
  return kDestinationKeys.count(text) > 0 || std::regex_match(text, kRelativePath) || isWebUrl(text);
}

bool isMediaReference(const std::string& text, const std::string& orgId) {
  if (text.size() > 2048) return false;
  if (isWebUrl(text)) return true;
  // The closing slash is part of the prefix, so organization 7 does not match keys under
  // "organizations/70/". A key needs something after the prefix and may not contain "..", which
  // could climb out of the organization's folder.
  std::string prefix = "organizations/" + orgId + "/";
  if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size() || text.find("..") != std::string::npos) return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(prefix.size()), text.end(), [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '_' || ch == '-' || ch == '/';
  });
}

// Shape is checked for saving and publishing alike, in the order below, so the caller hears of the
// first problem only. The name and address are replaced in the copy by their trimmed and
// normalised forms.
json checkDraft(const json& body, const std::string& orgId, bool publishing) {
  strictObject(body, "El borrador",
               {"enabled", "businessPublicName", "slug", "template", "templateFamily", "palette", "theme", "content",
                "sections", "featuredVariantIds", "featuredCategoryIds", "featuredServiceVariantIds"});
  json out = body;
  if (body.contains("enabled") && !body["enabled"].is_boolean()) refuse("Indica si la página está habilitada.");
  out["businessPublicName"] = trim(text(body, "businessPublicName", 160, "El nombre de la tienda"));
  std::string slug = normalizeWebAddress(text(body, "slug", 240, "La dirección"));
  // The 240 limit above applies to the text as typed, this one to the normalised address. The
  // pattern admits ASCII only, so bytes equal characters here.
  if (slug.size() > 120 || !std::regex_match(slug, kAddress)) refuse("Escribe un nombre con letras o números.");
  out["slug"] = slug;
  member(body, "template", kTemplates, "La plantilla");
  if (body.contains("templateFamily")) member(body, "templateFamily", kFamilies, "El estilo");
  if (body.contains("palette")) member(body, "palette", kPalettes, "La paleta");
  if (!body.contains("theme")) refuse("Falta el diseño del sitio.");
  out["theme"] = checkTheme(body["theme"], orgId);
  if (!body.contains("content")) refuse("Falta el contenido del sitio.");
  out["content"] = checkContent(body["content"], orgId);
  if (!body.contains("sections")) refuse("Faltan las secciones del sitio.");
  checkSections(body["sections"]);
  ids(body, "featuredVariantIds", 50);
  ids(body, "featuredCategoryIds", 20);
  ids(body, "featuredServiceVariantIds", 20);
  // These run last and answer 422 instead of 400: the draft is well formed but lacks something
  // publishing needs. The name is read from the copy, so one made only of blanks counts as empty.
  if (publishing && out["businessPublicName"].get<std::string>().empty())
    api::fail(422, "site_incomplete", "Escribe el nombre de la tienda antes de publicar.");
  if (publishing && slug.empty())
    api::fail(422, "site_incomplete", "Escribe la dirección de la página antes de publicar.");
  return out;
}

// Title, isActive and sortOrder are required. In the result the description, button label and both
// dates are present, as null when they were not sent, so readers of those need not tell absent
// from null.
json checkBanner(const json& body, const std::string& orgId) {
  strictObject(body, "El anuncio",
               {"promotionId", "title", "shortDescription", "imageUrl", "ctaLabel", "ctaDestination", "isActive",
                "startsAt", "endsAt", "sortOrder"});
  json out = body;
  std::string title = trim(text(body, "title", 200, "El título del anuncio"));
  if (title.empty()) refuse("Escribe el título del anuncio.");
  out["title"] = title;
  out["shortDescription"] = optionalText(body, "shortDescription", 600, "El texto del anuncio");
  media(body, "imageUrl", orgId, "La imagen del anuncio");
  out["ctaLabel"] = optionalText(body, "ctaLabel", 80, "El texto del botón");
  destination(body, "ctaDestination", "El enlace de destino", true);
  if (!body.contains("isActive") || !body["isActive"].is_boolean()) refuse("Indica si el anuncio está activo.");
  if (!body.contains("sortOrder") || !body["sortOrder"].is_number_integer() || body["sortOrder"].get<int>() < 0 ||
      body["sortOrder"].get<int>() > 9999)
    refuse("El orden del anuncio debe estar entre 0 y 9999.");
  // Twenty characters is the length of YYYY-MM-DDTHH:MM:SSZ. Either end may be null, and the order
  // is compared only when both are given; equal stamps are refused.
  for (const char* key : {"startsAt", "endsAt"}) {
    if (!body.contains(key) || body[key].is_null()) {
      out[key] = nullptr;
      continue;
    }
    if (!body[key].is_string() || body[key].get<std::string>().size() < 20) refuse("Usa una fecha y hora válidas.");
  }
  // ISO UTC stamps of the same form compare as text.
  if (out["startsAt"].is_string() && out["endsAt"].is_string() &&
      out["startsAt"].get<std::string>() >= out["endsAt"].get<std::string>())
    refuse("La fecha de fin debe ser posterior al inicio.");
  return out;
}

}  // namespace veskar::domain::site

/*
 * Works out what an organization's business profile looks like from built-in tables and one stored
 * row. The row holds a preset key plus the organization's own changes to features and words, and
 * businessProfile layers those over the preset on each read. The resolved result is never stored,
 * so an edit to the tables reaches existing organizations at their next read. saveBusinessProfile
 * validates a request and rewrites the row, and its checks are what businessProfile relies on when
 * it reads the overrides back.
 */
#include "domain/profile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>

#include "http/api.h"
#include "util/clock.h"

namespace veskar::domain {

using nlohmann::json;

namespace {

// A navigation entry. The permission is passed to the client as requiredPermission; nothing here
// checks it.
struct Module {
  const char* id;
  const char* label;  // empty: taken from the terminology
  const char* permission;
};

// A feature without a module, or one not implemented, can still be enabled and is listed in the
// registry, but it gets no navigation entry.
struct Feature {
  const char* key;
  const char* label;
  const char* description;
  bool implemented;
  std::optional<Module> module;
};

// The order of the entries matters: a feature's index times 10 is its default place in the
// navigation, so inserting one in the middle shifts those after it. The array size must match the
// number of entries, because a slot left over would have a null key. A module's id may differ from
// the feature key, as with layaway and layaways.
const std::array<Feature, 24> kFeatures{{
    {"pos", "Punto de venta", "Vende en mostrador con lector de códigos, báscula y varios métodos de pago.", true,
     Module{"pos", "Venta", "sales.create"}},
    {"products", "Productos", "Catálogo de productos, variantes, presentaciones y bundles.", true,
     Module{"products", "", "products.manage"}},
    {"pricing_rules", "Precios automáticos", "Listas de precios, precios de mayoreo y reglas automáticas.", true,
     Module{"pricing_rules", "Mayoreo y precios", "pricing_rules.manage"}},
    {"promotions", "Promociones", "Descuentos y ofertas por producto o categoría.", true,
     Module{"promotions", "Promociones", "promotions.view"}},
    {"inventory", "Inventario", "Existencias por almacén, ajustes, traspasos y conteos.", true,
     Module{"inventory", "Inventario", "inventory.view"}},
    {"advanced_inventory", "Inventario avanzado", "Lotes, caducidades y políticas de reabasto.", true, std::nullopt},
    {"labels", "Etiquetas", "Etiquetas de anaquel con código de barras y precio.", true,
     Module{"labels", "Etiquetas", "products.manage"}},
    {"customers", "Clientes", "Directorio de clientes e historial de compras.", true,
     Module{"customers", "", "customers.view"}},
    {"customer_credit", "Crédito a clientes", "Ventas a crédito, abonos y estados de cuenta.", true, std::nullopt},
    {"loyalty", "Puntos de lealtad", "Programa de puntos por compra y canje en caja.", true, std::nullopt},
    {"suppliers", "Proveedores", "Directorio de proveedores y productos que surten.", true, std::nullopt},
    {"purchases", "Compras", "Órdenes de compra y recepción de mercancía.", true,
     Module{"purchases", "Compras", "purchases.view"}},
    {"payables", "Cuentas por pagar", "Saldos y pagos a proveedores.", true, std::nullopt},
    {"cash", "Caja", "Apertura, efectivo físico, movimientos y corte por turno.", true,
     Module{"cash", "Caja", "cash.view"}},
    {"reports", "Reportes", "Ventas, productos, inventario y finanzas.", true,
     Module{"reports", "Reportes", "reports.view"}},
    {"appointments", "Citas", "Agenda de citas, profesionales y horarios.", true,
     Module{"appointments", "", "appointments.view"}},
    {"layaway", "Apartados", "Apartados futuros.", true, Module{"layaways", "Apartados", "layaway.create"}},
    {"gift_cards", "Tarjetas de regalo", "Venta y canje de tarjetas de regalo.", false, std::nullopt},
    {"quotations", "Cotizaciones", "Cotizaciones para clientes con vigencia.", false, std::nullopt},
    {"expenses", "Gastos", "Registro de gastos del negocio.", false, std::nullopt},
    {"commissions", "Comisiones", "Comisiones por vendedor.", false, std::nullopt},
    {"shop", "Tienda en línea", "Catálogo publicado y pedidos web.", true,
     Module{"shop_orders", "Pedidos web", "shop.orders.manage"}},
    {"hardware_devices", "Hardware", "Impresoras de tickets y etiquetas, cajón, báscula y lectores.", true,
     std::nullopt},
    {"mexico_fiscal", "Facturación CFDI", "CFDI 4.0 desacoplado mediante proveedores fiscales.", true, std::nullopt},
}};

// The feature names must be keys of kFeatures. An unknown one would be ignored when the profile is
// resolved, yet still be sent out among the recommended features.
struct Preset {
  const char* key;
  const char* label;
  const char* description;
  std::vector<const char*> features;
  std::map<std::string, std::string> words;  // changes to the default terminology
};

// Doubles as the list of words an organization may override: validateTerminology refuses any key
// missing here. A key added here shows up in the terminology of each preset.
const std::map<std::string, std::string> kDefaultWords = {
    {"customerSingular", "Cliente"}, {"customerPlural", "Clientes"},     {"serviceSingular", "Servicio"},
    {"servicePlural", "Servicios"},  {"saleSingular", "Venta"},          {"salePlural", "Ventas"},
    {"appointmentPlural", "Citas"},  {"providerSingular", "Profesional"}};

// Built on the first call and kept until the program ends, which is why presetFor can hand out
// references into it. The "custom" entry has to stay last, as presetFor falls back to the last
// one.
const std::vector<Preset>& presets() {
  static const std::vector<Preset> list = {
      {"general_retail",
       "Tienda general",
       "Venta de mostrador con inventario, clientes y caja.",
       {"pos", "products", "pricing_rules", "promotions", "inventory", "labels", "customers", "customer_credit",
        "loyalty", "suppliers", "purchases", "cash", "reports", "hardware_devices", "mexico_fiscal"},
       {}},
      {"fashion",
       "Moda y calzado",
       "Tallas y colores, apartados y tienda en línea.",
       {"pos", "products", "promotions", "inventory", "labels", "customers", "loyalty", "suppliers", "purchases",
        "cash", "reports", "layaway", "shop", "hardware_devices", "mexico_fiscal"},
       {}},
      {"grocery",
       "Abarrotes y minisúper",
       "Venta rápida con báscula, mayoreo, crédito a clientes y caja.",
       {"pos", "products", "pricing_rules", "promotions", "inventory", "labels", "customers", "customer_credit",
        "loyalty", "suppliers", "purchases", "payables", "cash", "reports", "hardware_devices", "mexico_fiscal"},
       {}},
      {"pharmacy",
       "Farmacia",
       "Lotes y caducidades, clientes frecuentes y caja.",
       {"pos", "products", "promotions", "inventory", "advanced_inventory", "labels", "customers", "loyalty",
        "suppliers", "purchases", "cash", "reports", "hardware_devices", "mexico_fiscal"},
       {}},
      {"hardware",
       "Ferretería",
       "Productos a granel, mayoreo, crédito y apartados.",
       {"pos", "products", "pricing_rules", "inventory", "labels", "customers", "customer_credit", "suppliers",
        "purchases", "payables", "cash", "reports", "layaway", "hardware_devices", "mexico_fiscal"},
       {}},
      {"electronics",
       "Electrónica",
       "Números de serie, apartados y tienda en línea.",
       {"pos", "products", "promotions", "inventory", "advanced_inventory", "labels", "customers", "suppliers",
        "purchases", "cash", "reports", "layaway", "shop", "hardware_devices", "mexico_fiscal"},
       {}},
      {"beauty",
       "Salón de belleza",
       "Citas por profesional, servicios y venta de productos.",
       {"pos", "products", "customers", "loyalty", "cash", "reports", "appointments", "hardware_devices",
        "mexico_fiscal"},
       {{"providerSingular", "Estilista"}}},
      {"barber",
       "Barbería",
       "Citas, servicios por barbero y caja.",
       {"pos", "products", "customers", "loyalty", "cash", "reports", "appointments", "hardware_devices"},
       {{"providerSingular", "Barbero"}}},
      {"dental",
       "Consultorio dental",
       "Pacientes, tratamientos, citas y facturación.",
       {"pos", "products", "customers", "customer_credit", "cash", "reports", "appointments", "mexico_fiscal"},
       {{"customerSingular", "Paciente"},
        {"customerPlural", "Pacientes"},
        {"serviceSingular", "Tratamiento"},
        {"servicePlural", "Tratamientos"},
        {"providerSingular", "Especialista"}}},
      {"healthcare_services",
       "Servicios de salud",
       "Pacientes, consultas, citas y facturación.",
       {"pos", "products", "customers", "customer_credit", "cash", "reports", "appointments", "mexico_fiscal"},
       {{"customerSingular", "Paciente"},
        {"customerPlural", "Pacientes"},
        {"serviceSingular", "Consulta"},
        {"servicePlural", "Consultas"},
        {"providerSingular", "Especialista"}}},
      {"restaurant_cafe",
       "Restaurante o cafetería",
       "Órdenes rápidas, promociones y caja.",
       {"pos", "products", "promotions", "inventory", "customers", "loyalty", "cash", "reports", "hardware_devices",
        "mexico_fiscal"},
       {{"saleSingular", "Orden"}, {"salePlural", "Órdenes"}}},
      {"professional_services",
       "Servicios profesionales",
       "Clientes, citas, servicios y facturación.",
       {"pos", "products", "customers", "customer_credit", "cash", "reports", "appointments", "mexico_fiscal"},
       {{"providerSingular", "Asesor"}}},
      {"custom",
       "Personalizado",
       "Elige tú mismo las funciones de tu negocio.",
       {"pos", "products", "inventory", "customers", "cash", "reports"},
       {}},
  };
  return list;
}

// Preset keys whose products entry in the navigation is labelled with the word for services.
const std::set<std::string> kServiceTypes = {"beauty", "barber", "dental", "healthcare_services",
                                             "professional_services"};

// An unknown key yields the last preset, "custom", and not an error, so a stored key that is no
// longer in the list still gives a usable profile.
const Preset& presetFor(const std::string& key) {
  for (const auto& p : presets())
    if (key == p.key) return p;
  return presets().back();
}

// Defaults go in first and the preset's words replace them. For "dental", customerPlural becomes
// "Pacientes" while salePlural stays "Ventas".
json presetTerminology(const Preset& p) {
  json t = json::object();
  for (const auto& [k, v] : kDefaultWords) t[k] = v;
  for (const auto& [k, v] : p.words) t[k] = v;
  return t;
}

// Features that are not implemented count as well, so an override may name them.
bool isFeature(const std::string& key) {
  return std::any_of(kFeatures.begin(), kFeatures.end(), [&](const Feature& f) { return key == f.key; });
}

// Letters (ASCII and the accented Latin ranges), digits, spaces and . , ' & / ( ) -
bool plainWord(const std::string& s) {
  // Walks the UTF-8 text one character at a time. ASCII is checked directly; longer sequences are
  // decoded to a code point and must fall in the accented Latin range. Characters such as < and >
  // are in neither set, which keeps markup out of the words.
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (!(std::isalnum(c) || std::string_view(" .,'&/()-").find(static_cast<char>(c)) != std::string_view::npos))
        return false;
      ++i;
      continue;
    }
    unsigned cp = 0;
    int extra = 0;
    // The lead byte tells how many bytes follow. Four-byte sequences, emoji among them, and a
    // continuation byte in lead position end in the refusal.
    if ((c & 0xE0) == 0xC0)
      cp = c & 0x1F, extra = 1;
    else if ((c & 0xF0) == 0xE0)
      cp = c & 0x0F, extra = 2;
    else
      return false;
    // Each following byte adds six bits: for é, bytes C3 A9, 0x03 shifted by six plus 0x29 gives
    // 0xE9. The bounds check refuses a text that ends in the middle of a character.
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<std::size_t>(k) >= s.size()) return false;
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    // 0xD7 and 0xF7 are the multiplication and division signs, which lie inside the range without
    // being letters.
    bool letter = (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7);
    if (!letter) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// Goes over the input first to refuse unknown keys, then over the known words to check each one
// sent. The result holds just the words that were sent, so the others keep following the preset.
json validateTerminology(const json& t, const std::string& path) {
  api::Fields f(t, path);
  json out = json::object();
  for (auto it = t.begin(); it != t.end(); ++it)
    if (!kDefaultWords.count(it.key()))
      api::fail(400, "validation_error", "El campo " + path + "." + it.key() + " no está permitido.");
  for (const auto& [k, unused] : kDefaultWords) {
    if (!t.contains(k)) continue;
    std::string word = f.str(k.c_str(), 1, 40);
    if (!plainWord(word)) api::fail(400, "validation_error", "Usa texto simple, sin HTML.");
    out[k] = word;
  }
  return out;
}

}  // namespace

// saveBusinessProfile accepts nothing but these keys, so the fallback in presetFor does not come
// into play for a key it stored.
bool isBusinessType(const std::string& key) {
  return std::any_of(presets().begin(), presets().end(), [&](const Preset& p) { return key == p.key; });
}

json businessProfile(db::Connection& c, const std::string& orgId) {
  auto st = c.prepare(
      "SELECT profile_key, logo_url, overrides, terminology_overrides, updated_at FROM business_profiles "
      "WHERE org_id = ?");
  st.bindAll(orgId);
  if (!st.step()) api::notFound("La organización no tiene perfil de negocio.");
  std::string key = st.text(0);
  json overrides = json::parse(st.text(2));
  json wordOverrides = json::parse(st.text(3));
  const Preset& preset = presetFor(key);

  // Starts from the preset's features and applies the overrides in stored order. An override can
  // switch on a feature the preset lacks or switch off one it has.
  std::set<std::string> enabled(preset.features.begin(), preset.features.end());
  std::map<std::string, std::optional<std::int64_t>> orderOverride;
  for (const auto& o : overrides) {
    std::string fk = o["featureKey"];
    if (o["enabled"].get<bool>())
      enabled.insert(fk);
    else
      enabled.erase(fk);
    // A null order means no preference, and the feature then keeps its default place.
    if (!o["order"].is_null()) orderOverride[fk] = o["order"].get<std::int64_t>();
  }

  // Three layers, the later one winning: default words, the preset's changes, the organization's
  // own. For "barber", "Barbero" replaces "Profesional" unless the organization chose another
  // word.
  json terminology = presetTerminology(preset);
  for (auto it = wordOverrides.begin(); it != wordOverrides.end(); ++it) terminology[it.key()] = it.value();

  json enabledList = json::array();
  json registry = json::array();
  struct Nav {
    std::int64_t order;
    std::size_t index;
    json item;
  };
  std::vector<Nav> nav;
  bool serviceType = kServiceTypes.count(key) > 0;
  // Runs over kFeatures and not over the enabled set, so both lists follow the table's order and
  // an enabled key that is not in the table drops out.
  for (std::size_t i = 0; i < kFeatures.size(); ++i) {
    const Feature& f = kFeatures[i];
    registry.push_back(
        {{"key", f.key}, {"label", f.label}, {"description", f.description}, {"implemented", f.implemented}});
    if (!enabled.count(f.key)) continue;
    enabledList.push_back(f.key);
    if (!f.module || !f.implemented) continue;
    std::string label = f.module->label;
    // Three modules leave their label empty: customers, appointments and products. The last branch
    // is for products, which reads "Tratamientos" for a dental practice and "Productos" for a
    // shop.
    if (label.empty()) {
      if (std::string(f.key) == "customers")
        label = terminology["customerPlural"];
      else if (std::string(f.key) == "appointments")
        label = terminology["appointmentPlural"];
      else
        label = serviceType ? terminology["servicePlural"].get<std::string>() : "Productos";
    }
    auto ov = orderOverride.find(f.key);
    // Defaults are 10 apart to leave room between neighbours: products sits at 10 and
    // pricing_rules at 20, so an override of 15 puts cash between them.
    std::int64_t order = ov != orderOverride.end() && ov->second ? *ov->second : static_cast<std::int64_t>(i * 10);
    nav.push_back({order, i,
                   json{{"id", f.module->id},
                        {"featureKey", f.key},
                        {"label", label},
                        {"requiredPermission", f.module->permission},
                        {"order", order}}});
  }
  // Equal orders fall back to the table's order: cash moved to 20 comes after pricing_rules, which
  // has 20 by default and a lower index.
  std::stable_sort(nav.begin(), nav.end(), [](const Nav& a, const Nav& b) {
    return a.order != b.order ? a.order < b.order : a.index < b.index;
  });
  json navigation = json::array();
  for (auto& n : nav) navigation.push_back(std::move(n.item));

  json presetList = json::array();
  for (const auto& p : presets()) {
    json rec = json::array();
    for (const char* fk : p.features) rec.push_back(fk);
    // Each preset goes out with its full set of words, defaults included, and not just the ones it
    // changes.
    presetList.push_back({{"key", p.key},
                          {"version", 1},
                          {"label", p.label},
                          {"description", p.description},
                          {"recommendedFeatures", rec},
                          {"terminology", presetTerminology(p)}});
  }

  // The logo and the update time are still read from st here, so the statement must stay on its
  // row until this point. The raw overrides are returned next to the resolved lists.
  return json{{"organizationId", orgId},
              {"profileKey", key},
              {"profileVersion", 1},
              {"logoUrl", api::toJsonOrNull(st.optText(1))},
              {"enabledFeatures", enabledList},
              {"overrides", overrides},
              {"terminology", terminology},
              {"terminologyOverrides", wordOverrides},
              {"navigation", navigation},
              {"featureRegistry", registry},
              {"presets", presetList},
              {"updatedAt", api::toJsonOrNull(st.optText(4))}};
}

// The stored row is read first and serves as the starting point, so a field left out of the
// request keeps its value. The exception is profileKey, which is required each time. Changing it
// without a reset carries the existing overrides over to the new preset.
void saveBusinessProfile(db::Connection& c, const std::string& orgId, const json& input) {
  api::Fields f(input);
  f.strict({"profileKey", "resetToPreset", "logoUrl", "featureOverrides", "terminologyOverrides"});
  std::string key = f.str("profileKey", 1, 40);
  if (!isBusinessType(key)) api::invalid("profileKey", "giro no reconocido");
  bool reset = f.optBool("resetToPreset").value_or(false);

  auto cur = c.prepare("SELECT logo_url, overrides, terminology_overrides FROM business_profiles WHERE org_id = ?");
  cur.bindAll(orgId);
  if (!cur.step()) api::notFound("La organización no tiene perfil de negocio.");
  std::optional<std::string> logo = cur.optText(0);
  json overrides = json::parse(cur.text(1));
  json words = json::parse(cur.text(2));

  // Three cases: not sent keeps the stored logo, null removes it, and a text replaces it.
  if (f.present("logoUrl")) logo = f.has("logoUrl") ? std::optional(f.str("logoUrl", 1, 2000)) : std::nullopt;
  if (f.present("featureOverrides")) {
    const json& list = f.array("featureOverrides", 0, 50);
    // The list sent replaces the stored one and is not merged with it, so an override missing from
    // the request is gone.
    overrides = json::array();
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
      api::Fields o(list[i], "featureOverrides[" + std::to_string(i) + "]");
      o.strict({"featureKey", "enabled", "order"});
      std::string fk = o.str("featureKey", 1, 40);
      if (!isFeature(fk)) api::invalid(o.path("featureKey"), "función no reconocida");
      // With one override per feature, the order of the stored list cannot change the outcome in
      // businessProfile.
      if (!seen.insert(fk).second) api::fail(400, "validation_error", "No repitas módulos.");
      // The order has to be sent even when there is none to set, in which case it is null.
      if (!o.present("order")) api::invalid(o.path("order"));
      auto order = o.optInteger("order", 0, 999);
      overrides.push_back(
          {{"featureKey", fk}, {"enabled", o.boolean("enabled")}, {"order", order ? json(*order) : json(nullptr)}});
    }
  }
  if (f.present("terminologyOverrides"))
    words = validateTerminology(input["terminologyOverrides"], "terminologyOverrides");
  // Comes last so that a reset wins over overrides sent in the same request, which must still be
  // valid to get this far. The profile key and logo are saved as usual.
  if (reset) {
    overrides = json::array();
    words = json::object();
  }
  c.run(
      "UPDATE business_profiles SET profile_key = ?, logo_url = ?, overrides = ?, terminology_overrides = ?, "
      "updated_at = ? WHERE org_id = ?",
      key, logo, overrides.dump(), words.dump(), clock::nowIso(), orgId);
}

}  // namespace veskar::domain

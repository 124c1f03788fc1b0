/*
 * Fills the SAT catalog tables and gives some demo products their invoicing data. Product and unit
 * keys come from the lists here, the other kinds from the fiscal rules, so the seeded choices and
 * the rules share one source. Products aren't looked up: their ids are derived again from the
 * organization and name. The inserts skip rows that would break a uniqueness constraint, so rows
 * already present are kept.
 */
#include "seed/fiscal_seed.h"

#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/fiscal_rules.h"
#include "util/crypto.h"

namespace veskar::seed {

namespace {

using Entry = domain::fiscal::CatalogEntry;

// Product and service keys a small shop uses, from the SAT's c_ClaveProdServ.
const std::vector<Entry> kProductKeys = {
    {"01010101", "No existe en el catálogo"},
    {"50202301", "Agua potable"},
    {"50202302", "Hielo"},
    {"50202306", "Refrescos"},
    {"50131702", "Leche"},
    {"50131800", "Queso"},
    {"50131600", "Huevos y sustitutos de huevos"},
    {"50192100", "Botanas"},
    {"50161509", "Azúcar natural o productos edulcorantes"},
    {"50151513", "Aceites vegetales o de plantas comestibles"},
    {"50181900", "Pan y galletas y pastelitos dulces"},
    {"50201706", "Café"},
    {"50300000", "Fruta fresca"},
    {"50400000", "Verduras frescas"},
    {"53131608", "Jabones"},
    {"53131502", "Dentífricos"},
    {"53131606", "Desodorantes"},
    {"47131800", "Soluciones de limpieza y desinfección"},
    {"14111704", "Papel higiénico"},
    {"44121701", "Bolígrafos"},
    {"14111514", "Blocs o cuadernos de papel"},
    {"43211503", "Computadores notebook"},
    {"78102203", "Servicios de envío, recogida o entrega de correo"},
    {"90101501", "Restaurantes"},
    {"84111506", "Servicios de facturación"},
};

// Unit keys from the SAT's c_ClaveUnidad.
const std::vector<Entry> kUnitKeys = {
    {"H87", "Pieza"},     {"KGM", "Kilogramo"}, {"GRM", "Gramo"},
    {"LTR", "Litro"},     {"MLT", "Mililitro"}, {"E48", "Unidad de servicio"},
    {"ACT", "Actividad"}, {"XBX", "Caja"},      {"XPK", "Paquete"},
    {"SET", "Conjunto"},  {"KT", "Kit"},        {"MTR", "Metro"},
    {"HUR", "Hora"},      {"DAY", "Día"},       {"EA", "Elemento"},
};

// Demo products with the key a shop would give them; the rest invoice as "01010101".
const std::vector<std::pair<const char*, const char*>> kProductProfiles = {
    {"Refresco Coca-Cola 600 ml", "50202306"},
    {"Refresco Coca-Cola 2 L", "50202306"},
    {"Agua natural 1 L", "50202301"},
    {"Leche entera 1 L", "50131702"},
    {"Papas Sabritas Original 45 g", "50192100"},
    {"Azúcar estándar 1 kg", "50161509"},
    {"Aceite vegetal 1 L", "50151513"},
    {"Jabón de tocador 150 g", "53131608"},
};

}  // namespace

void seedFiscal(db::Connection& c, const std::string& orgId) {
  // Stores one list under its kind. Position restarts at 0 for each kind and advances even when a
  // row is skipped, so it always equals the entry's place in its list.
  auto catalog = [&c](const char* kind, const std::vector<Entry>& entries) {
    int position = 0;
    for (const auto& e : entries)
      c.run("INSERT OR IGNORE INTO sat_catalog VALUES(?,?,?,?)", kind, std::string(e.code), std::string(e.description),
            position++);
  };
  catalog("product", kProductKeys);
  catalog("unit", kUnitKeys);
  // Regimes, uses, payment forms and payment methods are taken whole from the domain code, so an
  // entry added there is seeded without a change here.
  catalog("regime", domain::fiscal::regimes());
  catalog("use", domain::fiscal::cfdiUses());
  catalog("payment_form", domain::fiscal::paymentForms());
  catalog("payment_method", domain::fiscal::paymentMethods());
  // Only the two kinds listed in this code get a source row describing them as a demo subset.
  for (const char* kind : {"product", "unit"})
    c.run("INSERT OR IGNORE INTO sat_catalog_source VALUES(?,?,?)", kind, "2026-11-03",
          "Subconjunto de demostración del catálogo SAT");

  for (const auto& [name, key] : kProductProfiles) {
    // The name must match the demo product's name character for character, accents and spaces
    // included. A different spelling gives a valid but different id, and the profile would not
    // belong to that product.
    std::string product = crypto::uuidFromName(std::string("product:") + orgId + ":" + name);
    // Each profile shares the unit H87, "Pieza", and differs only in its product key. Both default
    // rates are stored as explicit nulls, so the keys are present though no rate is set.
    c.run("INSERT OR IGNORE INTO product_fiscal VALUES(?,?,?)", product, orgId,
          nlohmann::json{{"productServiceCode", key},
                         {"unitCode", "H87"},
                         {"taxObjectCode", "02"},
                         {"defaultVatRate", nullptr},
                         {"defaultIepsRate", nullptr}}
              .dump());
  }
}

}  // namespace veskar::seed

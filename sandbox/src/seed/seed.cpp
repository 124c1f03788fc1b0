/*
 * Fills an empty database with two demo businesses, a grocery and a hardware store, plus their
 * users and the news items. seedIfEmpty counts the organizations and, at zero, runs a Seeder
 * inside one transaction. The Seeder writes users first, then the grocery with its catalog, stock,
 * customers and layaways, and calls the seeders of other modules between its own steps. Ids are
 * derived from readable names, so a later step or another seeder finds a row by building the same
 * name again. A Catalog carries the ids that product() needs for one organization.
 */
#include "seed/seed.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "domain/customer_account.h"
#include "domain/layaway.h"
#include "domain/permissions.h"
#include "seed/demo_users.h"
#include "seed/fiscal_seed.h"
#include "seed/inventory_seed.h"
#include "seed/promotions_seed.h"
#include "seed/purchases_seed.h"
#include "seed/salon_seed.h"
#include "seed/shop_seed.h"
#include "seed/site_seed.h"
#include "util/clock.h"
#include "util/crypto.h"
#include "util/decimal.h"

namespace veskar::seed {

using crypto::uuidFromName;
using nlohmann::json;

// Digits at even indexes weigh 1 and those at odd indexes weigh 3; the check digit lifts the sum
// to the next multiple of ten. For 750105500001 the sum is 48, so the digit is 2 and the code
// 7501055000012. The outer % 10 turns 10 into 0 when the sum already ends in zero. Pass exactly
// twelve decimal digits, since the loop reads indexes 0 to 11 and the digit is appended to
// whatever was passed.
std::string ean13(const std::string& d) {
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (d[static_cast<std::size_t>(i)] - '0') * (i % 2 ? 3 : 1);
  return d + static_cast<char>('0' + (10 - sum % 10) % 10);
}

namespace {

// The text must be a valid decimal, because the parse result is dereferenced directly. The empty
// strings that mean "no box" or "no wholesale price" must therefore be filtered out by the caller,
// as product() does.
dec::Fixed money(const char* text) { return *dec::parse(text); }

// One catalog row in the form it is typed by hand. Amounts stay text until money() parses them,
// and the rows are plain aggregates, so a new field has to be added in the same position in both
// product tables, kProducts and the tools of pinos().
struct ProductSeed {
  const char* name;
  const char* category;
  const char* brand;  // "" for none
  const char* price;  // retail, per base unit
  const char* unit;   // pza, kg, l, serv
  const char* tax;    // rate
  bool taxIncluded;
  int stockCentro;  // whole base units (kg for weighed items)
  int stockNorte;
  bool favorite;
  const char* box12;      // price of a box of 12, "" when no box
  int wholesaleFrom;      // 0 when no wholesale price
  const char* wholesale;  // wholesale unit price
  const char* kind;       // stocked_product, service, bundle
};

// A grocery store's catalog: retail prices with IVA included where it applies; basic food at 0 %.
const std::vector<ProductSeed> kProducts = {
    {"Refresco Coca-Cola 600 ml", "Bebidas", "Coca-Cola", "18.00", "pza", "0.16", true, 120, 48, true, "200.00", 12,
     "16.50", "stocked_product"},
    {"Refresco Coca-Cola 2 L", "Bebidas", "Coca-Cola", "38.00", "pza", "0.16", true, 40, 20, true, "", 6, "35.00",
     "stocked_product"},
    {"Agua natural 1 L", "Bebidas", "Ciel", "12.00", "pza", "0.00", true, 60, 30, false, "130.00", 0, "",
     "stocked_product"},
    {"Agua purificada 5 L", "Bebidas", "Ciel", "35.00", "pza", "0.00", true, 15, 10, false, "", 0, "",
     "stocked_product"},
    {"Jugo de naranja 1 L", "Bebidas", "Jumex", "32.00", "pza", "0.16", true, 24, 12, false, "", 0, "",
     "stocked_product"},
    {"Refresco Sprite 600 ml", "Bebidas", "Coca-Cola", "17.00", "pza", "0.16", true, 36, 24, false, "190.00", 0, "",
     "stocked_product"},
    {"Refresco Fanta naranja 600 ml", "Bebidas", "Coca-Cola", "17.00", "pza", "0.16", true, 36, 24, false, "", 0, "",
     "stocked_product"},
    {"Agua mineral 600 ml", "Bebidas", "Topo Chico", "16.00", "pza", "0.16", true, 24, 12, false, "", 0, "",
     "stocked_product"},
    {"Bebida energética 473 ml", "Bebidas", "Vive 100", "35.00", "pza", "0.16", true, 12, 0, false, "", 0, "",
     "stocked_product"},
    {"Café soluble 200 g", "Abarrotes", "Nescafé", "95.00", "pza", "0.00", true, 18, 8, false, "", 0, "",
     "stocked_product"},
    {"Papas Sabritas Original 45 g", "Botanas", "Sabritas", "19.00", "pza", "0.16", true, 80, 40, true, "210.00", 12,
     "17.00", "stocked_product"},
    {"Papas Sabritas Adobadas 45 g", "Botanas", "Sabritas", "19.00", "pza", "0.16", true, 60, 30, false, "", 0, "",
     "stocked_product"},
    {"Cacahuates japoneses 100 g", "Botanas", "Nishikawa", "18.00", "pza", "0.16", true, 30, 15, false, "", 0, "",
     "stocked_product"},
    {"Galletas Marías 170 g", "Botanas", "Gamesa", "22.00", "pza", "0.00", true, 40, 20, false, "", 0, "",
     "stocked_product"},
    {"Galletas Emperador chocolate 109 g", "Botanas", "Gamesa", "20.00", "pza", "0.16", true, 30, 15, false, "", 0, "",
     "stocked_product"},
    {"Chocolate en barra 40 g", "Botanas", "Carlos V", "15.00", "pza", "0.16", true, 48, 24, false, "", 0, "",
     "stocked_product"},
    {"Palomitas de maíz 80 g", "Botanas", "Act II", "17.00", "pza", "0.16", true, 20, 10, false, "", 0, "",
     "stocked_product"},
    {"Leche entera 1 L", "Lácteos", "Lala", "28.00", "pza", "0.00", true, 96, 48, true, "320.00", 12, "26.00",
     "stocked_product"},
    {"Leche deslactosada 1 L", "Lácteos", "Lala", "30.00", "pza", "0.00", true, 48, 24, false, "", 0, "",
     "stocked_product"},
    {"Yogurt bebible fresa 250 g", "Lácteos", "Yoplait", "14.00", "pza", "0.00", true, 36, 18, false, "", 0, "",
     "stocked_product"},
    {"Queso panela", "Lácteos", "Lala", "140.00", "kg", "0.00", true, 8, 4, false, "", 0, "", "stocked_product"},
    {"Crema ácida 450 ml", "Lácteos", "Lala", "38.00", "pza", "0.00", true, 20, 10, false, "", 0, "",
     "stocked_product"},
    {"Mantequilla 90 g", "Lácteos", "Gloria", "25.00", "pza", "0.00", true, 20, 10, false, "", 0, "",
     "stocked_product"},
    {"Huevo blanco", "Lácteos", "San Juan", "48.00", "kg", "0.00", true, 30, 15, true, "", 0, "", "stocked_product"},
    {"Arroz blanco 1 kg", "Abarrotes", "Verde Valle", "32.00", "pza", "0.00", true, 50, 25, false, "", 10, "29.00",
     "stocked_product"},
    {"Frijol negro 1 kg", "Abarrotes", "Verde Valle", "42.00", "pza", "0.00", true, 50, 25, false, "", 10, "38.00",
     "stocked_product"},
    {"Azúcar estándar 1 kg", "Abarrotes", "Zulka", "34.00", "pza", "0.00", true, 50, 25, false, "", 0, "",
     "stocked_product"},
    {"Aceite vegetal 1 L", "Abarrotes", "Nutrioli", "46.00", "pza", "0.00", true, 40, 20, false, "", 0, "",
     "stocked_product"},
    {"Atún en agua 140 g", "Abarrotes", "Dolores", "22.00", "pza", "0.00", true, 72, 36, false, "250.00", 0, "",
     "stocked_product"},
    {"Sopa de pasta codo 200 g", "Abarrotes", "La Moderna", "9.00", "pza", "0.00", true, 120, 60, false, "100.00", 12,
     "8.00", "stocked_product"},
    {"Harina de maíz 1 kg", "Abarrotes", "Maseca", "24.00", "pza", "0.00", true, 40, 20, false, "", 0, "",
     "stocked_product"},
    {"Frijoles refritos 430 g", "Abarrotes", "La Costeña", "24.00", "pza", "0.00", true, 36, 18, false, "", 0, "",
     "stocked_product"},
    {"Chiles jalapeños 220 g", "Abarrotes", "La Costeña", "19.00", "pza", "0.00", true, 36, 18, false, "", 0, "",
     "stocked_product"},
    {"Mayonesa 390 g", "Abarrotes", "McCormick", "45.00", "pza", "0.00", true, 24, 12, false, "", 0, "",
     "stocked_product"},
    {"Sal de mesa 1 kg", "Abarrotes", "La Fina", "14.00", "pza", "0.00", true, 30, 15, false, "", 0, "",
     "stocked_product"},
    {"Avena 400 g", "Abarrotes", "Quaker", "26.00", "pza", "0.00", true, 24, 12, false, "", 0, "", "stocked_product"},
    {"Pan de caja blanco grande", "Panadería", "Bimbo", "52.00", "pza", "0.00", true, 20, 10, true, "", 0, "",
     "stocked_product"},
    {"Tortillas de maíz", "Panadería", "", "24.00", "kg", "0.00", true, 40, 20, true, "", 0, "", "stocked_product"},
    {"Bolillo", "Panadería", "", "3.00", "pza", "0.00", true, 100, 50, false, "", 0, "", "stocked_product"},
    {"Café molido 400 g", "Abarrotes", "Café Legal", "98.00", "pza", "0.00", true, 12, 6, false, "", 0, "",
     "stocked_product"},
    {"Jitomate saladet", "Frutas y verduras", "", "28.00", "kg", "0.00", true, 25, 12, false, "", 0, "",
     "stocked_product"},
    {"Aguacate Hass", "Frutas y verduras", "", "75.00", "kg", "0.00", true, 15, 8, false, "", 0, "", "stocked_product"},
    {"Plátano", "Frutas y verduras", "", "22.00", "kg", "0.00", true, 20, 10, false, "", 0, "", "stocked_product"},
    {"Limón sin semilla", "Frutas y verduras", "", "35.00", "kg", "0.00", true, 15, 8, false, "", 0, "",
     "stocked_product"},
    {"Cebolla blanca", "Frutas y verduras", "", "26.00", "kg", "0.00", true, 20, 10, false, "", 0, "",
     "stocked_product"},
    {"Papa blanca", "Frutas y verduras", "", "30.00", "kg", "0.00", true, 25, 12, false, "", 0, "", "stocked_product"},
    {"Detergente en polvo 1 kg", "Limpieza", "Roma", "42.00", "pza", "0.16", true, 24, 12, false, "", 0, "",
     "stocked_product"},
    {"Jabón de lavandería 400 g", "Limpieza", "Zote", "22.00", "pza", "0.16", true, 30, 15, false, "", 0, "",
     "stocked_product"},
    {"Cloro 950 ml", "Limpieza", "Cloralex", "18.00", "pza", "0.16", true, 30, 15, false, "", 0, "", "stocked_product"},
    {"Limpiador multiusos 1 L", "Limpieza", "Fabuloso", "29.00", "pza", "0.16", true, 24, 12, false, "", 0, "",
     "stocked_product"},
    {"Papel higiénico 4 rollos", "Limpieza", "Pétalo", "38.00", "pza", "0.16", true, 40, 20, true, "", 0, "",
     "stocked_product"},
    {"Servilletas 250 piezas", "Limpieza", "Pétalo", "25.00", "pza", "0.16", true, 24, 12, false, "", 0, "",
     "stocked_product"},
    {"Pasta dental 100 ml", "Higiene personal", "Colgate", "36.00", "pza", "0.16", true, 24, 12, false, "", 0, "",
     "stocked_product"},
    {"Jabón de tocador 150 g", "Higiene personal", "Palmolive", "18.00", "pza", "0.16", true, 30, 15, false, "", 0, "",
     "stocked_product"},
    {"Shampoo 400 ml", "Higiene personal", "Sedal", "62.00", "pza", "0.16", true, 18, 9, false, "", 0, "",
     "stocked_product"},
    {"Desodorante 150 ml", "Higiene personal", "Rexona", "58.00", "pza", "0.16", true, 18, 9, false, "", 0, "",
     "stocked_product"},
    {"Hielo bolsa 5 kg", "Bebidas", "", "30.00", "pza", "0.16", true, 20, 10, false, "", 0, "", "stocked_product"},
    {"Veladora aromática", "Limpieza", "", "24.00", "pza", "0.16", false, 12, 6, false, "", 0, "", "stocked_product"},
    {"Servicio de entrega a domicilio", "Servicios", "", "25.00", "serv", "0.16", false, 0, 0, false, "", 0, "",
     "service"},
    {"Despensa básica", "Paquetes", "", "145.00", "pza", "0.00", true, 0, 0, true, "", 0, "", "bundle"},
};

// Components of the bundle "Despensa básica", by product name.
const std::vector<std::pair<const char*, int>> kBundleParts = {
    {"Arroz blanco 1 kg", 1}, {"Frijol negro 1 kg", 1}, {"Azúcar estándar 1 kg", 1}, {"Aceite vegetal 1 L", 1}};

// Holds the connection and one timestamp for a single seeding pass. The small helpers each insert
// one row and most return its id, and esperanza() and pinos() chain them to build a whole
// business.
class Seeder {
 public:
  explicit Seeder(db::Connection& c) : c_(c), now_(clock::nowIso()) {}

  // The order matters. Memberships and movements refer to users, so users() goes first. The
  // seeders that receive the grocery's id come after esperanza(), and seedShop in particular reads
  // the profile overrides written there and places orders for products that product() inserted.
  void run() {
    users();
    esperanza();
    seedInventory(c_);
    seedFiscal(c_, id("org:esperanza"));
    pinos();
    seedSalon(c_, userId(4));
    notices();
    seedPromotions(c_, id("org:esperanza"));
    seedPurchases(c_);
    seedShop(c_, id("org:esperanza"));
    seedSiteProducts(c_, id("org:esperanza"));
  }

 private:
  // The same name must give the same id every time, here and in the other seeders. Changing the
  // pattern of a name, such as "branch:" + org + ":" + code, breaks whoever rebuilds it elsewhere.
  std::string id(const std::string& name) { return uuidFromName(name); }

  // Passwords go into the table only as the result of hashPassword. The id is built from the
  // email, which is what lets userId() find it again without a query.
  void users() {
    for (const auto& u : kDemoUsers)
      c_.run("INSERT INTO users VALUES(?,?,?,?,?,?)", id(std::string("user:") + u.email), u.email, u.displayName,
             crypto::hashPassword(u.password), u.verified, now_);
  }

  // The index is a position in kDemoUsers, so the order of that array decides who gets which role:
  // 0 owns the grocery, 1 is its cashier, 2 is its manager and also owns the hardware store.
  // Reordering the array silently moves these roles.
  std::string userId(int index) { return id(std::string("user:") + kDemoUsers[static_cast<std::size_t>(index)].email); }

  // Writes the organization and its business profile together, since esperanza() and seedShop
  // later update the profile row and an UPDATE on a row that is not there would change nothing.
  // Both demo businesses share time zone, currency and country.
  void organization(const std::string& org, const std::string& slug, const std::string& name,
                    const std::string& profile) {
    c_.run("INSERT INTO organizations VALUES(?,?,?,?,?,?,?,?)", org, slug, name, "active", "America/Mexico_City", "MXN",
           "MX", now_);
    c_.run("INSERT INTO business_profiles VALUES(?,?,NULL,'[]','{}',NULL)", org, profile);
  }

  // The permission list is stored as JSON text in the role row. The role name is part of the id,
  // so two organizations can both have a "Propietario" but one organization cannot have two.
  std::string role(const std::string& org, const std::string& name, const json& permissions) {
    std::string rid = id("role:" + org + ":" + name);
    c_.run("INSERT INTO roles VALUES(?,?,?,?)", rid, org, name, permissions.dump());
    return rid;
  }

  // An empty restrictedTo means access to all branches, not to none: the scope column becomes
  // "all" and no membership_branches rows follow. With entries, the scope is "restricted" and each
  // branch gets a row. The id comes from user and organization, so a user has at most one
  // membership per organization here.
  void member(const std::string& user, const std::string& org, const std::string& roleId,
              const std::vector<std::string>& restrictedTo, int position) {
    std::string mid = id("membership:" + user + ":" + org);
    c_.run("INSERT INTO memberships VALUES(?,?,?,?,?,?,?)", mid, user, org, roleId, "active",
           restrictedTo.empty() ? "all" : "restricted", position);
    for (const auto& b : restrictedTo) c_.run("INSERT INTO membership_branches VALUES(?,?)", mid, b);
  }

  // The id is built from the code, not the name, so the display name can be changed freely while
  // the code cannot: seedShop rebuilds the id of the Centro branch from "CEN".
  std::string branch(const std::string& org, const std::string& name, const std::string& code, int pos) {
    std::string bid = id("branch:" + org + ":" + code);
    c_.run("INSERT INTO branches VALUES(?,?,?,?,?,?)", bid, org, name, code, "active", pos);
    return bid;
  }

  std::string registerFor(const std::string& org, const std::string& branchId, const std::string& name,
                          const std::string& code, int pos) {
    std::string rid = id("register:" + org + ":" + code);
    c_.run("INSERT INTO registers VALUES(?,?,?,?,?,?,?)", rid, org, branchId, name, code, "active", pos);
    return rid;
  }

  // The code must be unique within the organization, not just within the branch, because the
  // branch is not part of the id. Centro has two warehouses, and only one of them is marked as
  // default.
  std::string warehouse(const std::string& org, const std::string& branchId, const std::string& name,
                        const std::string& code, bool isDefault, int pos) {
    std::string wid = id("warehouse:" + org + ":" + code);
    c_.run("INSERT INTO warehouses VALUES(?,?,?,?,?,?,?,?)", wid, org, branchId, name, code, "active", isDefault, pos);
    return wid;
  }

  // seedShop rebuilds the id of the retail list from the code "MENUDEO", so that code has to stay
  // in step with the one used there.
  std::string priceList(const std::string& org, const std::string& name, const std::string& code, bool isDefault,
                        int pos) {
    std::string pid = id("pricelist:" + org + ":" + code);
    c_.run("INSERT INTO price_lists VALUES(?,?,?,?,?,?,?)", pid, org, name, code, isDefault, "active", pos);
    return pid;
  }

  std::string unit(const std::string& org, const std::string& code, const std::string& name, const std::string& symbol,
                   bool fractional, int pos) {
    std::string uid = id("unit:" + org + ":" + code);
    c_.run("INSERT INTO units VALUES(?,?,?,?,?,?,?,?)", uid, org, code, name, symbol, fractional, "active", pos);
    return uid;
  }

  // Serves two tables with different columns. Any table name other than "categories" goes to
  // brands, where pos is not stored. The table name is also the prefix of the id, which keeps a
  // category and a brand of the same name apart.
  std::string named(const std::string& table, const std::string& org, const std::string& name, int pos) {
    std::string nid = id(table + ":" + org + ":" + name);
    if (table == "categories")
      c_.run("INSERT INTO categories VALUES(?,?,?,NULL,?,?)", nid, org, name, "active", pos);
    else
      c_.run("INSERT INTO brands VALUES(?,?,?,?)", nid, org, name, "active");
    return nid;
  }

  // Working state for seeding one organization's products. The caller fills in the organization,
  // price lists, warehouses and units before the first product() call; product() adds categories
  // and brands as they first appear and records each variant, which the bundle and the layaways
  // then look up by name.
  struct Catalog {
    std::string org;
    std::string retail, wholesaleList;
    std::vector<std::string> warehouses;  // stock columns in order
    std::map<std::string, std::string> units, categories, brands, variantByName;
    std::string boxUnit;
  };

  // Writes a product with its single variant, then the code, prices, optional wholesale tier,
  // optional box of 12 and opening stock. The index is zero-based; it becomes the sort position
  // and, plus one, the number inside the generated codes, so inserting a row in the middle of a
  // table shifts the codes of all rows after it.
  void product(Catalog& cat, const ProductSeed& p, int index, const std::string& eanPrefix) {
    std::string pid = id("product:" + cat.org + ":" + p.name);
    std::string vid = id("variant:" + cat.org + ":" + p.name);
    bool weighed = std::string(p.unit) == "kg";
    bool service = std::string(p.kind) == "service";
    bool bundle = std::string(p.kind) == "bundle";
    dec::Fixed rate = money(p.tax);
    // Creates the category on first use and takes its position from the number already known. The
    // right side of the assignment is evaluated before operator[] adds the key, so the first
    // category gets 0 and the second 1.
    if (!cat.categories.count(p.category))
      cat.categories[p.category] = named("categories", cat.org, p.category, static_cast<int>(cat.categories.size()));
    std::optional<std::string> brandId;
    // A product without a brand keeps brandId empty, which is stored as null instead of pointing
    // to a brand with an empty name.
    if (*p.brand) {
      if (!cat.brands.count(p.brand)) cat.brands[p.brand] = named("brands", cat.org, p.brand, 0);
      brandId = cat.brands[p.brand];
    }
    // The unit is looked up with operator[], which would give an empty id for an unknown key, so
    // the caller's units map must cover each unit its products use. Weighed goods get three
    // decimals, enough for grams in a kilogram quantity; the others get zero.
    c_.run("INSERT INTO products VALUES(?,?,?,?,NULL,NULL,'active','simple',?,?,?,?,?,?,?,?,?,?,?,?,'[]',?,?,?)", pid,
           cat.org, p.name, std::optional<std::string>(), p.kind, cat.categories[p.category], brandId,
           cat.units[p.unit], !service, weighed, weighed ? 3 : 0, p.favorite, rate > 0 ? "taxable" : "exempt", rate,
           p.taxIncluded, p.wholesaleFrom > 0, now_, now_, index);
    c_.run("INSERT INTO variants VALUES(?,?,?,?,1,0,'active','[]',0)", vid, pid, cat.org, "Única");
    // Product names act as keys from here on, so they must be unique within the organization and
    // spelled the same in kBundleParts and in the layaway lines.
    cat.variantByName[p.name] = vid;

    char digits[16];
    // The prefix must have seven digits, so that five more make the twelve that ean13 needs. The
    // buffer of 16 holds those twelve and the terminator with room to spare.
    std::snprintf(digits, sizeof digits, "%s%05d", eanPrefix.c_str(), index + 1);
    std::string code = ean13(digits);
    // Replaces the EAN computed above for these two kinds. Queso panela, at index 20, ends up with
    // PLU0021. The number is the position in the whole table, so the PLU numbers have gaps where
    // other products stand.
    if (weighed || service) {
      // Weighed goods and services carry a short internal code typed at the counter.
      std::snprintf(digits, sizeof digits, "%s%04d", service ? "SRV" : "PLU", index + 1);
      code = digits;
    }
    c_.run("INSERT INTO codes VALUES(?,?,?,NULL,?,?,NULL,1)", id("code:" + vid), cat.org, vid,
           weighed || service ? "internal" : "ean", code);

    dec::Fixed price = money(p.price);
    c_.run("INSERT INTO variant_prices VALUES(?,?,?)", vid, cat.retail, price);
    // The hardware store leaves wholesaleList empty, so its products get a retail price only.
    if (!cat.wholesaleList.empty()) {
      // The wholesale list sells about 8 % below retail, rounded to 50 centavos.
      dec::Fixed w = *dec::mul(price, 9200);  // seeded prices are far inside the range
      // Amounts carry four decimals, so 5000 is 0.50 and adding 2500 before the integer division
      // rounds to the nearest step. A retail price of 18.00 gives 16.56, or 165600; plus 2500 and
      // divided by 5000 that is 33, which makes 165000, or 16.50.
      w = (w + 2500) / 5000 * 5000;
      c_.run("INSERT INTO variant_prices VALUES(?,?,?)", vid, cat.wholesaleList, w);
    }
    // A tier is separate from the wholesale list: it belongs to the product and applies from a
    // quantity on. The first product costs 18.00 singly and 16.50 from 12 pieces. The check also
    // keeps the empty wholesale text away from money().
    if (p.wholesaleFrom > 0)
      c_.run("INSERT INTO wholesale_tiers VALUES(?,?,?,?)", id("tier:" + pid), pid, p.wholesaleFrom,
             money(p.wholesale));
    // The box is a presentation of the same variant with a factor of 12, not a product with stock
    // of its own. It has a price in the retail list only, for instance 200.00 where twelve single
    // pieces would cost 216.00.
    if (*p.box12) {
      std::string pres = id("presentation:" + vid + ":box12");
      c_.run("INSERT INTO presentations VALUES(?,?,?,?,?,1,1,'active',0)", pres, vid, cat.boxUnit, "Caja con 12",
             dec::fromInt(12));
      c_.run("INSERT INTO presentation_prices VALUES(?,?,?)", pres, cat.retail, money(p.box12));
      // Adding 50000 keeps box codes apart from piece codes under the same prefix. The first
      // product's box uses 750105550001, whose weighted sum is 63, so the full code is
      // 7501055500017.
      std::snprintf(digits, sizeof digits, "%s%05d", eanPrefix.c_str(), 50000 + index + 1);
      c_.run("INSERT INTO codes VALUES(?,?,?,?,?,?,?,0)", id("code:" + pres), cat.org, vid, pres, "ean", ean13(digits),
             "Caja con 12");
    }
    // A service has nothing to count, and a bundle is made of components that hold their own
    // stock, so neither gets a stock row.
    if (!service && !bundle) {
      int stocks[2] = {p.stockCentro, p.stockNorte};
      // Pairs the stock columns with cat.warehouses by position. The limit of 2 is the size of
      // stocks; the hardware store has one warehouse, so its second column is never written.
      for (std::size_t w = 0; w < cat.warehouses.size() && w < 2; ++w) {
        c_.run("INSERT INTO stock VALUES(?,?,?,?)", cat.warehouses[w], vid, dec::fromInt(stocks[w]), now_);
        // Each stock row gets an opening movement of the same quantity, so the movements add up to
        // the stock from the start. This also holds for a quantity of 0.
        c_.run("INSERT INTO inventory_movements VALUES(?,?,?,?,?,'opening',NULL,?)",
               id("opening:" + cat.warehouses[w] + ":" + vid), cat.org, cat.warehouses[w], vid, dec::fromInt(stocks[w]),
               now_);
      }
    }
  }

  void esperanza() {
    std::string org = id("org:esperanza");
    organization(org, "abarrotes-la-esperanza", "Abarrotes La Esperanza", "grocery");
    std::string centro = branch(org, "Centro", "CEN", 0);
    std::string norte = branch(org, "Norte", "NTE", 1);
    // Switches the layaway feature on for this business. seedShop later reads this same array and
    // appends its own entry, so this statement, which replaces the whole value, has to run before
    // it.
    c_.run("UPDATE business_profiles SET overrides = ? WHERE org_id = ?",
           json::array({{{"featureKey", "layaway"}, {"enabled", true}, {"order", nullptr}}}).dump(), org);
    // Online shop collections: two to choose from and one switched off.
    int shelf = 0;
    // Each element is written as std::pair so that all three have one type, which the braced list
    // needs. The position comes from shelf and follows the order written here: 0, 1, 2.
    for (auto [name, active] :
         {std::pair{"Despensa", true}, std::pair{"Ofertas de temporada", true}, std::pair{"Navidad", false}})
      c_.run("INSERT INTO shop_collections VALUES(?,?,?,?,?)", id("collection:" + org + ":" + name), org, name, active,
             shelf++);

    json all = json::array();
    for (auto p : domain::kAllPermissions) all.push_back(std::string(p));
    json cashier = json::array();
    for (auto p : domain::kCashierPermissions) cashier.push_back(std::string(p));
    json manager = json::array();
    // The manager's role is defined by exclusion: a permission added to kAllPermissions reaches it
    // without a change here, while the cashier only gets what kCashierPermissions lists.
    for (auto p : domain::kAllPermissions)
      if (p != "organization.manage" && p != "business_profile.manage") manager.push_back(std::string(p));
    std::string owner = role(org, "Propietario", all);
    std::string cashierRole = role(org, "Cajero", cashier);
    std::string managerRole = role(org, "Gerente", manager);
    // The cashier is limited to Centro, while the owner and the manager see all branches. The
    // manager's position is 1 because the same user also owns the hardware store, where the
    // membership has position 0.
    member(userId(0), org, owner, {}, 0);
    member(userId(1), org, cashierRole, {centro}, 0);
    member(userId(2), org, managerRole, {}, 1);

    std::string c1 = registerFor(org, centro, "Caja 1", "CEN-1", 0);
    registerFor(org, centro, "Caja 2", "CEN-2", 1);
    registerFor(org, norte, "Caja Norte", "NTE-1", 2);

    Catalog cat;
    cat.org = org;
    // The order is relied on elsewhere: index 0 takes the stockCentro column and is where
    // layaways() reserves goods, index 1 takes stockNorte. Elements of a braced list are evaluated
    // left to right.
    cat.warehouses = {warehouse(org, centro, "Bodega Centro", "BOD-CEN", true, 0),
                      warehouse(org, norte, "Bodega Norte", "BOD-NTE", true, 1)};
    // Left out of cat.warehouses on purpose of position: it exists as a second place at Centro but
    // receives no opening stock.
    warehouse(org, centro, "Trastienda Centro", "TRA-CEN", false, 2);
    cat.retail = priceList(org, "Menudeo", "MENUDEO", true, 0);
    cat.wholesaleList = priceList(org, "Mayoreo", "MAYOREO", false, 1);
    // The keys are the short unit texts used in ProductSeed::unit, not the codes stored in the
    // units table.
    cat.units = {{"pza", unit(org, "H87", "Pieza", "pza", false, 0)},
                 {"kg", unit(org, "KGM", "Kilogramo", "kg", true, 1)},
                 {"l", unit(org, "LTR", "Litro", "l", true, 2)},
                 {"serv", unit(org, "E48", "Servicio", "serv", false, 3)}};
    cat.boxUnit = unit(org, "XBX", "Caja", "caja", false, 4);
    int index = 0;
    for (const auto& p : kProducts) product(cat, p, index++, "7501055");

    std::string bundleVariant = cat.variantByName["Despensa básica"];
    // Runs after the product loop because both ids come from variantByName. Bought singly, the
    // four components cost 32 + 42 + 34 + 46 = 154.00, against 145.00 for the bundle.
    for (const auto& [name, qty] : kBundleParts)
      c_.run("INSERT INTO components VALUES(?,?,?)", bundleVariant, cat.variantByName[name], dec::fromInt(qty));

    c_.run("INSERT INTO loyalty_settings VALUES(?,1,?,1,?,20,?)", org, money("20"), money("0.50"), now_);
    // These three depend on each other and on what came before: the payment in creditHistory()
    // needs the customer's opening balance, and layaways() needs customers, stock, a register and
    // the retail list.
    customers(org);
    creditHistory(org);
    layaways(org, centro, c1, cat);

    // Devices of the Centro branch: a page-printed ticket, and a drawer and a scale on Caja 1.
    device(org, centro, std::nullopt, "receipt_printer", "Ticket mostrador", "browser_print", true,
           json{{"paperWidthMm", 80}}, false);
    device(org, centro, c1, "cash_drawer", "Cajón Caja 1", "simulator", true, json{{"connectionMode", "simulator"}},
           true);
    device(org, centro, c1, "scale", "Báscula Caja 1", "simulator", true, json{{"connectionMode", "simulator"}}, false);
    // Matches the seven customers inserted by customers(), whose codes run from CLI-0001 to
    // CLI-0007. Adding a customer there means raising this value too.
    counter("customer:" + org, 7);
  }

  // An empty registerId ties the device to the branch as a whole rather than to one register. The
  // id is built from organization and name, so device names must differ within an organization
  // even across branches.
  void device(const std::string& org, const std::string& branchId, const std::optional<std::string>& registerId,
              const char* capability, const char* name, const char* driver, bool isDefault, const json& config,
              bool autoOpenCash) {
    c_.run(
        "INSERT INTO devices(id, org_id, branch_id, register_id, capability, name, driver, enabled, is_default, "
        "configuration, auto_open_cash, auto_open_non_cash, created_at, updated_at) "
        "VALUES(?,?,?,?,?,?,?,1,?,?,?,0,?,?)",
        id(std::string("device:") + org + ":" + name), org, branchId, registerId, capability, name, driver, isDefault,
        config.dump(), autoOpenCash, now_, now_);
  }

  void counter(const std::string& scope, std::int64_t value) {
    c_.run("INSERT INTO counters VALUES(?,?)", scope, value);
  }

  // Balances and points are written directly into the customer row, and an opening movement is
  // added for each amount above zero, so that the history explains the figure. List order decides
  // both the customer code and the sort position.
  void customers(const std::string& org) {
    struct C {
      const char* name;
      const char* phone;
      const char* email;
      bool credit;
      const char* limit;
      const char* balance;
      int points;
    };
    const C list[] = {
        {"María González", "5512345678", "maria.gonzalez@example.mx", true, "2000", "350", 120},
        {"Tienda Don Pepe", "5587654321", nullptr, true, "5000", "0", 0},
        {"José Ramírez", "5523456789", "jose.ramirez@example.mx", false, "0", "0", 45},
        {"Lupita Torres", "5534567890", nullptr, true, "1000", "1000", 300},
        {"Fonda La Güera", "5545678901", "fonda.laguera@example.mx", true, "8000", "1200", 0},
        {"Cocina Económica Doña Mary", "5556789012", "donamary@example.mx", true, "3000", "900", 80},
        {"Ernesto Salinas", "5567890123", "ernesto.salinas@example.mx", false, "0", "0", 210},
    };
    int seq = 0;
    for (const auto& c : list) {
      ++seq;
      std::string cid = id(std::string("customer:") + org + ":" + c.name);
      char code[16];
      std::snprintf(code, sizeof code, "CLI-%04d", seq);
      c_.run("INSERT INTO customers VALUES(?,?,?,?,?,?,'active',?,?,?,?,NULL,NULL,?,?,?,?)", cid, org, code, c.name,
             c.phone, c.email ? std::optional<std::string>(c.email) : std::nullopt, c.credit, money(c.limit),
             money(c.balance), c.points, c.credit ? std::optional<std::int64_t>(30) : std::nullopt, now_, now_, seq);
      // The amount and the resulting balance are equal because this is the first movement. A
      // customer with a balance of 0 gets none, which leaves the statement empty instead of
      // showing a zero line.
      if (money(c.balance) > 0)
        c_.run(
            "INSERT INTO credit_movements(id, org_id, customer_id, type, amount, resulting_balance, note, user_id, "
            "user_name, operation_id, created_at) VALUES(?,?,?,'adjustment_in',?,?,?,?,?,?,?)",
            id("credit-opening:" + cid), org, cid, money(c.balance), money(c.balance), "Saldo inicial", userId(0),
            kDemoUsers[0].displayName, id("credit-opening-op:" + cid), now_);
      // Same idea for points: a customer with 120 points starts with one "earn" movement of 120
      // that results in 120.
      if (c.points > 0)
        c_.run(
            "INSERT INTO points_movements(id, org_id, customer_id, type, points, resulting_points, monetary_value, "
            "user_id, user_name, created_at) VALUES(?,?,?,'earn',?,?,0,?,?,?)",
            id("points-opening:" + cid), org, cid, c.points, c.points, userId(0), kDemoUsers[0].displayName, now_);
    }
  }

  // A customer who paid part of the balance: the statement shows more than the opening line.
  void creditHistory(const std::string& org) {
    // Goes through the domain function instead of a plain insert, so the balance and the movement
    // are handled by the same code as a real payment. The customer starts at 900, and paying 300
    // leaves 600.
    std::string cid = id("customer:" + org + ":Cocina Económica Doña Mary");
    domain::postCredit(c_, org, cid,
                       {"payment", money("300"), std::nullopt, std::nullopt, "bank_transfer", "SPEI 4821", std::nullopt,
                        userId(0), kDemoUsers[0].displayName, id("credit-payment-op:" + cid), now_});
  }

  // One layaway as typed by hand. The customer and product names are lookup keys and must match
  // customers() and kProducts exactly; both day counts are relative to the moment of seeding.
  struct LayawaySeed {
    const char* customer;
    std::vector<std::pair<const char*, int>> lines;
    int dueInDays;  // negative: the due date has passed
    int madeDaysAgo;
    const char* note;  // "" for none
    const char* depositMethod;
    const char* deposit;
    const char* reference;
  };

  // Open layaways at Centro, each holding its goods in Bodega Centro: two within their
  // due date and one past it, so the list shows a layaway that needs a call.
  void layaways(const std::string& org, const std::string& centro, const std::string& register_, const Catalog& cat) {
    const LayawaySeed list[] = {
        {"José Ramírez",
         {{"Café molido 400 g", 2}, {"Shampoo 400 ml", 1}},
         15,
         0,
         "Pasa por ellos el día de su quincena.",
         "card",
         "100",
         "Terminal 0042"},
        {"María González",
         {{"Desodorante 150 ml", 2}, {"Pasta dental 100 ml", 2}},
         30,
         3,
         "",
         "bank_transfer",
         "50",
         "SPEI 5307"},
        {"Tienda Don Pepe",
         {{"Detergente en polvo 1 kg", 3}, {"Limpiador multiusos 1 L", 2}},
         -5,
         35,
         "Avisar por teléfono antes de liberar la mercancía.",
         "card",
         "60",
         "Terminal 0042"},
    };
    // Milliseconds in a day, as a 64-bit value so that the products below are 64-bit too: 30 days
    // are 2,592,000,000 ms, more than a 32-bit int can hold.
    constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
    for (const auto& l : list) {
      domain::layaway::CreateIn in;
      in.sale.branchId = centro;
      in.sale.warehouseId = cat.warehouses[0];
      in.sale.registerId = register_;
      in.sale.priceListId = cat.retail;
      in.sale.customerId = id(std::string("customer:") + org + ":" + l.customer);
      for (const auto& [name, qty] : l.lines) {
        domain::SaleLineInput line;
        // Uses at(), which throws on a misspelled product name, so the seeding stops instead of
        // creating a line for no variant. The catalog is const here, which rules out operator[] as
        // well.
        line.variantId = cat.variantByName.at(name);
        line.priceMode = "retail";
        line.quantity = dec::fromInt(qty);
        in.sale.lines.push_back(line);
      }
      // Due date and creation date are both counted from now, so the demo looks the same on
      // whatever day it is seeded. The third entry was made 35 days ago and fell due 5 days ago,
      // which gives it a term of 30 days like the second one's 33 days less the 3 already passed.
      in.dueDate = clock::isoFromMillis(clock::nowMillis() + l.dueInDays * kDay);
      if (*l.note) in.note = l.note;
      // The operation id is built from the customer's name, so each customer can have only one
      // layaway in this list; a second one would reuse the id of the first deposit.
      in.initialPayment = domain::layaway::PaymentIn{id(std::string("layaway-deposit-op:") + org + ":" + l.customer),
                                                     l.depositMethod, money(l.deposit), l.reference, std::nullopt};
      // The last argument back-dates the layaway. Going through the domain function means that the
      // goods are reserved by the same code that serves real layaways.
      domain::layaway::create(c_, org, {userId(0), kDemoUsers[0].displayName}, in,
                              clock::isoFromMillis(clock::nowMillis() - l.madeDaysAgo * kDay));
    }
  }

  // The second business is smaller and shows how the data of two organizations stay apart: ids
  // contain the organization, so the unit "H87" exists once for each. It has one branch, one
  // register and no wholesale list.
  void pinos() {
    std::string org = id("org:pinos");
    organization(org, "ferreteria-los-pinos", "Ferretería Los Pinos", "hardware");
    std::string matriz = branch(org, "Matriz", "MTZ", 0);
    json all = json::array();
    for (auto p : domain::kAllPermissions) all.push_back(std::string(p));
    member(userId(2), org, role(org, "Propietario", all), {}, 0);
    registerFor(org, matriz, "Caja Matriz", "MTZ-1", 0);
    Catalog cat;
    cat.org = org;
    cat.warehouses = {warehouse(org, matriz, "Almacén Matriz", "ALM-MTZ", true, 0)};
    cat.retail = priceList(org, "Precio público", "PUBLICO", true, 0);
    cat.units = {{"pza", unit(org, "H87", "Pieza", "pza", false, 0)},
                 {"kg", unit(org, "KGM", "Kilogramo", "kg", true, 1)}};
    cat.boxUnit = unit(org, "XBX", "Caja", "caja", false, 2);
    // The second stock number is 0 throughout because there is no second warehouse. Numbering
    // starts at index 0 again, and the different EAN prefix keeps these codes from meeting the
    // grocery's.
    const std::vector<ProductSeed> tools = {
        {"Martillo de uña 16 oz", "Herramienta", "Truper", "189.00", "pza", "0.16", true, 10, 0, true, "", 0, "",
         "stocked_product"},
        {"Desarmador plano 1/4", "Herramienta", "Truper", "65.00", "pza", "0.16", true, 20, 0, false, "", 0, "",
         "stocked_product"},
        {"Clavo estándar 2 pulgadas", "Fijación", "Fiero", "48.00", "kg", "0.16", true, 30, 0, false, "", 0, "",
         "stocked_product"},
        {"Cinta métrica 5 m", "Herramienta", "Pretul", "95.00", "pza", "0.16", true, 12, 0, false, "", 0, "",
         "stocked_product"},
        {"Pintura vinílica blanca 4 L", "Pintura", "Comex", "420.00", "pza", "0.16", true, 8, 0, false, "", 0, "",
         "stocked_product"},
    };
    int index = 0;
    for (const auto& p : tools) product(cat, p, index++, "7502077");
  }

  // News rows have no organization in their id, which is built from the title alone, so titles
  // must be unique. Publication times are fixed texts, unlike the other timestamps, and therefore
  // do not move with the day of seeding.
  void notices() {
    struct N {
      const char* title;
      const char* summary;
      const char* content;
      const char* kind;
      const char* published;
      bool announce;
    };
    const N list[] = {
        {"Bienvenido a VESKAR", "Tu punto de venta ya está listo para vender.",
         "Configura tus cajas, registra tus productos y empieza a vender desde el mostrador.", "news",
         "2026-01-05T15:00:00.000Z", false},
        {"Nuevo corte de caja", "El corte ahora muestra abonos de clientes y pagos a proveedores.",
         "El corte de caja incluye los abonos de clientes tomados en la caja y los pagos a proveedores.", "improvement",
         "2026-01-12T16:30:00.000Z", false},
        {"Mantenimiento programado", "El domingo de 2:00 a 3:00 a. m. el servicio puede tardar en responder.",
         "Durante la ventana de mantenimiento las ventas en efectivo se guardan en el equipo y se sincronizan después.",
         "maintenance", "2026-01-20T18:00:00.000Z", false},
        {"Precios de mayoreo en el mostrador", "Elige precio de mayoreo por línea al vender.",
         "Configura escalones de mayoreo por producto y aplícalos desde la venta.", "feature",
         "2026-01-28T17:00:00.000Z", true},
    };
    for (const auto& n : list)
      c_.run("INSERT INTO news VALUES(?,NULL,?,?,?,?,?,?)", id(std::string("news:") + n.title), n.title, n.summary,
             n.content, n.kind, n.published, n.announce);
  }

  db::Connection& c_;
  // Taken once in the constructor, so rows written in one pass share the same creation time.
  // layaways() reads the clock itself because it needs times before and after this one.
  std::string now_;
};

}  // namespace

void seedIfEmpty(db::Connection& c) {
  // One organization of any origin is enough to skip seeding, so demo data is never mixed into a
  // database already in use. It also makes a repeated call harmless, as a second pass would try to
  // write the same ids again.
  auto st = c.prepare("SELECT COUNT(*) FROM organizations");
  st.step();
  if (st.i64(0) > 0) return;
  // The whole pass shares one transaction, and commit() is reached only if run() returns normally.
  // An exception in any of the seeders skips it.
  db::Transaction tx(c, true);
  Seeder(c).run();
  tx.commit();
}

}  // namespace veskar::seed

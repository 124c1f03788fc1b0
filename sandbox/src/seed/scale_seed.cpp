/*
 * Loads a large catalog, customers and a year of sales into the demo grocery, once per database.
 * seedScale checks a marker, opens a single transaction, takes the search triggers out of the way
 * and lets Catalog do the writing; the lookup keys are built before the commit. Catalog first
 * finds the organization's price lists, units and warehouses, then derives each product from its
 * index alone, with prices and stock drawn from a generator with a fixed seed. Sales come last
 * because they need the products and customers, and the marker is written after them in the same
 * transaction.
 */
#include "seed/scale_seed.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "db/schema.h"
#include "seed/seed.h"
#include "util/clock.h"
#include "util/crypto.h"
#include "util/decimal.h"

namespace veskar::seed {

using crypto::uuidFromName;
using nlohmann::json;

namespace {

// Equal to 40 x 25 x 20, the number of distinct names. A higher value would make i / 1000 in
// product() read past the end of kLines.
constexpr int kProducts = 20000;
constexpr int kCustomers = 3000;
constexpr int kSales = 70000;
// Key of the settings row that tells a loaded database from a new one. With another key here, a
// loaded database would look new and be seeded again.
const char* const kMarker = "scale_seed";

// The price range is in whole pesos and includes both ends. The position in the table matters as
// well: product() picks sizes, boxes and internal codes by index, and those steps fall on the same
// kinds each time.
struct Kind {
  const char* name;
  const char* category;
  const char* size;
  int minPesos, maxPesos;
  bool taxed;  // IVA 16 % included; basic food is exempt
};
// 40 kinds x 25 brands x 20 lines = 20,000 distinct names.
const Kind kKinds[] = {
    {"Galletas", "Galletas y dulces", "250 g", 15, 45, true},
    {"Refresco", "Bebidas", "600 ml", 14, 25, true},
    {"Jugo", "Bebidas", "1 L", 22, 40, true},
    {"Agua saborizada", "Bebidas", "1 L", 12, 22, true},
    {"Yogur", "Lácteos", "1 kg", 30, 55, false},
    {"Leche", "Lácteos", "1 L", 22, 32, false},
    {"Queso", "Lácteos", "400 g", 45, 120, false},
    {"Crema", "Lácteos", "450 ml", 28, 45, false},
    {"Cereal", "Desayuno", "500 g", 45, 90, false},
    {"Avena", "Desayuno", "400 g", 18, 35, false},
    {"Café soluble", "Desayuno", "200 g", 60, 140, false},
    {"Mermelada", "Desayuno", "340 g", 30, 55, false},
    {"Pasta", "Abarrotes", "200 g", 9, 18, false},
    {"Arroz", "Abarrotes", "1 kg", 25, 45, false},
    {"Frijol", "Abarrotes", "900 g", 28, 48, false},
    {"Aceite", "Abarrotes", "1 L", 38, 70, false},
    {"Atún", "Enlatados", "140 g", 18, 32, false},
    {"Chiles en lata", "Enlatados", "220 g", 14, 28, false},
    {"Sopa instantánea", "Abarrotes", "64 g", 10, 18, true},
    {"Salsa", "Abarrotes", "150 ml", 12, 30, true},
    {"Papas fritas", "Botanas", "45 g", 15, 22, true},
    {"Cacahuates", "Botanas", "100 g", 12, 25, true},
    {"Chocolate", "Galletas y dulces", "100 g", 18, 45, true},
    {"Dulces", "Galletas y dulces", "150 g", 15, 35, true},
    {"Pan de caja", "Panadería", "680 g", 40, 62, false},
    {"Pan dulce", "Panadería", "4 piezas", 25, 45, false},
    {"Detergente", "Limpieza", "1 kg", 35, 80, true},
    {"Suavizante", "Limpieza", "850 ml", 25, 55, true},
    {"Cloro", "Limpieza", "1 L", 15, 28, true},
    {"Lavatrastes", "Limpieza", "750 ml", 25, 45, true},
    {"Jabón de tocador", "Higiene", "150 g", 12, 28, true},
    {"Shampoo", "Higiene", "400 ml", 45, 95, true},
    {"Pasta dental", "Higiene", "100 ml", 25, 55, true},
    {"Papel higiénico", "Higiene", "4 rollos", 28, 55, true},
    {"Desodorante", "Higiene", "150 ml", 45, 85, true},
    {"Servilletas", "Desechables", "200 piezas", 20, 38, true},
    {"Vasos desechables", "Desechables", "50 piezas", 25, 45, true},
    {"Alimento para perro", "Mascotas", "2 kg", 90, 180, true},
    {"Alimento para gato", "Mascotas", "1.5 kg", 85, 170, true},
    {"Pilas", "Ferretería menor", "4 piezas", 45, 110, true},
};
// The lengths of this list and the next, 25 and 20, are written as plain numbers in the index
// arithmetic of product(), so adding or removing an entry means changing that too.
const char* const kBrands[] = {"La Huerta",  "Don Chema",   "Sol Azteca",    "Del Valle Alto", "Campo Real",
                               "El Molino",  "Santa Clara", "Tres Hermanos", "La Norteña",     "Costeña Fina",
                               "Bonafina",   "Maravilla",   "Primavera",     "El Faro",        "Doña Rosa",
                               "San Miguel", "Aurora",      "La Pradera",    "Nevado",         "Don Beto",
                               "Mar Azul",   "La Cima",     "Buen Día",      "Hacienda Vieja", "Estrella"};
const char* const kLines[] = {"Clásico",  "Light",   "Natural",     "Original", "Familiar", "Económico", "Premium",
                              "Vainilla", "Fresa",   "Chocolate",   "Limón",    "Mango",    "Integral",  "Picante",
                              "Suave",    "Intenso", "Tradicional", "Casero",   "Extra",    "Orgánico"};
// From cheapest to dearest: the index is also the variant's position and sets its price, at about
// 1, 1.5 and 2 times the base.
const char* const kSizes[] = {"Chico", "Mediano", "Grande"};

// First and last names have 24 entries each, the number customers() uses for its remainders.
const char* const kFirst[] = {"María",   "José",      "Juan",      "Guadalupe", "Luis",    "Ana",
                              "Carlos",  "Rosa",      "Miguel",    "Fernanda",  "Jorge",   "Patricia",
                              "Ricardo", "Alejandra", "Francisco", "Leticia",   "Roberto", "Verónica",
                              "Eduardo", "Gabriela",  "Arturo",    "Claudia",   "Héctor",  "Sofía"};
const char* const kLast[] = {"Hernández", "García",  "Martínez", "López",   "González", "Pérez",
                             "Rodríguez", "Sánchez", "Ramírez",  "Cruz",    "Flores",   "Gómez",
                             "Morales",   "Vázquez", "Jiménez",  "Reyes",   "Díaz",     "Torres",
                             "Gutiérrez", "Ruiz",    "Mendoza",  "Aguilar", "Ortiz",    "Castillo"};

// Prices end in .00 or .50, as a shelf label would show them.
dec::Fixed shelfPrice(std::mt19937& rng, int minPesos, int maxPesos) {
  // Counts in half pesos, so both ends can come up: 15 to 45 gives 30 plus 0 to 60 halves, that is
  // 15.00 to 45.00. Taking the remainder directly keeps the result the same across standard
  // libraries, which a distribution object does not promise.
  int halves = 2 * minPesos + static_cast<int>(rng() % static_cast<unsigned>(2 * (maxPesos - minPesos) + 1));
  return static_cast<dec::Fixed>(halves) * dec::kOne / 2;
}

// Holds what the steps share: the ids found by run(), the cached statements and the single random
// generator. Its draws are consumed in a fixed order, a price per product and then a quantity per
// variant and warehouse, so an extra draw anywhere changes the values after it.
class Catalog {
 public:
  explicit Catalog(db::Connection& c) : c_(c), rng_(11), now_(clock::nowIso()) {}

  ScaleSeeded run() {
    ScaleSeeded out;
    auto org = c_.prepare("SELECT id FROM organizations WHERE slug = 'abarrotes-la-esperanza'");
    // Without the grocery nothing is written, not even the marker, so a later start can try again.
    if (!org.step()) return out;
    org_ = org.text(0);
    lists();
    auto units = c_.prepare("SELECT code, id FROM units WHERE org_id = ?");
    units.bindAll(org_);
    std::map<std::string, std::string> byCode;
    while (units.step()) byCode[units.text(0)] = units.text(1);
    // Both units have to exist beforehand: for a code that is not there, the map would return an
    // empty id.
    piece_ = byCode["H87"];
    box_ = byCode["XBX"];
    // One warehouse per active branch: the default one if it is active, otherwise the first by
    // position. A branch with no active warehouse yields a null and is skipped below.
    auto wh = c_.prepare(
        "SELECT (SELECT id FROM warehouses WHERE branch_id = b.id AND status = 'active' ORDER BY is_default DESC, "
        "position LIMIT 1) FROM branches b WHERE b.org_id = ? AND b.status = 'active' ORDER BY b.position");
    wh.bindAll(org_);
    while (wh.step())
      if (!wh.isNull(0)) warehouses_.push_back(wh.text(0));
    // New products are listed after the existing ones; an organization without products starts at
    // 0.
    auto pos = c_.prepare("SELECT COALESCE(MAX(position), -1) + 1 FROM products WHERE org_id = ?");
    pos.bindAll(org_);
    pos.step();
    int position = static_cast<int>(pos.i64(0));

    for (int i = 0; i < kProducts; ++i) product(i, position + i, out);
    out.customers = customers();
    out.sales = seedSalesHistory(c_, SalesPlan{org_, kSales, 365, 7, 20});
    // Shares the transaction with the data, so the marker cannot be committed without it.
    c_.run("INSERT INTO settings VALUES(?, ?)", std::string(kMarker), now_);
    return out;
  }

 private:
  // The cache compares the address of the text, not its content, so pass string literals only: a
  // reused buffer could bring back the statement of another query. Two equal literals at different
  // addresses merely cost a second prepared statement.
  db::Stmt& stmt(const char* sql) {
    auto it = stmts_.find(sql);
    if (it == stmts_.end()) it = stmts_.emplace(sql, c_.prepare(sql)).first;
    return it->second.reset();
  }

  // The default list becomes the retail one. Among the others the last by position wins, and with
  // no other list the wholesale id stays empty and product() skips those prices.
  void lists() {
    auto st =
        c_.prepare("SELECT id, is_default FROM price_lists WHERE org_id = ? AND status = 'active' ORDER BY position");
    st.bindAll(org_);
    while (st.step()) (st.flag(1) ? retail_ : wholesaleList_) = st.text(0);
  }

  // Finds or creates a category or brand by name, so entries the grocery already has are reused.
  // Results are cached, which leaves one query per name instead of one per product. Any table
  // other than categories is inserted as a brand.
  std::string named(const char* table, const std::string& name) {
    std::string key = std::string(table) + ":" + name;
    if (auto it = named_.find(key); it != named_.end()) return it->second;
    auto st = c_.prepare(std::string("SELECT id FROM ") + table + " WHERE org_id = ? AND name = ?");
    st.bindAll(org_, name);
    std::string id;
    if (st.step()) {
      id = st.text(0);
    } else {
      id = uuidFromName("scale:" + key + ":" + org_);
      // The position counts the names cached so far, brands included, so the numbers rise from 100
      // with gaps.
      if (std::string(table) == "categories")
        c_.run("INSERT INTO categories VALUES(?,?,?,NULL,'active',?)", id, org_, name,
               static_cast<int>(named_.size()) + 100);
      else
        c_.run("INSERT INTO brands VALUES(?,?,?,'active')", id, org_, name);
    }
    return named_[key] = id;
  }

  // Four fixed digits and eight from the counter make the 12 before the check digit, starting at
  // 750800000001. Units and boxes draw from the same counter, so they do not share a code.
  std::string nextEan() {
    char digits[16];
    std::snprintf(digits, sizeof digits, "7508%08d", ++eans_);
    return ean13(digits);
  }

  // A null presentation means the code stands for the single unit; a box code points to the same
  // variant plus its presentation. The id is built from variant and value, so one variant may hold
  // several codes.
  void code(const std::string& variantId, const std::optional<std::string>& presentationId, const char* type,
            const std::string& value, const std::optional<std::string>& label, bool primary, ScaleSeeded& out) {
    stmt("INSERT INTO codes VALUES(?,?,?,?,?,?,?,?)")
        .bindAll(uuidFromName("scale-code:" + variantId + ":" + value), org_, variantId, presentationId,
                 std::string(type), value, label, primary)
        .run();
    ++out.codes;
  }

  void product(int i, int position, ScaleSeeded& out) {
    const Kind& kind = kKinds[i % 40];
    const std::string name =
        std::string(kind.name) + " " + kBrands[(i / 40) % 25] + " " + kLines[i / 1000] + " " + kind.size;
    const std::string pid = uuidFromName("scale-product:" + org_ + ":" + name);
    const bool sized = i % 10 == 3;  // sold in three sizes, each with its own code and price
    json options = json::array();
    if (sized) {
      json values = json::array();
      for (int s = 0; s < 3; ++s)
        values.push_back({{"id", uuidFromName(pid + ":value:" + kSizes[s])}, {"value", kSizes[s]}, {"position", s}});
      options.push_back(
          {{"id", uuidFromName(pid + ":option")}, {"name", "Tamaño"}, {"position", 0}, {"values", values}});
    }
    // Values go by the table's column order, as no columns are named. Every 997th product is
    // marked as a favorite, 21 in total, and a taxed one stores 1600, which is 0.16 with four
    // decimals.
    stmt("INSERT INTO products VALUES(?,?,?,NULL,NULL,NULL,'active',?,'stocked_product',?,?,?,1,0,0,?,?,?,1,0,?,?,?,?)")
        .bindAll(pid, org_, name, std::string(sized ? "variant" : "simple"), named("categories", kind.category),
                 named("brands", kBrands[(i / 40) % 25]), piece_, i % 997 == 0,
                 std::string(kind.taxed ? "taxable" : "exempt"), kind.taxed ? 1600 : 0, options.dump(), now_, now_,
                 position)
        .run();
    ++out.products;
    dec::Fixed price = shelfPrice(rng_, kind.minPesos, kind.maxPesos);
    for (int s = 0; s < (sized ? 3 : 1); ++s) {
      const std::string title = sized ? kSizes[s] : "Única";
      const std::string vid = uuidFromName("scale-variant:" + pid + ":" + title);
      stmt("INSERT INTO variants VALUES(?,?,?,?,?,0,'active',?,?)")
          .bindAll(vid, pid, org_, title, !sized, sized ? json::array({title}).dump() : std::string("[]"), s)
          .run();
      ++out.variants;
      // Each size adds half the base price, rounded down to 0.50, which is 5000 in fixed point.
      // From 12.50, the middle size adds 6.00 instead of 6.25 and costs 18.50, and the large one
      // costs 25.00.
      const dec::Fixed own = price + static_cast<dec::Fixed>(s) * price / 2 / 5000 * 5000;
      stmt("INSERT INTO variant_prices VALUES(?,?,?)").bindAll(vid, retail_, own).run();
      // Wholesale is 8 % lower, again rounded down to 0.50: 18.50 gives 17.02 and is stored as
      // 17.00. Multiplying before dividing keeps the decimals until the rounding.
      if (!wholesaleList_.empty())
        stmt("INSERT INTO variant_prices VALUES(?,?,?)")
            .bindAll(vid, wholesaleList_, own * 92 / 100 / 5000 * 5000)
            .run();
      // One product in twenty carries the store's own code instead of a maker's EAN-13.
      if (i % 20 == 7)
        code(vid, std::nullopt, "internal", "INT-" + std::to_string(100000 + i * 3 + s), std::nullopt, true, out);
      else
        code(vid, std::nullopt, "ean", nextEan(), std::nullopt, true, out);
      // These indexes end in 1 and so are never sized products, which is why the value can leave
      // out s. If the two conditions overlapped, three variants would carry the same old code.
      if (i % 50 == 11)
        code(vid, std::nullopt, "internal", "ANT-" + std::to_string(500000 + i), "Código anterior", false, out);
      // A box of 12 sells for 11.5 units, rounded down to 0.50: at 25.50 each it is 293.25, stored
      // as 293.00. It is priced in the retail list only.
      if (i % 8 == 5 && !sized) {
        const std::string pres = uuidFromName("scale-box:" + vid);
        stmt("INSERT INTO presentations VALUES(?,?,?,'Caja con 12',?,1,1,'active',0)")
            .bindAll(pres, vid, box_, dec::fromInt(12))
            .run();
        stmt("INSERT INTO presentation_prices VALUES(?,?,?)")
            .bindAll(pres, retail_, own * 115 / 10 / 5000 * 5000)
            .run();
        code(vid, pres, "ean", nextEan(), std::string("Caja con 12"), false, out);
      }
      for (const auto& w : warehouses_) {
        // From 6 to 245 pieces, drawn separately for each warehouse. The opening movement below
        // repeats the quantity so that ledger and balance agree.
        const dec::Fixed qty = dec::fromInt(6 + static_cast<std::int64_t>(rng_() % 240));
        stmt("INSERT INTO stock VALUES(?,?,?,?)").bindAll(w, vid, qty, now_).run();
        stmt("INSERT INTO inventory_movements VALUES(?,?,?,?,?,'opening',NULL,?)")
            .bindAll(uuidFromName("scale-opening:" + w + ":" + vid), org_, w, vid, qty, now_)
            .run();
      }
    }
  }

  // Numbering continues after the highest existing one. Names repeat every 576 customers, because
  // the second surname depends on the same remainder as the first name; the id is therefore built
  // from the index and not from the name.
  int customers() {
    auto seq = c_.prepare("SELECT COALESCE(MAX(seq), 0) FROM customers WHERE org_id = ?");
    seq.bindAll(org_);
    seq.step();
    std::int64_t next = seq.i64(0);
    for (int i = 0; i < kCustomers; ++i) {
      ++next;
      const std::string name = std::string(kFirst[i % 24]) + " " + kLast[(i / 24) % 24] + " " + kLast[(i * 7 + 3) % 24];
      const std::string cid = uuidFromName("scale-customer:" + org_ + ":" + std::to_string(i));
      char code[32], phone[32];
      std::snprintf(code, sizeof code, "CLI-%04lld", static_cast<long long>(next));
      // The product stays below 24 million, so the remainder does not wrap and every phone is
      // different: customer 1 gets 5510007919.
      std::snprintf(phone, sizeof phone, "55%08d", 10000000 + i * 7919 % 89999999);
      std::optional<std::string> email;
      if (i % 3 == 0) email = "cliente" + std::to_string(i) + "@example.mx";
      // One customer in ten buys on credit, with a limit of 2000 and 30 days; the rest store a
      // limit of 0 and no term.
      const bool credit = i % 10 == 0;
      stmt("INSERT INTO customers VALUES(?,?,?,?,?,?,'active',?,?,0,0,NULL,NULL,?,?,?,?)")
          .bindAll(cid, org_, std::string(code), name, std::string(phone), email, credit,
                   credit ? dec::fromInt(2000) : 0, credit ? std::optional<std::int64_t>(30) : std::nullopt, now_, now_,
                   next)
          .run();
    }
    // Taking the larger value keeps a counter that is already ahead from moving back and handing
    // out a used number.
    c_.run("INSERT INTO counters VALUES(?,?) ON CONFLICT(scope) DO UPDATE SET value = MAX(value, excluded.value)",
           "customer:" + org_, next);
    return kCustomers;
  }

  db::Connection& c_;
  std::mt19937 rng_;
  std::string now_, org_, retail_, wholesaleList_, piece_, box_;
  std::vector<std::string> warehouses_;
  std::map<std::string, std::string> named_;
  std::map<const char*, db::Stmt> stmts_;
  int eans_ = 0;
};

}  // namespace

ScaleSeeded seedScale(db::Connection& c) {
  auto done = c.prepare("SELECT 1 FROM settings WHERE key = ?");
  done.bindAll(std::string(kMarker));
  // Only the flag is set; the zeros are not the counts of what the database holds.
  if (done.step()) return ScaleSeeded{true, 0, 0, 0, 0, {}};
  std::fprintf(stderr, "Cargando el negocio a escala (una sola vez por base de datos)...\n");
  const auto started = std::chrono::steady_clock::now();
  // One transaction of some 700 MB: with SQLite's small default page cache it would spill
  // to the log over and over (more than half the time went to reading and writing it).
  c.exec("PRAGMA cache_size = -524288");
  // Opened before the triggers are dropped: SQLite treats schema changes as part of the
  // transaction, so a rollback brings them back.
  db::Transaction tx(c, true);
  // The counter's lookup keys are made once for the whole catalog at the end, not row by row.
  c.exec("DROP TRIGGER IF EXISTS pos_search_variant_insert; DROP TRIGGER IF EXISTS pos_search_code_insert;");
  // Catalog is a temporary, so it and the statements it caches are destroyed at the end of this
  // line, before the search schema is built.
  ScaleSeeded out = Catalog(c).run();
  // Has to follow the inserts and precede the commit, so that other connections see the catalog
  // and its lookup keys appear together.
  db::createPosSearchSchema(c);
  tx.commit();
  // Into the file now, rather than copied from the log while the counter already sells.
  c.exec("ANALYZE; PRAGMA wal_checkpoint(TRUNCATE); PRAGMA cache_size = -16384");
  std::fprintf(stderr,
               "Negocio a escala: %d productos, %d variantes, %d códigos, %d clientes, %d ventas (%d líneas, %d "
               "turnos de caja) en %.1f s\n",
               out.products, out.variants, out.codes, out.customers, out.sales.sales, out.sales.lines,
               out.sales.cashSessions,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  return out;
}

}  // namespace veskar::seed

/*
 * Fills a database with one beauty salon, then gives every organization found there a label
 * template. The organization, its branch, access and price list are written first, then catalog,
 * customers, stylists and appointments, so a row comes after the ones it points to. Ids are not
 * read back: each step recomputes them from a name, which makes the names in the item, customer
 * and provider lists work as keys that later steps must repeat letter for letter. One timestamp
 * taken at construction marks the salon's rows as created together.
 */
#include "seed/salon_seed.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "domain/local_time.h"
#include "domain/permissions.h"
#include "seed/seed.h"
#include "util/clock.h"
#include "util/crypto.h"
#include "util/decimal.h"

namespace veskar::seed {

using crypto::uuidFromName;
using nlohmann::json;

namespace {

// Milliseconds in a minute. Durations and hours are kept in minutes and turned into epoch
// milliseconds only when an appointment is placed.
constexpr std::int64_t kMinute = 60000;

// The name doubles as the key: variant ids are derived from it and appointment() searches by it,
// so names must be unique and a rename has to be repeated in providers() and agenda().
struct Item {
  const char* name;
  const char* price;
  // Left empty for "ean" items too, since catalog() generates those. What leaves an item without a
  // code row is an empty codeType, as with the hair wax.
  const char* code;  // "" for none
  const char* codeType;
  // Decides the whole nature of the item in catalog(): above 0 it becomes a service with a booking
  // row, at 0 a stocked product with opening stock.
  int duration;  // minutes; 0 for goods
  // Minutes the stylist stays blocked after the service ends; it lengthens the held time of an
  // appointment but not its end.
  int bufferAfter;
  bool bookable;
  const char* brand;  // "" for none
};

// Services first (booked at the agenda), then goods sold at the counter and labelled on the shelf.
const std::vector<Item> kItems = {
    {"Corte de dama", "250.00", "SRV0001", "internal", 45, 0, true, ""},
    {"Corte de caballero", "150.00", "SRV0002", "internal", 30, 0, true, ""},
    {"Tinte completo", "900.00", "SRV0003", "internal", 120, 15, true, ""},
    {"Manicure", "220.00", "SRV0004", "internal", 45, 0, true, ""},
    {"Peinado de evento", "450.00", "SRV0005", "internal", 60, 0, false, ""},
    {"Shampoo hidratante 400 ml", "189.00", "", "ean", 0, 0, false, "Bella Luna"},
    {"Acondicionador reparador 400 ml", "199.00", "", "ean", 0, 0, false, "Bella Luna"},
    {"Cera modeladora 100 g", "145.00", "", "", 0, 0, false, "Bella Luna"},
};

class Salon {
 public:
  Salon(db::Connection& c, std::string owner) : c_(c), owner_(std::move(owner)), now_(clock::nowIso()) {}

  // Parents go before children here: the branch before its register and warehouse, the price list
  // before the prices, services and customers before the agenda that names them.
  void run() {
    c_.run("INSERT INTO organizations VALUES(?,?,?,?,?,?,?,?)", org_, "estetica-bella-luna", "Estética Bella Luna",
           "active", kZone, "MXN", "MX", now_);
    // The salon also prints shelf labels for the products it sells.
    c_.run("INSERT INTO business_profiles VALUES(?,?,NULL,?,'{}',NULL)", org_, "beauty",
           json::array({{{"featureKey", "labels"}, {"enabled", true}, {"order", nullptr}}}).dump());
    c_.run("INSERT INTO branches VALUES(?,?,?,?,?,?)", branch_, org_, "Roma", "ROM", "active", 0);
    // The role keeps its permissions as a JSON array of names, a copy of the list as it stands
    // when the seed runs.
    json all = json::array();
    for (auto p : domain::kAllPermissions) all.push_back(std::string(p));
    std::string role = id("role:" + org_ + ":Propietario");
    c_.run("INSERT INTO roles VALUES(?,?,?,?)", role, org_, "Propietario", all.dump());
    c_.run("INSERT INTO memberships VALUES(?,?,?,?,?,?,?)", id("membership:" + owner_ + ":" + org_), owner_, org_, role,
           "active", "all", 0);
    c_.run("INSERT INTO registers VALUES(?,?,?,?,?,?,?)", id("register:" + org_ + ":ROM-1"), org_, branch_,
           "Caja Recepción", "ROM-1", "active", 0);
    c_.run("INSERT INTO warehouses VALUES(?,?,?,?,?,?,?,?)", warehouse_, org_, branch_, "Bodega Roma", "BOD-ROM",
           "active", 1, 0);
    c_.run("INSERT INTO price_lists VALUES(?,?,?,?,?,?,?)", priceList_, org_, "Precio público", "PUBLICO", 1, "active",
           0);
    catalog();
    customers();
    providers();
    agenda();
  }

 private:
  static constexpr const char* kZone = "America/Mexico_City";

  std::string id(const std::string& name) const { return uuidFromName(name); }
  // Gives the id catalog() stored for that name without a query. A misspelled name still yields an
  // id, just one that belongs to no row.
  std::string variantOf(const char* name) const { return id("variant:" + org_ + ":" + name); }
  std::string customerOf(const char* name) const { return id("customer:" + org_ + ":" + name); }

  // One pass over kItems writes the product, its single default variant, price and optional code,
  // then either the booking settings or the stock. Category, unit and inventory tracking all
  // follow from the same duration test, so they cannot disagree.
  void catalog() {
    std::string piece = id("unit:" + org_ + ":H87"), service = id("unit:" + org_ + ":E48");
    c_.run("INSERT INTO units VALUES(?,?,?,?,?,?,?,?)", piece, org_, "H87", "Pieza", "pza", 0, "active", 0);
    c_.run("INSERT INTO units VALUES(?,?,?,?,?,?,?,?)", service, org_, "E48", "Servicio", "serv", 0, "active", 1);
    std::string services = id("categories:" + org_ + ":Servicios"), goods = id("categories:" + org_ + ":Productos");
    c_.run("INSERT INTO categories VALUES(?,?,?,NULL,?,?)", services, org_, "Servicios", "active", 0);
    c_.run("INSERT INTO categories VALUES(?,?,?,NULL,?,?)", goods, org_, "Productos", "active", 1);
    std::string brand = id("brands:" + org_ + ":Bella Luna");
    c_.run("INSERT INTO brands VALUES(?,?,?,?)", brand, org_, "Bella Luna", "active");
    int position = 0, eans = 0;
    for (const auto& it : kItems) {
      bool isService = it.duration > 0;
      std::string pid = id("product:" + org_ + ":" + it.name), vid = variantOf(it.name);
      c_.run(
          "INSERT INTO products(id, org_id, name, description, image_url, image_key, status, product_type, "
          "catalog_kind, category_id, brand_id, unit_id, track_inventory, fractional, precision, is_favorite, "
          "tax_treatment, tax_rate, tax_included, wholesale_enabled, options, created_at, updated_at, position) "
          "VALUES(?,?,?,NULL,NULL,NULL,'active','simple',?,?,?,?,?,0,0,0,'taxable',?,1,0,'[]',?,?,?)",
          pid, org_, it.name, isService ? "service" : "stocked_product", isService ? services : goods,
          *it.brand ? std::optional<std::string>(brand) : std::nullopt, isService ? service : piece, !isService,
          *dec::parse("0.16"), now_, now_, position++);
      c_.run(
          "INSERT INTO variants(id, product_id, org_id, title, is_default, track_lots, status, option_values, "
          "position) VALUES(?,?,?,'Default',1,0,'active','[]',0)",
          vid, pid, org_);
      c_.run("INSERT INTO variant_prices VALUES(?,?,?)", vid, priceList_, *dec::parse(it.price));
      std::string code = it.code;
      // The prefix has 9 digits and the counter adds 3, making the 12 that an EAN-13 carries
      // before its check digit: the first product gets 750987600101. Starting from 100 keeps the
      // number at three digits for up to 899 products.
      if (std::string(it.codeType) == "ean") code = ean13("750987600" + std::to_string(100 + ++eans));
      if (!std::string(it.codeType).empty())
        c_.run("INSERT INTO codes VALUES(?,?,?,NULL,?,?,NULL,1)", id("code:" + vid), org_, vid, it.codeType, code);
      if (isService) {
        // Services that cannot be booked get this row too, with the flag off: "Peinado de evento"
        // keeps its 60 minutes.
        c_.run("INSERT INTO booking_services VALUES(?,?,?,?,0,?,NULL,'active',?)", vid, org_, it.bookable, it.duration,
               it.bufferAfter, now_);
      } else {
        // The balance and the opening movement carry the same 12 pieces, so adding up the ledger
        // gives the stock on hand.
        c_.run("INSERT INTO stock VALUES(?,?,?,?)", warehouse_, vid, dec::fromInt(12), now_);
        c_.run("INSERT INTO inventory_movements VALUES(?,?,?,?,?,'opening',NULL,?)",
               id("opening:" + warehouse_ + ":" + vid), org_, warehouse_, vid, dec::fromInt(12), now_);
      }
    }
  }

  void customers() {
    const char* names[][2] = {
        {"Valeria Ortiz", "5511223344"}, {"Fernanda Ríos", "5522334455"}, {"Paola Jiménez", "5533445566"}};
    int seq = 0;
    for (const auto& [name, phone] : names) {
      char code[16];
      std::snprintf(code, sizeof code, "CLI-%04d", ++seq);
      c_.run(
          "INSERT INTO customers(id, org_id, code, name, phone, email, status, credit_enabled, credit_limit, "
          "balance, points, birthday, notes, credit_term_days, created_at, updated_at, seq) "
          "VALUES(?,?,?,?,?,NULL,'active',0,0,0,0,NULL,NULL,NULL,?,?,?)",
          customerOf(name), org_, code, name, phone, now_, now_, seq);
    }
    // Leaves the counter at the last number used, 3 here, so that numbering can go on after
    // CLI-0003 instead of repeating a code.
    c_.run("INSERT INTO counters VALUES(?,?)", "customer:" + org_, seq);
  }

  // Hours are given as whole hours and stored as minutes from midnight: 9 to 19 becomes 540 to
  // 1140. The same span is written for weekdays 1 to 6; the remaining day has no row. Services
  // must be names from kItems.
  void provider(const char* name, const char* color, const std::vector<const char*>& services, int from, int to) {
    std::string pid = id("provider:" + org_ + ":" + name);
    c_.run(
        "INSERT INTO providers(id, org_id, display_name, status, color, created_at, updated_at) "
        "VALUES(?,?,?,'active',?,?,?)",
        pid, org_, name, color, now_, now_);
    c_.run("INSERT INTO provider_branches VALUES(?,?)", pid, branch_);
    for (const char* s : services) c_.run("INSERT INTO provider_services VALUES(?,?,NULL)", pid, variantOf(s));
    for (int weekday = 1; weekday <= 6; ++weekday)
      c_.run("INSERT INTO provider_hours VALUES(?,?,?,?,?)", pid, branch_, weekday, from * 60, to * 60);
  }

  void providers() {
    provider("Carla Méndez", "#C026D3", {"Corte de dama", "Tinte completo", "Manicure"}, 9, 19);
    provider("Diego Ruiz", "#0284C7", {"Corte de dama", "Corte de caballero"}, 10, 18);
  }

  // Today's agenda, so the screen is alive on first start.
  void appointment(const char* provider, const char* customer, bool registered, const char* service, int dayOffset,
                   int hour, const char* status, const char* cardDeposit) {
    // The day is taken in the salon's zone, not in UTC: at 20:00 in Mexico City the UTC date is
    // already tomorrow, and the agenda would land on the wrong day.
    auto today = local_time::dayIn(kZone, clock::nowMillis());
    // Local midnight plus an offset in minutes: tomorrow at 12 is 1440 + 720 = 2160 minutes later.
    std::int64_t start = local_time::midnightMillis(today, local_time::dayOffset(kZone, today)) +
                         (dayOffset * 24LL * 60 + hour * 60) * kMinute;
    // Built from customer and service alone, without day or hour, so a second appointment of the
    // same customer for the same service would get the same id.
    std::string aid = id(std::string("appointment:") + org_ + ":" + customer + ":" + service);
    // The service must exist in kItems, because the pointer is dereferenced right after the
    // search. Price and duration come from there, so the appointment agrees with the catalog.
    const Item* item = nullptr;
    for (const auto& it : kItems)
      if (std::string(it.name) == service) item = &it;
    dec::Fixed price = *dec::parse(item->price);
    std::int64_t end = start + item->duration * kMinute;
    // The held span runs past the end by the buffer: "Tinte completo" at 10:00 lasts 120 minutes,
    // ends at 12:00 and holds the stylist until 12:15. A walk-in has a null customer id and is
    // known only by the name stored in the row.
    c_.run(
        "INSERT INTO appointments(id, org_id, branch_id, provider_id, customer_id, customer_name, walk_in_phone, "
        "starts_ms, ends_ms, held_from_ms, held_to_ms, timezone, status, price_list_id, total, notes, "
        "internal_notes, source, sale_id, created_at, updated_at) "
        "VALUES(?,?,?,?,?,?,NULL,?,?,?,?,?,?,?,?,NULL,NULL,?,NULL,?,?)",
        aid, org_, branch_, id(std::string("provider:") + org_ + ":" + provider),
        registered ? std::optional<std::string>(customerOf(customer)) : std::nullopt, customer, start, end, start,
        end + item->bufferAfter * kMinute, kZone, status, priceList_, price, registered ? "staff" : "walk_in", now_,
        now_);
    c_.run("INSERT INTO appointment_services VALUES(?,?,0,?,?,?,?)", id("appointment-service:" + aid), aid,
           variantOf(service), service, item->duration, price);
    // An empty string means no deposit and writes no payment. A deposit has no cash session
    // because it is paid by card, and is recorded under the owner's user.
    if (*cardDeposit)
      c_.run(
          "INSERT INTO appointment_payments(id, appointment_id, org_id, method, amount, reference, "
          "cash_session_id, user_id, created_at) VALUES(?,?,?,'card',?,'Terminal 0107',NULL,?,?)",
          id("appointment-payment:" + aid), aid, org_, *dec::parse(cardDeposit), owner_, now_);
  }

  // Jorge Campos is not in customers(), hence the false flag; the registered names must match that
  // list. Each stylist is given only services listed for them in providers(), inside their hours.
  // Statuses are fixed and do not follow the time of day at which the seed runs.
  void agenda() {
    appointment("Carla Méndez", "Valeria Ortiz", true, "Tinte completo", 0, 10, "confirmed", "300.00");
    appointment("Carla Méndez", "Fernanda Ríos", true, "Manicure", 0, 15, "pending", "");
    appointment("Diego Ruiz", "Jorge Campos", false, "Corte de caballero", 0, 11, "checked_in", "");
    appointment("Diego Ruiz", "Paola Jiménez", true, "Corte de dama", 1, 12, "confirmed", "");
  }

  db::Connection& c_;
  std::string owner_, now_;
  // Members are initialized in declaration order and the three ids below are built from this one,
  // so it has to stay above them.
  std::string org_ = uuidFromName("org:salon");
  std::string branch_ = uuidFromName("branch:" + org_ + ":ROM");
  std::string warehouse_ = uuidFromName("warehouse:" + org_ + ":BOD-ROM");
  std::string priceList_ = uuidFromName("pricelist:" + org_ + ":PUBLICO");
};

// One ready template per organization: product, price and the code under the bars.
void labelTemplates(db::Connection& c) {
  json layout = {{"widthMm", 50},
                 {"heightMm", 30},
                 {"orientation", "landscape"},
                 {"defaultSymbology", "auto"},
                 {"barcodeHeightMm", 10},
                 {"config",
                  {{"version", 1},
                   {"showProductName", true},
                   {"showVariant", true},
                   {"showOptions", false},
                   {"showBrand", false},
                   {"showPrice", true},
                   {"showHumanReadableCode", true},
                   {"showLogo", false},
                   {"productNameMaxLines", 2},
                   {"priceFontSizePt", 14},
                   {"alignment", "center"},
                   {"customText", nullptr}}}};
  // The ids are collected before the first insert, so no row is written while the query is still
  // being stepped.
  std::vector<std::string> orgs;
  auto st = c.prepare("SELECT id FROM organizations ORDER BY rowid");
  while (st.step()) orgs.push_back(st.text(0));
  std::string now = clock::nowIso();
  for (const auto& org : orgs)
    c.run(
        "INSERT INTO label_templates(id, org_id, name, layout, status, created_at, updated_at) "
        "VALUES(?,?,?,?,'active',?,?)",
        uuidFromName("label-template:" + org + ":Anaquel"), org, "Anaquel estándar", layout.dump(), now, now);
}

}  // namespace

// Templates come second so that the new salon is among the organizations they are written for.
// Other organizations must already be in the database at this point to get theirs.
void seedSalon(db::Connection& c, const std::string& ownerUserId) {
  Salon(c, ownerUserId).run();
  labelTemplates(c);
}

}  // namespace veskar::seed

/*
 * Inserts the suppliers, purchases, receipts and supplier debts of one demo organization. Ids are
 * mostly derived from names, so the rows link to the organization, warehouse, user and product
 * variants through the same name strings, and the catalog's opening stock must already be in
 * place. Suppliers go in first, then each purchase with its receipt, its lines and finally its
 * debt. Goods that count as received are taken out of the opening stock and posted again as a
 * purchase movement, so the quantity on hand does not change.
 */
#include "seed/purchases_seed.h"

#include "domain/stock_ledger.h"
#include "util/clock.h"
#include "util/crypto.h"
#include "util/decimal.h"

namespace veskar::seed {

namespace {

using crypto::uuidFromName;

constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;

// Dates are counted back from the moment of seeding, so a purchase keeps its age, and an overdue
// one stays overdue, whenever the data is created.
std::string daysAgo(std::int64_t days) { return clock::isoFromMillis(clock::nowMillis() - days * kDay); }

struct SupplierSeed {
  const char* code;
  const char* name;
  const char* contact;
  const char* phone;
  const char* email;
  const char* taxId;
  const char* status;
  // Zero means no credit: the supplier is stored with credit disabled, a limit of 0 and a null
  // term. A positive term enables credit with a limit of 20000.
  int termDays;
};

struct LineSeed {
  const char* product;
  bool box12;        // entered in boxes of 12
  int entered;       // in the entered unit
  // Unlike entered, this is not in boxes. Four boxes with two delivered is entered 4 and
  // receivedBase 24.
  int receivedBase;  // base units already received
  const char* unitCost;
};

struct PurchaseSeed {
  const char* folio;
  const char* supplier;                          // code
  std::int64_t orderedDaysAgo, receivedDaysAgo;  // receivedDaysAgo < 0: nothing received
  const char* note;
  std::vector<LineSeed> lines;
};

}  // namespace

void seedPurchases(db::Connection& c) {
  const std::string org = uuidFromName("org:esperanza");
  const std::string branch = uuidFromName("branch:" + org + ":CEN");
  const std::string warehouse = uuidFromName("warehouse:" + org + ":BOD-CEN");
  const std::string owner = uuidFromName("user:dueno@demo.veskar.mx");
  const std::string ownerName = "Rosa Martínez";
  auto supplierId = [&](const std::string& code) { return uuidFromName("supplier:" + org + ":" + code); };

  const SupplierSeed suppliers[] = {
      {"PRV-0001", "Distribuidora Del Centro", "Jorge Salinas", "4421234567", "ventas@delcentro.mx", "DCE010203AB1",
       "active", 30},
      {"PRV-0002", "Lácteos del Bajío", "Marta Ibarra", nullptr, "pedidos@lacteosbajio.mx", "LBA990101XY2", "active",
       15},
      {"PRV-0003", "Abarrotes Mayoreo Norte", nullptr, nullptr, nullptr, nullptr, "inactive", 0},
  };
  // Turns a null pointer into an empty optional. Building a std::string straight from a null
  // pointer would be undefined behaviour.
  auto opt = [](const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; };
  std::string now = clock::nowIso();
  for (const auto& s : suppliers)
    c.run(
        "INSERT INTO suppliers(id, org_id, supplier_code, name, business_name, contact_name, phone, email, tax_id, "
        "notes, status, credit_enabled, credit_limit, payment_term_days, created_at, updated_at) "
        "VALUES(?,?,?,?,?,?,?,?,?,NULL,?,?,?,?,?,?)",
        supplierId(s.code), org, s.code, s.name, std::string(s.name) + " S.A. de C.V.", opt(s.contact), opt(s.phone),
        opt(s.email), opt(s.taxId), s.status, s.termDays > 0, dec::fromInt(s.termDays > 0 ? 20000 : 0),
        s.termDays > 0 ? std::optional<std::int64_t>(s.termDays) : std::nullopt, daysAgo(90), now);

  const PurchaseSeed purchases[] = {
      // Received 38 days ago, nothing paid: past the 30-day term.
      {"1001",
       "PRV-0001",
       40,
       38,
       "Surtido mensual de bebidas",
       {{"Refresco Coca-Cola 600 ml", false, 48, 48, "11.5000"}, {"Agua purificada 5 L", false, 10, 10, "21.0000"}}},
      // Four boxes of milk, two arrived.
      {"1002", "PRV-0002", 5, 3, nullptr, {{"Leche entera 1 L", true, 4, 24, "252.0000"}}},
      {"1003", "PRV-0001", 1, -1, nullptr, {{"Agua purificada 5 L", false, 12, 0, "21.0000"}}},
  };
  for (const auto& p : purchases) {
    std::string pid = uuidFromName("purchase:" + org + ":" + p.folio);
    dec::Fixed total = 0;
    bool complete = true;
    for (const auto& l : p.lines) {
      // Quantity and cost are both in the entered unit, so boxes need no conversion here: 4 boxes
      // at 252 give 1008. The results are dereferenced unchecked, so the costs in the table must
      // be valid decimals.
      total += *dec::mul(dec::fromInt(l.entered), *dec::parse(l.unitCost));
      // Compares in base units. Purchase 1002 has 24 received against 4 * 12 = 48 ordered, so it
      // is not complete.
      complete = complete && l.receivedBase == l.entered * (l.box12 ? 12 : 1);
    }
    // The test for nothing received comes first, because such a purchase is also incomplete and
    // would otherwise be stored as partially received.
    std::string status = p.receivedDaysAgo < 0 ? "ordered" : complete ? "received" : "partially_received";
    std::string ordered = daysAgo(p.orderedDaysAgo);
    c.run(
        "INSERT INTO purchases(id, org_id, folio, branch_id, warehouse_id, supplier_id, currency, status, note, "
        "total, ordered_at, created_by, created_by_name, created_at, updated_at) "
        "VALUES(?,?,?,?,?,?,'MXN',?,?,?,?,?,?,?,?)",
        pid, org, p.folio, branch, warehouse, supplierId(p.supplier), status, opt(p.note), total, ordered, owner,
        ownerName, ordered, ordered);
    std::string receiptId = uuidFromName("receipt:" + pid);
    std::string receivedAt = p.receivedDaysAgo < 0 ? now : daysAgo(p.receivedDaysAgo);
    if (p.receivedDaysAgo >= 0)
      c.run(
          "INSERT INTO purchase_receipts(id, purchase_id, received_by, received_by_name, received_at) "
          "VALUES(?,?,?,?,?)",
          receiptId, pid, owner, ownerName, receivedAt);
    int position = 0;
    for (const auto& l : p.lines) {
      std::string vid = uuidFromName("variant:" + org + ":" + l.product);
      // Built before position is incremented in the insert below, so the id and the stored
      // position carry the same number, starting at 0.
      std::string lineId = uuidFromName("purchase-line:" + pid + ":" + std::to_string(position));
      dec::Fixed factor = dec::fromInt(l.box12 ? 12 : 1), cost = *dec::parse(l.unitCost);
      std::optional<std::string> pres, presName;
      if (l.box12) pres = uuidFromName("presentation:" + vid + ":box12"), presName = "Caja con 12";
      dec::Fixed lineTotal = *dec::mul(dec::fromInt(l.entered), cost);
      // The line keeps both views of the order. For the milk, entered_quantity is 4 at an entered
      // cost of 252, while quantity_ordered is 48 at a unit_cost of 252 / 12 = 21.
      c.run(
          "INSERT INTO purchase_lines(id, purchase_id, position, variant_id, presentation_id, presentation_name, "
          "conversion_factor, entered_quantity, quantity_ordered, quantity_received, entered_unit_cost, unit_cost, "
          "discount_amount, tax_amount, total) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,0,0,?)",
          lineId, pid, position++, vid, pres, presName, factor, dec::fromInt(l.entered),
          dec::fromInt(l.entered * (l.box12 ? 12 : 1)), dec::fromInt(l.receivedBase), cost, *dec::div(cost, factor),
          lineTotal);
      if (l.receivedBase == 0) continue;
      // The goods received are part of the catalog's seeded stock: the opening gives way to the
      // receipt, so every figure of the stock stays as seeded.
      dec::Fixed units = dec::fromInt(l.receivedBase);
      // The opening movement and the stock row must drop by the same units. Changing just one
      // would break the match between the ledger and the quantity on hand.
      c.run("UPDATE inventory_movements SET quantity_delta = quantity_delta - ? WHERE id = ?", units,
            uuidFromName("opening:" + warehouse + ":" + vid));
      c.run("UPDATE stock SET quantity = quantity - ? WHERE warehouse_id = ? AND variant_id = ?", units, warehouse,
            vid);
      domain::ManualMovement mv{org,          warehouse, vid,       units,     "purchase", "purchase", crypto::uuid4(),
                                std::nullopt, owner,     ownerName, receivedAt};
      // The movement id returned here ties the receipt line to its ledger entry, so the movement
      // has to be posted before that line is inserted.
      std::string movementId = domain::postManual(c, mv, pid);
      c.run("INSERT INTO purchase_receipt_lines VALUES(?,?,?,?)", receiptId, lineId, dec::fromInt(l.receivedBase),
            movementId);
    }
    if (p.receivedDaysAgo < 0) continue;
    // The debt starts with the first goods received.
    c.run("UPDATE suppliers SET balance = balance + ? WHERE id = ?", total, supplierId(p.supplier));
    // Reads the balance from the supplier row, so it must run after the update above for
    // resulting_balance to include this charge.
    c.run(
        "INSERT INTO supplier_movements(id, org_id, supplier_id, purchase_id, purchase_folio, type, amount, "
        "resulting_balance, created_at) SELECT ?, ?, id, ?, ?, 'charge', ?, balance, ? FROM suppliers WHERE id = ?",
        uuidFromName("charge:" + pid), org, pid, p.folio, total, receivedAt, supplierId(p.supplier));
  }
  // The cost of 21 is per single litre and agrees with the box price of 252 divided by 12.
  c.run("INSERT INTO supplier_variants VALUES(?,?,?,?,'active',?)", supplierId("PRV-0002"),
        uuidFromName("variant:" + org + ":Leche entera 1 L"), "LB-LECHE-1L", dec::fromInt(21), now);
}

}  // namespace veskar::seed

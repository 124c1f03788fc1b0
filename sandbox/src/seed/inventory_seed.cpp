/*
 * Adds lot tracking and stock policies to demo products of one organization. Warehouses and
 * variants are addressed by ids derived from their names, so those names must match the ones they
 * were created with. Dates are relative to the moment of seeding, so the lots keep their mix of
 * past, near and far expiries whenever the data is created.
 */
#include "seed/inventory_seed.h"

#include "util/clock.h"
#include "util/crypto.h"
#include "util/decimal.h"

namespace veskar::seed {

namespace {

using crypto::uuidFromName;

constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;

// Calendar date that many days from now; negative values give past dates. The first ten characters
// of the ISO timestamp are its YYYY-MM-DD part.
std::string dateIn(std::int64_t days) { return clock::isoFromMillis(clock::nowMillis() + days * kDay).substr(0, 10); }

}  // namespace

void seedInventory(db::Connection& c) {
  const std::string org = uuidFromName("org:esperanza");
  const std::string centro = uuidFromName("warehouse:" + org + ":BOD-CEN");
  const std::string norte = uuidFromName("warehouse:" + org + ":BOD-NTE");
  auto variant = [&](const char* product) { return uuidFromName("variant:" + org + ":" + product); };

  // The yogurt's seeded openings (36 at Centro, 18 at Norte) arrive split into lots.
  const std::string yogurt = variant("Yogurt bebible fresa 250 g");
  c.run("UPDATE variants SET track_lots = 1 WHERE id = ?", yogurt);
  struct Lot {
    // A reference to one of the id strings above, which outlive the array.
    const std::string& warehouse;
    const char* code;
    std::int64_t expiresInDays;
    std::int64_t units;
  };
  // Quantities must add up to the openings: 4 + 12 + 20 = 36 at Centro and 18 at Norte.
  const Lot lots[] = {
      {centro, "YOG-A01", -2, 4}, {centro, "YOG-B02", 5, 12}, {centro, "YOG-C03", 45, 20}, {norte, "YOG-C03", 45, 18}};
  std::string received = clock::isoFromMillis(clock::nowMillis() - 20 * kDay);
  for (const auto& lot : lots) {
    // The warehouse is part of the id because YOG-C03 is held in both, as two separate lots.
    std::string lotId = uuidFromName("lot:" + lot.warehouse + ":" + lot.code);
    c.run(
        "INSERT INTO inventory_lots(id, org_id, variant_id, warehouse_id, lot_code, expiration_date, acquired_at, "
        "supplier_name) VALUES(?,?,?,?,?,?,?,?)",
        lotId, org, yogurt, lot.warehouse, lot.code, dateIn(lot.expiresInDays), received, "Lácteos del Bajío");
    // The movement id depends only on warehouse and variant, so the three Centro lots all point to
    // one opening movement.
    c.run("INSERT INTO lot_movements VALUES(?,?,?)", uuidFromName("opening:" + lot.warehouse + ":" + yogurt), lotId,
          dec::fromInt(lot.units));
  }

  // minimum, reorder point, maximum (0: none), preferred (0: none), at Bodega Centro.
  struct Policy {
    const char* product;
    int minimum, reorder, maximum, preferred;
  };
  const Policy policies[] = {{"Bebida energética 473 ml", 15, 20, 0, 36},
                             {"Agua purificada 5 L", 5, 15, 40, 30},
                             {"Refresco Coca-Cola 600 ml", 24, 36, 100, 0},
                             {"Leche entera 1 L", 24, 48, 150, 120}};
  // Turns 0 into a null, so "no limit" isn't stored as a limit of zero.
  auto optional = [](int units) { return units ? std::optional(dec::fromInt(units)) : std::nullopt; };
  std::string now = clock::nowIso();
  for (const auto& p : policies)
    c.run("INSERT INTO stock_policies VALUES(?,?,?,?,?,?,?,?)", centro, variant(p.product), org,
          dec::fromInt(p.minimum), dec::fromInt(p.reorder), optional(p.maximum), optional(p.preferred), now);
}

}  // namespace veskar::seed

// Transfers between warehouses: one outflow at the source and one inflow at the destination per
// line, with the lots they carry, once per operation id.
#include <set>

#include "domain/lots.h"
#include "domain/stock_ledger.h"
#include "http/idempotency.h"
#include "routes/inventory_scope.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes::stock {

using api::json;

namespace {

struct Line {
  std::string variantId;
  dec::Fixed quantity = 0;
  std::vector<domain::LotShare> lots;  // as sent; empty when the service picks them
};

// Used for error texts, hence the fallback to the id instead of a failure. It does not check the
// organization; transfer has already done so through requireStockedVariant.
std::string productNameOf(api::Ctx& c, const std::string& variantId) {
  auto st = c.db.prepare("SELECT p.name FROM variants v JOIN products p ON p.id = v.product_id WHERE v.id = ?");
  st.bindAll(variantId);
  return st.step() ? st.text(0) : variantId;
}

std::vector<Line> readLines(const api::Fields& f) {
  const json& list = f.array("lines", 1, 100);
  std::vector<Line> lines;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    api::Fields lf(list[i], "lines[" + std::to_string(i) + "]");
    lf.strict({"variantId", "quantity", "lots"});
    Line line{lf.uuid("variantId"), lf.decimal("quantity", true), {}};
    // Stock is checked line by line before anything is posted, so repeated variants would each be
    // measured against the full amount: two lines of 6 would both pass with 10 available.
    if (!seen.insert(line.variantId).second)
      api::fail(422, "validation_error", "Cada variante va en una sola línea de la transferencia.");
    if (lf.has("lots")) {
      const json& lots = lf.array("lots", 1, 100);
      dec::Fixed sum = 0;
      for (std::size_t k = 0; k < lots.size(); ++k) {
        api::Fields lotFields(lots[k], lf.path("lots") + "[" + std::to_string(k) + "]");
        lotFields.strict({"lotId", "quantity"});
        line.lots.push_back({lotFields.uuid("lotId"), lotFields.decimal("quantity", true)});
        // The range is checked at each addition, so the running sum is refused as soon as it
        // leaves the range.
        sum = api::withinRange(dec::add(sum, line.lots.back().quantity), "La suma de los lotes");
      }
      // The comparison is exact: lots of 2.5 and 1.5 fit a line of 4 and no other quantity.
      if (sum != line.quantity)
        api::fail(422, "validation_error", "Las cantidades por lote deben sumar la cantidad de la línea.");
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The lots that leave the source: those named (each checked), else the soonest to expire.
std::vector<domain::LotShare> lotsLeaving(api::Ctx& c, const std::string& source, const Line& line) {
  // A variant without lot tracking yields no shares, and the empty list later makes the movements
  // carry no lots. Naming lots for it is refused, not ignored.
  if (!domain::tracksLots(c.db, line.variantId)) {
    if (!line.lots.empty())
      api::fail(422, "lots_unavailable", "El control por lotes no está activo para esta variante.");
    return {};
  }
  if (line.lots.empty()) {
    auto plan = domain::fefoPlan(c.db, source, line.variantId, line.quantity);
    if (!plan) api::fail(422, "insufficient_lot", "Los lotes del almacén origen no alcanzan para la transferencia.");
    return *plan;
  }
  for (const auto& share : line.lots) {
    // Matching on warehouse and variant as well as id keeps a line from drawing on a lot held
    // elsewhere or belonging to another product.
    auto st = c.db.prepare("SELECT lot_code FROM inventory_lots WHERE id = ? AND warehouse_id = ? AND variant_id = ?");
    st.bindAll(share.lotId, source, line.variantId);
    if (!st.step()) api::fail(422, "invalid_lot", "El lote no pertenece a esta variante en el almacén origen.");
    dec::Fixed has = domain::lotQuantity(c.db, share.lotId);
    if (has < share.quantity)
      api::fail(422, "insufficient_lot", "El lote " + st.text(0) + " sólo tiene " + dec::format(has) + ".");
  }
  return line.lots;
}

// Works in three stages: request and access checks, then stock and lot checks for all lines inside
// the transaction, and only then the writes.
api::Reply transfer(api::Ctx& c) {
  c.require("inventory.transfer");
  json body = c.body();
  api::Fields f(body);
  f.strict({"operationId", "sourceWarehouseId", "destinationWarehouseId", "lines", "note"});
  std::string operationId = f.uuid("operationId");
  std::string source = f.uuid("sourceWarehouseId");
  std::string destination = f.uuid("destinationWarehouseId");
  auto lines = readLines(f);
  auto note = f.optText("note", 1000);
  if (source == destination) api::fail(422, "validation_error", "El almacén destino debe ser diferente al origen.");
  warehouseFor(c, source);
  warehouseFor(c, destination);
  for (const auto& line : lines) requireStockedVariant(c, line.variantId);

  db::Transaction tx(c.db, true);
  api::Idempotency once(c.db, c.orgId(), operationId, "inventory.transfer", body);
  // Must come before the stock check. With 10 available and 8 moved, a repeat of the same
  // operation would find 2 and be refused instead of getting its first reply.
  if (auto replayed = once.replay()) return *replayed;
  // Runs parallel to lines: shares[i] holds the lots of lines[i], so each pass must add exactly
  // one entry, even an empty one.
  std::vector<std::vector<domain::LotShare>> shares;
  for (const auto& line : lines) {
    // Reserved stock cannot be transferred. The difference can be negative, 5 on hand with 7
    // reserved giving -2, and the message then shows 0.
    dec::Fixed available =
        domain::onHandOf(c.db, source, line.variantId) - domain::reservedOf(c.db, source, line.variantId);
    if (line.quantity > available)
      api::fail(422, "insufficient_stock",
                "No hay existencia suficiente de " + productNameOf(c, line.variantId) + " en el almacén origen: hay " +
                    dec::format(std::max<dec::Fixed>(available, 0)) + " disponibles.");
    shares.push_back(lotsLeaving(c, source, line));
  }

  std::string id = crypto::uuid4();
  std::string now = clock::nowIso();
  c.db.run("INSERT INTO stock_transfers VALUES(?,?,?,?,?,?,?)", id, c.orgId(), operationId, source, destination, note,
           now);
  json movements = json::array();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    // Filled by position, so the order must follow ManualMovement's fields. The delta is negative
    // because stock leaves the source.
    domain::ManualMovement out{c.orgId(),  source,      line.variantId, -line.quantity, "transfer_out",
                               "transfer", operationId, note,           c.me().id,      c.me().displayName,
                               now};
    std::string outId = domain::postManual(c.db, out, id);
    domain::recordLotShares(c.db, outId, shares[i], -1);
    // The copy keeps the operation, note, user and time, so both halves agree on them; only
    // warehouse, sign and type differ. A line of 4 posts -4 and +4 and leaves the organization's
    // total unchanged.
    domain::ManualMovement in = out;
    in.warehouseId = destination;
    in.delta = line.quantity;
    in.type = "transfer_in";
    std::string inId = domain::postManual(c.db, in, id);
    // A lot belongs to one warehouse, so the source's lot ids cannot be used for the inflow. Each
    // share goes to the destination lot that lotFor gives for the same origin, with its quantity
    // unchanged.
    std::vector<domain::LotShare> arriving;
    for (const auto& share : shares[i])
      arriving.push_back(
          {domain::lotFor(c.db, c.orgId(), destination, line.variantId, *domain::originOf(c.db, share.lotId)),
           share.quantity});
    domain::recordLotShares(c.db, inId, arriving, 1);
    // Read back after both lot records are written, still inside the transaction. Each line adds
    // two records, outflow first.
    movements.push_back(movementRecord(c, outId, source, line.variantId));
    movements.push_back(movementRecord(c, inId, destination, line.variantId));
  }
  api::Reply reply{201,
                   {{"id", id},
                    {"operationId", operationId},
                    {"sourceWarehouseId", source},
                    {"destinationWarehouseId", destination},
                    {"status", "completed"},
                    {"movements", movements},
                    {"replayed", false},
                    {"createdAt", now},
                    {"completedAt", now}},
                   {},
                   {}};
  // Remembered before the commit, so the reply is saved together with the movements it describes
  // and a repeat can find it.
  once.remember(reply);
  tx.commit();
  return reply;
}

}  // namespace

void transferRoutes(http::Router& r) { r.add("POST", route("/inventory/transfers"), http::Access::Org, transfer); }

}  // namespace veskar::routes::stock

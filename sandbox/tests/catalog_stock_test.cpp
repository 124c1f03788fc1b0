// The catalog's reads (product list and detail), the stock it shows, and the quick stock
// adjustment through the one ledger, with its idempotency, limits and scope.
#include <sqlite3.h>

#include <set>

#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

// The id is derived from a text key of kind, organization and code, so it has to be spelled as the
// seeded warehouse's key is.
const std::string kBodegaNorte = demoId("warehouse:" + kOrgA + ":BOD-NTE");

class CatalogStock : public SandboxSuite<CatalogStock> {
 protected:
  // An empty token stands for the owner's, so this helper cannot send a request without a session.
  Response get(const std::string& tail, const std::string& token = "") const {
    return sb().request("GET", orgPath(tail), std::nullopt, token.empty() ? ownerToken() : token);
  }
  Response post(const std::string& tail, const json& body, const std::string& token = "") const {
    return sb().request("POST", orgPath(tail), body, token.empty() ? ownerToken() : token);
  }
  // Each call mints a new operationId, so two calls are two operations even with equal arguments.
  // To test a retry, keep the returned body and post it again.
  static json adjustment(const std::string& product, const char* direction, const char* quantity,
                         const std::string& warehouse = kBodegaCentro) {
    return {{"operationId", crypto::uuid4()}, {"warehouseId", warehouse}, {"variantId", variantOf(product)},
            {"direction", direction},         {"quantity", quantity},     {"reasonCode", "count_correction"},
            {"note", "Conteo de estante"}};
  }
  // Physical stock of a product in a warehouse, as the inventory list shows it.
  std::string onHand(const std::string& product, const std::string& warehouse = kBodegaCentro) const {
    // Both filters together should leave one row. None or several gives "?", which equals no stock
    // figure, so the caller's comparison fails. EXPECT is used here because ASSERT needs a
    // function that returns void.
    auto r = get("/inventory?variantId=" + variantOf(product) + "&warehouseId=" + warehouse);
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body["data"].size() == 1 ? r.body["data"][0]["quantity"].get<std::string>() : "?";
  }
  // Writes past the routes and their checks, so the statement itself must leave rows the service
  // can still read.
  void sql(const std::string& statement) const { runSql(sb(), statement); }
};

// Limits are probed from both sides: a search of 161 characters is refused and 160 accepted, and a
// limit of 0 or 101 is refused and 100 accepted.
TEST_F(CatalogStock, ListQueryRefusesWhatItCannotRead) {
  const std::string longSearch(161, 'a');
  // The literals are wrapped in std::string because a braced list in a range-for needs items of
  // one type. Queries go into the URL as they stand, so o%3A30 arrives as the cursor o:30.
  for (const std::string query :
       {"search=" + longSearch, std::string("status=borrador"), std::string("kind=bundle"),
        std::string("wholesalePrice=true"), std::string("limit=0"), std::string("limit=101"), std::string("limit=2x"),
        std::string("cursor=o%3A30"), "cursor=p" + crypto::uuid4()}) {
    auto r = get("/products?" + query);
    EXPECT_EQ(r.status, 422) << query;
    EXPECT_FALSE(r.body.value("message", "").empty()) << query;
  }
  EXPECT_EQ(get("/products?search=" + std::string(160, 'a') + "&limit=100").status, 200);
}

TEST_F(CatalogStock, CursorPagesWalkTheWholeFilteredListOnceInOrder) {
  // The reference for the walk below. The null nextCursor proves that one page held the whole
  // list; a catalog of more than 100 products stops the test here.
  auto all = get("/products?limit=100");
  ASSERT_EQ(all.status, 200);
  ASSERT_TRUE(all.body["nextCursor"].is_null());
  std::vector<std::string> expected;
  for (const auto& p : all.body["data"]) expected.push_back(p["id"]);

  std::vector<std::string> walked;
  std::string cursor;
  // Twenty pages of 7 cover 140 rows, more than the 100 the reference can hold, so the cap only
  // ends a walk whose cursor fails to advance.
  for (int page = 0; page < 20; ++page) {
    auto r = get("/products?limit=7" + (cursor.empty() ? "" : "&cursor=" + cursor));
    ASSERT_EQ(r.status, 200) << r.body.dump();
    for (const auto& p : r.body["data"]) walked.push_back(p["id"]);
    if (r.body["nextCursor"].is_null()) break;
    cursor = r.body["nextCursor"];
  }
  // Comparing the vectors, not sets, catches a repeated row, a skipped row and a changed order
  // alike.
  EXPECT_EQ(walked, expected);

  // The two kinds split the catalog; a code finds its product; wholesale splits it again.
  std::size_t services = get("/products?kind=service&limit=100").body["data"].size();
  std::size_t physical = get("/products?kind=physical&limit=100").body["data"].size();
  EXPECT_EQ(services, 1u);
  // The sum must reach the full count, so a product that falls in neither kind or in both shows up
  // here.
  EXPECT_EQ(services + physical, expected.size());
  std::size_t with = get("/products?wholesalePrice=with&limit=100").body["data"].size();
  std::size_t without = get("/products?wholesalePrice=without&limit=100").body["data"].size();
  EXPECT_GT(with, 0u);
  EXPECT_EQ(with + without, expected.size());
  auto coffee = get("/products?search=Caf%C3%A9%20molido").body["data"];
  ASSERT_EQ(coffee.size(), 1u);
  // The code comes from the list row itself, so the test holds whatever code the seed gave the
  // coffee.
  auto byCode = get("/products?search=" + coffee[0]["primaryCode"].get<std::string>()).body["data"];
  ASSERT_EQ(byCode.size(), 1u);
  EXPECT_EQ(byCode[0]["id"], coffee[0]["id"]);

  auto detail = get("/products/" + coffee[0]["id"].get<std::string>());
  ASSERT_EQ(detail.status, 200);
  // This is a reference into detail.body, so detail must outlive it.
  const json& v = detail.body["data"]["variants"][0];
  EXPECT_EQ(v["codes"][0]["code"], coffee[0]["primaryCode"]);
  EXPECT_FALSE(v["prices"].empty());
}

TEST_F(CatalogStock, AdjustmentTakesEffectOnceAndIsRecordedInTheHistory) {
  const std::string rice = "Arroz blanco 1 kg";
  // Read before anything is posted, and compared at the end with the balance of the opening
  // movement. That match holds only while nothing else has moved rice in this warehouse, so other
  // tests here should leave it alone.
  std::string before = onHand(rice);
  json body = adjustment(rice, "in", "2.5");
  auto first = post("/inventory/adjustments", body);
  ASSERT_EQ(first.status, 201) << first.body.dump();
  EXPECT_EQ(first.body["replayed"], false);
  const json& m = first.body["movement"];
  EXPECT_EQ(m["type"], "adjustment_in");
  // Quantities come back as text with four decimals, so the 2.5 sent returns as 2.5000 and a plain
  // string comparison is enough.
  EXPECT_EQ(m["quantityDelta"], "2.5000");
  EXPECT_EQ(m["resultingQuantity"], first.body["quantity"]);
  EXPECT_EQ(m["reasonCode"], "count_correction");
  EXPECT_EQ(m["performedByName"], "Rosa Martínez");
  EXPECT_EQ(m["operationId"], body["operationId"]);

  // A lost reply retried: the same answer, marked replayed, and stock moved once.
  auto again = post("/inventory/adjustments", body);
  ASSERT_EQ(again.status, 201) << again.body.dump();
  // The retry answers 201 like the first request, so only this flag tells them apart. The equal
  // movement id and the unchanged stock show that no second movement was made.
  EXPECT_EQ(again.body["replayed"], true);
  EXPECT_EQ(again.body["movement"]["id"], m["id"]);
  EXPECT_EQ(onHand(rice), first.body["quantity"]);

  // The same id with another request is refused, and moves nothing.
  json changed = body;
  // Each attempt differs from the recorded request in one field: first the quantity, then the
  // direction with the quantity put back to 2.5. A check that compared just one of the two would
  // let the other attempt through.
  changed["quantity"] = "3";
  EXPECT_EQ(post("/inventory/adjustments", changed).status, 409);
  changed["direction"] = "out";
  changed["quantity"] = "2.5";
  EXPECT_EQ(post("/inventory/adjustments", changed).status, 409);
  EXPECT_EQ(onHand(rice), first.body["quantity"]);

  // The history lists it first, with the balance it left after the seeded opening.
  auto history = get("/inventory/movements?variantId=" + variantOf(rice) + "&warehouseId=" + kBodegaCentro);
  ASSERT_EQ(history.status, 200);
  ASSERT_GE(history.body["data"].size(), 2u);
  EXPECT_EQ(history.body["data"][0]["id"], m["id"]);
  // The newest movement comes first, so the last row is the oldest. At least two rows are required
  // above because the adjustment and the opening must both be there.
  const json& opening = history.body["data"].back();
  EXPECT_EQ(opening["type"], "opening");
  EXPECT_EQ(opening["resultingQuantity"], before);
}

TEST_F(CatalogStock, OutflowsNeverLeaveStockBelowZero) {
  const std::string oil = "Aceite vegetal 1 L";
  std::string stock = onHand(oil, kBodegaNorte);
  // stoll reads the whole part and stops at the point, so adding one exceeds the stock whatever
  // its decimals: 12.5000 gives 13. A "?" from onHand makes stoll throw, which fails the test.
  std::string oneMore = std::to_string(std::stoll(stock) + 1);
  auto refused = post("/inventory/adjustments", adjustment(oil, "out", oneMore.c_str(), kBodegaNorte));
  // An adjustment answers 422 for missing stock, while completing a sale gives the same error word
  // with 409.
  EXPECT_EQ(refused.status, 422) << refused.body.dump();
  EXPECT_EQ(refused.body["error"], "insufficient_stock");
  EXPECT_EQ(onHand(oil, kBodegaNorte), stock);
  // Taking out exactly what is there is allowed and ends at zero. After that even 0.0001, the
  // smallest step of four decimals, is refused.
  auto emptied = post("/inventory/adjustments", adjustment(oil, "out", stock.c_str(), kBodegaNorte));
  ASSERT_EQ(emptied.status, 201) << emptied.body.dump();
  EXPECT_EQ(emptied.body["quantity"], "0.0000");
  EXPECT_EQ(post("/inventory/adjustments", adjustment(oil, "out", "0.0001", kBodegaNorte)).status, 422);

  // Opening stock only where there is none.
  json opening = {{"operationId", crypto::uuid4()},
                  {"warehouseId", kBodegaNorte},
                  {"variantId", variantOf(oil)},
                  {"quantity", "12"}};
  // The row was just emptied and already has movements, yet the opening is accepted: what counts
  // is the stock on hand, not the history.
  auto opened = post("/inventory/opening", opening);
  ASSERT_EQ(opened.status, 201) << opened.body.dump();
  EXPECT_EQ(opened.body["movement"]["type"], "opening");
  EXPECT_EQ(opened.body["quantity"], "12.0000");
  // A new id makes this a separate operation, so the 409 comes from the 12 units now in stock and
  // not from a repeated operationId.
  opening["operationId"] = crypto::uuid4();
  EXPECT_EQ(post("/inventory/opening", opening).status, 409);
}

TEST_F(CatalogStock, AdjustmentBodiesFollowTheirRules) {
  struct Case {
    const char* what;
    // Changes a valid body in place, so a case states just its deviation.
    std::function<void(json&)> edit;
    int status;
  };
  // In these cases 400 answers a body whose form is wrong, such as an unknown member or five
  // decimals, and 422 a well-formed one that breaks a rule, such as a lot code on an outflow.
  const std::vector<Case> cases = {
      {"other without note", [](json& b) { b["reasonCode"] = "other", b.erase("note"); }, 422},
      {"out naming a lot by code", [](json& b) { b["direction"] = "out", b["lotCode"] = "L-1"; }, 422},
      {"zero quantity", [](json& b) { b["quantity"] = "0.0000"; }, 400},
      {"five decimals", [](json& b) { b["quantity"] = "1.00001"; }, 400},
      {"unknown member", [](json& b) { b["extra"] = 1; }, 400},
      {"unknown reason", [](json& b) { b["reasonCode"] = "theft"; }, 400},
      {"a service", [](json& b) { b["variantId"] = variantOf("Servicio de entrega a domicilio"); }, 422},
      {"another organization's warehouse",
       [](json& b) { b["warehouseId"] = demoId("warehouse:" + kOrgB + ":ALM-MTZ"); }, 422},
  };
  for (const auto& c : cases) {
    // A fresh body for each case brings a fresh operationId, so no case is answered as a replay or
    // conflict of an earlier one. The unedited body is accepted in the permissions test below.
    json body = adjustment("Frijol negro 1 kg", "in", "1");
    c.edit(body);
    auto r = post("/inventory/adjustments", body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.dump();
  }
}

TEST_F(CatalogStock, StockNeedsItsPermissionsAndTheUsersBranches) {
  // The token is taken before the role changes and used on both sides of the change, so the test
  // also shows that new permissions apply to a session already open.
  std::string cashier = sb().login(kCashier);
  EXPECT_EQ(get("/inventory", cashier).status, 403);
  EXPECT_EQ(get("/branches/" + kCentro + "/inventory", cashier).status, 403);
  EXPECT_EQ(post("/inventory/adjustments", adjustment("Frijol negro 1 kg", "in", "1"), cashier).status, 403);

  // Given the stock permissions, the cashier (Centro only) still cannot touch Norte.
  sql("UPDATE roles SET permissions = json_insert(json_insert(permissions, '$[#]', 'inventory.view'), '$[#]', "
      "'inventory.adjust') WHERE id IN (SELECT role_id FROM memberships m JOIN users u ON u.id = m.user_id WHERE "
      "u.email = 'cajero@demo.veskar.mx')");
  // In the update above, '$[#]' is the position after the array's last element, so each
  // json_insert appends one permission. The warehouse is what separates this refusal from the 201
  // below.
  EXPECT_EQ(post("/inventory/adjustments", adjustment("Frijol negro 1 kg", "in", "1", kBodegaNorte), cashier).status,
            403);
  EXPECT_EQ(get("/branches/" + kNorte + "/inventory", cashier).status, 403);
  EXPECT_EQ(post("/inventory/adjustments", adjustment("Frijol negro 1 kg", "in", "1"), cashier).status, 201);
  std::set<std::string> warehouses;
  auto seen = get("/inventory?limit=100", cashier);
  ASSERT_EQ(seen.status, 200) << seen.body.dump();
  for (const auto& row : seen.body["data"]) warehouses.insert(row["warehouse"]["name"]);
  EXPECT_EQ(warehouses.count("Bodega Norte"), 0u);
  // Finding Centro matters as much as missing Norte: an empty list would pass the first check
  // alone.
  EXPECT_EQ(warehouses.count("Bodega Centro"), 1u);
}

TEST_F(CatalogStock, BranchTotalsAddTheBranchWarehouses) {
  const std::string sugar = "Azúcar estándar 1 kg";
  auto r = get("/branches/" + kCentro + "/inventory");
  ASSERT_EQ(r.status, 200);
  // Stays empty when the branch list has no sugar row, and then fails against the formatted sum.
  std::string total;
  for (const auto& row : r.body["data"])
    if (row["variantId"] == variantOf(sugar)) total = row["quantity"];
  auto centro = get("/inventory?variantId=" + variantOf(sugar) + "&branchId=" + kCentro).body["data"];
  // Fixed-point addition keeps the sum exact, so its formatted text can be compared with the
  // service's own.
  dec::Fixed sum = 0;
  for (const auto& row : centro) sum += *dec::parse(row["quantity"].get<std::string>());
  EXPECT_EQ(total, dec::format(sum));
  EXPECT_EQ(centro.size(), 2u);  // Bodega Centro and Trastienda Centro, the latter never moved
  EXPECT_EQ(get("/inventory/movements?from=2026-05-02&to=2026-05-01").status, 422);
}

TEST_F(CatalogStock, ShopRecordsOfAProduct) {
  std::string product = get("/products?search=Arroz%20blanco").body["data"][0]["id"];
  auto collections = get("/shop/collections");
  ASSERT_EQ(collections.status, 200);
  ASSERT_GE(collections.body["data"].size(), 2u);
  std::string first = collections.body["data"][0]["id"];
  auto put = [&](const std::string& tail, const json& body) {
    return sb().request("PUT", orgPath(tail), body, ownerToken());
  };
  // Must run before the publication below, since it checks the state the product starts in.
  EXPECT_EQ(get("/shop/products/" + product).body["data"]["published"], false);
  EXPECT_EQ(put("/shop/products/" + product + "/publication", {{"published", true}}).status, 200);
  // The same collection is sent twice on purpose; the answer has to list it once.
  auto chosen = put("/shop/products/" + product + "/collections", {{"collectionIds", {first, first}}});
  ASSERT_EQ(chosen.status, 200);
  EXPECT_EQ(chosen.body["data"]["collectionIds"], json::array({first}));
  // Choosing collections must leave the publication set a step earlier as it was.
  EXPECT_EQ(chosen.body["data"]["published"], true);
  EXPECT_EQ(put("/shop/products/" + product + "/collections", {{"collectionIds", {crypto::uuid4()}}}).status, 422);
  std::string variant = variantOf("Arroz blanco 1 kg");
  EXPECT_EQ(put("/shop/variants/" + variant + "/visibility", {{"isPublished", true}}).body["data"]["isPublished"],
            true);
  // Read back with a separate request, so the value must have been kept and not just echoed by the
  // PUT.
  EXPECT_EQ(get("/shop/variants/" + variant + "/visibility").body["data"]["isPublished"], true);
  EXPECT_EQ(get("/shop/collections", sb().login(kCashier)).status, 403);
}

}  // namespace
}  // namespace veskar::testing

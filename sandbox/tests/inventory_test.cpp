// Inventory beyond single adjustments: transfers, counts, stock policies and their alerts, and
// lots, all on the one stock ledger (the stock on hand is always the sum of the movements).
#include <map>

#include "domain/stock_alerts.h"
#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

// Warehouse ids are computed from a text key, not looked up, so a changed letter in the key names
// another warehouse and the requests below stop finding their stock.
const std::string kBodegaNorte = demoId("warehouse:" + kOrgA + ":BOD-NTE");
const std::string kTrastienda = demoId("warehouse:" + kOrgA + ":TRA-CEN");
// The lot-tracked product of these tests. They need it to have at least two lots at Bodega Centro,
// the first of them expired, and stock at Bodega Norte to transfer back.
const std::string kYogurt = "Yogurt bebible fresa 250 g";

// Nothing here puts stock back between tests. A test therefore reads a level first and checks the
// change from it, or sets the level itself through a count.
class Inventory : public SandboxSuite<Inventory> {
 protected:
  // GoogleTest calls this once before the suite's first test. It hides the base class's version,
  // which must be called by name and come first, because opening Caja 1 needs the running sandbox.
  // The cash sales in sell() need that register open.
  static void SetUpTestSuite() {
    SandboxSuite::SetUpTestSuite();
    openCaja1();
  }
  // An empty token stands for the owner, so a test names a token only to act as someone else. The
  // tail is placed under the organization's path.
  Response call(const char* method, const std::string& tail, const std::optional<json>& body = std::nullopt,
                const std::string& token = "") const {
    return sb().request(method, orgPath(tail), body, token.empty() ? owner() : token);
  }
  Response get(const std::string& tail, const std::string& token = "") const {
    return call("GET", tail, std::nullopt, token);
  }
  Response post(const std::string& tail, const json& body, const std::string& token = "") const {
    return call("POST", tail, body, token);
  }
  // Gives the quantity as text with four decimals, or "?" when the reply does not hold exactly one
  // row. A "?" must not reach units(), where std::stoll would throw on it. The check is an EXPECT
  // because ASSERT macros work only in functions that return void.
  std::string onHand(const std::string& product, const std::string& warehouse = kBodegaCentro) const {
    auto r = get("/inventory?variantId=" + variantOf(product) + "&warehouseId=" + warehouse);
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body["data"].size() == 1 ? r.body["data"][0]["quantity"].get<std::string>() : "?";
  }
  // Each call draws a new operationId, so two calls are two separate transfers. To replay one,
  // post the same returned object again.
  static json transfer(const std::string& product, const char* quantity, const std::string& from = kBodegaCentro,
                       const std::string& to = kBodegaNorte) {
    return {{"operationId", crypto::uuid4()},
            {"sourceWarehouseId", from},
            {"destinationWarehouseId", to},
            {"lines", json::array({{{"variantId", variantOf(product)}, {"quantity", quantity}}})}};
  }
  // The direction carries the sign, so the quantity stays positive even for stock going out. Lot
  // tests add lotId or lotCode to the returned object and may replace the reason code.
  static json adjustment(const std::string& product, const char* direction, const char* quantity,
                         const std::string& warehouse = kBodegaCentro) {
    return {{"operationId", crypto::uuid4()}, {"warehouseId", warehouse}, {"variantId", variantOf(product)},
            {"direction", direction},         {"quantity", quantity},     {"reasonCode", "damage"}};
  }
  // A cash sale at Caja 1 from Bodega Centro.
  void sell(const std::string& product, const std::string& quantity) const {
    // The same object is priced first and then completed with the payment fields added, so the
    // lines sold are exactly the lines quoted.
    json input{{"branchId", kCentro},
               {"warehouseId", kBodegaCentro},
               {"registerId", kCaja1},
               {"priceListId", kMenudeo},
               {"customerId", nullptr},
               {"loyaltyPointsToRedeem", 0},
               {"lines", json::array({{{"variantId", variantOf(product)},
                                       {"priceMode", "retail"},
                                       {"presentationId", nullptr},
                                       {"quantity", quantity}}})}};
    // The total and the fingerprint can come only from this quote, so it must run before
    // completion. An ASSERT that fails in this helper leaves sell() alone; the calling test goes
    // on.
    auto q = post("/sales/pricing-preview", input);
    ASSERT_EQ(q.status, 200) << q.body.dump();
    input["operationId"] = crypto::uuid4();
    // The amount equals the quoted total, while the 5000 tendered is just cash handed over. A sale
    // totalling more than 5000 would need a larger figure here.
    input["payments"] =
        json::array({{{"method", "cash"}, {"amount", q.body["data"]["total"]}, {"tenderedAmount", "5000"}}});
    input["offlineExpectedTotal"] = q.body["data"]["total"];
    input["expectedQuoteFingerprint"] = q.body["data"]["quoteFingerprint"];
    auto sold = post("/sales/complete", input);
    ASSERT_EQ(sold.status, 200) << sold.body.dump();
  }
  json count(const std::string& id, bool reveal = false) const {
    auto r = get("/inventory/counts/" + id + "?revealExpected=" + (reveal ? "true" : "false"));
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body;
  }
  // Creates the count and starts it at once, since lines can be captured only after the start. It
  // returns the reply to the start, with the count's lines. A test that needs an unstarted draft
  // must post it directly.
  json newCount(const std::vector<std::string>& products, const char* mode,
                const std::string& warehouse = kBodegaCentro) const {
    json ids = json::array();
    for (const auto& p : products) ids.push_back(variantOf(p));
    auto created = post("/inventory/counts", {{"warehouseId", warehouse},
                                              {"mode", mode},
                                              {"scopeType", "selected"},
                                              {"variantIds", ids},
                                              {"note", "Conteo de prueba"}});
    EXPECT_EQ(created.status, 201) << created.body.dump();
    auto started = post("/inventory/counts/" + created.body["id"].get<std::string>() + "/start", json::object());
    EXPECT_EQ(started.status, 200) << started.body.dump();
    return started.body;
  }
  // Every line of one variant and warehouse: physical stock equals the last movement's running balance.
  void expectLedgerHolds(const std::string& product) const {
    // The product needs a stock row in all three warehouses, because onHand() gives "?" without
    // one and units() throws on that. The history is one page of 100, so the sum is complete only
    // up to 100 movements per warehouse.
    for (const auto& warehouse : {kBodegaCentro, kBodegaNorte, kTrastienda}) {
      auto history =
          get("/inventory/movements?limit=100&variantId=" + variantOf(product) + "&warehouseId=" + warehouse);
      ASSERT_EQ(history.status, 200) << history.body.dump();
      long long sum = 0;
      // Deltas are signed, so plain addition rebuilds the stock: 10 in, 3 out and 2.5 out give
      // 100000 - 30000 - 25000 = 45000, which is 4.5.
      for (const auto& m : history.body["data"]) sum += units(m["quantityDelta"]);
      std::string stock = onHand(product, warehouse);
      EXPECT_EQ(units(stock), sum) << product << " in " << warehouse;
      if (!history.body["data"].empty()) EXPECT_EQ(history.body["data"][0]["resultingQuantity"], stock);
    }
  }
  // Turns decimal text into a whole number of ten-thousandths, so quantities are added and
  // compared exactly, without floating point. "5.0000" gives 50000 and "-2.5" gives -25000. Text
  // without a leading number makes std::stoll throw.
  static long long units(const json& text) {
    std::string s = text.get<std::string>();
    // The sign is taken off first and applied to the whole result. Read from the integer part
    // alone, "-0.5" would lose it, since -0 is 0.
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    auto dot = s.find('.');
    long long whole = std::stoll(s.substr(0, dot));
    // Padding with zeros and cutting at four digits gives each decimal its right weight: "5"
    // becomes "5000", while "0001" becomes 1. Digits past the fourth are dropped.
    long long frac = dot == std::string::npos ? 0 : std::stoll((s.substr(dot + 1) + "0000").substr(0, 4));
    return (negative ? -1 : 1) * (whole * 10000 + frac);
  }
  // Keeps the order of the reply, which the expiry test relies on. The extra text is appended to
  // the query as it is, so it must begin with "&".
  std::vector<json> lots(const std::string& product, const std::string& warehouse,
                         const std::string& extra = "") const {
    auto r = get("/inventory/lots?limit=100&variantId=" + variantOf(product) + "&warehouseId=" + warehouse + extra);
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body["data"].get<std::vector<json>>();
  }
  // Adds the lots of a single page of 100. Tests compare the result with units(onHand()), the two
  // figures that must agree for a lot-tracked variant.
  long long lotTotal(const std::string& product, const std::string& warehouse) const {
    long long sum = 0;
    for (const auto& lot : lots(product, warehouse)) sum += units(lot["quantity"]);
    return sum;
  }
};

TEST_F(Inventory, TransferMovesStockOnceBetweenWarehouses) {
  const std::string coffee = "Café soluble 200 g";
  // Both levels are read before the transfer, so the test holds whatever stock the warehouses
  // begin with.
  long long centro = units(json(onHand(coffee))), norte = units(json(onHand(coffee, kBodegaNorte)));
  json body = transfer(coffee, "5");
  auto first = post("/inventory/transfers", body);
  ASSERT_EQ(first.status, 201) << first.body.dump();
  EXPECT_EQ(first.body["status"], "completed");
  EXPECT_EQ(first.body["replayed"], false);
  // One line makes two movements, the outflow first and then the inflow. Both come from one
  // request, so stock does not leave one warehouse without reaching the other.
  ASSERT_EQ(first.body["movements"].size(), 2u);
  EXPECT_EQ(first.body["movements"][0]["type"], "transfer_out");
  EXPECT_EQ(first.body["movements"][0]["quantityDelta"], "-5.0000");
  EXPECT_EQ(first.body["movements"][1]["type"], "transfer_in");
  EXPECT_EQ(first.body["movements"][1]["reasonCode"], "transfer");
  EXPECT_EQ(first.body["movements"][1]["referenceId"], first.body["id"]);

  // The lost reply retried moves nothing more.
  auto again = post("/inventory/transfers", body);
  ASSERT_EQ(again.status, 201);
  EXPECT_EQ(again.body["replayed"], true);
  EXPECT_EQ(again.body["id"], first.body["id"]);
  // The body was posted twice, yet only 5 units, or 50000 ten-thousandths, have left. A replay
  // that moved stock again would show centro - 100000.
  EXPECT_EQ(units(json(onHand(coffee))), centro - 50000);
  EXPECT_EQ(units(json(onHand(coffee, kBodegaNorte))), norte + 50000);
}

TEST_F(Inventory, TransfersRefuseWhatTheyCannotMove) {
  const std::string cookies = "Galletas Marías 170 g";
  std::string stock = onHand(cookies);
  json sameWarehouse = transfer(cookies, "1", kBodegaCentro, kBodegaCentro);
  // Asks for the smallest step above the stock: with "12.0000" on hand, 120000 / 10000 gives 12
  // and the request is "12.0001". This works only while the stock is a whole number; at 12.5 the
  // same text would ask for less than is there.
  json tooMuch = transfer(cookies, (std::to_string(units(json(stock)) / 10000) + ".0001").c_str());
  json zero = transfer(cookies, "0");
  json lotsOnPlainVariant = transfer(cookies, "1");
  // The lot id is random and matches no lot, but the refusal expected is about lot tracking being
  // off for the variant, not about an unknown lot.
  lotsOnPlainVariant["lines"][0]["lots"] = json::array({{{"lotId", crypto::uuid4()}, {"quantity", "1"}}});
  json twice = transfer(cookies, "1");
  twice["lines"].push_back(twice["lines"][0]);
  struct Case {
    const char* name;
    json body;
    const char* message;  // part of the refusal, when one is fixed
  } cases[] = {
      {"same warehouse", sameWarehouse, "El almacén destino debe ser diferente al origen."},
      {"over the available stock", tooMuch, "No hay existencia suficiente"},
      {"zero", zero, nullptr},
      {"lots of a variant without lots", lotsOnPlainVariant, "control por lotes no está activo"},
      {"one variant twice", twice, "una sola línea"},
  };
  for (const auto& c : cases) {
    auto r = post("/inventory/transfers", c.body);
    // A malformed quantity is refused by the body rules (400), the rest by the stock rules (422).
    EXPECT_EQ(r.status, std::string(c.name) == "zero" ? 400 : 422) << c.name << ": " << r.body.dump();
    // The zero case has no fixed text to look for, so only its status is checked. The others match
    // a part of the message, which leaves the rest of the wording free.
    if (c.message)
      EXPECT_NE(r.body.value("message", "").find(c.message), std::string::npos) << c.name << ": " << r.body.dump();
  }
  // The text is compared whole, so it also shows that no refused transfer left half of its
  // movements behind.
  EXPECT_EQ(onHand(cookies), stock);
  auto cashier = sb().login(kCashier);
  // The body is a plain valid transfer, so the 403 comes from the cashier's role and not from the
  // request.
  EXPECT_EQ(post("/inventory/transfers", transfer(cookies, "1"), cashier).status, 403);
}

TEST_F(Inventory, LedgerStaysTheSumOfItsMovementsOverSalesAdjustmentsTransfersAndCounts) {
  const std::vector<std::string> products = {"Agua natural 1 L", "Chocolate en barra 40 g", kYogurt};
  sell(products[0], "3");
  sell(kYogurt, "6");  // takes from the lots soonest to expire
  ASSERT_EQ(post("/inventory/adjustments", adjustment(products[1], "out", "2.5")).status, 201);
  ASSERT_EQ(post("/inventory/transfers", transfer(products[0], "4")).status, 201);
  // Goes the other way, from Norte to Centro, and names no lot. The lot totals at the end must
  // still match the stock in both warehouses.
  ASSERT_EQ(post("/inventory/transfers", transfer(kYogurt, "3", kBodegaNorte, kBodegaCentro)).status, 201);
  // The count starts after the sale, the adjustment and the transfer. A movement of a counted
  // product between start and completion would end in recount_required instead of 200.
  json counting = newCount({products[0], products[1]}, "normal");
  std::string id = counting["id"];
  ASSERT_EQ(call("PUT", "/inventory/counts/" + id + "/lines",
                 json{{"lines", json::array({{{"variantId", variantOf(products[0])}, {"countedQuantity", "7"}},
                                             {{"variantId", variantOf(products[1])}, {"countedQuantity", "40.5"}}})}})
                .status,
            200);
  auto done = post("/inventory/counts/" + id + "/complete", {{"operationId", crypto::uuid4()}});
  ASSERT_EQ(done.status, 200) << done.body.dump();
  // Completion sets the stock to the counted figure, so 7 and 40.5 hold whatever the earlier steps
  // left. The correction is itself a movement, which the ledger check below includes.
  EXPECT_EQ(onHand(products[0]), "7.0000");
  EXPECT_EQ(onHand(products[1]), "40.5000");
  for (const auto& p : products) expectLedgerHolds(p);
  // The lots of a tracked variant add up to its stock in every warehouse.
  for (const auto& warehouse : {kBodegaCentro, kBodegaNorte})
    EXPECT_EQ(lotTotal(kYogurt, warehouse), units(json(onHand(kYogurt, warehouse)))) << warehouse;
}

TEST_F(Inventory, BlindCountHidesExpectedAndCorrectsOnlyTheCapturedLines) {
  const std::vector<std::string> products = {"Palomitas de maíz 80 g", "Cacahuates japoneses 100 g",
                                             "Galletas Emperador chocolate 109 g"};
  // The third product is put in the count but gets no figure, so this level must survive
  // completion.
  std::string untouched = onHand(products[2]);
  json counting = newCount(products, "blind");
  std::string id = counting["id"];
  for (const auto& line : counting["lines"]) {
    EXPECT_TRUE(line["expectedQuantity"].is_null()) << line.dump();
    EXPECT_TRUE(line["difference"].is_null()) << line.dump();
  }
  // The owner may see what is expected when asking; the count stays blind for a plain read.
  for (const auto& line : count(id, true)["lines"]) EXPECT_FALSE(line["expectedQuantity"].is_null());
  for (const auto& line : count(id)["lines"]) EXPECT_TRUE(line["expectedQuantity"].is_null());

  // Two lines captured, one left blank.
  auto saved = call("PUT", "/inventory/counts/" + id + "/lines",
                    json{{"lines", json::array({{{"variantId", variantOf(products[0])}, {"countedQuantity", "18"}},
                                                {{"variantId", variantOf(products[1])}, {"countedQuantity", "0"}}})}});
  ASSERT_EQ(saved.status, 200) << saved.body.dump();
  // The lines keep the order of the products list, which is why index 2 is the blank one here and
  // in the checks after completion.
  EXPECT_TRUE(saved.body["lines"][2]["countedQuantity"].is_null());
  auto done = post("/inventory/counts/" + id + "/complete", {{"operationId", crypto::uuid4()}});
  ASSERT_EQ(done.status, 200) << done.body.dump();
  EXPECT_EQ(done.body["status"], "completed");
  EXPECT_EQ(onHand(products[0]), "18.0000");
  // A counted zero is a real count and empties the stock, while a blank line leaves it alone. The
  // two must not be treated alike.
  EXPECT_EQ(onHand(products[1]), "0.0000");
  EXPECT_EQ(onHand(products[2]), untouched);
  // Once over, the blind count shows what was expected and the difference of each captured line.
  EXPECT_FALSE(done.body["lines"][0]["difference"].is_null());
  EXPECT_TRUE(done.body["lines"][2]["difference"].is_null());
  auto history = get("/inventory/movements?variantId=" + variantOf(products[0]) + "&warehouseId=" + kBodegaCentro);
  // Movements come newest first, so the first row is the correction. Its reference is the count's
  // id, which ties the movement to its cause.
  EXPECT_EQ(history.body["data"][0]["reasonCode"], "count_correction");
  EXPECT_EQ(history.body["data"][0]["referenceId"], id);
}

TEST_F(Inventory, StockThatMovedAfterCountingBeganAsksForARecount) {
  const std::string juice = "Jugo de naranja 1 L";
  json counting = newCount({juice}, "normal");
  std::string id = counting["id"];
  ASSERT_EQ(call("PUT", "/inventory/counts/" + id + "/lines",
                 json{{"lines", json::array({{{"variantId", variantOf(juice)}, {"countedQuantity", "20"}}})}})
                .status,
            200);
  // The sale comes after the figure was captured, so the 20 counted no longer describes the same
  // stock. Without this step the completion below would succeed.
  sell(juice, "1");
  std::string afterSale = onHand(juice);
  json completion{{"operationId", crypto::uuid4()}};
  auto refused = post("/inventory/counts/" + id + "/complete", completion);
  ASSERT_EQ(refused.status, 409) << refused.body.dump();
  EXPECT_EQ(refused.body["error"], "recount_required");
  // The refusal posts no correction: the stock is what the sale left, not 20.
  EXPECT_EQ(onHand(juice), afterSale);
  // The moved line is to be counted again against the stock as it is now.
  json line = count(id)["lines"][0];
  // The refused completion does change the count. The line's figure is cleared and its expected
  // quantity renewed, so it must be captured again before another attempt.
  EXPECT_TRUE(line["countedQuantity"].is_null());
  EXPECT_EQ(line["expectedQuantity"], afterSale);
  ASSERT_EQ(call("PUT", "/inventory/counts/" + id + "/lines",
                 json{{"lines", json::array({{{"variantId", variantOf(juice)}, {"countedQuantity", "20"}}})}})
                .status,
            200);
  // The second attempt gets its own operationId, apart from the refused one. Keeping it in a
  // variable lets the same completion be sent again below.
  json retry{{"operationId", crypto::uuid4()}};
  auto done = post("/inventory/counts/" + id + "/complete", retry);
  ASSERT_EQ(done.status, 200) << done.body.dump();
  // The correction runs from the stock after the sale. With 24 at the start, the sale leaves 23
  // and the movement is -3, ending at 20.
  EXPECT_EQ(onHand(juice), "20.0000");
  // Completing again under the same id is a replay; a finished count can be neither started nor cancelled.
  EXPECT_EQ(post("/inventory/counts/" + id + "/complete", retry).status, 200);
  EXPECT_EQ(onHand(juice), "20.0000");
  EXPECT_EQ(post("/inventory/counts/" + id + "/cancel", json::object()).status, 409);
  EXPECT_EQ(post("/inventory/counts/" + id + "/start", json::object()).status, 409);
}

TEST_F(Inventory, CountRequestsFollowTheirRules) {
  struct Case {
    const char* name;
    json body;
    const char* message;
  } cases[] = {
      {"selected without variants",
       {{"warehouseId", kBodegaCentro}, {"mode", "normal"}, {"scopeType", "selected"}},
       "Selecciona al menos una variante."},
      {"category without category",
       {{"warehouseId", kBodegaCentro}, {"mode", "blind"}, {"scopeType", "category"}},
       "Selecciona una categoría."},
      {"unknown mode",
       {{"warehouseId", kBodegaCentro},
        {"mode", "rapido"},
        {"scopeType", "selected"},
        {"variantIds", {variantOf(kYogurt)}}},
       nullptr},
  };
  for (const auto& c : cases) {
    auto r = post("/inventory/counts", c.body);
    // Either status is accepted, because the test fixes only that the request is refused. Where
    // the wording matters, the whole message is compared.
    EXPECT_TRUE(r.status == 422 || r.status == 400) << c.name << ": " << r.body.dump();
    if (c.message) EXPECT_EQ(r.body.value("message", ""), c.message) << c.name;
  }
  // Lines are captured only while counting, and only for the count's own variants.
  auto draft = post("/inventory/counts", {{"warehouseId", kBodegaCentro},
                                          {"mode", "normal"},
                                          {"scopeType", "selected"},
                                          {"variantIds", {variantOf("Agua mineral 600 ml")}}});
  ASSERT_EQ(draft.status, 201);
  std::string id = draft.body["id"];
  json lines{{"lines", json::array({{{"variantId", variantOf("Agua mineral 600 ml")}, {"countedQuantity", "1"}}})}};
  // The variant is the count's own and the body is valid, so the 409 comes from the state: the
  // draft has not been started.
  EXPECT_EQ(call("PUT", "/inventory/counts/" + id + "/lines", lines).status, 409);
  ASSERT_EQ(post("/inventory/counts/" + id + "/start", json::object()).status, 200);
  json stranger{{"lines", json::array({{{"variantId", variantOf(kYogurt)}, {"countedQuantity", "1"}}})}};
  // The count is now open, so this 422 comes from the variant, which was not among those selected.
  EXPECT_EQ(call("PUT", "/inventory/counts/" + id + "/lines", stranger).status, 422);
  // Nothing has been captured yet, and a count with no figures cannot be completed. It stays open,
  // so the cancellation that follows still works.
  EXPECT_EQ(post("/inventory/counts/" + id + "/complete", {{"operationId", crypto::uuid4()}}).status, 422);
  auto cancelled = post("/inventory/counts/" + id + "/cancel", json::object());
  ASSERT_EQ(cancelled.status, 200);
  EXPECT_EQ(cancelled.body["status"], "cancelled");
  auto listed = get("/inventory/counts?limit=100");
  ASSERT_EQ(listed.status, 200);
  // The list is newest first and keeps cancelled counts. The check needs this count to be the last
  // one created.
  EXPECT_EQ(listed.body["data"][0]["id"], id);
}

// Calls the domain rules directly, without the sandbox, so exact boundary values can be tried
// without preparing stock.
TEST(StockAlertRule, StatusAndSuggestionFollowThePolicy) {
  using domain::StockPolicy;
  const auto u = dec::fromInt;
  struct Case {
    const char* name;
    dec::Fixed current;
    // The values stand in the order minimum, reorder point, maximum, preferred. The last two may
    // be absent.
    StockPolicy policy;
    const char* status;
    // The suggestion is the target less the current stock. The target is the preferred level if
    // set, otherwise the maximum: 40 - 3 = 37, and 50 - 10 = 40 without a preferred level. A
    // product in the normal or overstock state gets none.
    std::optional<dec::Fixed> suggested;
  } cases[] = {
      {"nothing left", 0, {u(5), u(10), u(50), u(40)}, "out_of_stock", u(40)},
      {"below the minimum, up to the preferred", u(3), {u(5), u(10), u(50), u(40)}, "low", u(37)},
      {"at the reorder point, up to the maximum", u(10), {u(5), u(10), u(50), std::nullopt}, "reorder", u(40)},
      {"at the reorder point, nothing above it",
       u(10),
       {u(5), u(10), std::nullopt, std::nullopt},
       "reorder",
       std::nullopt},
      {"just above the reorder point", u(10) + 1, {u(5), u(10), u(50), u(40)}, "normal", std::nullopt},
      {"above the maximum", u(51), {u(5), u(10), u(50), u(40)}, "overstock", std::nullopt},
      {"no maximum never overstocks", u(5000), {u(5), u(10), std::nullopt, std::nullopt}, "normal", std::nullopt},
      {"negative stock", -u(1), {0, 0, std::nullopt, std::nullopt}, "out_of_stock", std::nullopt},
  };
  for (const auto& c : cases) {
    auto alert = domain::alertFor(c.current, c.policy);
    EXPECT_EQ(alert.status, c.status) << c.name;
    EXPECT_EQ(alert.suggestedReorder, c.suggested) << c.name;
  }
  // The minimum of 10 is above the reorder point of 5, so the levels are out of order.
  EXPECT_TRUE(domain::policyProblem({u(10), u(5), u(8), std::nullopt}).has_value());
  // Here the first three levels rise properly and only the preferred level, 11, passes the maximum
  // of 10. The next check shows that equal to the maximum is allowed.
  EXPECT_TRUE(domain::policyProblem({u(1), u(5), u(10), u(11)}).has_value());
  EXPECT_FALSE(domain::policyProblem({u(1), u(5), u(10), u(10)}).has_value());
}

TEST_F(Inventory, AlertsFollowSavedPoliciesAndTheStockNow) {
  const std::string sprite = "Refresco Sprite 600 ml";
  std::string path = "/inventory/policies/" + kTrastienda + "/" + variantOf(sprite);
  ASSERT_EQ(call("PUT", path, json{{"minimumStock", "2"}, {"reorderPoint", "4"}, {"maximumStock", nullptr}}).status,
            200);
  auto alerts = [&](const std::string& status) {
    auto r =
        get("/inventory/alerts?limit=100&warehouseId=" + kTrastienda + (status.empty() ? "" : "&status=" + status));
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body["data"];
  };
  // Needs Sprite to start with no stock at Trastienda and to be the only product there in this
  // state.
  ASSERT_EQ(alerts("out_of_stock").size(), 1u);
  // With neither a maximum nor a preferred level the target falls back to the reorder point, so
  // the suggestion is 4 - 0 = 4.
  EXPECT_EQ(alerts("out_of_stock")[0]["suggestedReorder"], "4.0000");
  ASSERT_EQ(post("/inventory/transfers", transfer(sprite, "3", kBodegaCentro, kTrastienda)).status, 201);
  // Three units lie above the minimum of 2 and within the reorder point of 4, so the state is
  // reorder and not low. The policy was not saved again; the transfer alone changed the alert.
  ASSERT_EQ(alerts("reorder").size(), 1u);
  EXPECT_EQ(alerts("reorder")[0]["currentStock"], "3.0000");
  EXPECT_TRUE(alerts("out_of_stock").empty());
  // The seeded policies at Bodega Centro give one alert of each restocking kind.
  std::map<std::string, std::string> seeded;
  auto r = get("/inventory/alerts?limit=100&warehouseId=" + kBodegaCentro);
  for (const auto& a : r.body["data"]) seeded[a["productName"]] = a["status"];
  // A product without an alert reads as an empty string from the map, so the check fails with a
  // clear message. No other test here moves these three products, which keeps their states fixed.
  EXPECT_EQ(seeded["Bebida energética 473 ml"], "low");
  EXPECT_EQ(seeded["Agua purificada 5 L"], "reorder");
  EXPECT_EQ(seeded["Refresco Coca-Cola 600 ml"], "overstock");

  // Each number is valid alone but the minimum of 5 exceeds the other two, hence 422. The negative
  // minimum on the next line is malformed, hence 400.
  EXPECT_EQ(call("PUT", path, json{{"minimumStock", "5"}, {"reorderPoint", "1"}, {"maximumStock", "3"}}).status, 422);
  EXPECT_EQ(call("PUT", path, json{{"minimumStock", "-1"}, {"reorderPoint", "1"}}).status, 400);
  EXPECT_EQ(call("PUT", path, json{{"minimumStock", "1"}, {"reorderPoint", "1"}}, sb().login(kCashier)).status, 403);
}

TEST_F(Inventory, MovementDaysAreTheOrganizationsLocalDays) {
  const std::string water = "Agua natural 1 L";
  auto made = post("/inventory/adjustments", adjustment(water, "in", "1"));
  ASSERT_EQ(made.status, 201) << made.body.dump();
  std::string id = made.body["movement"]["id"];
  // 23:30 on January 3 in Mexico City, already January 4 in UTC.
  runSql(sb(), "UPDATE inventory_movements SET created_at = '2027-01-04T05:30:00.000Z' WHERE id = '" + id + "'");
  // Tells whether the one movement made above falls in the range. Other movements of the product
  // may be listed too, so it searches by id instead of counting rows.
  auto listed = [&](const std::string& range) {
    auto r =
        get("/inventory/movements?limit=100&variantId=" + variantOf(water) + "&warehouseId=" + kBodegaCentro + range);
    EXPECT_EQ(r.status, 200) << range << " " << r.body.dump();
    bool found = false;
    for (const auto& row : r.body["data"]) found |= row["id"] == id;
    return found;
  };
  // A plain date covers a local day, which in UTC runs from 06:00 to 06:00 of the next day. At
  // 05:30Z the movement is half an hour before local January 4, so January 3 includes it and
  // January 4 does not.
  const struct {
    const char* range;
    bool listed;
  } cases[] = {
      {"&from=2027-01-03&to=2027-01-03", true},
      {"&from=2027-01-04&to=2027-01-04", false},
      {"&to=2027-01-03", true},
      {"&from=2027-01-04", false},
      // An instant is exact, and an upper instant still counts.
      {"&from=2027-01-04T05:30:00.000Z&to=2027-01-04T05:30:00.000Z", true},
      {"&from=2027-01-04T05:30:00.001Z", false},
  };
  for (const auto& c : cases) EXPECT_EQ(listed(c.range), c.listed) << c.range;
  // A range that ends before it begins is refused, not answered with an empty list.
  EXPECT_EQ(get("/inventory/movements?from=2027-01-05&to=2027-01-04").status, 422);
}

TEST_F(Inventory, LotsGoOutSoonestToExpireFirstAndKeepTheirHistory) {
  auto centro = lots(kYogurt, kBodegaCentro);
  // The test indexes the first two lots below, so it must stop here if there are fewer.
  ASSERT_GE(centro.size(), 2u);
  // Listed soonest expiry first (the expired lot ahead); the first lot still holding stock is the one to take.
  EXPECT_EQ(centro[0]["expiryStatus"], "expired");
  bool seenStock = false;
  for (const auto& lot : centro) {
    bool holds = units(lot["quantity"]) > 0;
    // At most one lot is suggested. With quantities 0, 4 and 9 the flags are false, true, false:
    // an empty lot is passed over, and seenStock blocks those after the first with stock.
    EXPECT_EQ(lot["fefoSuggested"], holds && !seenStock) << lot.dump();
    seenStock |= holds;
  }
  // The wider window also includes what the narrower one finds: one lot expires within 10 days,
  // and a second joins it within 100. The expired lot is in neither.
  EXPECT_EQ(lots(kYogurt, kBodegaCentro, "&expiry=expiring_soon&days=10").size(), 1u);
  EXPECT_EQ(lots(kYogurt, kBodegaCentro, "&expiry=expiring_soon&days=100").size(), 2u);

  // A damaged lot taken out by id, a transfer of one named lot, and an inflow into a new lot.
  // The lot expiring in a few days, partly sold already.
  std::string lotId = centro[1]["id"], code = centro[1]["lotCode"];
  // Read before the lot is touched. One damaged unit and two transferred make the 30000
  // ten-thousandths subtracted below.
  long long before = units(centro[1]["quantity"]);
  json damage = adjustment(kYogurt, "out", "1");
  damage["lotId"] = lotId;
  ASSERT_EQ(post("/inventory/adjustments", damage).status, 201);
  json moveLot = transfer(kYogurt, "2");
  moveLot["lines"][0]["lots"] = json::array({{{"lotId", lotId}, {"quantity", "2"}}});
  ASSERT_EQ(post("/inventory/transfers", moveLot).status, 201);
  json arrival = adjustment(kYogurt, "in", "6");
  // Replaces the helper's damage reason, which does not suit stock coming in. The code and expiry
  // date describe the new lot that receives the 6 units.
  arrival["reasonCode"] = "found";
  arrival["lotCode"] = "YOG-NUEVO";
  arrival["expirationDate"] = "2031-01-31";
  ASSERT_EQ(post("/inventory/adjustments", arrival).status, 201);

  for (const auto& lot : lots(kYogurt, kBodegaCentro))
    if (lot["id"] == lotId) {
      EXPECT_EQ(units(lot["quantity"]), before - 30000);
      EXPECT_EQ(lot["transferredOut"], "2.0000");
      EXPECT_EQ(lot["adjusted"], "-1.0000");
    }
  bool arrived = false;
  // The destination is searched by code because the lot's id was read at the source warehouse. The
  // received figure must be the 2 units transferred.
  for (const auto& lot : lots(kYogurt, kBodegaNorte)) arrived |= lot["lotCode"] == code && lot["received"] == "2.0000";
  EXPECT_TRUE(arrived) << "the lot keeps its code in the destination";
  for (const auto& warehouse : {kBodegaCentro, kBodegaNorte})
    EXPECT_EQ(lotTotal(kYogurt, warehouse), units(json(onHand(kYogurt, warehouse)))) << warehouse;

  // A tracked variant's inflow names its lot; an outflow of a lot takes no more than it holds.
  EXPECT_EQ(post("/inventory/adjustments", adjustment(kYogurt, "in", "1")).status, 422);
  // The lot is named, so the limit is what that lot holds and stock in the other lots cannot make
  // up the 1000.
  json tooMuch = adjustment(kYogurt, "out", "1000");
  tooMuch["lotId"] = lotId;
  EXPECT_EQ(post("/inventory/adjustments", tooMuch).status, 422);
}

TEST_F(Inventory, LotTrackingChangesOnlyWithoutStock) {
  // Tracking is set on the variant, with no warehouse in the path, so stock in any one warehouse
  // is enough to refuse the change.
  const std::string patch = "/variants/" + variantOf(kYogurt) + "/lot-tracking";
  auto refused = call("PATCH", patch, json{{"trackLots", false}});
  EXPECT_EQ(refused.status, 409) << refused.body.dump();
  // A variant with no stock anywhere may switch both ways.
  const std::string bread = "Bolillo";
  for (const auto& warehouse : {kBodegaCentro, kBodegaNorte}) {
    std::string stock = onHand(bread, warehouse);
    // A row at zero, or no row at all, has nothing to take out. Trastienda is not emptied here, so
    // the test needs it to hold no Bolillo.
    if (stock != "0.0000" && stock != "?")
      ASSERT_EQ(post("/inventory/adjustments", adjustment(bread, "out", stock.c_str(), warehouse)).status, 201);
  }
  // On first and off last, so Bolillo ends the test without lot tracking.
  for (bool track : {true, false}) {
    auto r = call("PATCH", "/variants/" + variantOf(bread) + "/lot-tracking", json{{"trackLots", track}});
    EXPECT_EQ(r.status, 200) << r.body.dump();
    EXPECT_EQ(r.body["trackLots"], track);
  }
}

}  // namespace
}  // namespace veskar::testing

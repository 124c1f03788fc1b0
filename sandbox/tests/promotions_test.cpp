// Automatic offers, price rules and wholesale tiers through the service: the write rules, the
// quotes of the demo offers, schedules at their boundaries and completion of what was quoted.
#include "db/db.h"
#include "domain/pricing.h"
#include "sandbox_fixture.h"
#include "util/clock.h"

namespace veskar::testing {
namespace {

// The tests share one sandbox, and an offer saved by one is still there for the next. They stay
// independent by using different products or by saving offers as inactive; a new test has to do
// the same.
class Promotions : public SandboxSuite<Promotions> {
 protected:
  // This hides the base class's version, so it must call it explicitly, and before opening the
  // register. GoogleTest runs it once for the suite, not before each test.
  static void SetUpTestSuite() {
    SandboxSuite::SetUpTestSuite();
    openCaja1();
  }

  // Lines keep the order given, so tests can find a product again by its index in the quote. The
  // request asks for retail prices from the Menudeo list throughout, which means that another list
  // in the answer was chosen by the service.
  static json saleOf(std::vector<std::pair<std::string, std::string>> lines) {
    json list = json::array();
    for (const auto& [product, quantity] : lines)
      list.push_back({{"variantId", variantOf(product)}, {"priceMode", "retail"}, {"quantity", quantity}});
    return json{{"branchId", kCentro},
                {"warehouseId", kBodegaCentro},
                {"registerId", kCaja1},
                {"priceListId", kMenudeo},
                {"lines", list}};
  }

  // The status is checked with EXPECT because GoogleTest's ASSERT macros cannot be used in a
  // function that returns a value. After a failure the caller goes on with whatever the body
  // holds.
  json quote(const json& input) const {
    auto r = sb().request("POST", orgPath("/sales/pricing-preview"), input, owner());
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body["data"];
  }

  // Starts from a valid 3 × 2 offer on one product, so a refusal can be traced to what extra
  // changed.
  static json promotion(const std::string& product, json extra) {
    json body = {
        {"name", "Prueba " + product},
        {"type", "buy_x_get_y"},
        {"buyQuantity", 3},
        {"payQuantity", 2},
        {"targets",
         json::array({{{"targetType", "product"}, {"targetId", demoId("product:" + kOrgA + ":" + product)}}})}};
    // Top-level keys are replaced whole: a new targets array drops the default target. Keys not
    // named stay, so a body changed to percentage_discount still carries buyQuantity and
    // payQuantity.
    body.update(extra);
    return body;
  }
};

TEST_F(Promotions, WriteRulesRefuseWithTheirMessages) {
  const std::string product = "Palomitas de maíz 80 g";
  struct Case {
    const char* name;
    json change;
    int status;
    const char* message;  // "" when saved
  };
  // Dates must be compared as instants. 10:00-06:00 is 16:00Z, after an end of 12:00Z, while
  // 13:00+02:00 is 11:00Z, before it. 06:00-06:00 is the same instant as 12:00Z and is refused, so
  // the end has to be strictly later. The percentage limit includes 100 itself and refuses the
  // next step, 100.0001.
  const Case cases[] = {
      {"an offset start later than a Z end, though its text sorts first",
       {{"startsAt", "2026-01-01T10:00:00-06:00"}, {"endsAt", "2026-01-01T12:00:00.000Z"}},
       422,
       "La fecha final debe ser posterior a la inicial."},
      {"start equal to end",
       {{"startsAt", "2026-01-01T12:00:00Z"}, {"endsAt", "2026-01-01T06:00:00-06:00"}},
       422,
       "La fecha final debe ser posterior a la inicial."},
      {"an offset start earlier than a Z end, though its text sorts later",
       {{"startsAt", "2026-01-01T13:00:00+02:00"}, {"endsAt", "2026-01-01T12:00:00.000Z"}},
       201,
       ""},
      {"zero minimum quantity", {{"minimumQuantity", "0"}}, 422, "La cantidad mínima debe ser mayor que cero."},
      {"zero minimum amount", {{"minimumAmount", "0.0000"}}, 422, "El importe mínimo debe ser mayor que cero."},
      {"percent above 100",
       {{"type", "percentage_discount"}, {"percentageOff", "100.0001"}},
       422,
       "El porcentaje debe ser mayor que 0 y máximo 100."},
      {"percent of 100", {{"type", "percentage_discount"}, {"percentageOff", "100"}, {"status", "inactive"}}, 201, ""},
      {"fixed discount of zero",
       {{"type", "fixed_discount"}, {"fixedAmount", "0"}},
       422,
       "El descuento fijo debe ser mayor que cero."},
      {"package without its price",
       {{"type", "quantity_price"}, {"quantityRequired", 3}},
       422,
       "La promoción por cantidad requiere cantidad y precio de paquete."},
      {"paying as many as taken",
       {{"buyQuantity", 2}, {"payQuantity", 2}},
       422,
       "La cantidad pagada debe ser menor que la cantidad llevada."},
      {"the same target twice",
       {{"targets",
         json::array({{{"targetType", "product"}, {"targetId", demoId("product:" + kOrgA + ":" + product)}},
                      {{"targetType", "product"}, {"targetId", demoId("product:" + kOrgA + ":" + product)}}})}},
       422,
       "No repitas el mismo alcance."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json body = promotion(product, c.change);
    if (c.status == 201) body["status"] = "inactive";  // saved ones must not price later tests
    auto r = sb().request("POST", orgPath("/promotions"), body, owner());
    EXPECT_EQ(r.status, c.status) << r.body.dump();
    if (c.status != 201) EXPECT_EQ(r.body["message"], c.message);
  }
  // The cashier may sell but not manage offers.
  auto cashier = sb().login(kCashier);
  // With nothing overridden the body is one that the owner could save, so the 403 comes from the
  // cashier's permissions and not from the content.
  EXPECT_EQ(sb().request("POST", orgPath("/promotions"), promotion(product, json::object()), cashier).status, 403);
}

TEST_F(Promotions, DemoOffersAndRulePriceTheSale) {
  struct Case {
    const char* product;
    const char* quantity;
    const char* promo;  // the line's promotion discount
    const char* total;
    const char* snapshot;  // "" when none applied
  };
  // Yogurt costs 14: seven pieces hold two groups of three, so 98 - 28 = 70. Soup costs 9: three
  // pieces come to 27 and the pack to 25, and a fourth adds its full 9. Biscuits cost 22 and get
  // their 5 off from two pieces on, once: 44 - 5 = 39. Crisps cost 19, and 10 % of 57 is 5.70.
  const Case cases[] = {
      {"Yogurt bebible fresa 250 g", "2", "0.0000", "28.0000", ""},
      {"Yogurt bebible fresa 250 g", "3", "14.0000", "28.0000", "3 × 2"},
      {"Yogurt bebible fresa 250 g", "7", "28.0000", "70.0000", "3 × 2"},
      {"Sopa de pasta codo 200 g", "3", "2.0000", "25.0000", "3 por $25.00"},
      {"Sopa de pasta codo 200 g", "4", "2.0000", "34.0000", "3 por $25.00"},
      {"Galletas Marías 170 g", "1", "0.0000", "22.0000", ""},
      {"Galletas Marías 170 g", "2", "5.0000", "39.0000", "$5.00 de descuento"},
      {"Papas Sabritas Adobadas 45 g", "3", "5.7000", "51.3000", "10 % de descuento"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.product) + " x " + c.quantity);
    json q = quote(saleOf({{c.product, c.quantity}}));
    EXPECT_EQ(q["lines"][0]["promotionDiscountAmount"], c.promo);
    EXPECT_EQ(q["total"], c.total);
    // The sale has a single line, so its discount must equal the total for the sale.
    EXPECT_EQ(q["promotionDiscountTotal"], c.promo);
    // The first character decides: a case without snapshot text expects no applied offers, the
    // others expect exactly one.
    if (*c.snapshot) {
      ASSERT_EQ(q["lines"][0]["promotions"].size(), 1u);
      EXPECT_EQ(q["lines"][0]["promotions"][0]["ruleSnapshot"], c.snapshot);
      ASSERT_EQ(q["appliedPromotions"].size(), 1u);
      EXPECT_EQ(q["appliedPromotions"][0]["discountAmount"], c.promo);
    } else {
      EXPECT_TRUE(q["appliedPromotions"].empty());
    }
    // No price rule took part, so the totals above come from retail prices less the offer.
    EXPECT_TRUE(q["automaticPriceRule"].is_null());
  }

  // Six La Costeña pieces move the whole sale, milk included, to the wholesale list.
  json below = quote(saleOf({{"Chiles jalapeños 220 g", "5"}, {"Leche entera 1 L", "1"}}));
  // The sale has six pieces, but the milk does not count towards the rule, which sees only five.
  EXPECT_TRUE(below["automaticPriceRule"].is_null());
  EXPECT_EQ(below["priceListName"], "Menudeo");
  // The threshold is reached across products: 4 of one and 2 of the other make the 6 pieces.
  json reached =
      quote(saleOf({{"Chiles jalapeños 220 g", "4"}, {"Frijoles refritos 430 g", "2"}, {"Leche entera 1 L", "1"}}));
  ASSERT_FALSE(reached["automaticPriceRule"].is_null()) << reached.dump();
  EXPECT_EQ(reached["automaticPriceRule"]["name"], "Mayoreo La Costeña 6 piezas");
  EXPECT_EQ(reached["priceListName"], "Mayoreo");
  // Index 2 is the milk, the third line sent. Its price falls below 28 although it did not help to
  // reach the threshold, so the rule changes the list for the whole sale.
  EXPECT_LT(*dec::parse(reached["lines"][2]["unitPrice"].get<std::string>()), dec::fromInt(28));
}

TEST_F(Promotions, ScheduleBoundariesChangeTheQuoteAndItsFingerprint) {
  const std::string product = "Chocolate en barra 40 g";
  // Starts at local midnight of the organization (Mexico City, -06:00) and ends, exclusive,
  // at 2026-03-02T12:00Z written with another offset.
  auto created = sb().request(
      "POST", orgPath("/promotions"),
      promotion(product, {{"startsAt", "2026-03-01T00:00"}, {"endsAt", "2026-03-02T07:00:00-05:00"}}), owner());
  ASSERT_EQ(created.status, 201) << created.body.dump();
  // Both ends are stored as UTC with milliseconds, whatever form they came in: local midnight plus
  // six hours is 06:00Z, and 07:00-05:00 is 12:00Z.
  EXPECT_EQ(created.body["data"]["startsAt"], "2026-03-01T06:00:00.000Z");
  EXPECT_EQ(created.body["data"]["endsAt"], "2026-03-02T12:00:00.000Z");

  json body = saleOf({{product, "3"}});
  domain::SaleInput in = domain::parseSaleInput(body, {});
  // Opens the sandbox's own database file, so pricing here sees the offer that was just saved
  // through the service.
  db::Connection conn(sb().dbPath());
  // The instant is an argument, which lets the test stand on either side of a boundary without
  // waiting for the clock.
  auto at = [&](const char* iso) { return domain::priceSaleAt(conn, kOrgA, in, *clock::parseIso(iso)); };
  struct Case {
    const char* instant;
    const char* promo;
  };
  // One millisecond before the start, the start itself, one millisecond before the end and the end
  // itself. The start belongs to the offer and the end does not. Inside, one bar of three is free,
  // worth 15.
  const Case cases[] = {{"2026-03-01T05:59:59.999Z", "0.0000"},
                        {"2026-03-01T06:00:00.000Z", "15.0000"},
                        {"2026-03-02T11:59:59.999Z", "15.0000"},
                        {"2026-03-02T12:00:00.000Z", "0.0000"}};
  // Filled in the order of the cases; the comparisons below rely on those positions.
  std::vector<std::string> prints;
  for (const auto& c : cases) {
    domain::Quote q = at(c.instant);
    EXPECT_EQ(dec::format(q.promoTotal), c.promo) << c.instant;
    prints.push_back(q.fingerprint);
  }
  EXPECT_NE(prints[0], prints[1]);
  // More than a day lies between these two instants, yet the fingerprint is the same: it follows
  // what was priced, not when.
  EXPECT_EQ(prints[1], prints[2]);
  EXPECT_NE(prints[2], prints[3]);
  // Once the offer has ended, the fingerprint returns to its value from before the start, because
  // the sale is again priced without it.
  EXPECT_EQ(prints[0], prints[3]);
}

TEST_F(Promotions, CompletionChargesWhatWasQuotedAndRefusesAQuoteOfAnEndedOffer) {
  const std::string product = "Cacahuates japoneses 100 g";
  auto created = sb().request("POST", orgPath("/promotions"), promotion(product, json::object()), owner());
  ASSERT_EQ(created.status, 201) << created.body.dump();
  json input = saleOf({{product, "3"}});
  json q = quote(input);
  // Three bags at 18 make 54, and the free one takes off 18.
  EXPECT_EQ(q["total"], "36.0000");

  // The total and the fingerprint come from the quote passed in, not from a new one, so the same
  // helper can later present an outdated quote. Each call sends its own operationId.
  auto complete = [&](const json& quoted) {
    json body = input;
    body["operationId"] = crypto::uuid4();
    // The payment is exactly the quoted total; the 100 tendered only has to cover it.
    body["payments"] = json::array({{{"method", "cash"}, {"amount", quoted["total"]}, {"tenderedAmount", "100"}}});
    body["expectedQuoteFingerprint"] = quoted["quoteFingerprint"];
    return sb().request("POST", orgPath("/sales/complete"), body, owner());
  };
  auto sold = complete(q);
  ASSERT_EQ(sold.status, 200) << sold.body.dump();
  EXPECT_EQ(sold.body["total"], "36.0000");
  EXPECT_EQ(sold.body["promotionDiscountTotal"], "18.0000");
  EXPECT_EQ(sold.body["lines"][0]["promotions"][0]["promotionName"], "Prueba " + product);
  // All three units of the group are affected, although only one of them was free.
  EXPECT_EQ(sold.body["lines"][0]["promotions"][0]["affectedQuantity"], "3.0000");

  // Ending the offer outdates the quote that still carried it.
  json ended = promotion(product, {{"status", "inactive"}});
  ASSERT_EQ(sb().request("PUT", orgPath("/promotions/" + created.body["data"]["id"].get<std::string>()), ended, owner())
                .status,
            200);
  // Presents the first quote again, now without the offer behind it. The service must refuse with
  // a conflict and charge neither the old 36 nor, unannounced, the new 54.
  auto stale = complete(q);
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.body["error"], "quote_stale");
  EXPECT_EQ(quote(input)["total"], "54.0000");
}

TEST_F(Promotions, PriceRulesAndWholesaleTiersRoundTrip) {
  const std::string productId = demoId("product:" + kOrgA + ":Avena 400 g");
  // Saved as inactive, so the rule cannot move a sale to the wholesale list in another test.
  json rule = {
      {"name", "Mayoreo avena"}, {"conditionType", "minimum_quantity"},
      {"threshold", "12"},       {"priceListId", demoId("pricelist:" + kOrgA + ":MAYOREO")},
      {"status", "inactive"},    {"targets", json::array({{{"targetType", "product"}, {"targetId", productId}}})}};
  auto created = sb().request("POST", orgPath("/pricing-rules"), rule, owner());
  ASSERT_EQ(created.status, 201) << created.body.dump();
  // The request carried only identifiers; the answer adds the names of the list and of the target.
  EXPECT_EQ(created.body["data"]["priceListName"], "Mayoreo");
  EXPECT_EQ(created.body["data"]["targets"][0]["targetName"], "Avena 400 g");
  // Zero is refused by its value, however many decimals it is written with.
  for (const char* bad : {"0", "0.0000"}) {
    rule["threshold"] = bad;
    auto r = sb().request("POST", orgPath("/pricing-rules"), rule, owner());
    EXPECT_EQ(r.status, 422);
    EXPECT_EQ(r.body["message"], "El umbral debe ser mayor que cero.");
  }
  // A leading zero makes the number malformed, which is answered with 400. The zeros above were
  // well formed but broke a rule, hence their 422.
  rule["threshold"] = "012";
  EXPECT_EQ(sb().request("POST", orgPath("/pricing-rules"), rule, owner()).status, 400);

  const std::string path = orgPath("/products/" + productId + "/wholesale");
  // The caller chooses the tier identifiers, and the same two serve for saving, disabling and the
  // refused requests.
  std::string t1 = crypto::uuid4(), t2 = crypto::uuid4();
  json tiers = json::array({{{"id", t1}, {"fromQuantity", "6"}, {"unitPrice", "24"}},
                            {{"id", t2}, {"fromQuantity", "12"}, {"unitPrice", "22.5"}}});
  auto saved = sb().request("PUT", path, json{{"enabled", true}, {"tiers", tiers}}, owner());
  ASSERT_EQ(saved.status, 200) << saved.body.dump();
  // Disabling keeps the tiers for when wholesale returns.
  ASSERT_EQ(sb().request("PUT", path, json{{"enabled", false}, {"tiers", tiers}}, owner()).status, 200);
  json read = sb().request("GET", path, std::nullopt, owner()).body["data"];
  EXPECT_EQ(read["enabled"], false);
  EXPECT_EQ(read["tiers"].size(), 2u);
  // A price sent as 22.5 is read back with four decimals, and the tier from 12 pieces is still the
  // second.
  EXPECT_EQ(read["tiers"][1]["unitPrice"], "22.5000");

  struct Bad {
    json tiers;
    bool enabled;
    const char* message;
  };
  // Wholesale is enabled in all four. An enabled product needs a tier, a tier starts at one piece
  // or more, the next must start strictly later (two at 6 are refused), and the price must be
  // above zero. The messages name the quantity concerned, so a change of wording or of number
  // formatting shows here.
  const Bad bad[] = {
      {json::array(), true, "Agrega al menos un precio de mayoreo."},
      {json::array({{{"id", t1}, {"fromQuantity", "0"}, {"unitPrice", "24"}}}), true,
       "Escribe una cantidad de piezas entera y mayor que cero."},
      {json::array({{{"id", t1}, {"fromQuantity", "6"}, {"unitPrice", "24"}},
                    {{"id", t2}, {"fromQuantity", "6"}, {"unitPrice", "22"}}}),
       true, "El siguiente precio debe comenzar después de 6 piezas."},
      {json::array({{{"id", t1}, {"fromQuantity", "6"}, {"unitPrice", "0"}}}), true,
       "Escribe un precio por pieza mayor que cero para 6+ piezas."},
  };
  for (const auto& b : bad) {
    auto r = sb().request("PUT", path, json{{"enabled", b.enabled}, {"tiers", b.tiers}}, owner());
    EXPECT_EQ(r.status, 422) << b.message;
    EXPECT_EQ(r.body["message"], b.message);
  }
}

}  // namespace
}  // namespace veskar::testing

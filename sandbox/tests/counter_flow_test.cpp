// The counter flow against a running sandbox: pricing, exactly-once completion, cash.
#include <sqlite3.h>

#include "sandbox_fixture.h"
#include "util/decimal.h"

namespace veskar::testing {
namespace {

class CounterFlow : public SandboxSuite<CounterFlow> {
 protected:
  // Hides the base's static function, so it must call it, and first: opening the register needs
  // the running sandbox. GoogleTest runs this once for the suite, so sales add up across tests.
  // The stock figures below are absolute, and each test that sells therefore uses a product no
  // other test here sells.
  static void SetUpTestSuite() {
    SandboxSuite::SetUpTestSuite();
    openCaja1();
  }

  // A cart with one retail line, no customer and no presentation. It carries neither operationId
  // nor payments, so the same value can be quoted, held, or passed to completion.
  static json sale(const std::string& product, const std::string& quantity) {
    return json{{"branchId", kCentro},
                {"warehouseId", kBodegaCentro},
                {"registerId", kCaja1},
                {"priceListId", kMenudeo},
                {"customerId", nullptr},
                {"loyaltyPointsToRedeem", 0},
                {"lines", json::array({{{"variantId", variantOf(product)},
                                        {"priceMode", "retail"},
                                        {"presentationId", nullptr},
                                        {"quantity", quantity}}})}};
  }

  // Prices the cart without selling it. The returned total and quoteFingerprint are what
  // completion puts into the request.
  json quote(const json& input) const {
    auto r = sb().request("POST", orgPath("/sales/pricing-preview"), input, owner());
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body["data"];
  }

  // The cart is taken by value, so the caller's copy stays unpaid and can be completed again under
  // another id. The amount is the quoted total and 1000 is the cash handed over, so a total of 84
  // gives 916 in change. Passing an older quote is how the tests send a stale one.
  json completion(json input, const json& q, const std::string& operationId) const {
    input["operationId"] = operationId;
    input["payments"] = json::array({{{"method", "cash"}, {"amount", q["total"]}, {"tenderedAmount", "1000"}}});
    input["offlineExpectedTotal"] = q["total"];
    input["expectedQuoteFingerprint"] = q["quoteFingerprint"];
    return input;
  }

  std::string stock(const std::string& product) const {
    // The lookup searches by text and may return other products too, so the row is picked by its
    // variant id.
    auto r = sb().request("GET", orgPath("/pos/lookup?branchId=" + kCentro + "&query=" + urlEncode(product)),
                          std::nullopt, owner());
    for (const auto& row : r.body["data"])
      if (row["variantId"] == variantOf(product)) return row["stock"];
    return "?";
  }

  // The amount is stored in ten-thousandths: 480000 is 48.0000. It is written straight to the
  // database and not put back, so later tests see the new price.
  void setPrice(const std::string& product, const char* amount) const {
    runSql(sb(), "UPDATE variant_prices SET amount = " + std::string(amount) + " WHERE variant_id = '" +
                     variantOf(product) + "' AND price_list_id = '" + kMenudeo + "'");
  }
};

TEST_F(CounterFlow, RepeatedOperationIdCompletesTheSaleOnce) {
  const std::string product = "Leche entera 1 L";
  std::string before = stock(product);
  json input = sale(product, "3");
  json q = quote(input);
  // One id for both requests; completion builds equal bodies from the same arguments, which makes
  // the second a true retry.
  std::string op = crypto::uuid4();

  auto first = sb().request("POST", orgPath("/sales/complete"), completion(input, q, op), owner());
  auto again = sb().request("POST", orgPath("/sales/complete"), completion(input, q, op), owner());
  ASSERT_EQ(first.status, 200) << first.body.dump();
  ASSERT_EQ(again.status, 200) << again.body.dump();
  EXPECT_FALSE(first.body["replayed"].get<bool>());
  EXPECT_TRUE(again.body["replayed"].get<bool>());
  EXPECT_EQ(first.body["id"], again.body["id"]);
  EXPECT_EQ(first.body["folio"], again.body["folio"]);
  EXPECT_EQ(first.body["total"], "84.0000");
  EXPECT_EQ(first.body["payments"][0]["changeAmount"], "916.0000");
  // Three units leave once, from 96 to 93; a second deduction would show 90.
  EXPECT_EQ(stock(product), "93.0000") << "before: " << before;

  // The same id with another body is refused and changes nothing.
  json other = completion(input, q, op);
  // The cash handed over changes neither the total nor the goods, yet the request counts as a
  // different one.
  other["payments"][0]["tenderedAmount"] = "500";
  auto conflict = sb().request("POST", orgPath("/sales/complete"), other, owner());
  EXPECT_EQ(conflict.status, 409);
  EXPECT_EQ(conflict.body["error"], "idempotency_conflict");
  EXPECT_EQ(stock(product), "93.0000");
}

TEST_F(CounterFlow, LostReplyIsRecoveredByResendingTheSameRequest) {
  const std::string product = "Arroz blanco 1 kg";
  json input = sale(product, "2");
  json q = quote(input);
  // Built once and sent twice, because a retry must repeat the operationId and the content alike.
  json body = completion(input, q, crypto::uuid4());

  auto lost = sb().request("POST", orgPath("/sales/complete"), body, owner(), {{"x-veskar-fault", "drop-reply"}});
  // Status 0 means that no HTTP response came back. The sale was still stored, which is why the
  // retry is marked as replayed.
  EXPECT_EQ(lost.status, 0) << "the reply should have been cut off";
  auto retry = sb().request("POST", orgPath("/sales/complete"), body, owner());
  ASSERT_EQ(retry.status, 200) << retry.body.dump();
  EXPECT_TRUE(retry.body["replayed"].get<bool>());
  // Two units left the shelf once, from 50 to 48, although the request was sent twice.
  EXPECT_EQ(stock(product), "48.0000");
}

TEST_F(CounterFlow, QuoteFollowsPricesAndStaleQuotesAreRefused) {
  const std::string product = "Aceite vegetal 1 L";
  json input = sale(product, "1");
  // Has to be taken before the price changes, since it serves as the stale quote further down.
  json before = quote(input);
  EXPECT_EQ(before["total"], "46.0000");
  EXPECT_EQ(quote(input)["quoteFingerprint"], before["quoteFingerprint"]) << "same cart, same facts";

  setPrice(product, "480000");
  json after = quote(input);
  EXPECT_EQ(after["total"], "48.0000");
  EXPECT_NE(after["quoteFingerprint"], before["quoteFingerprint"]);

  // The cart is the same; only the total and fingerprint are from before the price change. The
  // sale is refused rather than charged at either price, and the stock stays at 40.
  auto stale = sb().request("POST", orgPath("/sales/complete"), completion(input, before, crypto::uuid4()), owner());
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.body["error"], "quote_stale");
  EXPECT_EQ(stock(product), "40.0000");
}

// Two counters quote the same product; the stock on hand is checked on its own, so one sale
// does not outdate the other's quote, and only a sale the stock cannot cover is refused.
TEST_F(CounterFlow, AnotherSaleOfTheProductKeepsOpenQuotesWhileStockCoversThem) {
  const std::string product = "Bebida energética 473 ml";  // 12 on hand in Centro
  json input = sale(product, "5");
  // Both quotes are taken while 12 are on hand. The first sale leaves 7 and the second 2, each
  // using a quote made before the other sale.
  json first = quote(input), second = quote(input);

  auto soldSecond =
      sb().request("POST", orgPath("/sales/complete"), completion(input, second, crypto::uuid4()), owner());
  ASSERT_EQ(soldSecond.status, 200) << soldSecond.body.dump();
  EXPECT_EQ(quote(input)["quoteFingerprint"], first["quoteFingerprint"]) << "the stock moved, the price did not";
  auto soldFirst = sb().request("POST", orgPath("/sales/complete"), completion(input, first, crypto::uuid4()), owner());
  ASSERT_EQ(soldFirst.status, 200) << soldFirst.body.dump();
  EXPECT_EQ(stock(product), "2.0000");

  // Five are asked for with 2 left. The quote is still valid, so the error must name the stock and
  // not a stale quote.
  auto tooMany = sb().request("POST", orgPath("/sales/complete"), completion(input, first, crypto::uuid4()), owner());
  EXPECT_EQ(tooMany.status, 409);
  EXPECT_EQ(tooMany.body["error"], "insufficient_stock");
  EXPECT_EQ(stock(product), "2.0000");
}

TEST_F(CounterFlow, PricingAppliesWholesaleTiersPresentationsPromotionsAndTaxes) {
  struct Case {
    const char* product;
    const char* mode;
    const char* quantity;
    bool box;
    const char* unitPrice;
    const char* promo;
    const char* total;
  };
  // Worked through: 12 at 16.50 and 11 at 18.00 both come to 198, so only the unit price shows
  // which tier applied. Two boxes at 200 make 400. Two bags at 19 are 38, less 3.80 is 34.20. The
  // service at 25 gains 4 of tax, which is 16 %. And 1.25 at 24 is 30.
  const Case cases[] = {
      {"Refresco Coca-Cola 600 ml", "wholesale", "12", false, "16.5000", "0.0000", "198.0000"},   // tier from 12
      {"Refresco Coca-Cola 600 ml", "wholesale", "11", false, "18.0000", "0.0000", "198.0000"},   // below the tier
      {"Refresco Coca-Cola 600 ml", "retail", "2", true, "200.0000", "0.0000", "400.0000"},       // box of 12
      {"Papas Sabritas Original 45 g", "retail", "2", false, "19.0000", "3.8000", "34.2000"},     // 10 % promotion
      {"Servicio de entrega a domicilio", "retail", "1", false, "25.0000", "0.0000", "29.0000"},  // IVA added
      {"Tortillas de maíz", "retail", "1.25", false, "24.0000", "0.0000", "30.0000"},             // weighed
  };
  for (const auto& c : cases) {
    json input = sale(c.product, c.quantity);
    input["lines"][0]["priceMode"] = c.mode;
    // With a presentation set, quantity counts boxes and not pieces. The id is built from the
    // variant's own id, so it belongs to that product alone.
    if (c.box) input["lines"][0]["presentationId"] = demoId("presentation:" + variantOf(c.product) + ":box12");
    json q = quote(input);
    SCOPED_TRACE(std::string(c.product) + " x " + c.quantity);
    EXPECT_EQ(q["lines"][0]["unitPrice"], c.unitPrice);
    EXPECT_EQ(q["lines"][0]["promotionDiscountAmount"], c.promo);
    EXPECT_EQ(q["total"], c.total);
    EXPECT_EQ(q["quoteFingerprint"].get<std::string>().size(), 64u);
  }
}

TEST_F(CounterFlow, HeldSaleIsUpdatedThenCompletedOnce) {
  const std::string product = "Frijol negro 1 kg";
  json input = sale(product, "1");
  // Holding needs an operationId but no payment. The folio stays null while the sale is held.
  input["operationId"] = crypto::uuid4();
  auto held = sb().request("POST", orgPath("/sales/hold"), input, owner());
  ASSERT_EQ(held.status, 200) << held.body.dump();
  EXPECT_EQ(held.body["status"], "held");
  EXPECT_TRUE(held.body["folio"].is_null());
  std::string id = held.body["id"];

  // The update sends the whole cart again, and the quantity of 2 replaces the 1 instead of adding
  // to it: 2 at 42 is 84.
  json changed = sale(product, "2");
  auto updated = sb().request("PUT", orgPath("/sales/" + id + "/hold"), changed, owner());
  ASSERT_EQ(updated.status, 200);
  EXPECT_EQ(updated.body["total"], "84.0000");

  json q = quote(changed);
  // No lines are sent, because the sale already holds them. The fingerprint must come from a quote
  // of the changed cart, not of the one first held.
  json body = {{"operationId", crypto::uuid4()},
               {"payments", json::array({{{"method", "card"}, {"amount", q["total"]}, {"reference", "1234"}}})},
               {"expectedQuoteFingerprint", q["quoteFingerprint"]}};
  auto done = sb().request("POST", orgPath("/sales/" + id + "/complete"), body, owner());
  ASSERT_EQ(done.status, 200) << done.body.dump();
  EXPECT_EQ(done.body["status"], "completed");
  EXPECT_EQ(done.body["id"], id);
  // One sale of 2 takes 50 to 48, so neither the hold nor its update took stock of its own.
  EXPECT_EQ(stock(product), "48.0000");
  EXPECT_EQ(sb().request("POST", orgPath("/sales/" + id + "/complete"), body, owner()).body["replayed"], true);
  // Once completed, the sale can no longer be cancelled as a held one.
  EXPECT_EQ(sb().request("POST", orgPath("/sales/" + id + "/cancel"), std::nullopt, owner()).status, 409);
}

TEST_F(CounterFlow, BlindCloseRevealsExpectedCashOnlyAfterClosing) {
  std::string cashier = sb().login(kCashier);
  // A second register is used because the suite's setup already opened the first.
  std::string caja2 = demoId("register:" + kOrgA + ":CEN-2");
  auto open = sb().request(
      "POST", orgPath("/cash/open"),
      json{{"operationId", crypto::uuid4()}, {"branchId", kCentro}, {"registerId", caja2}, {"openingAmount", "300"}},
      cashier);
  ASSERT_EQ(open.status, 201) << open.body.dump();
  // While the session is open the cashier is not told how much cash should be there, so the count
  // cannot be fitted to it.
  EXPECT_TRUE(open.body["summary"]["expectedCash"].is_null());
  std::string id = open.body["id"];

  auto out = sb().request("POST", orgPath("/cash/movements"),
                          json{{"operationId", crypto::uuid4()},
                               {"cashSessionId", id},
                               {"type", "manual_out"},
                               {"amount", "50"},
                               {"reasonCode", "expense"},
                               {"note", "Garrafón de agua"}},
                          cashier);
  ASSERT_EQ(out.status, 201) << out.body.dump();
  auto closed = sb().request("POST", orgPath("/cash/sessions/" + id + "/close"),
                             json{{"operationId", crypto::uuid4()}, {"countedCash", "240"}}, cashier);
  ASSERT_EQ(closed.status, 200) << closed.body.dump();
  // The opening 300 less the 50 paid out is 250. The difference is counted minus expected, 240 -
  // 250 = -10, so a shortage is negative.
  EXPECT_EQ(closed.body["expectedCash"], "250.0000");
  EXPECT_EQ(closed.body["difference"], "-10.0000");
  EXPECT_EQ(closed.body["closeMode"], "blind");
  // The payout is the one movement listed; the opening amount is not among them.
  EXPECT_EQ(closed.body["movements"].size(), 1u);
}

TEST_F(CounterFlow, CreditSaleAndCashPaymentMoveBalanceAndRegister) {
  std::string customer = demoId("customer:" + kOrgA + ":Tienda Don Pepe");
  json input = sale("Azúcar estándar 1 kg", "5");
  input["customerId"] = customer;
  json q = quote(input);
  json body = completion(input, q, crypto::uuid4());
  // Replaces the cash payment that completion filled in. Credit has no cash handed over, so
  // tenderedAmount is left out.
  body["payments"] = json::array({{{"method", "customer_credit"}, {"amount", q["total"]}}});
  auto sold = sb().request("POST", orgPath("/sales/complete"), body, owner());
  ASSERT_EQ(sold.status, 200) << sold.body.dump();
  auto detail = sb().request("GET", orgPath("/customers/" + customer), std::nullopt, owner()).body["data"];
  EXPECT_EQ(detail["currentBalance"], "170.0000");
  EXPECT_EQ(detail["availableCredit"], "4830.0000");
  // 170 / 20 is 8.5, and the half point is dropped. The balance of 170 with 4830 still available
  // implies a credit limit of 5000.
  EXPECT_EQ(detail["currentPoints"], 8) << "one point per 20 spent";

  // Read just before the payment and compared as a difference, so cash taken by other tests on
  // this register does not matter.
  std::string expectedBefore =
      sb().request("GET", orgPath("/cash/current?registerId=" + kCaja1), std::nullopt, owner()).body["expectedCash"];
  json payment{{"operationId", crypto::uuid4()},
               {"branchId", kCentro},
               {"registerId", kCaja1},
               {"method", "cash"},
               {"amount", "70"}};
  auto paid = sb().request("POST", orgPath("/customers/" + customer + "/payments"), payment, owner());
  ASSERT_EQ(paid.status, 200) << paid.body.dump();
  EXPECT_EQ(paid.body["data"]["currentBalance"], "100.0000");
  auto cash = sb().request("GET", orgPath("/cash/current?registerId=" + kCaja1), std::nullopt, owner()).body;
  EXPECT_EQ(*dec::parse(cash["expectedCash"].get<std::string>()) - *dec::parse(expectedBefore), dec::fromInt(70));

  json over = payment;
  // A new id keeps this from being judged as a changed retry. The amount exceeds the balance of
  // 100 by the smallest step, so the refusal is about the overpayment.
  over["operationId"] = crypto::uuid4();
  over["amount"] = "100.0001";
  EXPECT_EQ(sb().request("POST", orgPath("/customers/" + customer + "/payments"), over, owner()).status, 422);
  auto statement = sb().request("GET", orgPath("/customers/" + customer + "/statement"), std::nullopt, owner()).body;
  // The charge and the accepted payment, oldest first; the refused payment leaves no entry.
  ASSERT_EQ(statement["data"].size(), 2u);
  EXPECT_EQ(statement["data"][0]["type"], "charge");
  EXPECT_EQ(statement["data"][1]["resultingBalance"], "100.0000");
}

}  // namespace
}  // namespace veskar::testing

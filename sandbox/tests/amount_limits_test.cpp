// Amounts and quantities stay inside what the API's decimal text carries (14 integer and 4
// fraction digits): arithmetic that would leave the range is refused, never wrapped around.
#include <sqlite3.h>

#include "sandbox_fixture.h"
#include "util/decimal.h"

namespace veskar::testing {
namespace {

using dec::Fixed;
using dec::kMax;

// Checks both edges of the range, where the last allowed value must pass and the next one must
// give nullopt, together with rounding and zero divisors.
TEST(FixedPoint, ArithmeticAnswersNothingOutsideTheRange) {
  struct Case {
    const char* what;
    std::optional<Fixed> got, want;
  };
  // The product past 64 bits comes to 18446744073709750000 after scaling. Cut down to 64 bits it
  // would be 198384, a believable 19.8384, so only a check made before narrowing catches it.
  const Case cases[] = {
      {"sum at the top", dec::add(kMax - 1, 1), kMax},
      {"sum past the top", dec::add(kMax, 1), std::nullopt},
      {"difference past the bottom", dec::sub(-kMax, 1), std::nullopt},
      {"product rounded half up", dec::mul(15000, 5), 8},  // 1.5 × 0.0005 = 0.00075
      {"product at the top", dec::mul(kMax, dec::kOne), kMax},
      {"product just past the top", dec::mul(kMax, dec::kOne + 1), std::nullopt},
      {"product past 64 bits", dec::mul(737869762948390000, 250000), std::nullopt},
      {"negative product past the bottom", dec::mul(-kMax, 20000), std::nullopt},
      {"quotient", dec::div(1160000, 11600), 1000000},  // 116 / 1.16
      {"quotient past the top", dec::div(kMax, 1), std::nullopt},
      {"quotient by zero", dec::div(1, 0), std::nullopt},
      {"share", dec::scale(190000, 10, 100), 19000},
      {"share of nothing", dec::scale(190000, 10, 0), std::nullopt},
      {"largest text", dec::parse("99999999999999.9999"), kMax},
      {"fifteen integer digits", dec::parse("100000000000000"), std::nullopt},
      {"more digits than the range even when allowed", dec::parse("1000000000000000000", 19), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

class AmountLimits : public SandboxSuite<AmountLimits> {
 protected:
  // Hides the base function of the same name, so the base setup has to be called explicitly, and
  // before openCaja1.
  static void SetUpTestSuite() {
    SandboxSuite::SetUpTestSuite();
    openCaja1();
  }

  // Quantity is passed as decimal text. The presentation is null here; the box case below replaces
  // it.
  static json line(const std::string& product, const std::string& quantity) {
    return {{"variantId", variantOf(product)},
            {"priceMode", "retail"},
            {"presentationId", nullptr},
            {"quantity", quantity}};
  }
  // Holds only what a preview needs. The test adds the operation id, the fingerprint and the
  // payments before completing the sale.
  static json sale(json lines) {
    return json{{"branchId", kCentro},
                {"warehouseId", kBodegaCentro},
                {"registerId", kCaja1},
                {"priceListId", kMenudeo},
                {"lines", std::move(lines)}};
  }

  // What a refusal must leave as it was: the sales, the register and the stock.
  std::string ledger() const {
    // Joins three owner reads into one string, so a single comparison covers them all.
    auto sales = sb().request("GET", orgPath("/sales?limit=100"), std::nullopt, ownerToken());
    auto cash = sb().request("GET", orgPath("/cash/current?registerId=" + kCaja1), std::nullopt, ownerToken());
    auto stock =
        sb().request("GET", orgPath("/pos/lookup?branchId=" + kCentro + "&limit=100"), std::nullopt, ownerToken());
    return sales.body["data"].dump() + cash.body["expectedCash"].dump() + stock.body["data"].dump();
  }
};

// Sends each case to the pricing preview and then to completion. Completion must always be refused
// with out_of_range and the case's exact message. The preview must be refused in the same way,
// unless the case can be priced and only fails on stock or payments.
TEST_F(AmountLimits, FiguresOutsideTheRangeAreRefusedAndNothingIsWritten) {
  // A price of 0.0001 lets a huge quantity through the line amounts, so that the stock
  // that the sale needs is what leaves the range.
  runSql(sb(), "UPDATE variant_prices SET amount = 1 WHERE variant_id = '" + variantOf("Bolillo") + "'");
  json tenHugePayments = json::array();
  // Each payment fits in 14 integer digits, but two of them already add up to 199999999999998,
  // which has 15.
  for (int i = 0; i < 10; ++i) tenHugePayments.push_back({{"method", "card"}, {"amount", "99999999999999"}});
  struct Case {
    const char* what;
    json input;
    std::optional<json> payments;  // the quote's total in cash when absent
    bool pricedFirst;              // the preview itself succeeds; completion is what is refused
    const char* message;
  };
  // Each case is built to reach a different check. The service quantity is the large factor of the
  // "product past 64 bits" row above. The boxes need 99999999999999 × 12 = 1199999999999988 base
  // units. The two Bolillo lines cost only 6000000000 each at 0.0001, but together they need
  // 120000000000000 units of stock, one digit too many.
  const Case cases[] = {
      {"a service line whose amount would wrap around to 23.01",
       sale(json::array({line("Servicio de entrega a domicilio", "73786976294839")})), std::nullopt, false,
       "Servicio de entrega a domicilio: el importe de la línea excede el máximo permitido (14 dígitos enteros)."},
      {"boxes of 12 whose base quantity leaves the range",
       [] {
         json in = sale(json::array({line("Refresco Coca-Cola 600 ml", "99999999999999")}));
         in["lines"][0]["presentationId"] = demoId("presentation:" + variantOf("Refresco Coca-Cola 600 ml") + ":box12");
         return in;
       }(),
       std::nullopt, false,
       "Refresco Coca-Cola 600 ml: la cantidad en unidades base excede el máximo permitido (14 dígitos enteros)."},
      {"lines within the range whose sum is not",
       sale(json::array(
           {line("Servicio de entrega a domicilio", "3000000000000"), line("Leche entera 1 L", "1000000000000")})),
       std::nullopt, false, "El total de la venta excede el máximo permitido (14 dígitos enteros)."},
      {"stock needs whose sum leaves the range",
       sale(json::array({line("Bolillo", "60000000000000"), line("Bolillo", "60000000000000")})), std::nullopt, true,
       "Bolillo: la cantidad a descontar del inventario excede el máximo permitido (14 dígitos enteros)."},
      {"payments whose sum leaves the range", sale(json::array({line("Bolillo", "1")})), tenHugePayments, true,
       "La suma de los pagos excede el máximo permitido (14 dígitos enteros)."},
  };
  // Taken after the price change and before the first request, so any later difference comes from
  // the cases.
  std::string before = ledger();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto preview = sb().request("POST", orgPath("/sales/pricing-preview"), c.input, ownerToken());
    json body = c.input;
    // A new id per case makes every completion an operation of its own.
    body["operationId"] = crypto::uuid4();
    if (c.pricedFirst) {
      // Stops the test on failure, because the fingerprint and the total are read from this body
      // next.
      ASSERT_EQ(preview.status, 200) << preview.body.dump();
      body["expectedQuoteFingerprint"] = preview.body["data"]["quoteFingerprint"];
    } else {
      EXPECT_EQ(preview.status, 422);
      EXPECT_EQ(preview.body, (json{{"error", "out_of_range"}, {"message", c.message}}));
      // A refused preview supplies no fingerprint, yet completion must still answer with the same
      // range error and message.
      body["expectedQuoteFingerprint"] = std::string(64, '0');
    }
    // value_or builds its argument even when the case brings its own payments, so the inner
    // condition is what keeps the total from being read out of a refused preview. Priced cases
    // without payments pay the quoted total exactly, which leaves the stock need as the reason for
    // refusal.
    body["payments"] = c.payments.value_or(
        json::array({{{"method", "cash"}, {"amount", c.pricedFirst ? preview.body["data"]["total"] : json("1")}}}));
    auto completion = sb().request("POST", orgPath("/sales/complete"), body, ownerToken());
    EXPECT_EQ(completion.status, 422);
    EXPECT_EQ(completion.body, (json{{"error", "out_of_range"}, {"message", c.message}}));
  }
  // Compared once after all the cases, so a write left behind by any of them, in what ledger
  // reads, fails here.
  EXPECT_EQ(ledger(), before);
}

}  // namespace
}  // namespace veskar::testing

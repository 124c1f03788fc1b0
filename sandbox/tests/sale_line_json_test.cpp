// A priced line as a sale's line and as a layaway's: what each keeps of the presentation it
// was priced in and of the cashier's notes.
#include "domain/sale_line_json.h"

#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

using api::json;

// Fills one priced line by hand, renders it through saleLineJson with asSold true and then false,
// and finally renders its promotions. The table holds the fields whose value depends on that flag;
// quantity and conversion factor are expected to be the same both ways. Amounts are integers in
// ten-thousandths, so 20000 comes back as "2.0000" and a factor of 120000 as "12.0000".
TEST(SaleLineJson, ASaleKeepsItsPresentationAndNotesALayawayTheBaseUnit) {
  domain::SaleLineInput in;
  in.quantity = 20000;
  in.discountReason = "Cliente frecuente";
  in.note = "Sin bolsa";
  domain::PricedLine l;
  // The line keeps a pointer to the input, so in has to outlive the calls that render l.
  l.in = &in;
  l.v.unitName = "Pieza";
  // The code tagged "box" matches the presentation's id and is expected on the sale; the untagged
  // one belongs on the layaway.
  l.v.codes = {{"c1", "barcode", "750100000001", std::nullopt, true, std::nullopt},
               {"c2", "barcode", "750100000099", std::nullopt, false, std::string("box")}};
  l.presentation = domain::PresentationInfo{"box", std::nullopt, "Caja 12", 120000};
  l.factor = 120000;
  l.promos = {{"promo-1", "2x1", "bundle_price", "2x1 en cajas", 10000, 50000}};

  struct Case {
    bool asSold;
    json code, unitName, presentationId, discountReason, note;
  };
  const Case cases[] = {
      {true, "750100000099", "Caja 12", "box", "Cliente frecuente", "Sin bolsa"},
      {false, "750100000001", "Pieza", nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asSold ? "sale" : "layaway");
    json line = domain::saleLineJson(l, c.asSold);
    EXPECT_EQ(line["quantity"], "2.0000");
    EXPECT_EQ(line["conversionFactor"], "12.0000");
    EXPECT_EQ(line["code"], c.code);
    EXPECT_EQ(line["unitName"], c.unitName);
    EXPECT_EQ(line["presentationId"], c.presentationId);
    EXPECT_EQ(line["presentationName"], c.asSold ? json("Caja 12") : json(nullptr));
    EXPECT_EQ(line["discountReason"], c.discountReason);
    EXPECT_EQ(line["note"], c.note);
  }
  // The caller supplies the ids, so a predictable function makes "id-promo-1" checkable.
  json promos = domain::appliedPromotionsJson(l, [](const domain::AppliedPromo& p) { return "id-" + p.promotionId; });
  ASSERT_EQ(promos.size(), 1u);
  EXPECT_EQ(promos[0]["id"], "id-promo-1");
  EXPECT_EQ(promos[0]["discountAmount"], "5.0000");
}

}  // namespace
}  // namespace veskar::testing

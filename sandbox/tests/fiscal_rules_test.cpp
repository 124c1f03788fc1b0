// The fiscal rules the stand-in checks before a CFDI carries the data, and the CFDI's amounts.
#include "domain/fiscal_rules.h"

#include <gtest/gtest.h>

#include "domain/cfdi_amounts.h"

namespace veskar::testing {
namespace {

namespace fr = domain::fiscal;
namespace cfdi = domain::cfdi;

TEST(FiscalRules, RfcShapeAfterTrimmingAndUpperCase) {
  struct Case {
    const char* typed;
    bool valid;
  };
  const Case cases[] = {
      {"EKU9003173C9", true},     // company: three letters
      {"XAXX010101000", true},    // general public
      {" cacx7605101p8 ", true},  // person, typed in lower case with spaces
      {"AÑO980101AB1", true},     // Ñ among the letters
      {"ñoño800101xyz", true},    // lower-case ñ upper-cased
      {"A&C000101AAA", true},     // "&" among the letters
      {"AB0101011AA", false},     // two letters
      {"ABCDE010101AAA", false},  // five letters
      {"ABC01010AAA", false},     // five date digits
      {"ABC010101AA", false},     // two-character homoclave
      {"ABC010101AA-", false},    // symbol in the homoclave
      {"ABC0101011234", false},   // one character too many
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(fr::rfcValid(fr::normalizeRfc(c.typed)), c.valid) << c.typed;
  EXPECT_EQ(fr::normalizeRfc("  ñoño800101xyz "), "ÑOÑO800101XYZ");
}

TEST(FiscalRules, PostalCodeIsFiveDigits) {
  for (const char* ok : {"06600", "64000", "99999"}) EXPECT_TRUE(fr::postalCodeValid(ok)) << ok;
  for (const char* bad : {"", "0660", "066000", "06a00", " 6600"}) EXPECT_FALSE(fr::postalCodeValid(bad)) << bad;
}

TEST(FiscalRules, RegimeAndUseCompatibility) {
  struct Case {
    const char* regime;
    const char* use;
    bool allowed;
  };
  const Case cases[] = {
      {"601", "G03", true},  {"601", "G01", true},  {"626", "G03", true},   {"612", "D01", true},
      {"605", "D01", true},  {"601", "D01", false}, {"605", "G03", false},  {"616", "S01", true},
      {"616", "G03", false}, {"605", "CN01", true}, {"601", "CN01", false}, {"603", "CP01", true},
      {"999", "S01", false}, {"601", "ZZZ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(fr::regimeAllowsUse(c.regime, c.use), c.allowed) << c.regime << " × " << c.use;
}

TEST(FiscalRules, RateFractionsBetweenZeroAndOne) {
  struct Case {
    const char* text;
    std::optional<long> millionths;
  };
  const Case cases[] = {
      {"0.16", 160000},
      {"0.160000", 160000},
      {"0.265", 265000},
      {"0", 0},
      {"1", 1000000},
      {"1.000000", 1000000},
      {"0.000001", 1},
      {"1.000001", std::nullopt},
      {"0.1600000", std::nullopt},
      {"16", std::nullopt},
      {".16", std::nullopt},
      {"0.", std::nullopt},
      {"0,16", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(fr::rateMillionths(c.text), c.millionths) << c.text;
  EXPECT_EQ(fr::rateText(160000), "0.160000");
  EXPECT_EQ(fr::rateText(1000000), "1.000000");
}

// Lines in ten-thousandths become concepts in cents whose total is the sale's, to the cent.
TEST(CfdiAmounts, ConceptsAddUpToTheSaleTotal) {
  struct Case {
    const char* name;
    std::vector<cfdi::SaleLineAmounts> lines;
    dec::Fixed saleTotal, saleTax;
    cfdi::Cents subtotal, discount, tax;
  };
  const Case cases[] = {
      // 18.00 with 16 % included: 15.5172 + 2.4828.
      {"tax included", {{155172, 24828}}, 180000, 24828, 1552, 0, 248},
      // Three lines each rounding down by 0.4 of a cent push the total one cent short.
      {"rounding short", {{10040, 0}, {10040, 0}, {10040, 0}}, 30120, 0, 301, 0, 0},
      // A sale discount of 10.00 shared by the lines' amounts (30 and 10 → 7.50 and 2.50).
      {"sale discount", {{300000, 0}, {100000, 0}}, 300000, 0, 4000, 1000, 0},
      // One cent of discount over three equal amounts goes to the first.
      {"odd cent", {{10000, 0}, {10000, 0}, {10000, 0}}, 29900, 0, 300, 1, 0},
      // The lines' taxes round to 2.48 + 4.41 = 6.89 while the sale's 6.8966 rounds to 6.90: the larger
      // tax takes the cent, and the amounts give it back as a discount so the total stays 62.00.
      {"mixed rates", {{155172, 24828}, {120000, 0}, {275862, 44138}}, 620000, 68966, 5511, 1, 690},
  };
  for (const auto& c : cases) {
    auto d = cfdi::documentAmounts(c.lines, c.saleTotal, c.saleTax);
    EXPECT_EQ(d.subtotal, c.subtotal) << c.name;
    EXPECT_EQ(d.discount, c.discount) << c.name;
    EXPECT_EQ(d.tax, c.tax) << c.name;
    EXPECT_EQ(d.total, cfdi::toCents(c.saleTotal)) << c.name;
    cfdi::Cents sum = 0;
    for (const auto& k : d.concepts) {
      EXPECT_GE(k.base(), 0) << c.name;
      sum += k.base() + k.tax;
    }
    EXPECT_EQ(sum, d.total) << c.name;
  }
}

TEST(CfdiAmounts, CentsRoundHalfAwayFromZeroAndPrint) {
  EXPECT_EQ(cfdi::toCents(12345), 123);
  EXPECT_EQ(cfdi::toCents(12350), 124);
  EXPECT_EQ(cfdi::toCents(-12350), -124);
  EXPECT_EQ(cfdi::centsText(123456), "1234.56");
  EXPECT_EQ(cfdi::centsText(5), "0.05");
  EXPECT_EQ(cfdi::centsText(-5), "-0.05");
}

}  // namespace
}  // namespace veskar::testing

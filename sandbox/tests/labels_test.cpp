// Labels: templates checked whole, the variant rows to label (codes and a price in one
// list, pages by cursor) and internal codes for variants without a printable code.
#include <set>

#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

// Sends requests to the label endpoints and checks stored templates, rows to print and generated
// codes. The tests go through the fixture's sandbox, mostly as the owner of the default
// organization, and read the JSON replies; the internal-code test logs in separately and works in
// kSalon. layout() supplies a valid template that the template test spoils one field at a time.
// That test expects a single template at its start, so another test here that created one could
// upset it.
const std::string kSalon = demoId("org:salon");

// Builds a new valid template on each call, so a case can spoil its copy without touching the
// next. The bars, 10 mm, fit within the height of 30 mm, and the custom text has two blanks at
// both ends to show that the server trims it.
json layout() {
  return {{"name", "Góndola"},
          {"widthMm", 50},
          {"heightMm", 30},
          {"orientation", "landscape"},
          {"defaultSymbology", "auto"},
          {"barcodeHeightMm", 10},
          {"config",
           {{"version", 1},
            {"showProductName", true},
            {"showVariant", true},
            {"showOptions", true},
            {"showBrand", true},
            {"showPrice", true},
            {"showHumanReadableCode", true},
            {"showLogo", false},
            {"productNameMaxLines", 2},
            {"priceFontSizePt", 14},
            {"alignment", "center"},
            {"customText", "  Precio con IVA  "}}}};
}

class Labels : public SandboxSuite<Labels> {};

// The refused templates go before the valid one. All but the last keep the name Góndola, and a
// taken name answers 409, so the 201 afterwards also shows that none of them was stored.
TEST_F(Labels, TemplatesAreCheckedWholeAndNamedOnce) {
  auto list = sb().request("GET", orgPath("/labels/templates"), std::nullopt, owner());
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.body["data"].size(), 1u);
  EXPECT_EQ(list.body["data"][0]["name"], "Anaquel estándar");

  struct Case {
    const char* name;
    std::function<void(json&)> change;
    int status;
    const char* message;  // "" when only the status matters
  };
  // One field departs from layout() per entry, which ties the status to that field. Bars of 30
  // against a height of 30 show that equal is already too high; the taken name differs from the
  // stored one in its capital letter, so case does not make a name new.
  const Case cases[] = {
      {"bars as high as the label", [](json& t) { t["barcodeHeightMm"] = 30; }, 400,
       "La altura del barcode debe ser menor que la etiqueta."},
      {"too narrow", [](json& t) { t["widthMm"] = 19; }, 400, ""},
      {"too tall", [](json& t) { t["heightMm"] = 201; }, 400, ""},
      {"unknown symbology", [](json& t) { t["defaultSymbology"] = "qr"; }, 400, ""},
      {"unknown config key", [](json& t) { t["config"]["html"] = "<b>"; }, 400, ""},
      {"four name lines", [](json& t) { t["config"]["productNameMaxLines"] = 4; }, 400, ""},
      {"long custom text", [](json& t) { t["config"]["customText"] = std::string(121, 'x'); }, 400, ""},
      {"taken name", [](json& t) { t["name"] = "anaquel estándar"; }, 409, ""},
  };
  for (const auto& c : cases) {
    json body = layout();
    c.change(body);
    auto r = sb().request("POST", orgPath("/labels/templates"), body, owner());
    EXPECT_EQ(r.status, c.status) << c.name << " " << r.body.dump();
    // An empty message starts with its terminator, so the text is compared just for the case that
    // gives one.
    if (*c.message) {
      EXPECT_EQ(r.body["message"], c.message) << c.name;
    }
  }
  auto created = sb().request("POST", orgPath("/labels/templates"), layout(), owner());
  ASSERT_EQ(created.status, 201) << created.body.dump();
  const json& t = created.body["data"];
  EXPECT_EQ(t["config"]["customText"], "Precio con IVA");
  EXPECT_EQ(t["status"], "active");
  std::string path = orgPath("/labels/templates/" + t["id"].get<std::string>());

  auto empty = sb().request("PATCH", path, json::object(), owner());
  EXPECT_EQ(empty.status, 400);
  EXPECT_EQ(empty.body["message"], "Proporciona al menos un cambio.");
  // A change is checked against the rest of the stored template.
  auto tooHigh = sb().request("PATCH", path, json{{"heightMm", 10 + 5}, {"barcodeHeightMm", 15}}, owner());
  // Both heights are 15, and 15 is not less than 15: the strict rule of creation holds for changes
  // too.
  EXPECT_EQ(tooHigh.status, 400);
  // Raising the height alone passes because the stored bars stay at 10, below 40. The width is not
  // sent and has to keep its 50.
  auto changed = sb().request("PATCH", path, json{{"heightMm", 40}, {"status", "inactive"}}, owner());
  ASSERT_EQ(changed.status, 200) << changed.body.dump();
  EXPECT_EQ(changed.body["data"]["heightMm"], 40);
  EXPECT_EQ(changed.body["data"]["status"], "inactive");
  EXPECT_EQ(changed.body["data"]["widthMm"], 50);
}

TEST_F(Labels, VariantRowsCarryCodesAndThePriceOfTheAskedList) {
  struct Case {
    const char* name;
    std::string query;
    int status;
  };
  // A list of another organization answers 404, as if it did not exist, while a missing list or a
  // limit of 51 is refused as a bad request.
  const Case cases[] = {
      {"without a price list", "search=coca", 400},
      {"a list of another organization", "priceListId=" + demoId("pricelist:" + kSalon + ":PUBLICO"), 404},
      {"limit above 50", "priceListId=" + kMenudeo + "&limit=51", 400},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sb().request("GET", orgPath("/labels/products?" + c.query), std::nullopt, owner()).status, c.status)
        << c.name;

  auto retail = sb().request("GET", orgPath("/labels/products?priceListId=" + kMenudeo + "&search=coca-cola%20600"),
                             std::nullopt, owner());
  ASSERT_EQ(retail.status, 200) << retail.body.dump();
  ASSERT_EQ(retail.body["data"].size(), 1u);
  // The row is const, and indexing const json by a missing key is undefined, so the keys read
  // below have to be present, presentationName included. A null there merely compares unequal.
  const json& row = retail.body["data"][0];
  EXPECT_EQ(row["price"], "18.0000");
  EXPECT_EQ(row["priceListName"], "Menudeo");
  EXPECT_EQ(row["brandName"], "Coca-Cola");
  std::set<std::string> types;
  for (const auto& code : row["codes"]) types.insert(code["codeType"].get<std::string>());
  EXPECT_TRUE(types.count("ean"));
  bool box = false;
  for (const auto& code : row["codes"]) box = box || code["presentationName"] == "Caja con 12";
  EXPECT_TRUE(box);

  // Picks variants by id instead of by search: variantIds is repeated once per variant, and two
  // ids give two rows. The name and price must come from the list asked for here, not from
  // Menudeo.
  std::string mayoreo = demoId("pricelist:" + kOrgA + ":MAYOREO");
  auto byIds = sb().request(
      "GET",
      orgPath("/labels/products?priceListId=" + mayoreo + "&variantIds=" + variantOf("Refresco Coca-Cola 600 ml") +
              "&variantIds=" + variantOf("Leche entera 1 L")),
      std::nullopt, owner());
  ASSERT_EQ(byIds.status, 200);
  ASSERT_EQ(byIds.body["data"].size(), 2u);
  EXPECT_EQ(byIds.body["data"][0]["priceListName"], "Mayoreo");
  EXPECT_EQ(byIds.body["data"][0]["price"], "16.5000");
}

TEST_F(Labels, PagesFollowTheCursorWithoutRepeatsAndLeaveServicesOut) {
  std::set<std::string> seen;
  std::optional<std::string> cursor;
  int pages = 0;
  // The first request goes without a cursor, hence a loop that tests at its end. The cap of ten
  // pages stops it if the server keeps returning a cursor.
  do {
    auto r = sb().request(
        "GET", orgPath("/labels/products?priceListId=" + kMenudeo + "&limit=25" + (cursor ? "&cursor=" + *cursor : "")),
        std::nullopt, owner());
    ASSERT_EQ(r.status, 200);
    for (const auto& row : r.body["data"]) {
      // The insertion fails for a variant already seen, on this page or an earlier one.
      EXPECT_TRUE(seen.insert(row["variantId"].get<std::string>()).second);
      EXPECT_NE(row["productName"], "Servicio de entrega a domicilio");
    }
    cursor = r.body["nextCursor"].is_null() ? std::nullopt : std::optional(r.body["nextCursor"].get<std::string>());
    ++pages;
  } while (cursor && pages < 10);
  // At 25 rows a page, 55 variants need 25 + 25 + 5, so at least three pages.
  EXPECT_GE(pages, 3);
  EXPECT_GE(seen.size(), 55u);
}

// Relies on the wax having no code at the start: the first one made becomes primary, the second
// does not, and the later count of two would be off if one had existed.
TEST_F(Labels, AnInternalCodeIsStoredOnTheVariantAndIsItsFirstPrimaryWhenItHadNone) {
  std::string token = sb().login(4);
  std::string publico = demoId("pricelist:" + kSalon + ":PUBLICO");
  std::string wax = demoId("variant:" + kSalon + ":Cera modeladora 100 g");
  auto path = orgPath("/variants/" + wax + "/internal-code", kSalon);
  auto first = sb().request("POST", path, json::object(), token);
  ASSERT_EQ(first.status, 201) << first.body.dump();
  EXPECT_EQ(first.body["code"]["codeType"], "internal");
  EXPECT_TRUE(first.body["code"]["isPrimary"].get<bool>());
  auto second = sb().request("POST", path, json::object(), token);
  ASSERT_EQ(second.status, 201);
  EXPECT_NE(second.body["code"]["code"], first.body["code"]["code"]);
  EXPECT_FALSE(second.body["code"]["isPrimary"].get<bool>());
  auto rows = sb().request("GET", orgPath("/labels/products?priceListId=" + publico + "&variantIds=" + wax, kSalon),
                           std::nullopt, token);
  ASSERT_EQ(rows.status, 200);
  ASSERT_EQ(rows.body["data"][0]["codes"].size(), 2u);
  // The primary code, made first, also heads the list of codes.
  EXPECT_EQ(rows.body["data"][0]["codes"][0]["code"], first.body["code"]["code"]);
  // The cashier may print labels of nothing: no product rights.
  std::string cashier = sb().login(kCashier);
  // The same empty body was accepted above, so the 403 comes from the cashier's rights and not
  // from the form of the request.
  EXPECT_EQ(
      sb().request("POST", orgPath("/variants/" + variantOf("Bolillo") + "/internal-code"), json::object(), cashier)
          .status,
      403);
}

}  // namespace
}  // namespace veskar::testing

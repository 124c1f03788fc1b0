// The product editor's writes: one body for creation and update, codes unique in the
// organization after normalisation, kit and presentation rules, reserved internal codes,
// opening stock retried under one id, and photos checked by their bytes.
#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

// These ids are computed from a text key that includes the organization, so the key must be
// spelled exactly as the demo data spells it; a different key would give an id that no unit or
// price list has.
const std::string kPieza = demoId("unit:" + kOrgA + ":H87");
const std::string kCaja = demoId("unit:" + kOrgA + ":XBX");
const std::string kMayoreo = demoId("pricelist:" + kOrgA + ":MAYOREO");

// A 2×2 red PNG: small, but a real picture libvips can make a thumbnail of.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02"
    "\x08\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00"
    "\x44\x0c\x10\x0a\x00\x1f\xee\x03\xfd\x8b\x5f\x14\xd4\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60"
    "\x82",
    73);

class ProductEditor : public SandboxSuite<ProductEditor> {
 protected:
  // Sends a JSON body with the owner's token to a path under the organization. The status is left
  // to the caller, since many tests here expect a refusal.
  Response send(const std::string& method, const std::string& tail, const json& body) const {
    return sb().request(method, orgPath(tail), body, owner());
  }
  // The tail goes into the URL as it is written, so a caller has to escape it: the search for
  // "Café molido" is passed as Caf%C3%A9%20molido.
  Response get(const std::string& tail) const { return sb().request("GET", orgPath(tail), std::nullopt, owner()); }

  // The smallest body these tests save: one unit and one retail price of 25.50. It leaves out
  // catalogKind and trackInventory, so a test that needs a service or a kit sets both itself.
  static json simple(const std::string& name, json codes = json::array()) {
    return {{"name", name},
            {"unitId", kPieza},
            {"productType", "simple"},
            {"codes", std::move(codes)},
            {"prices", {{{"priceListId", kMenudeo}, {"amount", "25.50"}}}}};
  }
  // The default type is "alternate", so a code repeated under another type still has to be caught:
  // "0036000291452" is first saved as an EAN and then sent as an alternate.
  static json code(const std::string& text, const char* type = "alternate") {
    return {{"codeType", type}, {"code", text}};
  }
  // A photo travels as multipart form data, not JSON, so this posts with its own client and adds
  // the owner's token by hand. File name and type are parameters because the tests send ones that
  // contradict the bytes.
  Response upload(const std::string& productId, const std::string& bytes, const std::string& filename,
                  const std::string& mime) const {
    httplib::Client cli("127.0.0.1", sb().port());
    httplib::MultipartFormDataItems items = {{"file", bytes, filename, mime}};
    auto r = cli.Post(orgPath("/products/" + productId + "/image"),
                      httplib::Headers{{"authorization", "Bearer " + owner()}}, items);
    // No answer at all gives a default Response, so the caller's check of the status fails instead
    // of this reading through an empty result.
    if (!r) return {};
    // With exceptions turned off, a body that is not JSON becomes a discarded value, and the test
    // goes on to report the status.
    return {r->status, json::parse(r->body, nullptr, false)};
  }
};

TEST_F(ProductEditor, ASimpleProductIsCreatedWithItsCodesPricesAndBoxThenUpdatedInPlace) {
  json body = simple("Taza de barro", {code("4006381333931", "ean"), code("VSK-TAZA", "internal")});
  // Just the EAN is marked as primary. The response must then say true for it and false for the
  // internal code, which was sent without the mark.
  body["codes"][0]["isPrimary"] = true;
  body["prices"].push_back({{"priceListId", kMayoreo}, {"amount", "22"}});
  // "caja" is a key of the caller's own for a box that has no id yet. The update further down puts
  // the saved id in the same field, and that is what ties the row to the existing box.
  body["presentations"] = {{{"key", "caja"},
                            {"unitId", kCaja},
                            {"name", "Caja 12"},
                            {"factorToBase", "12"},
                            {"codes", {code("CAJA-TAZA-12")}}}};
  auto created = send("POST", "/products", body);
  ASSERT_EQ(created.status, 201) << created.body.dump();
  // This and the references taken from it point into created.body, which must stay unchanged while
  // they are used; the update is therefore kept in a variable of its own.
  const json& product = created.body["data"];
  ASSERT_EQ(product["variants"].size(), 1u);
  const json& variant = product["variants"][0];
  EXPECT_EQ(variant["title"], "Default");
  EXPECT_EQ(variant["codes"].size(), 2u);
  EXPECT_EQ(variant["codes"][0]["code"], "4006381333931");
  EXPECT_TRUE(variant["codes"][0]["isPrimary"]);
  EXPECT_FALSE(variant["codes"][1]["isPrimary"]);
  EXPECT_EQ(variant["prices"].size(), 2u);
  ASSERT_EQ(variant["presentations"].size(), 1u);
  // Quantities come back as text with four decimals, whatever was sent: "12" is read back as
  // "12.0000".
  EXPECT_EQ(variant["presentations"][0]["factorToBase"], "12.0000");
  EXPECT_EQ(variant["presentations"][0]["codes"][0]["code"], "CAJA-TAZA-12");

  // The counter finds the unit and the box by their codes.
  auto scan = get("/pos/lookup?query=CAJA-TAZA-12&branchId=" + kCentro);
  ASSERT_EQ(scan.status, 200) << scan.body.dump();
  EXPECT_NE(scan.body.dump().find("Caja 12"), std::string::npos) << scan.body.dump();

  // An update keeps the variant and the box (sent under its id), and replaces the price.
  const std::string id = product["id"], presentationId = variant["presentations"][0]["id"];
  // The list of prices is replaced as a whole, not merged. Two were saved, retail at 25.50 and
  // wholesale at 22; sending retail alone at 30 must leave one price, so the wholesale one goes.
  body["prices"] = {{{"priceListId", kMenudeo}, {"amount", "30"}}};
  body["presentations"][0]["key"] = presentationId;
  body["presentations"][0]["name"] = "Caja docena";
  auto updated = send("PUT", "/products/" + id, body);
  ASSERT_EQ(updated.status, 200) << updated.body.dump();
  const json& after = updated.body["data"]["variants"][0];
  EXPECT_EQ(after["id"], variant["id"]);
  EXPECT_EQ(after["prices"], json::array({{{"priceListId", kMenudeo}, {"amount", "30.0000"}}}));
  ASSERT_EQ(after["presentations"].size(), 1u);
  // The same id under a new name shows that the box was renamed, not removed and made again.
  EXPECT_EQ(after["presentations"][0]["id"], presentationId);
  EXPECT_EQ(after["presentations"][0]["name"], "Caja docena");
  // Saving the same codes again is no conflict with itself.
  EXPECT_EQ(send("PUT", "/products/" + id, body).status, 200);
}

// Two kinds of clash are told apart by status: a code already held by a saved product answers 409
// and names that product, while a fault inside the body itself, such as the same code twice,
// answers 422.
TEST_F(ProductEditor, CodesAreUniqueInTheOrganizationAfterNormalisationAndAConflictNamesTheProduct) {
  ASSERT_EQ(send("POST", "/products", simple("Vaso azul", {code("abc-1"), code("0036000291452", "ean")})).status, 201);
  struct Case {
    std::vector<std::string> codes;
    int status;
    std::string mentions;
  };
  // The spellings "ABC-1", full-width "ＡＢＣ－１" and " abc-1 " must all meet the stored "abc-1", so
  // case, character width and outer blanks do not count. A blank inside, as in "XY Z", is refused
  // instead of removed. The vector is a temporary, but the range loop keeps it alive until the
  // last case.
  for (const Case& k : std::vector<Case>{
           {{"ABC-1"}, 409, "Vaso azul"},
           {{"ＡＢＣ－１"}, 409, "Vaso azul"},
           {{" abc-1 "}, 409, "Vaso azul"},
           {{"0036000291452"}, 409, "Vaso azul"},
           {{"XYZ-9", "xyz-9"}, 422, "se repite"},
           {{"XYZ-9", "ＸＹＺ-9"}, 422, "se repite"},
           {{"XY Z"}, 422, "espacios"},
       }) {
    // Every case sends the same product name, so the code is what decides the answer; none of
    // these products is saved.
    json codes = json::array();
    for (const auto& c : k.codes) codes.push_back(code(c));
    auto r = send("POST", "/products", simple("Vaso rojo", codes));
    EXPECT_EQ(r.status, k.status) << k.codes[0] << " " << r.body.dump();
    // A response without a message reads as empty text here, which fails the search for the
    // expected words instead of throwing.
    EXPECT_NE(r.body.value("message", "").find(k.mentions), std::string::npos) << r.body.dump();
  }
  // A seeded product's EAN is taken too.
  auto seeded = get("/products?search=Caf%C3%A9%20molido").body["data"][0]["primaryCode"].get<std::string>();
  // The code is read from the seeded product instead of written out, so the test holds if the demo
  // catalog changes that code.
  auto r = send("POST", "/products", simple("Café de olla", {code(seeded, "ean")}));
  EXPECT_EQ(r.status, 409);
  EXPECT_NE(r.body.value("message", "").find("Café molido"), std::string::npos) << r.body.dump();
}

// Each case takes the accepted body of simple() and changes what it needs to break one rule. The
// whole message is compared, so a body refused by some other rule fails the test even though the
// status is the same 422.
TEST_F(ProductEditor, TheBodyRulesRefuseWhatCannotBeSoldOrStocked) {
  auto component = variantOf("Café molido 400 g");
  struct Case {
    const char* name;
    // A std::function and not a plain function pointer, because the case with components outside a
    // kit captures the component's id.
    std::function<void(json&)> change;
    const char* message;
  };
  for (const Case& k : std::vector<Case>{
           {"precisión sin fracción", [](json& b) { b["quantityPrecision"] = 2; },
            "Una cantidad entera usa precisión cero."},
           {"fracción sin precisión", [](json& b) { b["allowFractionalQuantity"] = true; },
            "Selecciona una precisión entre 1 y 4."},
           {"servicio con stock", [](json& b) { b["catalogKind"] = "service"; },
            "Servicios y kits derivados no tienen stock propio."},
           {"servicio con caja",
            [](json& b) {
              b["catalogKind"] = "service";
              // Stock is switched off so that the presentation is the one thing wrong. Left on,
              // the body would also break the rule of the case before, that a service has no stock
              // of its own.
              b["trackInventory"] = false;
              b["presentations"] = {{{"name", "Caja"}, {"factorToBase", "2"}}};
            },
            "Un servicio no usa componentes ni presentaciones de inventario."},
           {"kit vacío",
            [](json& b) {
              b["catalogKind"] = "bundle";
              // Same reason as for the service: a kit with stock of its own breaks another rule,
              // and the missing components are what is being asked about.
              b["trackInventory"] = false;
            },
            "Un kit requiere al menos un componente."},
           {"componentes fuera de un kit",
            [&](json& b) {
              b["components"] = {{{"componentVariantId", component}, {"quantityRequired", "1"}}};
            },
            "Sólo los kits/compuestos definen componentes."},
           {"factor cero",
            [](json& b) {
              // Zero and too many decimals are separate rules with separate messages: "0" fails
              // for its value, and "1.1234567" in the next case for its seventh decimal.
              b["presentations"] = {{{"name", "Caja"}, {"factorToBase", "0"}}};
            },
            "El factor debe ser mayor que cero."},
           {"factor con 7 decimales",
            [](json& b) {
              b["presentations"] = {{{"name", "Caja"}, {"factorToBase", "1.1234567"}}};
            },
            "Usa un factor positivo con máximo 6 decimales."},
           {"importe negativo", [](json& b) { b["prices"][0]["amount"] = "-1"; },
            "Usa un importe decimal no negativo con máximo 4 decimales."},
           {"importe con 5 decimales", [](json& b) { b["prices"][0]["amount"] = "1.12345"; },
            "Usa un importe decimal no negativo con máximo 4 decimales."},
           {"código generado que no es interno",
            [](json& b) {
              // The type is what is wrong here: "sku" is marked as generated, and just an internal
              // code of a variant may be.
              b["codes"] = {{{"codeType", "sku"}, {"code", "S-1"}, {"generated", true}}};
            },
            "Sólo un código interno de variante puede generarse al guardar."},
       }) {
    json body = simple(std::string("Regla ") + k.name);
    k.change(body);
    auto r = send("POST", "/products", body);
    EXPECT_EQ(r.status, 422) << k.name << " " << r.body.dump();
    EXPECT_EQ(r.body.value("message", ""), k.message) << k.name;
  }
  json unknown = simple("Campo extra");
  unknown["color"] = "rojo";
  // A field the body does not know is a malformed request and answers 400, unlike the rules above,
  // which answer 422 for a well-formed body.
  EXPECT_EQ(send("POST", "/products", unknown).status, 400);

  // A kit of a physical product is accepted.
  json kit = simple("Kit desayuno");
  // The kit passes by meeting both rules tested above: stock is off and there is at least one
  // component.
  kit["catalogKind"] = "bundle";
  kit["trackInventory"] = false;
  kit["components"] = {{{"componentVariantId", component}, {"quantityRequired", "2"}}};
  auto created = send("POST", "/products", kit);
  ASSERT_EQ(created.status, 201) << created.body.dump();
  EXPECT_EQ(created.body["data"]["variants"][0]["components"][0]["quantityRequired"], "2.0000");
}

// Walks one product through an update in which one combination stays, one goes and one is new, and
// follows the ids and codes of each.
TEST_F(ProductEditor, CombinationsKeepTheirIdsWhileTheirValuesStayAndRemovedOnesAreArchived) {
  json body = {{"name", "Playera lisa"},
               {"unitId", kPieza},
               {"productType", "variant"},
               {"options", {{{"name", "Color"}, {"values", {"Azul"}}}, {{"name", "Talla"}, {"values", {"CH", "M"}}}}},
               {"variants",
                {{{"values", {"Azul", "CH"}}, {"codes", {code("9780201379624", "ean")}}},
                 {{"values", {"Azul", "M"}}, {"codes", {code("PLAY-AZ-M")}}}}}};
  auto created = send("POST", "/products", body);
  ASSERT_EQ(created.status, 201) << created.body.dump();
  const json& variants = created.body["data"]["variants"];
  ASSERT_EQ(variants.size(), 2u);
  EXPECT_EQ(variants[0]["title"], "Azul / CH");
  EXPECT_EQ(variants[1]["values"], json::array({"Azul", "M"}));

  // Of the sizes, "M" is respelled "m", "CH" is dropped and "G" is added. The respelled one must
  // still count as the same value, or its variant would lose its id.
  body["options"][1]["values"] = {"m", "G"};
  body["variants"] = {{{"values", {"Azul", "m"}}, {"codes", {code("PLAY-AZ-M")}}},
                      {{"values", {"Azul", "G"}}, {"codes", {code("9780201379624", "ean")}}}};
  auto updated = send("PUT", "/products/" + created.body["data"]["id"].get<std::string>(), body);
  ASSERT_EQ(updated.status, 200) << updated.body.dump();
  // Looked up by title because the answer holds the archived variant as well: two were sent and
  // three come back, and the test does not depend on their order.
  std::map<std::string, json> byTitle;
  for (const auto& v : updated.body["data"]["variants"]) byTitle[v["title"]] = v;
  ASSERT_EQ(byTitle.size(), 3u);
  // Title in the new spelling, id of the old "Azul / M".
  EXPECT_EQ(byTitle["Azul / m"]["id"], variants[1]["id"]);
  EXPECT_EQ(byTitle["Azul / CH"]["id"], variants[0]["id"]);
  EXPECT_EQ(byTitle["Azul / CH"]["status"], "archived");
  EXPECT_TRUE(byTitle["Azul / CH"]["codes"].empty());
  EXPECT_EQ(byTitle["Azul / G"]["codes"][0]["code"], "9780201379624");

  json repeated = body;
  // Now the variants are "Azul, m" and "Azul, M", which are one combination once case is ignored.
  // The codes also belong to the saved product, yet the answer is 422 for the body and not the 409
  // of a taken code.
  repeated["variants"][1]["values"] = {"Azul", "M"};
  EXPECT_EQ(send("POST", "/products", repeated).status, 422);
}

TEST_F(ProductEditor, AVariantSavedWithoutAnInternalCodeGetsItsOwnOnceAndKeepsIt) {
  // Collects the texts of the internal codes in the order of the response, so a test can check
  // both how many there are and which.
  auto internals = [](const json& variant) {
    std::vector<std::string> found;
    for (const auto& c : variant["codes"])
      if (c["codeType"] == "internal") found.push_back(c["code"]);
    return found;
  };
  // Without any code the assigned one is the primary; beside an EAN it is not.
  auto bare = send("POST", "/products", simple("Sin código propio"));
  ASSERT_EQ(bare.status, 201) << bare.body.dump();
  const json& only = bare.body["data"]["variants"][0];
  // Has to stop the test on failure, since the next line reads the first element.
  ASSERT_EQ(internals(only).size(), 1u);
  // rfind with position 0 looks at the start alone, so the result is 0 exactly when the text
  // begins with "VSK-".
  EXPECT_EQ(internals(only)[0].rfind("VSK-", 0), 0u);
  EXPECT_TRUE(only["codes"][0]["isPrimary"].get<bool>());

  json body = simple("Con EAN y sin interno", {code("4006381333948", "ean")});
  auto created = send("POST", "/products", body);
  ASSERT_EQ(created.status, 201) << created.body.dump();
  const json& variant = created.body["data"]["variants"][0];
  ASSERT_EQ(internals(variant).size(), 1u);
  // Two products saved without an internal code must not be given the same one.
  EXPECT_NE(internals(variant)[0], internals(only)[0]);
  // Checks both directions: the EAN must be primary, and the assigned internal code must not.
  for (const auto& c : variant["codes"]) EXPECT_EQ(c["isPrimary"].get<bool>(), c["codeType"] == "ean") << c.dump();

  // Sent back on update, as the editor does, it stays the variant's only internal code.
  body["codes"].push_back(code(internals(variant)[0], "internal"));
  auto updated = send("PUT", "/products/" + created.body["data"]["id"].get<std::string>(), body);
  ASSERT_EQ(updated.status, 200) << updated.body.dump();
  // Equal lists mean the same single code: a second one assigned on this save would make the list
  // longer.
  EXPECT_EQ(internals(updated.body["data"]["variants"][0]), internals(variant));
}

TEST_F(ProductEditor, InternalCodesAreReservedSkippingUsedAndExcludedOnes) {
  auto one = send("POST", "/internal-codes", json::object());
  ASSERT_EQ(one.status, 200) << one.body.dump();
  std::string first = one.body["code"];
  EXPECT_EQ(first.rfind("VSK-", 0), 0u);
  // Skips the four characters of "VSK-" and reads the rest as a number, leading zeros included:
  // "VSK-000123" gives 123, so the two codes built below are "VSK-000124" and "VSK-000125".
  int n = std::stoi(first.substr(4));
  // Sixteen bytes hold the prefix, the ten digits an int can have at most and the closing zero;
  // snprintf would cut anything longer.
  char next[16], after[16];
  std::snprintf(next, sizeof next, "VSK-%06d", n + 1);
  std::snprintf(after, sizeof after, "VSK-%06d", n + 2);
  // The next code is already on a product, the one after it is excluded by the editor.
  ASSERT_EQ(send("POST", "/products", simple("Con código tomado", {code(next, "internal")})).status, 201);
  // Asking for a count changes the shape of the answer: a list under "codes" instead of the single
  // "code" of the first request.
  auto three = send("POST", "/internal-codes", json{{"excludedCodes", {std::string(after)}}, {"count", 3}});
  ASSERT_EQ(three.status, 200) << three.body.dump();
  ASSERT_EQ(three.body["codes"].size(), 3u);
  EXPECT_FALSE(three.body.contains("code"));
  for (const auto& c : three.body["codes"]) {
    // The first code was never saved on a product, so it is the earlier request alone that keeps
    // it from being handed out again.
    EXPECT_NE(c, first);
    EXPECT_NE(c, next);
    EXPECT_NE(c, after);
  }
  EXPECT_EQ(send("POST", "/internal-codes", json{{"count", 0}}).status, 400);
}

TEST_F(ProductEditor, OpeningStockRetriedUnderOneIdIsAppliedOnce) {
  auto created = send("POST", "/products", simple("Jarra 1 l"));
  ASSERT_EQ(created.status, 201);
  std::string variant = created.body["data"]["variants"][0]["id"];
  // The operation id is made once and sent twice, as a client does that got no answer and tries
  // again.
  json opening = {
      {"operationId", crypto::uuid4()}, {"warehouseId", kBodegaCentro}, {"variantId", variant}, {"quantity", "7"}};
  auto first = send("POST", "/inventory/opening", opening);
  ASSERT_EQ(first.status, 201) << first.body.dump();
  auto again = send("POST", "/inventory/opening", opening);
  // The repeat may answer with a different success status than the first 201; what counts is that
  // it is no error and says it was replayed.
  EXPECT_LT(again.status, 300) << again.body.dump();
  EXPECT_TRUE(again.body.value("replayed", false));
  auto stock = get("/inventory?variantId=" + variant + "&warehouseId=" + kBodegaCentro);
  ASSERT_EQ(stock.body["data"].size(), 1u);
  // Seven, not fourteen: the second request added nothing.
  EXPECT_EQ(stock.body["data"][0]["quantity"], "7.0000");
  // A new id for the same variant is refused: the opening already happened.
  opening["operationId"] = crypto::uuid4();
  EXPECT_EQ(send("POST", "/inventory/opening", opening).status, 409);
}

TEST_F(ProductEditor, PhotosAreCheckedByTheirBytesStoredWithAThumbnailAndListedInOrder) {
  auto created = send("POST", "/products", simple("Florero"));
  ASSERT_EQ(created.status, 201);
  std::string id = created.body["data"]["id"];

  // Name and declared type both say PNG, but the bytes are plain text, so the refusal must come
  // from looking at the content.
  auto fake = upload(id, "no soy una imagen", "foto.png", "image/png");
  EXPECT_EQ(fake.status, 415) << fake.body.dump();
  EXPECT_NE(fake.body.value("message", "").find("JPG, PNG o WebP"), std::string::npos);

  // The type comes from the bytes, whatever the name says.
  auto a = upload(id, kPng, "foto.txt", "text/plain");
  ASSERT_EQ(a.status, 201) << a.body.dump();
  auto b = upload(id, kPng, "otra.png", "image/png");
  ASSERT_EQ(b.status, 201);
  // The keys, not the file names, identify a photo from here on: both uploads have the same bytes
  // but are ordered and listed as two photos.
  std::string keyA = a.body["key"], keyB = b.body["key"];
  ASSERT_FALSE(a.body["thumbnailUrl"].is_null()) << "libvips made no thumbnail";

  httplib::Client cli("127.0.0.1", sb().port());
  auto served = cli.Get("/files/" + keyA);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  // The stored original must come back byte for byte. The comparison covers the zero bytes too,
  // because kPng was built with its length.
  EXPECT_EQ(served->body, kPng);
  EXPECT_EQ(served->get_header_value("Content-Type"), "image/png");
  auto thumb = cli.Get("/files/" + keyA + ".thumb.jpg");
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->status, 200);
  // A JPEG begins with these three bytes, so the thumbnail is a JPEG although the photo is a PNG.
  EXPECT_EQ(thumb->body.substr(0, 3), "\xFF\xD8\xFF");
  // The slash is sent as %2F, so the path has no visible step upwards until it is decoded. It must
  // not lead out of the photo folder to the database file.
  EXPECT_EQ(cli.Get("/files/products/..%2Fsandbox.sqlite3")->status, 404);

  EXPECT_EQ(send("PUT", "/products/" + id + "/images", {{"keys", {keyA, keyA}}}).body.value("message", ""),
            "No repitas fotografías.");
  // The key has the form of a photo's key, but no upload to this product returned it.
  EXPECT_EQ(send("PUT", "/products/" + id + "/images", {{"keys", {"products/otra.png"}}}).status, 422);
  // The second photo is put first on purpose: the list and the product's main image must follow
  // the order sent, not the order of upload.
  auto listed = send("PUT", "/products/" + id + "/images", {{"keys", {keyB, keyA}}});
  ASSERT_EQ(listed.status, 200) << listed.body.dump();
  EXPECT_EQ(listed.body["data"]["images"].size(), 2u);
  EXPECT_EQ(listed.body["data"]["images"][0]["key"], keyB);
  EXPECT_EQ(listed.body["data"]["imageKey"], keyB);
  EXPECT_EQ(listed.body["data"]["imageUrl"], b.body["url"]);
  // Another product cannot list this product's photos.
  auto other = send("POST", "/products", simple("Maceta"));
  EXPECT_EQ(
      send("PUT", "/products/" + other.body["data"]["id"].get<std::string>() + "/images", {{"keys", {keyA}}}).status,
      422);
  // An empty list is a valid request: it takes every photo off the product, and with them the main
  // image.
  auto cleared = send("PUT", "/products/" + id + "/images", {{"keys", json::array()}});
  EXPECT_TRUE(cleared.body["data"]["imageUrl"].is_null());
}

}  // namespace
}  // namespace veskar::testing

// Invoicing against a running stand-in: configuration and profiles, the SAT catalog, and
// the CFDI of a sale issued, retried after a failure, replayed, downloaded and cancelled.
#include <pugixml.hpp>
#include <regex>

#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

// Runs invoicing against a sandbox: sell, issue the document, fetch its XML and PDF, cancel it,
// and compare its figures with the sale's. The issuer settings and the customer profile below are
// valid baselines: set-up stores them, and tests copy them to build variants with one wrong
// member. Set-up also opens the register that the cash sales need. The stored settings serve the
// whole suite, so a test that changes them must put them back. Issuing takes a sale and an
// idempotency key, and repeating or swapping these separates a retry from a replay and a conflict.
const json kIssuer{{"rfc", "eku9003173c9"},           {"legalName", "ABARROTES LA ESPERANZA"},
                   {"taxRegimeCode", "601"},          {"fiscalPostalCode", "06600"},
                   {"environment", "sandbox"},        {"provider", "fake"},
                   {"xmlStoragePrefix", "cfdi/demo"}, {"enabled", true}};
// Regime 612 with use G03 is a pair the server accepts. The XML test expects these same codes in
// the issued document, so a change here has to be made there too.
const json kReceiver{{"rfc", "CACX7605101P8"},
                     {"legalName", "MARIA GONZALEZ"},
                     {"taxRegimeCode", "612"},
                     {"fiscalPostalCode", "64000"},
                     {"cfdiUseCode", "G03"}};

class Fiscal : public SandboxSuite<Fiscal> {
 protected:
  // The base set-up goes first because it provides the sandbox and the token. The issuer settings
  // and the customer's profile must both be stored before a sale can be invoiced, so a refused
  // save ends set-up at once.
  static void SetUpTestSuite() {
    SandboxSuite::SetUpTestSuite();
    // The sales are paid in cash at kCaja1, so its shift has to be open before the first of them.
    openCaja1();
    auto saved = sandbox().request("PUT", orgPath("/fiscal/config"), kIssuer, ownerToken());
    ASSERT_EQ(saved.status, 200) << saved.body.dump();
    auto profile = sandbox().request("PUT", orgPath("/customers/" + maria() + "/fiscal"), kReceiver, ownerToken());
    ASSERT_EQ(profile.status, 200) << profile.body.dump();
  }

  static std::string maria() { return demoId("customer:" + kOrgA + ":María González"); }

  // A completed cash sale of the products (name, quantity) to the customer (or none).
  json sell(const std::vector<std::pair<std::string, std::string>>& lines,
            const std::optional<std::string>& customer) const {
    // Asks the server for a price first and then completes the sale with that total in cash and
    // the quote's fingerprint, so the tests never work out prices themselves. Both calls use the
    // same input object, which makes what is sold identical to what was quoted.
    json items = json::array();
    for (const auto& [name, qty] : lines)
      items.push_back(
          {{"variantId", variantOf(name)}, {"priceMode", "retail"}, {"presentationId", nullptr}, {"quantity", qty}});
    json input{{"branchId", kCentro},
               {"warehouseId", kBodegaCentro},
               {"registerId", kCaja1},
               {"priceListId", kMenudeo},
               {"customerId", customer ? json(*customer) : json(nullptr)},
               {"loyaltyPointsToRedeem", 0},
               {"lines", items}};
    auto q = sb().request("POST", orgPath("/sales/pricing-preview"), input, owner());
    EXPECT_EQ(q.status, 200) << q.body.dump();
    // These members are for the completing call only. The fresh operationId makes each call of
    // this helper a separate sale.
    input["operationId"] = crypto::uuid4();
    input["payments"] = json::array({{{"method", "cash"}, {"amount", q.body["data"]["total"]}}});
    input["expectedQuoteFingerprint"] = q.body["data"]["quoteFingerprint"];
    auto done = sb().request("POST", orgPath("/sales/complete"), input, owner());
    EXPECT_EQ(done.status, 200) << done.body.dump();
    // Returns the whole body: a completed sale has its id and totals at the top level, while the
    // quote wraps its members in data.
    return done.body;
  }

  // The key comes from the caller because retries and replays depend on sending the same one
  // again.
  Response issue(const std::string& saleId, const std::string& key) const {
    return sb().request("POST", orgPath("/fiscal/documents"), json{{"saleId", saleId}, {"idempotencyKey", key}},
                        owner());
  }

  Response cancel(const std::string& documentId, json body) const {
    return sb().request("POST", orgPath("/fiscal/documents/" + documentId + "/cancel"), body, owner());
  }

  // The artifact's bytes and content type.
  std::pair<std::string, std::string> artifact(const std::string& documentId, const std::string& kind) const {
    // Goes through a plain HTTP client because the answer is XML or PDF bytes, whereas
    // sb().request hands back a JSON body.
    httplib::Client cli("127.0.0.1", sb().port());
    auto r = cli.Get(orgPath("/fiscal/documents/" + documentId + "/" + kind).c_str(),
                     {{"authorization", "Bearer " + owner()}});
    // A failed connection or a status other than 200 gives two empty strings, so the caller's
    // check on content or type fails and a missing response is not dereferenced.
    if (!r || r->status != 200) return {"", ""};
    return {r->body, r->get_header_value("Content-Type")};
  }

  // Arms a single failure: the next issue ends as issue_failed and the one after it goes through.
  // Call it directly before the request that is meant to fail, or another issue will use it up.
  static void failNextIssue() {
    auto armed = sandbox().request("POST", "/__sandbox/fiscal/fail-next", json::object());
    ASSERT_EQ(armed.status, 200) << armed.body.dump();
  }
};

// Cents of a decimal text, half up: the sale's four-decimal amounts round like the document's.
long long centsOf(const std::string& text) {
  // Pads the fraction with zeros and cuts it to three digits: "62.5" gives "500" and "6.8966"
  // gives "896". Without a decimal point the fraction is "000", and substr(0, npos) takes the
  // whole text as the integer part.
  auto point = text.find('.');
  std::string frac = point == std::string::npos ? "000" : (text.substr(point + 1) + "000").substr(0, 3);
  long long thousandths = std::stoll(text.substr(0, point)) * 1000 + std::stoll(frac);
  // Adding 5 before the integer division rounds half up: 6896 + 5 = 6901, which gives 690 cents.
  // The dropped fourth decimal cannot change this, since the third alone decides. It holds for
  // amounts of zero or more, because the fraction is added to the integer part and not subtracted.
  return (thousandths + 5) / 10;
}

TEST_F(Fiscal, ConfigurationAndProfilesAreValidatedAndReadBack) {
  auto config = sb().request("GET", orgPath("/fiscal/config"), std::nullopt, owner());
  ASSERT_EQ(config.status, 200);
  EXPECT_EQ(config.body["data"]["rfc"], "EKU9003173C9") << "stored upper-cased";
  EXPECT_EQ(config.body["data"]["credentialKinds"], json::array());

  struct Refusal {
    const char* what;
    std::string path;
    json body;
    std::string message;
  };
  // Takes the base by value, so the shared constants stay intact and each refusal has exactly one
  // member that differs from a valid body.
  auto with = [](json base, const char* key, json value) {
    base[key] = std::move(value);
    return base;
  };
  const std::string product = "/products/" + demoId("product:" + kOrgA + ":Leche entera 1 L") + "/fiscal";
  const json goodProduct{{"productServiceCode", "50131702"},
                         {"unitCode", "H87"},
                         {"taxObjectCode", "02"},
                         {"defaultVatRate", "0"},
                         {"defaultIepsRate", nullptr}};
  // The last column is a fragment searched for in the reply, so the wording around it may vary.
  // Two cases use codes that are acceptable by themselves and fail in combination: regime 612 with
  // use CN01, and the general public's RFC with a use other than S01.
  const std::vector<Refusal> refusals = {
      {"issuer RFC", "/fiscal/config", with(kIssuer, "rfc", "EKU90031"), "El RFC no es válido"},
      {"issuer postal code", "/fiscal/config", with(kIssuer, "fiscalPostalCode", "0660"), "cinco dígitos"},
      {"storage folder", "/fiscal/config", with(kIssuer, "xmlStoragePrefix", "CFDI"), "minúsculas"},
      {"unknown regime", "/fiscal/config", with(kIssuer, "taxRegimeCode", "999"), "no existe en el catálogo"},
      {"regime × use", "/customers/" + maria() + "/fiscal", with(kReceiver, "cfdiUseCode", "CN01"),
       "El régimen fiscal 612 no admite el uso CFDI CN01."},
      {"general public", "/customers/" + maria() + "/fiscal", with(kReceiver, "rfc", "XAXX010101000"), "S01"},
      {"receiver postal code", "/customers/" + maria() + "/fiscal", with(kReceiver, "fiscalPostalCode", "6400A"),
       "cinco dígitos"},
      {"product key", product, with(goodProduct, "productServiceCode", "5013170"), "Revisa la clave SAT"},
      {"unit key", product, with(goodProduct, "unitCode", "h8"), "Revisa la clave SAT"},
      {"rate above one", product, with(goodProduct, "defaultVatRate", "1.000001"), "La tasa debe estar entre 0 y 1."},
  };
  for (const auto& r : refusals) {
    auto reply = sb().request("PUT", orgPath(r.path), r.body, owner());
    EXPECT_EQ(reply.status, 422) << r.what << ": " << reply.body.dump();
    // value() gives an empty text when there is no message, so the search finds nothing and the
    // check fails instead of throwing.
    EXPECT_NE(reply.body.value("message", "").find(r.message), std::string::npos) << r.what << ": " << reply.body;
  }
  auto stillIssuer = sb().request("GET", orgPath("/fiscal/config"), std::nullopt, owner());
  EXPECT_EQ(stillIssuer.body["data"]["fiscalPostalCode"], "06600") << "a refused save changes nothing";

  auto saved = sb().request("PUT", orgPath(product), with(goodProduct, "defaultIepsRate", "0.08"), owner());
  ASSERT_EQ(saved.status, 200) << saved.body.dump();
  // Rates come back with six decimals. "0" is kept as a rate, "0.000000", and is not turned into
  // null.
  EXPECT_EQ(saved.body["data"]["defaultVatRate"], "0.000000");
  EXPECT_EQ(saved.body["data"]["defaultIepsRate"], "0.080000");
  auto read = sb().request("GET", orgPath(product), std::nullopt, owner());
  // Compares the whole objects, so the read must return exactly what the save answered.
  EXPECT_EQ(read.body["data"], saved.body["data"]);
  // A customer without fiscal data answers 200 with null, not 404. Another test needs this same
  // customer to stay without a profile.
  auto none = sb().request("GET", orgPath("/customers/" + demoId("customer:" + kOrgA + ":José Ramírez") + "/fiscal"),
                           std::nullopt, owner());
  EXPECT_EQ(none.status, 200);
  EXPECT_TRUE(none.body["data"].is_null());

  auto cashier = sb().login(kCashier);
  // The body is the valid issuer, so only the cashier's role can cause the refusal.
  EXPECT_EQ(sb().request("PUT", orgPath("/fiscal/config"), kIssuer, cashier).status, 403);
}

TEST_F(Fiscal, SatCatalogSearchPagesByOffset) {
  auto search = [&](const std::string& query) {
    auto r = sb().request("GET", orgPath("/fiscal/sat-catalog?" + query), std::nullopt, owner());
    EXPECT_EQ(r.status, 200) << query << ": " << r.body.dump();
    return r.body["data"];
  };
  // Part of a word is enough to search by, and exactly one product entry contains it, so nothing
  // is left for another page.
  json refrescos = search("kind=product&q=" + urlEncode("refres") + "&limit=15&offset=0");
  ASSERT_EQ(refrescos["items"].size(), 1u);
  EXPECT_EQ(refrescos["items"][0]["code"], "50202306");
  EXPECT_FALSE(refrescos["hasMore"].get<bool>());
  EXPECT_TRUE(refrescos["source"]["workbookVersion"].is_string());

  // The same q also matches codes, here that of a unit.
  json byCode = search("kind=unit&q=KGM&limit=15&offset=0");
  EXPECT_EQ(byCode["items"][0]["description"], "Kilogramo");

  // An empty q lists the catalog without a filter. Offsets 0 and 15 with a limit of 15 are
  // neighbouring pages: the first must be full and announce more, and a different first code on
  // the second shows that the offset is applied.
  json first = search("kind=product&q=&limit=15&offset=0");
  json second = search("kind=product&q=&limit=15&offset=15");
  EXPECT_EQ(first["items"].size(), 15u);
  EXPECT_TRUE(first["hasMore"].get<bool>());
  EXPECT_FALSE(second["items"].empty());
  EXPECT_NE(first["items"][0]["code"], second["items"][0]["code"]);
  // A search without matches is a normal, empty answer, while an unknown kind is refused with 400.
  EXPECT_TRUE(search("kind=product&q=zzzz&limit=15&offset=0")["items"].empty());
  EXPECT_EQ(sb().request("GET", orgPath("/fiscal/sat-catalog?kind=planets&q=x"), std::nullopt, owner()).status, 400);
}

TEST_F(Fiscal, IssuedXmlIsWellFormedAndItsTotalsAreTheSales) {
  json sale = sell(
      {{"Refresco Coca-Cola 600 ml", "3"}, {"Leche entera 1 L", "2"}, {"Papas Sabritas Adobadas 45 g", "1"}}, maria());
  auto issued = issue(sale["id"], crypto::uuid4());
  ASSERT_EQ(issued.status, 201) << issued.body.dump();
  json doc = issued.body["data"];
  EXPECT_EQ(doc["status"], "issued");
  EXPECT_TRUE(crypto::isUuid(doc["fiscalUuid"].get<std::string>()));
  EXPECT_TRUE(doc["xmlAvailable"].get<bool>());
  EXPECT_TRUE(doc["pdfAvailable"].get<bool>());

  auto [xml, xmlType] = artifact(doc["id"], "xml");
  // Looks for the type inside the header, since a charset may follow it for XML; the PDF's type is
  // compared exactly below.
  EXPECT_NE(xmlType.find("application/xml"), std::string::npos);
  pugi::xml_document parsed;
  ASSERT_TRUE(parsed.load_string(xml.c_str())) << xml;
  // pugixml does not resolve namespaces: the prefix is part of the element's name and has to be
  // spelled out. A missing node or attribute gives an empty one, so a wrong path shows up as a
  // failed comparison and not as a crash.
  pugi::xml_node c = parsed.child("cfdi:Comprobante");
  EXPECT_STREQ(c.attribute("Version").value(), "4.0");
  EXPECT_EQ(centsOf(c.attribute("Total").value()), centsOf(sale["total"]));
  EXPECT_STREQ(c.child("cfdi:Emisor").attribute("Rfc").value(), "EKU9003173C9");
  EXPECT_STREQ(c.child("cfdi:Receptor").attribute("UsoCFDI").value(), "G03");
  EXPECT_STREQ(c.child("cfdi:Receptor").attribute("RegimenFiscalReceptor").value(), "612");
  EXPECT_STREQ(c.attribute("FormaPago").value(), "01");
  EXPECT_STREQ(c.attribute("MetodoPago").value(), "PUE");
  // The stamp inside the XML and the document's record must carry the same UUID.
  EXPECT_EQ(c.child("cfdi:Complemento").child("tfd:TimbreFiscalDigital").attribute("UUID").value(),
            doc["fiscalUuid"].get<std::string>());
  EXPECT_NE(std::string(c.child("cfdi:Complemento").child("tfd:TimbreFiscalDigital").attribute("Leyenda").value())
                .find("demostración"),
            std::string::npos);

  // Rebuilds the document's totals from its concepts. The sums are in whole cents, so they can be
  // compared exactly.
  long long amounts = 0, discounts = 0, taxes = 0;
  std::vector<std::string> keys;
  for (auto k : c.child("cfdi:Conceptos").children("cfdi:Concepto")) {
    keys.push_back(k.attribute("ClaveProdServ").value());
    EXPECT_STREQ(k.attribute("ClaveUnidad").value(), "H87");
    amounts += centsOf(k.attribute("Importe").value());
    // A concept may lack a discount or a tax amount. The default "0" stands in for it, because an
    // empty text would make stoll throw. A concept without taxes does not enter the inner loop at
    // all.
    discounts += centsOf(k.attribute("Descuento").as_string("0"));
    for (auto t : k.child("cfdi:Impuestos").child("cfdi:Traslados").children("cfdi:Traslado"))
      taxes += centsOf(t.attribute("Importe").as_string("0"));
  }
  // The concepts follow the order in which the products were sold.
  EXPECT_EQ(keys, (std::vector<std::string>{"50202306", "50131702", "01010101"}));
  EXPECT_EQ(amounts, centsOf(c.attribute("SubTotal").value()));
  // The tax has to agree in three places: added up over the concepts, in the document's own total
  // and in the sale.
  EXPECT_EQ(taxes, centsOf(c.child("cfdi:Impuestos").attribute("TotalImpuestosTrasladados").value()));
  EXPECT_EQ(taxes, centsOf(sale["taxTotal"]));
  // Ties the rounded parts to what was charged. A line of 18.00 with 16 % included splits into
  // 1552 + 248 = 1800 cents; if the parts were rounded without regard to each other, the sum could
  // be a cent off.
  EXPECT_EQ(amounts - discounts + taxes, centsOf(sale["total"]));

  auto [pdf, pdfType] = artifact(doc["id"], "pdf");
  EXPECT_EQ(pdfType, "application/pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // Counts page objects. The trailing [^s] keeps the page tree's /Type /Pages from being counted,
  // so a one-page document matches once.
  std::regex page("/Type\\s*/Page[^s]");
  EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 1);
}

// Takes one key through three outcomes: 201 with issue_failed, then 200 with issued for the retry,
// then 200 marked as replayed. Two conflicts follow, one for a new key on the same sale and one
// for the same key on a new sale.
TEST_F(Fiscal, FailedIssueIsRetriedUnderTheSameKeyThenReplayed) {
  json sale = sell({{"Agua natural 1 L", "2"}}, maria());
  const std::string key = crypto::uuid4();
  failNextIssue();
  auto failed = issue(sale["id"], key);
  // A failed attempt still creates a document, hence 201. The failure is told by the document's
  // status and message, not by the HTTP code.
  ASSERT_EQ(failed.status, 201) << failed.body.dump();
  EXPECT_EQ(failed.body["data"]["status"], "issue_failed");
  EXPECT_NE(failed.body["data"]["errorMessage"].get<std::string>().find("Reintenta"), std::string::npos);
  EXPECT_TRUE(failed.body["data"]["fiscalUuid"].is_null());
  EXPECT_FALSE(failed.body["data"]["xmlAvailable"].get<bool>());

  auto retried = issue(sale["id"], key);
  ASSERT_EQ(retried.status, 200) << retried.body.dump();
  EXPECT_EQ(retried.body["data"]["status"], "issued");
  EXPECT_EQ(retried.body["data"]["id"], failed.body["data"]["id"]) << "the same document, attempted again";
  // The message of the earlier failure must be gone once the retry has succeeded.
  EXPECT_FALSE(retried.body["data"].contains("errorMessage"));

  auto replayed = issue(sale["id"], key);
  ASSERT_EQ(replayed.status, 200);
  EXPECT_TRUE(replayed.body["data"]["replayed"].get<bool>());
  EXPECT_EQ(replayed.body["data"]["fiscalUuid"], retried.body["data"]["fiscalUuid"]) << "stamped once";

  auto list = sb().request("GET", orgPath("/sales/" + sale["id"].get<std::string>() + "/fiscal-documents"),
                           std::nullopt, owner());
  ASSERT_EQ(list.status, 200);
  // Three requests under one key have left one document.
  EXPECT_EQ(list.body["data"].size(), 1u);

  // A new key is not a replay, so accepting it would invoice the sale twice.
  auto another = issue(sale["id"], crypto::uuid4());
  EXPECT_EQ(another.status, 409);
  EXPECT_EQ(another.body["error"], "sale_already_invoiced");
  // The opposite mix: a known key with another sale. Replaying here would hand back the first
  // sale's document for the second.
  auto otherSale = issue(sell({{"Agua natural 1 L", "1"}}, maria())["id"], key);
  EXPECT_EQ(otherSale.status, 409) << "a key belongs to one sale";
}

TEST_F(Fiscal, SalesThatCannotBeInvoicedAreRefusedInSpanish) {
  json anonymous = sell({{"Agua natural 1 L", "1"}}, std::nullopt);
  auto noCustomer = issue(anonymous["id"], crypto::uuid4());
  EXPECT_EQ(noCustomer.status, 422);
  EXPECT_EQ(noCustomer.body["message"], "Asigna un cliente a la venta para facturarla.");

  json jose = sell({{"Agua natural 1 L", "1"}}, demoId("customer:" + kOrgA + ":José Ramírez"));
  auto noProfile = issue(jose["id"], crypto::uuid4());
  EXPECT_EQ(noProfile.status, 422);
  EXPECT_NE(noProfile.body["message"].get<std::string>().find("no tiene datos fiscales"), std::string::npos);

  // Written out here because sell() can only produce completed sales. A held sale is sent without
  // payments and without a quote fingerprint.
  json held{{"branchId", kCentro},
            {"warehouseId", kBodegaCentro},
            {"registerId", kCaja1},
            {"priceListId", kMenudeo},
            {"customerId", maria()},
            {"loyaltyPointsToRedeem", 0},
            {"operationId", crypto::uuid4()},
            {"lines", json::array({{{"variantId", variantOf("Agua natural 1 L")},
                                    {"priceMode", "retail"},
                                    {"presentationId", nullptr},
                                    {"quantity", "1"}}})}};
  auto hold = sb().request("POST", orgPath("/sales/hold"), held, owner());
  // Accepts any 2xx status, since the test only needs the sale to be on hold.
  ASSERT_EQ(hold.status / 100, 2) << hold.body.dump();
  std::string heldId = hold.body["id"];
  // The same sale is tried twice, on hold and then after it is cancelled, and each state has its
  // own refusal.
  EXPECT_EQ(issue(heldId, crypto::uuid4()).body["error"], "sale_not_completed");
  sb().request("POST", orgPath("/sales/" + heldId + "/cancel"), json::object(), owner());
  auto cancelled = issue(heldId, crypto::uuid4());
  EXPECT_EQ(cancelled.status, 409);
  EXPECT_EQ(cancelled.body["message"], "La venta está cancelada; no se puede facturar.");

  json off = kIssuer;
  off["enabled"] = false;
  ASSERT_EQ(sb().request("PUT", orgPath("/fiscal/config"), off, owner()).status, 200);
  // The sale itself goes through with invoicing switched off; only issuing its document is
  // refused.
  auto disabled = issue(sell({{"Agua natural 1 L", "1"}}, maria())["id"], crypto::uuid4());
  // Restored before the outcome is checked, so that a failed check cannot leave invoicing disabled
  // for the tests that follow.
  ASSERT_EQ(sb().request("PUT", orgPath("/fiscal/config"), kIssuer, owner()).status, 200);
  EXPECT_EQ(disabled.status, 422);
  EXPECT_NE(disabled.body["message"].get<std::string>().find("no está habilitada"), std::string::npos);
}

TEST_F(Fiscal, CancellationTakesAReasonAndTheSaleMayBeInvoicedAgain) {
  json sale = sell({{"Refresco Coca-Cola 600 ml", "1"}}, maria());
  json doc = issue(sale["id"], crypto::uuid4()).body["data"];
  ASSERT_EQ(doc["status"], "issued");
  const std::string id = doc["id"];

  struct Case {
    json body;
    int status;
    const char* message;
  };
  // Reason 01 needs a replacement and 02 must not have one; both are known codes with the wrong
  // company, hence 422. 05 is not accepted at all, hence 400, and its null message skips the
  // comparison of texts.
  const Case refusals[] = {
      {{{"reason", "01"}}, 422, "El motivo 01 requiere CFDI sustituto."},
      {{{"reason", "02"}, {"replacementUuid", crypto::uuid4()}}, 422, "Sólo el motivo 01 admite CFDI sustituto."},
      {{{"reason", "05"}}, 400, nullptr},
  };
  // These have to run while the document is still issued: once it is cancelled, a different reason
  // gets a 409 instead.
  for (const auto& r : refusals) {
    auto reply = cancel(id, r.body);
    EXPECT_EQ(reply.status, r.status) << r.body.dump();
    if (r.message) EXPECT_EQ(reply.body["message"], r.message);
  }

  auto cancelled = cancel(id, {{"reason", "02"}});
  ASSERT_EQ(cancelled.status, 200) << cancelled.body.dump();
  EXPECT_EQ(cancelled.body["data"]["status"], "cancelled");
  EXPECT_EQ(cancelled.body["data"]["cancellationReason"], "02");
  // Repeating the same reason counts as a replay, whereas another reason on a cancelled document
  // is a conflict.
  EXPECT_TRUE(cancel(id, {{"reason", "02"}}).body["data"]["replayed"].get<bool>());
  EXPECT_EQ(cancel(id, {{"reason", "03"}}).status, 409) << "only an issued CFDI is cancelled";
  EXPECT_EQ(artifact(id, "pdf").first.substr(0, 5), "%PDF-") << "a cancelled CFDI still prints";

  // Before the cancellation a second key would have met sale_already_invoiced. The different UUID
  // shows that a new document was stamped and the old one was not returned.
  auto again = issue(sale["id"], crypto::uuid4());
  EXPECT_EQ(again.status, 201) << again.body.dump();
  EXPECT_NE(again.body["data"]["fiscalUuid"], doc["fiscalUuid"]);
}

}  // namespace
}  // namespace veskar::testing

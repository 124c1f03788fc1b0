// The online shop: the web address rule, the settings and their checks, collections, and web
// orders from the storefront to one sale at a register.
#include "domain/web_address.h"
#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

// Checks the web address rule on plain strings, then drives the online shop over HTTP. Orders
// enter through the storefront route in place, advance with step, and turn into a sale when the
// body from handoffBody is posted to the handoff route. shelf and salesOf read stock and sales
// around those calls, which shows whether goods moved and how many sales exist. The tests run
// against the same suite data, so separate orders carry their own idempotency keys and changed
// settings are put back at the end.
TEST(WebAddress, NormalisesLikeTheInterface) {
  const std::pair<const char*, const char*> cases[] = {
      {"Pedro Guzmán", "pedro-guzman"},
      {"Café Luna", "cafe-luna"},
      {"Piñata  Niño", "pinata-nino"},
      {"--Mi Tienda!!", "mi-tienda"},
      {"a ! b", "a-b"},
      {"uno---dos", "uno-dos"},
      {"ＡＢＣ １２", "abc-12"},  // compatibility forms
      {"¡¿?!", ""},
  };
  for (const auto& [text, address] : cases) EXPECT_EQ(domain::normalizeWebAddress(text), address) << text;
  EXPECT_TRUE(domain::isValidWebAddress("pedro-guzman"));
  EXPECT_TRUE(domain::isValidWebAddress(std::string(120, 'a')));
  // The length limit is tested from both sides: 120 characters pass above and 121 fail here.
  // Validation does not normalise, so "Ab" is refused although normalizeWebAddress would turn
  // capitals into small letters.
  for (const std::string& bad : std::vector<std::string>{"", "-a", "a-", "a--b", "Ab", "a_b", std::string(121, 'a')})
    EXPECT_FALSE(domain::isValidWebAddress(bad)) << bad;
}

// Has to match the shop already present in the sandbox: it builds the storefront routes and also
// picks the shop_settings row in the configuration test.
const std::string kShopSlug = "abarrotes-la-esperanza";

class Shop : public SandboxSuite<Shop> {
 protected:
  // Hides the base function of the same name, so the base set-up must be called explicitly, and
  // before openCaja1, which needs the sandbox it prepares.
  static void SetUpTestSuite() {
    SandboxSuite::SetUpTestSuite();
    openCaja1();
  }
  Response get(const std::string& tail) const { return sb().request("GET", orgPath(tail), std::nullopt, owner()); }
  Response send(const char* method, const std::string& tail, const json& body) const {
    return sb().request(method, orgPath(tail), body, owner());
  }

  // An order placed as the storefront's checkout would.
  Response place(const std::vector<std::pair<std::string, std::string>>& lines, const std::string& key) const {
    json list = json::array();
    for (const auto& [product, quantity] : lines)
      list.push_back({{"variantId", variantOf(product)}, {"quantity", quantity}});
    // Sent without a token, unlike get and send, because a shopper is not signed in. The key
    // identifies the checkout: reusing one returns the earlier order instead of placing a new one.
    return sb().request("POST", "/__sandbox/shops/" + kShopSlug + "/orders",
                        json{{"idempotencyKey", key},
                             {"fulfillmentMethod", "pickup"},
                             {"customerName", "Cliente Web"},
                             {"customerPhone", "55 1234 5678"},
                             {"lines", list}});
  }

  // "<on hand>/<free to sell>" of a product in Bodega Centro.
  std::string shelf(const std::string& product) const {
    // The search is by text and may return several products, so the row is chosen by its variant
    // id.
    auto r = get("/pos/lookup?branchId=" + kCentro + "&warehouseId=" + kBodegaCentro + "&query=" + urlEncode(product));
    for (const auto& row : r.body["data"])
      if (row["variantId"] == variantOf(product))
        return row["stock"].get<std::string>() + "/" + row["availableQuantity"].get<std::string>();
    // Marks a product that the lookup did not return, a value that cannot be mistaken for a pair
    // of quantities.
    return "?";
  }

  Response step(const std::string& orderId, const char* status) const {
    return send("POST", "/shop/orders/" + orderId + "/status", {{"status", status}});
  }

  // Asks for a fresh quote on each call and pays its exact total in cash. The fingerprint ties the
  // payment to that quote, and tendered is what the customer hands over, which may exceed the
  // total and produce change.
  json handoffBody(const std::string& orderId, const char* tendered) const {
    auto quote = get("/shop/orders/" + orderId + "/pricing");
    EXPECT_EQ(quote.status, 200) << quote.body.dump();
    std::string total = quote.body["data"]["total"];
    return {{"registerId", kCaja1},
            {"expectedQuoteFingerprint", quote.body["data"]["quoteFingerprint"]},
            {"payments", {{{"method", "cash"}, {"amount", total}, {"tenderedAmount", tendered}}}}};
  }

  // Counts how often the sale appears among up to 100 sales of the branch. Each comparison adds 0
  // or 1, so a result of 1 means it is listed exactly once.
  std::int64_t salesOf(const std::string& saleId) const {
    std::int64_t n = 0;
    json rows = get("/sales?branchId=" + kCentro + "&limit=100").body["data"];
    for (const auto& row : rows) n += row["id"] == saleId;
    return n;
  }
};

TEST_F(Shop, StorefrontOrderIsPricedLikeTheCounterAndHoldsNoStock) {
  // Taken before the order is placed, so the later reading can show that neither the stock on hand
  // nor the free quantity changed.
  std::string before = shelf("Galletas Marías 170 g");
  auto placed = place({{"Galletas Marías 170 g", "2"}}, "held-goods");
  ASSERT_EQ(placed.status, 201) << placed.body.dump();
  const json& order = placed.body["data"];
  // 2 × 22.00 with the seeded offer "$5 menos llevando 2".
  EXPECT_EQ(order["total"], "39.0000");
  EXPECT_EQ(order["status"], "pending_payment");
  EXPECT_EQ(order["lines"][0]["quantity"], "2.0000");
  EXPECT_EQ(order["lines"][0]["variantName"], "Default");  // a product without options
  // Nothing is held: the counter may still sell every unit on the shelf.
  EXPECT_EQ(shelf("Galletas Marías 170 g"), before);
  // The same checkout sent twice is one order.
  EXPECT_EQ(place({{"Galletas Marías 170 g", "2"}}, "held-goods").body["data"]["id"], order["id"]);

  // The order must also reach the staff's list for its branch, not just the reply to the shopper.
  bool listed = false;
  json rows = get("/shop/orders?branchId=" + kCentro).body["data"];
  for (const auto& row : rows) listed = listed || row["id"] == order["id"];
  EXPECT_TRUE(listed);
}

TEST_F(Shop, CancelledOrderMovesNoFurther) {
  // Compared after both placing and cancelling, so the cancellation must not give back goods that
  // were never held.
  std::string before = shelf("Café soluble 200 g");
  std::string id = place({{"Café soluble 200 g", "2"}}, "cancelled").body["data"]["id"];
  auto cancelled = sb().request("POST", "/__sandbox/shops/" + kShopSlug + "/orders/" + id + "/cancel", json::object());
  ASSERT_EQ(cancelled.status, 200) << cancelled.body.dump();
  EXPECT_EQ(cancelled.body["data"]["status"], "cancelled");
  EXPECT_EQ(shelf("Café soluble 200 g"), before);
  // Acceptance would be the normal next step for a new order, so the 409 comes from the
  // cancellation.
  EXPECT_EQ(step(id, "accepted").status, 409);
}

TEST_F(Shop, StorefrontRefusesWhatTheShopCannotTake) {
  const std::pair<json, int> cases[] = {
      {{{"customerName", "Sin contacto"}}, 422},                                    // neither phone nor e-mail
      {{{"fulfillmentMethod", "delivery"}, {"customerPhone", "5512345678"}}, 422},  // delivery without address
      {{{"customerPhone", "5512345678"}, {"customerEmail", "no-es-correo"}}, 400},
  };
  int n = 0;
  for (const auto& [changes, status] : cases) {
    // The counter gives each case its own key, so none can be answered as a repeat of another.
    json body{{"idempotencyKey", "refused-" + std::to_string(++n)},
              {"fulfillmentMethod", "pickup"},
              {"customerName", "Cliente"},
              {"lines", {{{"variantId", variantOf("Café soluble 200 g")}, {"quantity", "1"}}}}};
    // Replaces or adds top-level fields and leaves the rest: the second case turns pickup into
    // delivery but keeps the name and lines.
    body.update(changes);
    EXPECT_EQ(sb().request("POST", "/__sandbox/shops/" + kShopSlug + "/orders", body).status, status) << changes.dump();
  }
  // A product that is not published in the shop.
  EXPECT_EQ(place({{"Arroz blanco 1 kg", "1"}}, "unpublished").status, 422);
  // Orders hold no stock, yet a quantity beyond what the shop can supply is still refused, with
  // 409 where an unpublished product gets 422.
  EXPECT_EQ(place({{"Café soluble 200 g", "100000"}}, "too-many").status, 409);
  EXPECT_EQ(sb().request("POST", "/__sandbox/shops/no-existe/orders", json::object()).status, 400);
}

TEST_F(Shop, StatusStepsFollowTheOrderLife) {
  std::string id = place({{"Café soluble 200 g", "1"}}, "steps").body["data"]["id"];
  // The steps run in order on one order, and a refused one must leave the status as it was. The
  // order goes from pending_payment to accepted to ready_for_payment, with the 409 attempts in
  // between changing nothing.
  const std::pair<const char*, int> steps[] = {
      {"ready_for_payment", 409},  // skipping "accepted"
      {"accepted", 200},
      {"fulfilled", 409},  // not charged
      {"ready_for_payment", 200},
      {"accepted", 409},               // no way back
      {"ready_for_fulfillment", 409},  // only the handoff does that
  };
  for (const auto& [status, expected] : steps) EXPECT_EQ(step(id, status).status, expected) << status;
  EXPECT_EQ(get("/shop/orders/" + id).body["data"]["status"], "ready_for_payment");
}

TEST_F(Shop, HandoffChargesOnceEvenWhenRepeated) {
  std::string product = "Atún en agua 140 g";
  // Read before the order exists; the final check subtracts the three units from these figures.
  std::string before = shelf(product);
  std::string id = place({{product, "3"}}, "handoff").body["data"]["id"];
  ASSERT_EQ(step(id, "accepted").status, 200);

  // Not ready yet: nothing is charged.
  EXPECT_EQ(send("POST", "/shop/orders/" + id + "/handoff", handoffBody(id, "100")).status, 409);
  ASSERT_EQ(step(id, "ready_for_payment").status, 200);

  // Kept unchanged so that the retry further down can send exactly the same request.
  json body = handoffBody(id, "100");
  // Differs from the valid body in the fingerprint alone, so the 409 shows that a payment made
  // against another quote is refused. The order must stay chargeable, since the real handoff
  // follows.
  json stale = body;
  stale["expectedQuoteFingerprint"] = std::string(64, 'a');
  EXPECT_EQ(send("POST", "/shop/orders/" + id + "/handoff", stale).status, 409);

  auto first = send("POST", "/shop/orders/" + id + "/handoff", body);
  ASSERT_EQ(first.status, 200) << first.body.dump();
  std::string saleId = first.body["data"]["sale"]["id"];
  EXPECT_FALSE(first.body["data"]["sale"]["folio"].get<std::string>().empty());
  auto sale = get("/sales/" + saleId).body;
  EXPECT_EQ(sale["registerId"], kCaja1);
  // The change is the 100 tendered less the sale's total, worked out with the decimal helpers so
  // that the text matches to the fourth decimal; a total of 60 would give "40.0000".
  EXPECT_EQ(sale["payments"][0]["changeAmount"],
            dec::format(*dec::parse("100") - *dec::parse(sale["total"].get<std::string>())));

  // A retry after a lost reply (same body) and a retry with other payments answer the same sale.
  auto again = send("POST", "/shop/orders/" + id + "/handoff", body);
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body["data"]["sale"], first.body["data"]["sale"]);
  // This body asks for a new quote, so pricing must still answer after the order is fulfilled. The
  // larger tendered amount is not charged: the reply names the first sale.
  EXPECT_EQ(send("POST", "/shop/orders/" + id + "/handoff", handoffBody(id, "500")).body["data"]["sale"]["id"], saleId);
  EXPECT_EQ(salesOf(saleId), 1);

  json order = get("/shop/orders/" + id).body["data"];
  EXPECT_EQ(order["status"], "fulfilled");
  EXPECT_EQ(order["saleId"], saleId);
  // The sale took the goods: three fewer on hand and three fewer free to sell.
  auto slash = before.find('/');
  // Splits the "<on hand>/<free to sell>" text at the slash. Both figures drop by 3 at the
  // handoff, because the order had reserved nothing earlier.
  dec::Fixed onHand = *dec::parse(before.substr(0, slash)), free = *dec::parse(before.substr(slash + 1));
  EXPECT_EQ(shelf(product), dec::format(onHand - dec::fromInt(3)) + "/" + dec::format(free - dec::fromInt(3)));
}

TEST_F(Shop, PaidOrderWaitsForDeliveryAfterItsHandoff) {
  std::string id = place({{"Aceite vegetal 1 L", "1"}}, "paid-online").body["data"]["id"];
  // Written straight to the database to stand in for an online payment, which the test does not
  // make.
  runSql(sb(), "UPDATE shop_orders SET status = 'paid' WHERE id = '" + id + "'");
  json body = handoffBody(id, "0");
  // Replaces the cash entry completely, so no tendered amount remains; the amount itself is
  // carried over from the quote.
  body["payments"][0] = {{"method", "other"}, {"amount", body["payments"][0]["amount"]}};
  ASSERT_EQ(send("POST", "/shop/orders/" + id + "/handoff", body).status, 200);
  // An order that was already paid stops here after the handoff and needs a separate step to
  // finish, while the unpaid one in the previous test went directly to fulfilled.
  EXPECT_EQ(get("/shop/orders/" + id).body["data"]["status"], "ready_for_fulfillment");
  EXPECT_EQ(step(id, "fulfilled").status, 200);
}

TEST_F(Shop, SettingsAreCheckedAndReported) {
  auto config = get("/shop/configuration");
  ASSERT_EQ(config.status, 200);
  EXPECT_EQ(config.body["data"]["hasShop"], true);
  EXPECT_EQ(config.body["data"]["currency"], "MXN");
  // The public site is active only while a published version is shown.
  EXPECT_EQ(config.body["data"]["publicSiteActive"], false);
  // Selecting from shop_settings gives the site the same organisation as the shop. It starts
  // enabled and with a published version, the two conditions for being active.
  runSql(sb(),
         "INSERT INTO public_sites(org_id, slug, enabled, preview_token, draft_media_keys, published_version, "
         "published_config, updated_at) SELECT org_id, 'sitio-prueba', 1, 'x', '[]', 1, '{}', '' FROM shop_settings "
         "WHERE slug = '" +
             kShopSlug + "'");
  EXPECT_EQ(get("/shop/configuration").body["data"]["publicSiteActive"], true);
  // The published version stays in place, so this shows that switching the site off is enough to
  // make it inactive.
  runSql(sb(), "UPDATE public_sites SET enabled = 0 WHERE slug = 'sitio-prueba'");
  EXPECT_EQ(get("/shop/configuration").body["data"]["publicSiteActive"], false);
  // Removed so that the rest of the suite finds no public site, as at the start.
  runSql(sb(), "DELETE FROM public_sites WHERE slug = 'sitio-prueba'");
  // The valid settings are the base for the changes below and are saved again at the end.
  json settings = config.body["data"]["settings"];
  EXPECT_EQ(settings["slug"], kShopSlug);

  const std::pair<json, int> refused[] = {
      {{{"slug", "Mi Tienda"}}, 400},  // not in normal form
      {{{"slug", "a--b"}}, 400},
      {{{"branchId", ""}}, 422},                  // an enabled shop needs its branch
      {{{"priceListId", crypto::uuid4()}}, 422},  // unknown list
      {{{"publicName", std::string(161, 'x')}}, 400},
      {{{"phone", std::string(41, '5')}}, 400},
  };
  for (const auto& [changes, status] : refused) {
    // Each case starts from a fresh copy, so one bad value is tested at a time and the expected
    // status belongs to it.
    json body = settings;
    body.update(changes);
    EXPECT_EQ(send("PUT", "/shop", body).status, status) << changes.dump();
  }
  json off = settings;
  off["enabled"] = false;
  // An empty branch was refused above while the shop was enabled; with the shop off it is accepted
  // and reported as an issue instead.
  off["branchId"] = "";
  off["slug"] = "tienda-apagada";
  auto saved = send("PUT", "/shop", off);
  ASSERT_EQ(saved.status, 200) << saved.body.dump();
  auto report = get("/shop/configuration").body["data"];
  EXPECT_EQ(report["hasShop"], false);
  EXPECT_EQ(report["issues"][0], "Sucursal sin asignar.");
  // Restores the slug, branch and enabled flag, without which orders to kShopSlug from other tests
  // would fail.
  ASSERT_EQ(send("PUT", "/shop", settings).status, 200);
}

TEST_F(Shop, CollectionsAreCreatedRenamedAndSwitched) {
  // The spaces around the name are trimmed before saving, which is also why a name made only of
  // spaces counts as empty and gets 400 below.
  auto created = send("POST", "/shop/collections", {{"name", "  Básicos  "}, {"description", nullptr}});
  ASSERT_EQ(created.status, 201) << created.body.dump();
  json c = created.body["data"];
  EXPECT_EQ(c["name"], "Básicos");
  EXPECT_EQ(c["active"], true);
  EXPECT_EQ(send("POST", "/shop/collections", {{"name", "   "}, {"description", nullptr}}).status, 400);

  // The update sends the whole collection, so the sort order is passed back as received to keep
  // its place.
  auto renamed = send("PUT", "/shop/collections/" + c["id"].get<std::string>(),
                      {{"name", "Básicos del hogar"},
                       {"description", "Lo de todos los días"},
                       {"active", false},
                       {"sortOrder", c["sortOrder"]}});
  ASSERT_EQ(renamed.status, 200) << renamed.body.dump();
  bool found = false;
  // Reads the list again to prove that the changes were stored; the collection must still be
  // listed although it is now inactive.
  json rows = get("/shop/collections").body["data"];
  for (const auto& row : rows)
    if (row["id"] == c["id"]) {
      found = true;
      EXPECT_EQ(row["name"], "Básicos del hogar");
      EXPECT_EQ(row["description"], "Lo de todos los días");
      EXPECT_EQ(row["active"], false);
    }
  EXPECT_TRUE(found);
  // The body is valid and only the id is unknown, so the 404 is about the collection itself.
  EXPECT_EQ(send("PUT", "/shop/collections/" + crypto::uuid4(),
                 {{"name", "x"}, {"description", nullptr}, {"active", true}, {"sortOrder", 0}})
                .status,
            404);
}

}  // namespace
}  // namespace veskar::testing

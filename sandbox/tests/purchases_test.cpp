// Purchases and suppliers: ordering, receiving through the stock ledger with lots, paying in
// cash from a register's shift, accounts payable and the supplier's statement.
#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

const std::string kYogurt = "Yogurt bebible fresa 250 g";
const std::string kMilk = "Leche entera 1 L";
const std::string kDelCentro = demoId("supplier:" + kOrgA + ":PRV-0001");
const std::string kInactive = demoId("supplier:" + kOrgA + ":PRV-0003");
const std::string kMilkBox = demoId("presentation:" + variantOf(kMilk) + ":box12");

class Purchases : public SandboxSuite<Purchases> {
 protected:
  // Googletest runs this once, before the first test of the suite. The base setup comes first, and
  // the register opened after it is the one the cash payments draw on. The tests share the data
  // from then on, which is why they read a figure first and assert the difference.
  static void SetUpTestSuite() {
    SandboxSuite<Purchases>::SetUpTestSuite();
    openCaja1();
  }
  Response get(const std::string& tail) const { return sb().request("GET", orgPath(tail), std::nullopt, owner()); }
  Response post(const std::string& tail, const json& body) const {
    return sb().request("POST", orgPath(tail), body, owner());
  }
  // Creates the purchase directly in the ordered state, skipping the draft. The currency is in
  // lower case here and in upper case in the draft test, and both are accepted. The status check
  // is an EXPECT because ASSERT macros do not compile in a function that returns a value.
  json order(const json& lines, const std::string& supplier = kDelCentro) const {
    auto r = post("/purchases", {{"operationId", crypto::uuid4()},
                                 {"branchId", kCentro},
                                 {"warehouseId", kBodegaCentro},
                                 {"supplierId", supplier},
                                 {"currency", "mxn"},
                                 {"status", "ordered"},
                                 {"lines", lines}});
    EXPECT_EQ(r.status, 201) << r.body.dump();
    return r.body;
  }
  // Gives the quantity as four-decimal text. Anything but exactly one stock row gives "?", so a
  // missing or doubled row cannot pass for a quantity.
  std::string onHand(const std::string& product) const {
    auto r = get("/inventory?variantId=" + variantOf(product) + "&warehouseId=" + kBodegaCentro);
    return r.body["data"].size() == 1 ? r.body["data"][0]["quantity"].get<std::string>() : "?";
  }
  // Looks for the code in one page of up to 100 lots. An unknown code returns JSON null, and
  // indexing that null yields null again, so the caller's comparison fails instead of throwing.
  json lot(const std::string& product, const std::string& code) const {
    auto r = get("/inventory/lots?limit=100&variantId=" + variantOf(product) + "&warehouseId=" + kBodegaCentro);
    for (const auto& l : r.body["data"])
      if (l["lotCode"] == code) return l;
    return nullptr;
  }
  json supplier(const std::string& id) const { return get("/suppliers/" + id).body["data"]; }
  std::string supplierPayments() const {
    return get("/cash/current?registerId=" + kCaja1).body["summary"]["supplierPayments"].get<std::string>();
  }
  // Cash names the register whose shift it leaves; other methods send null. Both sides of the
  // conditional are wrapped in json to give them one type. A call makes a new operationId, so
  // repeating a payment means sending the same object twice.
  static json payment(const std::string& method, const std::string& amount) {
    return {{"operationId", crypto::uuid4()},
            {"branchId", kCentro},
            {"registerId", method == "cash" ? json(kCaja1) : json(nullptr)},
            {"method", method},
            {"amount", amount}};
  }
};

// Follows one order of 24 through two receipts of 12, with a repeat and four refused receipts
// between them. The totals after the second receipt would be off if a refusal had moved stock.
TEST_F(Purchases, PartialThenFinalReceiptPostsStockAndLotsOnceEach) {
  std::string before = onHand(kYogurt);
  // 24 × 9.5 gives the total of 228.0000; amounts and quantities come back as text with four
  // decimals.
  json p = order(json::array({{{"variantId", variantOf(kYogurt)}, {"quantity", "24"}, {"unitCost", "9.5"}}}));
  EXPECT_EQ(p["status"], "ordered");
  EXPECT_EQ(p["total"], "228.0000");
  std::string id = p["id"], line = p["lines"][0]["id"];
  // Builds a receipt for the order's single line, with its own operationId at each call. The
  // line's quantity and its lots are separate arguments, so a case can make them disagree.
  auto receipt = [&](const char* quantity, json lots) {
    return json{{"operationId", crypto::uuid4()},
                {"lines", json::array({{{"purchaseLineId", line}, {"quantity", quantity}, {"lots", lots}}})}};
  };

  json first =
      receipt("12", json::array({{{"lotCode", "YOG-P01"}, {"expirationDate", "2031-03-31"}, {"quantity", "12"}}}));
  auto r1 = post("/purchases/" + id + "/receipts", first);
  ASSERT_EQ(r1.status, 201) << r1.body.dump();
  EXPECT_EQ(r1.body["status"], "partially_received");
  EXPECT_EQ(r1.body["lines"][0]["quantityReceived"], "12.0000");
  // The same receipt sent again (a lost reply) is answered, not posted twice.
  auto again = post("/purchases/" + id + "/receipts", first);
  EXPECT_EQ(again.status, 201);
  EXPECT_EQ(again.body["replayed"], true);
  // Checked after the repeat: a second posting would add 24 units here and show 24.0000 in the
  // lot.
  EXPECT_EQ(onHand(kYogurt), dec::format(*dec::parse(before) + dec::fromInt(12)));
  EXPECT_EQ(lot(kYogurt, "YOG-P01")["quantity"], "12.0000");
  EXPECT_EQ(lot(kYogurt, "YOG-P01")["expirationDate"], "2031-03-31");
  EXPECT_EQ(lot(kYogurt, "YOG-P01")["supplierName"], "Distribuidora Del Centro");

  // A case expects a status and a fragment of the Spanish message, so a request refused for a
  // different reason does not pass.
  struct Refusal {
    const char* name;
    json body;
    int status;
    const char* says;
  };
  // 12 units are pending, so 13 is too many; a lot of 5 does not cover a line of 6; and February
  // 30 does not exist. The impossible date is a malformed value and gives 400, while the other
  // three are well formed but break a rule of the receipt and give 422.
  const Refusal refusals[] = {
      {"more than pending", receipt("13", json::array({{{"lotCode", "X"}, {"quantity", "13"}}})), 422, "supera"},
      {"lots not adding up", receipt("6", json::array({{{"lotCode", "X"}, {"quantity", "5"}}})), 422, "suman"},
      {"no lots on a lot-tracked variant",
       json{{"operationId", crypto::uuid4()}, {"lines", json::array({{{"purchaseLineId", line}, {"quantity", "1"}}})}},
       422, "lotes"},
      {"an impossible expiry",
       receipt("1", json::array({{{"lotCode", "X"}, {"expirationDate", "2031-02-30"}, {"quantity", "1"}}})), 400,
       "fecha"},
  };
  for (const auto& c : refusals) {
    auto r = post("/purchases/" + id + "/receipts", c.body);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body.dump();
    EXPECT_NE(r.body.value("message", "").find(c.says), std::string::npos) << c.name << ": " << r.body.dump();
  }

  // The last 12 are split as 4 + 8. The first lot exists already and is named without its date,
  // and its quantity grows to 12 + 4 = 16. The second is new and has a null expiry, which is
  // accepted.
  auto r2 =
      post("/purchases/" + id + "/receipts",
           receipt("12", json::array({{{"lotCode", "YOG-P01"}, {"quantity", "4"}},
                                      {{"lotCode", "YOG-P02"}, {"expirationDate", nullptr}, {"quantity", "8"}}})));
  ASSERT_EQ(r2.status, 201) << r2.body.dump();
  EXPECT_EQ(r2.body["status"], "received");
  EXPECT_EQ(r2.body["receipts"].size(), 2u);
  EXPECT_EQ(onHand(kYogurt), dec::format(*dec::parse(before) + dec::fromInt(24)));
  EXPECT_EQ(lot(kYogurt, "YOG-P01")["quantity"], "16.0000");
  EXPECT_EQ(lot(kYogurt, "YOG-P02")["quantity"], "8.0000");
  // Both receipts are purchase movements of the ledger.
  auto history =
      get("/inventory/movements?limit=100&variantId=" + variantOf(kYogurt) + "&warehouseId=" + kBodegaCentro);
  // The second receipt filled two lots but counts as one movement, so the total is 2 and not 3.
  // The figure also relies on no other purchase movement of yogurt in this warehouse.
  int purchaseMoves = 0;
  for (const auto& m : history.body["data"]) purchaseMoves += m["type"] == "purchase";
  EXPECT_EQ(purchaseMoves, 2);
  auto cost = get("/variants/" + variantOf(kYogurt) + "/cost");
  EXPECT_EQ(cost.body["data"]["lastCost"], "9.5000");
  // A received purchase takes no more goods.
  EXPECT_EQ(
      post("/purchases/" + id + "/receipts", receipt("1", json::array({{{"lotCode", "X"}, {"quantity", "1"}}}))).status,
      409);
}

TEST_F(Purchases, BoxesAreReceivedInBaseUnitsAndTheRoundedPendingIsTakenWhole) {
  // One box of 12 and one "box" of 3 entered as base 3.
  json p = order(json::array(
      {{{"variantId", variantOf(kMilk)}, {"presentationId", kMilkBox}, {"quantity", "2"}, {"unitCost", "250"}}}));
  // 2 boxes × 12 = 24 base units, and 250 / 12 = 20.83333… is rounded to 20.8333 per unit.
  ASSERT_EQ(p["lines"][0]["quantityOrdered"], "24.0000");
  EXPECT_EQ(p["lines"][0]["unitCost"], "20.8333");
  std::string before = onHand(kMilk);
  // The receipt is counted in the presentation of the order: 1 means one box, so 12 base units
  // enter the stock.
  auto r = post("/purchases/" + p["id"].get<std::string>() + "/receipts",
                {{"operationId", crypto::uuid4()},
                 {"lines", json::array({{{"purchaseLineId", p["lines"][0]["id"]}, {"quantity", "1"}}})}});
  ASSERT_EQ(r.status, 201) << r.body.dump();
  EXPECT_EQ(r.body["lines"][0]["quantityReceived"], "12.0000");
  EXPECT_EQ(onHand(kMilk), dec::format(*dec::parse(before) + dec::fromInt(12)));
  // 12 base units pending of a box of 12 is 1 box; 0.6667 of a pack of 3 is its 2 pending units.
  runSql(sb(),
         "UPDATE purchase_lines SET conversion_factor = 30000, quantity_ordered = 30000, quantity_received = "
         "10000 WHERE id = '" +
             p["lines"][0]["id"].get<std::string>() + "'");
  // The stored integers are ten-thousandths, so the line now has a factor of 3, with 3 units
  // ordered and 1 received. Multiplied out, 0.6667 × 3 is 2.0001, more than the 2 pending, yet it
  // has to be taken as those 2 because two thirds of a pack has no exact four-decimal form. The
  // line then reaches 3.0000 and the purchase closes.
  auto rounded = post("/purchases/" + p["id"].get<std::string>() + "/receipts",
                      {{"operationId", crypto::uuid4()},
                       {"lines", json::array({{{"purchaseLineId", p["lines"][0]["id"]}, {"quantity", "0.6667"}}})}});
  ASSERT_EQ(rounded.status, 201) << rounded.body.dump();
  EXPECT_EQ(rounded.body["lines"][0]["quantityReceived"], "3.0000");
  EXPECT_EQ(rounded.body["status"], "received");
}

// The debt is 10 × 21 = 210, settled in two halves of 105, one in cash and one by card, so the
// register's figure can be told apart from the supplier's balance.
TEST_F(Purchases, CashPaymentLeavesTheShiftOnceAndLowersBothBalances) {
  json p =
      order(json::array({{{"variantId", variantOf("Agua purificada 5 L")}, {"quantity", "10"}, {"unitCost", "21"}}}));
  std::string id = p["id"];
  // Nothing is owed before the goods arrive.
  EXPECT_EQ(post("/purchases/" + id + "/payments", payment("card", "10")).status, 409);
  // Read between the order and the receipt, so the 210 added below comes from the receipt alone.
  std::string balanceBefore = supplier(kDelCentro)["currentBalance"];
  auto received = post("/purchases/" + id + "/receipts",
                       {{"operationId", crypto::uuid4()},
                        {"lines", json::array({{{"purchaseLineId", p["lines"][0]["id"]}, {"quantity", "10"}}})}});
  ASSERT_EQ(received.status, 201) << received.body.dump();
  EXPECT_EQ(supplier(kDelCentro)["currentBalance"], dec::format(*dec::parse(balanceBefore) + dec::fromInt(210)));

  std::string cashBefore = supplierPayments();
  json cash = payment("cash", "105");
  auto paid = post("/purchases/" + id + "/payments", cash);
  ASSERT_EQ(paid.status, 201) << paid.body.dump();
  // Sends the same operationId again. If it had been paid twice, the list of payments would hold 2
  // entries and the shift would show 210 more instead of 105.
  auto repeat = post("/purchases/" + id + "/payments", cash);
  EXPECT_EQ(repeat.body["replayed"], true);
  EXPECT_EQ(paid.body["amountDue"], "105.0000");
  EXPECT_EQ(get("/purchases/" + id).body["payments"].size(), 1u);
  EXPECT_EQ(supplierPayments(), dec::format(*dec::parse(cashBefore) + dec::fromInt(105)));
  json s = supplier(kDelCentro);
  EXPECT_EQ(s["currentBalance"], dec::format(*dec::parse(balanceBefore) + dec::fromInt(105)));
  // The newest movement is at the back. Its amount is positive even though a payment lowers the
  // balance.
  EXPECT_EQ(s["movements"].back()["type"], "payment");
  EXPECT_EQ(s["movements"].back()["amount"], "105.0000");

  struct Refusal {
    const char* name;
    json body;
    int status;
  };
  // The helper fills in a register for cash, so it is cleared by hand to get the refused
  // combination.
  json noRegister = payment("cash", "1");
  noRegister["registerId"] = nullptr;
  // 105 is still due, so 105.0001 exceeds it by the smallest step of four decimals. Zero is
  // refused as a value, with 400; the other two are valid values in the wrong situation, with 422.
  const Refusal refusals[] = {{"more than due", payment("card", "105.0001"), 422},
                              {"zero", payment("card", "0"), 400},
                              {"cash without a register", noRegister, 422}};
  for (const auto& c : refusals) EXPECT_EQ(post("/purchases/" + id + "/payments", c.body).status, c.status) << c.name;
  // A card payment settles the rest without touching the drawer.
  ASSERT_EQ(post("/purchases/" + id + "/payments", payment("card", "105")).status, 201);
  EXPECT_EQ(supplierPayments(), dec::format(*dec::parse(cashBefore) + dec::fromInt(105)));
  EXPECT_EQ(get("/purchases/" + id).body["amountDue"], "0.0000");
}

TEST_F(Purchases, ListPagesThroughEveryPurchaseAndTheSeedHasItsPayables) {
  std::set<std::string> seen;
  // Empty for the first request, then the cursor of the previous reply, and empty again when
  // nextCursor is null, which ends the loop.
  std::optional<std::string> cursor;
  int pages = 0;
  do {
    auto r = get("/purchases?limit=2" + (cursor ? "&cursor=" + *cursor : std::string()));
    ASSERT_EQ(r.status, 200) << r.body.dump();
    // insert() reports false for an id already seen, so a purchase repeated on two pages fails
    // here.
    for (const auto& p : r.body["data"]) EXPECT_TRUE(seen.insert(p["id"].get<std::string>()).second);
    cursor = r.body["nextCursor"].is_null() ? std::nullopt : std::optional(r.body["nextCursor"].get<std::string>());
    // The limit ends the loop even if a cursor keeps coming back: 50 pages of 2 reach 100
    // purchases, as many as the single page read next.
    ++pages;
  } while (cursor && pages < 50);
  auto all = get("/purchases?limit=100");
  EXPECT_EQ(seen.size(), all.body["data"].size());
  std::map<std::string, std::string> byFolio;
  for (const auto& p : all.body["data"]) byFolio[p["folio"]] = p["status"];
  EXPECT_EQ(byFolio["1001"], "received");
  EXPECT_EQ(byFolio["1002"], "partially_received");
  EXPECT_EQ(byFolio["1003"], "ordered");
  auto partial = get("/purchases?status=partially_received&limit=100");
  for (const auto& p : partial.body["data"]) EXPECT_EQ(p["status"], "partially_received");
}

TEST_F(Purchases, OrdersAreRefusedForWhatTheyCannotBuyAndDraftsMoveThroughTheirStates) {
  // The body has no status, which makes a draft. The line is a parameter, so a refusal case can
  // change one thing in an otherwise acceptable order.
  auto base = [&](json line) {
    return json{{"operationId", crypto::uuid4()}, {"branchId", kCentro}, {"warehouseId", kBodegaCentro},
                {"supplierId", kDelCentro},       {"currency", "MXN"},   {"lines", json::array({line})}};
  };
  json inactive = base({{"variantId", variantOf(kMilk)}, {"quantity", "1"}, {"unitCost", "1"}});
  inactive["supplierId"] = kInactive;
  struct Refusal {
    const char* name;
    json body;
    int status;
  };
  // 400 marks a value or member that the request may not contain, such as a fifth decimal or an
  // extra key. 422 marks a well-formed request for something that cannot be ordered, such as a
  // service.
  const Refusal refusals[] = {
      {"inactive supplier", inactive, 422},
      {"a service",
       base({{"variantId", variantOf("Servicio de entrega a domicilio")}, {"quantity", "1"}, {"unitCost", "1"}}), 422},
      {"zero quantity", base({{"variantId", variantOf(kMilk)}, {"quantity", "0"}, {"unitCost", "1"}}), 400},
      {"five decimals", base({{"variantId", variantOf(kMilk)}, {"quantity", "1.00001"}, {"unitCost", "1"}}), 400},
      {"unknown member", base({{"variantId", variantOf(kMilk)}, {"quantity", "1"}, {"unitCost", "1"}, {"x", 1}}), 400},
  };
  for (const auto& c : refusals) EXPECT_EQ(post("/purchases", c.body).status, c.status) << c.name;

  auto draft = post("/purchases", base({{"variantId", variantOf(kMilk)}, {"quantity", "2"}, {"unitCost", "20"}}));
  ASSERT_EQ(draft.status, 201) << draft.body.dump();
  std::string id = draft.body["id"];
  EXPECT_EQ(draft.body["status"], "draft");
  // The update sends the complete purchase and replaces its lines, so the total is 3 × 20 = 60 and
  // not 40 + 60.
  json edit = base({{"variantId", variantOf(kMilk)}, {"quantity", "3"}, {"unitCost", "20"}});
  auto edited = sb().request("PUT", orgPath("/purchases/" + id), edit, owner());
  ASSERT_EQ(edited.status, 200) << edited.body.dump();
  EXPECT_EQ(edited.body["total"], "60.0000");
  EXPECT_EQ(post("/purchases/" + id + "/order", json()).body["status"], "ordered");
  EXPECT_NE(post("/purchases/" + id + "/order", json()).body["orderedAt"], nullptr);  // repeat is harmless
  // An ordered purchase can no longer be edited. The body is rebuilt around the same line to get a
  // new operationId, so the 409 does not come from reusing the earlier one.
  EXPECT_EQ(sb().request("PUT", orgPath("/purchases/" + id), base(edit["lines"][0]), owner()).status, 409);
  EXPECT_EQ(post("/purchases/" + id + "/cancel", json()).body["status"], "cancelled");
  EXPECT_EQ(post("/purchases/" + id + "/order", json()).status, 409);
}

TEST_F(Purchases, SuppliersAreSearchedSavedAndKeepAStatement) {
  auto made = post("/suppliers", {{"name", "  Papelera 100% Norte "},
                                  {"phone", "8112345678"},
                                  {"email", "hola@papelera.mx"},
                                  {"creditEnabled", true},
                                  {"creditLimit", "5000"},
                                  {"paymentTermDays", 20}});
  ASSERT_EQ(made.status, 201) << made.body.dump();
  json s = made.body["data"];
  EXPECT_EQ(s["name"], "Papelera 100% Norte");
  EXPECT_EQ(s["availableCredit"], "5000.0000");
  std::string id = s["id"];
  struct Search {
    const char* text;
    bool finds;
  };
  // %25 is a percent sign encoded for the URL. The text "10_%" would match the name if _ and %
  // worked as SQL LIKE wildcards, with _ standing for the second 0, so it must find nothing;
  // "100%" is found literally.
  const Search searches[] = {{"papelera", true},
                             {"8112", true},
                             {"100%25", true},
                             {"10_%25", false},
                             {s["supplierCode"].get<std::string>().c_str(), true}};
  for (const auto& q : searches) {
    auto r = get(std::string("/suppliers?limit=100&search=") + q.text);
    bool found = false;
    for (const auto& row : r.body["data"]) found = found || row["id"] == id;
    EXPECT_EQ(found, q.finds) << q.text;
  }
  EXPECT_EQ(post("/suppliers", {{"name", "X"}, {"email", "no-es-correo"}}).status, 400);
  EXPECT_EQ(post("/suppliers", {{"name", "X"}, {"rfc", "nope"}}).status, 400);
  auto edited = sb().request("PUT", orgPath("/suppliers/" + id),
                             json{{"name", "Papelera Norte"}, {"status", "inactive"}}, owner());
  ASSERT_EQ(edited.status, 200) << edited.body.dump();
  EXPECT_EQ(edited.body["data"]["status"], "inactive");
  // The supplier has just been made inactive, and its own code and quoted cost for a product can
  // still be saved.
  auto ref = sb().request("PUT", orgPath("/suppliers/" + id + "/variants"),
                          json{{"variantId", variantOf(kMilk)}, {"supplierSku", "PN-77"}, {"lastQuotedCost", "19.5"}},
                          owner());
  ASSERT_EQ(ref.status, 200) << ref.body.dump();
  EXPECT_EQ(supplier(id)["variants"][0]["supplierSku"], "PN-77");

  // The seeded overdue purchase is the statement's first charge; a received and paid purchase adds two entries.
  json p =
      order(json::array({{{"variantId", variantOf("Agua purificada 5 L")}, {"quantity", "1"}, {"unitCost", "20"}}}));
  ASSERT_EQ(post("/purchases/" + p["id"].get<std::string>() + "/receipts",
                 {{"operationId", crypto::uuid4()},
                  {"lines", json::array({{{"purchaseLineId", p["lines"][0]["id"]}, {"quantity", "1"}}})}})
                .status,
            201);
  ASSERT_EQ(post("/purchases/" + p["id"].get<std::string>() + "/payments", payment("card", "20")).status, 201);
  auto first = get("/suppliers/" + kDelCentro + "/statement?from=2000-01-01&to=2999-12-31&limit=1");
  ASSERT_EQ(first.status, 200) << first.body.dump();
  EXPECT_EQ(first.body["data"][0]["purchaseFolio"], "1001");
  EXPECT_EQ(first.body["data"][0]["type"], "charge");
  ASSERT_FALSE(first.body["nextCursor"].is_null());
  auto all = get("/suppliers/" + kDelCentro + "/statement?limit=200");
  auto second =
      get("/suppliers/" + kDelCentro + "/statement?limit=1&cursor=" + first.body["nextCursor"].get<std::string>());
  // Continuing from the cursor must give the entry right after the first, which is index 1 of the
  // full list.
  EXPECT_EQ(second.body["data"][0]["id"], all.body["data"][1]["id"]);
  EXPECT_EQ(all.body["data"].back()["type"], "payment");
  // Entries carry a running balance, so the last one has to end at the supplier's current balance.
  EXPECT_EQ(all.body["data"].back()["resultingBalance"], all.body["currentBalance"]);
  // A range beyond the last entry is a valid request with an empty result, while one that ends
  // before it starts is refused.
  EXPECT_TRUE(get("/suppliers/" + kDelCentro + "/statement?from=2999-01-01").body["data"].empty());
  EXPECT_EQ(get("/suppliers/" + kDelCentro + "/statement?from=2030-01-02&to=2030-01-01").status, 400);
}

TEST_F(Purchases, RolesAreCheckedPerOperation) {
  // The requests below are well formed, so the 403 comes from the cashier's role; the other tests
  // act as the owner.
  std::string cashier = sb().login(kCashier);
  EXPECT_EQ(sb().request("GET", orgPath("/purchases"), std::nullopt, cashier).status, 403);
  EXPECT_EQ(sb().request("POST", orgPath("/suppliers"), json{{"name", "X"}}, cashier).status, 403);
  EXPECT_EQ(sb().request("GET", orgPath("/variants/" + variantOf(kMilk) + "/cost"), std::nullopt, cashier).status, 403);
}

}  // namespace
}  // namespace veskar::testing

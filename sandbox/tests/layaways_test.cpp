// Layaways: held goods, instalments through the drawer and the customer's credit,
// cancellation with refunds, delivery as a sale, and one stock ledger throughout.
#include <sqlite3.h>

#include <map>

#include "sandbox_fixture.h"
#include "util/clock.h"
#include "util/decimal.h"

namespace veskar::testing {
namespace {

// Takes layaways from creation through payments to delivery or cancellation and checks stock,
// drawer and customer balance along the way. The fixture opens one shift of kCaja1 for the whole
// suite, and its helpers build bodies, post them as the owner and read the figures back. The tests
// share one database, so those that state absolute stock use products that no other test here
// moves, and drawer amounts of kCaja1 are compared with a reading taken at the start.
// ledgerFaults() goes past the API and checks the stock tables themselves.
constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
// Used by a single test, which opens and closes its shifts; on kCaja1 that would disturb the shift
// the other tests pay into.
const std::string kCaja2 = demoId("register:" + kOrgA + ":CEN-2");

// kDay is 64 bits wide, so the product is too: 30 days are 2,592,000,000 ms, more than a 32-bit
// int holds. A negative count gives a date in the past.
std::string inDays(int days) { return clock::isoFromMillis(clock::nowMillis() + days * kDay); }
// Builds the id from the name alone, without a request, so the name has to match the seeded
// customer letter for letter.
std::string customer(const std::string& name) { return demoId("customer:" + kOrgA + ":" + name); }

class Layaways : public SandboxSuite<Layaways> {
 protected:
  // This hides the base class's function of the same name, so the base has to be called by hand,
  // and first, before a shift is opened in the sandbox. It runs once for the suite, not once per
  // test.
  static void SetUpTestSuite() {
    SandboxSuite::SetUpTestSuite();
    openCaja1();
  }

  // Puts a new operationId in each body: sending the same body twice is a repeat, calling this
  // twice makes two layaways. A null initialPayment means no deposit. The warehouse is the one
  // shelf() reads, so the goods held show up there.
  static json newLayaway(const std::string& customerId, const std::vector<std::pair<std::string, std::string>>& lines,
                         const json& initialPayment, const std::string& registerId = kCaja1) {
    // Starts as an array so that no lines would still be sent as an empty list and not as null.
    json list = json::array();
    for (const auto& [product, quantity] : lines)
      list.push_back({{"variantId", variantOf(product)}, {"quantity", quantity}});
    return {{"operationId", crypto::uuid4()},
            {"branchId", kCentro},
            {"warehouseId", kBodegaCentro},
            {"registerId", registerId},
            {"customerId", customerId},
            {"priceListId", kMenudeo},
            {"dueDate", inDays(7)},
            {"note", nullptr},
            {"lines", list},
            {"initialPayment", initialPayment}};
  }

  // Without a body argument none is sent, which is how cancel and complete are called.
  Response post(const std::string& tail, const std::optional<json>& body = std::nullopt) const {
    return sb().request("POST", orgPath(tail), body, owner());
  }
  // Leaves the register null, so it suits the methods used here that bypass the drawer: card, bank
  // transfer and customer credit. Keep the returned value to repeat a payment, since a second call
  // gets a new operationId.
  static json instalment(const char* method, const char* amount) {
    return {{"operationId", crypto::uuid4()}, {"method", method}, {"amount", amount}, {"registerId", nullptr}};
  }

  // "<on hand>/<free to sell>" of a product in Bodega Centro, as the counter sees them.
  std::string shelf(const std::string& product) const {
    // Product names hold blanks and accents, so they are encoded before they go into the query.
    auto r = sb().request(
        "GET",
        orgPath("/pos/lookup?branchId=" + kCentro + "&warehouseId=" + kBodegaCentro + "&query=" + urlEncode(product)),
        std::nullopt, owner());
    // The lookup may match several products, so the row is chosen by its variant id.
    for (const auto& row : r.body["data"])
      if (row["variantId"] == variantOf(product))
        return row["stock"].get<std::string>() + "/" + row["availableQuantity"].get<std::string>();
    // A product not found gives a text that equals no figure, so the comparison fails and shows
    // it.
    return "?";
  }

  // Reads the current shift of the register, so the sum starts again with a new shift and may be
  // negative when refunds outweigh payments. Without an open shift the reply is null and the
  // result is "closed", which is not a number to parse.
  std::string customerPayments(const std::string& registerId) const {
    auto r = sb().request("GET", orgPath("/cash/current?registerId=" + registerId), std::nullopt, owner());
    return r.body.is_null() ? "closed" : r.body["summary"]["customerPayments"].get<std::string>();
  }

  // Rows of the ledger that disagree: a stock figure that is not the sum of its physical
  // movements, or goods still held by the given record.
  std::int64_t ledgerFaults(const std::string& heldBy) const {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(sb().dbPath().c_str(), &db), SQLITE_OK);
    // Reservations change what is free to sell but not what lies on the shelf, so they are left
    // out of the physical sums and added up by themselves in the last part.
    const std::string reservations = "reference_type IN ('layaway_reserve', 'layaway_release')";
    // Adds three figures: stock rows whose quantity differs from the sum of their movements, pairs
    // of warehouse and variant that have movements but no stock row, and 1 if the reservations of
    // heldBy do not cancel out. COALESCE turns the sum of no rows into 0, so a stock row without
    // movements agrees only at zero.
    std::string sql =
        "SELECT (SELECT COUNT(*) FROM stock s WHERE s.quantity <> (SELECT COALESCE(SUM(quantity_delta), 0) FROM "
        "inventory_movements m WHERE m.warehouse_id = s.warehouse_id AND m.variant_id = s.variant_id AND NOT " +
        reservations +
        ")) + (SELECT COUNT(*) FROM (SELECT warehouse_id, variant_id FROM inventory_movements WHERE NOT " +
        reservations +
        " GROUP BY 1, 2 EXCEPT SELECT warehouse_id, variant_id FROM stock)) + (SELECT "
        "COALESCE(SUM(quantity_delta), 0) <> 0 FROM inventory_movements WHERE reference_id = '" +
        heldBy + "' AND " + reservations + ")";
    // Stays at -1 if the query fails and the callback never runs, so a broken query cannot pass
    // for a clean ledger.
    std::int64_t faults = -1;
    // The C interface takes a plain function pointer, so the lambda captures nothing and gets the
    // result's address through the void pointer. The query yields one row with one column, which
    // is never null.
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int, char** values, char**) {
          *static_cast<std::int64_t*>(out) = std::stoll(values[0]);
          // Any other value would make sqlite3_exec abort the query.
          return 0;
        },
        &faults, nullptr);
    sqlite3_close(db);
    return faults;
  }
};

// Follows the balance to zero: 3 x 25 + 145 = 220, less 50 in cash, 100 by card and 70 by
// transfer. Creation, payment and delivery are each sent twice to show that a repeat changes
// nothing.
TEST_F(Layaways, PaidInInstalmentsThenDeliveredAsASale) {
  const std::string butter = "Mantequilla 90 g";  // 20 on hand, 25.00
  // Other tests pay into the same shift, so the drawer is judged by its change and not by its
  // total.
  std::string cashBefore = customerPayments(kCaja1);
  json body = newLayaway(customer("Ernesto Salinas"), {{butter, "3"}, {"Despensa básica", "1"}},
                         {{"amount", "50"}, {"method", "cash"}});
  auto made = post("/layaways", body);
  ASSERT_EQ(made.status, 201) << made.body.dump();
  json l = made.body;
  std::string id = l["id"];
  EXPECT_EQ(l["status"], "active");
  EXPECT_EQ(l["total"], "220.0000");
  EXPECT_EQ(l["paidAmount"], "50.0000");
  EXPECT_EQ(l["pendingBalance"], "170.0000");
  EXPECT_EQ(l["customerNameSnapshot"], "Ernesto Salinas");
  EXPECT_EQ(l["lines"][0]["productNameSnapshot"], butter);
  EXPECT_EQ(l["lines"][1]["unitPrice"], "145.0000");
  EXPECT_EQ(shelf(butter), "20.0000/17.0000") << "held, still on the shelf";
  EXPECT_EQ(shelf("Arroz blanco 1 kg"), "50.0000/49.0000") << "a kit holds its components";
  EXPECT_EQ(*dec::parse(customerPayments(kCaja1)) - *dec::parse(cashBefore), dec::fromInt(50));

  // The same body carries the same operationId, so the server returns the first layaway, again
  // with 201 but marked as replayed.
  auto again = post("/layaways", body);
  EXPECT_EQ(again.status, 201);
  EXPECT_EQ(again.body["id"], id);
  EXPECT_TRUE(again.body["replayed"].get<bool>());
  EXPECT_EQ(shelf(butter), "20.0000/17.0000") << "a repeated creation holds nothing more";

  // One ten-thousandth above the 170 still owed is enough to be refused, so amounts are not
  // rounded to cents first.
  EXPECT_EQ(post("/layaways/" + id + "/payments", instalment("card", "170.0001")).status, 422);
  // Kept in a variable so that the same operationId goes out twice; the balance must fall to 70
  // once and not by another 100.
  json card = instalment("card", "100");
  ASSERT_EQ(post("/layaways/" + id + "/payments", card).status, 200);
  auto repeated = post("/layaways/" + id + "/payments", card);
  EXPECT_TRUE(repeated.body["replayed"].get<bool>());
  EXPECT_EQ(repeated.body["pendingBalance"], "70.0000");
  EXPECT_EQ(post("/layaways/" + id + "/complete").body["error"], "layaway_not_paid");
  auto paid = post("/layaways/" + id + "/payments", instalment("bank_transfer", "70"));
  EXPECT_EQ(paid.body["status"], "paid");
  EXPECT_EQ(paid.body["pendingBalance"], "0.0000");
  // Once paid, the layaway refuses a payment for its state, 409, where too large an amount on an
  // open one gave 422.
  EXPECT_EQ(post("/layaways/" + id + "/payments", instalment("card", "1")).status, 409);

  // The due date was set seven days ahead, so three days ahead would shorten it. The layaway is
  // already paid here, and the extension below is still accepted.
  EXPECT_EQ(post("/layaways/" + id + "/extend", json{{"dueDate", inDays(3)}}).status, 422)
      << "earlier than the current";
  // Stored once because inDays() reads the clock at each call; a second call could differ from the
  // date sent.
  json later{{"dueDate", inDays(30)}};
  EXPECT_EQ(post("/layaways/" + id + "/extend", later).body["dueDate"], later["dueDate"]);

  auto done = post("/layaways/" + id + "/complete");
  ASSERT_EQ(done.status, 200) << done.body.dump();
  EXPECT_EQ(done.body["status"], "completed");
  EXPECT_FALSE(done.body["replayed"].get<bool>());
  auto sale = sb().request("GET", orgPath("/sales/" + done.body["saleId"].get<std::string>()), std::nullopt, owner());
  ASSERT_EQ(sale.status, 200);
  EXPECT_EQ(sale.body["status"], "completed");
  EXPECT_EQ(sale.body["folio"], done.body["folio"]);
  EXPECT_EQ(sale.body["total"], "220.0000");
  // One sale payment for each of the three made on the layaway: cash, card and transfer.
  EXPECT_EQ(sale.body["payments"].size(), 3u);
  EXPECT_EQ(sale.body["lines"][1]["components"].size(), 4u);
  // Delivery takes three off the shelf and ends the hold on the same three, so stock falls from 20
  // to 17 while the free quantity stays at 17.
  EXPECT_EQ(shelf(butter), "17.0000/17.0000");
  EXPECT_EQ(shelf("Arroz blanco 1 kg"), "49.0000/49.0000");
  EXPECT_EQ(*dec::parse(customerPayments(kCaja1)) - *dec::parse(cashBefore), dec::fromInt(50))
      << "the instalments went through the drawer once, when they were paid";

  // No body and so no operationId is sent: the completed layaway itself makes the second call a
  // repeat, and the stock must not fall again.
  auto twice = post("/layaways/" + id + "/complete");
  EXPECT_TRUE(twice.body["replayed"].get<bool>());
  EXPECT_EQ(shelf(butter), "17.0000/17.0000");
  auto buyer = sb().request("GET", orgPath("/customers/" + customer("Ernesto Salinas")), std::nullopt, owner());
  EXPECT_EQ(buyer.body["data"]["recentSales"][0]["folio"], done.body["folio"]);
  // 220 / 20 = 11 points on top of the 210.
  EXPECT_EQ(buyer.body["data"]["currentPoints"], 221) << "210 seeded + one point per 20 spent";
  EXPECT_EQ(ledgerFaults(id), 0);
}

// Pays 30 in cash, 20 on credit and 10 by card, 60 of the 76 due, so that cancelling has three
// kinds of money to return.
TEST_F(Layaways, CancellingReleasesTheGoodsAndReturnsWhatWasPaid) {
  const std::string cream = "Crema ácida 450 ml";  // 20 on hand, 38.00
  std::string maria = customer("María González");  // owes 350 of 2000
  std::string cashBefore = customerPayments(kCaja1);
  auto made = post("/layaways", newLayaway(maria, {{cream, "2"}}, {{"amount", "30"}, {"method", "cash"}}));
  ASSERT_EQ(made.status, 201) << made.body.dump();
  std::string id = made.body["id"];
  ASSERT_EQ(post("/layaways/" + id + "/payments", instalment("customer_credit", "20")).status, 200);
  ASSERT_EQ(post("/layaways/" + id + "/payments", instalment("card", "10")).status, 200);
  auto owing = sb().request("GET", orgPath("/customers/" + maria), std::nullopt, owner()).body["data"];
  // The instalment on credit becomes debt of the customer: 350 + 20 = 370. The cancellation below
  // has to take it back to 350.
  EXPECT_EQ(owing["currentBalance"], "370.0000");
  EXPECT_EQ(shelf(cream), "20.0000/18.0000");

  auto cancelled = post("/layaways/" + id + "/cancel");
  ASSERT_EQ(cancelled.status, 200) << cancelled.body.dump();
  EXPECT_EQ(cancelled.body["status"], "cancelled");
  EXPECT_EQ(cancelled.body["refundedAmount"], "60.0000");
  // The unpaid 16 is dropped too, so a cancelled layaway owes nothing.
  EXPECT_EQ(cancelled.body["pendingBalance"], "0.0000");
  EXPECT_EQ(cancelled.body["refunds"].size(), 3u);
  EXPECT_EQ(shelf(cream), "20.0000/20.0000");
  EXPECT_EQ(customerPayments(kCaja1), cashBefore) << "the cash deposit went back out of the drawer";
  auto after = sb().request("GET", orgPath("/customers/" + maria), std::nullopt, owner()).body["data"];
  EXPECT_EQ(after["currentBalance"], "350.0000");
  // The newest credit movement comes first, and it is the one that reverses the 20.
  EXPECT_EQ(after["creditMovements"][0]["type"], "adjustment_out");

  // A second cancellation is answered as a repeat; the drawer is read again below to show that the
  // cash was not returned twice.
  EXPECT_TRUE(post("/layaways/" + id + "/cancel").body["replayed"].get<bool>());
  EXPECT_EQ(post("/layaways/" + id + "/complete").status, 409);
  EXPECT_EQ(post("/layaways/" + id + "/payments", instalment("card", "1")).status, 409);
  EXPECT_EQ(customerPayments(kCaja1), cashBefore);
  EXPECT_EQ(ledgerFaults(id), 0);
}

// Walks through the three states of the drawer: shift closed, shift open without money, shift open
// with enough. The goods stay held until the last one lets the cancellation through.
TEST_F(Layaways, CashGoesBackOnlyThroughAnOpenShiftOfTheRegisterThatTookIt) {
  // Makes a new operationId per call, so the second call opens another shift instead of repeating
  // the first.
  auto shift = [&] {
    return post(
        "/cash/open",
        json{{"operationId", crypto::uuid4()}, {"branchId", kCentro}, {"registerId", kCaja2}, {"openingAmount", "0"}});
  };
  auto opened = shift();
  ASSERT_EQ(opened.status, 201);
  auto made = post("/layaways", newLayaway(customer("Tienda Don Pepe"), {{"Cloro 950 ml", "1"}},
                                           {{"amount", "18"}, {"method", "cash"}}, kCaja2));
  ASSERT_EQ(made.status, 201) << made.body.dump();
  std::string id = made.body["id"];
  // The count matches what the drawer should hold, 0 at opening plus the deposit of 18.
  ASSERT_EQ(post("/cash/sessions/" + opened.body["id"].get<std::string>() + "/close",
                 json{{"operationId", crypto::uuid4()}, {"countedCash", "18"}})
                .status,
            200);

  auto refused = post("/layaways/" + id + "/cancel");
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.body["message"], "Abre la caja Caja 2 para devolver el efectivo del apartado.");
  EXPECT_EQ(shelf("Cloro 950 ml"), "30.0000/29.0000") << "a refused cancellation keeps the goods held";
  auto reopened = shift();
  ASSERT_EQ(reopened.status, 201);
  auto refusedForCash = post("/layaways/" + id + "/cancel");
  EXPECT_EQ(refusedForCash.body["error"], "insufficient_cash") << "the new shift opened with an empty drawer";
  // 100 put in by hand covers the 18 to return.
  EXPECT_EQ(post("/cash/movements", json{{"operationId", crypto::uuid4()},
                                         {"cashSessionId", reopened.body["id"]},
                                         {"type", "manual_in"},
                                         {"amount", "100"},
                                         {"reasonCode", "change_fund"}})
                .status,
            201);
  EXPECT_EQ(post("/layaways/" + id + "/cancel").status, 200);
  // The deposit belongs to the closed shift, so the new one shows the refund alone. The 100 put in
  // by hand does not count as a customer payment.
  EXPECT_EQ(customerPayments(kCaja2), "-18.0000");
  EXPECT_EQ(ledgerFaults(id), 0);
}

TEST_F(Layaways, RefusedCreationsHoldNothing) {
  const std::string ice = "Hielo bolsa 5 kg";  // 20 on hand
  // Takes the body by value and returns the changed copy, so base stays valid and calls can be
  // nested to change two members.
  auto with = [](json body, const char* member, json value) {
    body[member] = std::move(value);
    return body;
  };
  json base = newLayaway(customer("José Ramírez"), {{ice, "2"}}, nullptr);
  struct Case {
    const char* what;
    json body;
    int status;
    const char* error;
  };
  // Malformed bodies, such as a missing customer or an unknown member, give 400; well-formed ones
  // that break a rule give 422; lack of stock gives 409, here 21 asked for with 20 on hand.
  const Case cases[] = {
      {"more than is free to sell", newLayaway(customer("José Ramírez"), {{ice, "21"}}, nullptr), 409,
       "insufficient_stock"},
      {"a due date in the past", with(base, "dueDate", inDays(-3)), 422, "due_date_past"},
      {"no customer", with(base, "customerId", nullptr), 400, "validation_error"},
      {"a deposit above the total", with(base, "initialPayment", {{"amount", "60.01"}, {"method", "card"}}), 422,
       "payment_exceeds_balance"},
      {"a cash deposit without a register",
       with(with(base, "registerId", nullptr), "initialPayment", {{"amount", "10"}, {"method", "cash"}}), 422,
       "register_required"},
      {"a credit deposit for a customer without credit",
       with(base, "initialPayment", {{"amount", "10"}, {"method", "customer_credit"}}), 422, "credit_disabled"},
      {"another branch's warehouse", with(base, "warehouseId", demoId("warehouse:" + kOrgA + ":BOD-NTE")), 422,
       "invalid_warehouse"},
      {"an unknown member", with(base, "discount", "5"), 400, "validation_error"},
  };
  auto count = [&] {
    return sb().request("GET", orgPath("/layaways?limit=200"), std::nullopt, owner()).body["data"].size();
  };
  // Earlier tests may have left layaways, so the count is taken before the loop and compared
  // afterwards.
  std::size_t before = count();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = post("/layaways", c.body);
    EXPECT_EQ(r.status, c.status) << r.body.dump();
    EXPECT_EQ(r.body["error"], c.error);
  }
  EXPECT_EQ(count(), before);
  // Has to be read before the next creation, which succeeds and holds two bags.
  EXPECT_EQ(shelf(ice), "20.0000/20.0000");
  // A deposit of zero is no deposit.
  auto zero = post("/layaways", with(base, "initialPayment", {{"amount", "0"}, {"method", "cash"}}));
  // This body has the operationId that the refused copies of base also carried, so a refused
  // attempt must not block a later valid one.
  ASSERT_EQ(zero.status, 201) << zero.body.dump();
  EXPECT_TRUE(zero.body["payments"].empty());
}

TEST_F(Layaways, ACashierTakesALayawayToDeliveryButCannotCancelIt) {
  std::string cashier = sb().login(kCashier);
  auto as = [&](const char* method, const std::string& tail, const std::optional<json>& body = std::nullopt) {
    return sb().request(method, orgPath(tail), body, cashier);
  };
  // Bolillo at 3.00: a deposit of 2 leaves 1 to pay.
  auto made = as("POST", "/layaways",
                 newLayaway(customer("José Ramírez"), {{"Bolillo", "1"}}, {{"amount", "2"}, {"method", "card"}}));
  ASSERT_EQ(made.status, 201) << made.body.dump();
  std::string id = made.body["id"];
  struct Case {
    const char* method;
    std::string tail;
    std::optional<json> body;
    int status;
  };
  // The order matters, as the entries act on one layaway: the refused cancellation leaves it open,
  // completing fails while 1 is owed, and the payment of 1 lets the same call succeed. The last
  // entry asks for another branch's list.
  const Case cases[] = {
      {"POST", "/layaways/" + id + "/cancel", std::nullopt, 403},
      {"POST", "/layaways/" + id + "/complete", std::nullopt, 409},  // allowed, but still owes
      {"POST", "/layaways/" + id + "/extend", json{{"dueDate", inDays(60)}}, 200},
      {"POST", "/layaways/" + id + "/payments", instalment("card", "1"), 200},
      {"POST", "/layaways/" + id + "/complete", std::nullopt, 200},
      {"GET", "/layaways?branchId=" + kNorte, std::nullopt, 403},
  };
  for (const auto& c : cases) {
    // The parentheses make a std::string first; without them two character pointers would be
    // added, which does not compile.
    SCOPED_TRACE(c.method + (" " + c.tail));
    auto r = as(c.method, c.tail, c.body);
    EXPECT_EQ(r.status, c.status) << r.body.dump();
  }
  json done = as("GET", "/layaways/" + id).body;
  EXPECT_EQ(done["status"], "completed");
  EXPECT_TRUE(done["folio"].is_string());
  // A cashier cannot cancel even what the owner may.
  auto other = post("/layaways", newLayaway(customer("José Ramírez"), {{"Bolillo", "1"}}, nullptr));
  ASSERT_EQ(other.status, 201);
  EXPECT_EQ(as("POST", "/layaways/" + other.body["id"].get<std::string>() + "/cancel").status, 403);
  // The owner cancels the very layaway the cashier was refused, so its state was not the reason
  // for the 403.
  EXPECT_EQ(post("/layaways/" + other.body["id"].get<std::string>() + "/cancel").status, 200);
}

TEST_F(Layaways, TheSeedHoldsTwoOpenLayawaysAndOneOverdueAtCentro) {
  auto r = sb().request("GET", orgPath("/layaways?branchId=" + kCentro + "&status=active"), std::nullopt, owner());
  ASSERT_EQ(r.status, 200);
  // Keyed by customer, which works because the three seeded layawayss belong to different
  // customers; a later one for the same customer would overwrite the entry.
  std::map<std::string, bool> overdueOf;
  for (const auto& row : r.body["data"]) {
    auto due = clock::parseIso(row["dueDate"].get<std::string>());
    ASSERT_TRUE(due);
    // Numbers 1 to 3 belong to the seed. The filter keeps the result the same whichever tests ran
    // before.
    if (row["layawayNumber"].get<int>() > 3) continue;  // made by the other tests
    overdueOf[row["customerNameSnapshot"].get<std::string>()] = *due < clock::nowMillis();
  }
  // The overdue layaway is listed under status=active as well, so being overdue follows from its
  // date and not from a status of its own.
  EXPECT_EQ(overdueOf, (std::map<std::string, bool>{
                           {"José Ramírez", false}, {"María González", false}, {"Tienda Don Pepe", true}}));
  // An overdue layaway still holds its goods until someone cancels it.
  EXPECT_EQ(shelf("Detergente en polvo 1 kg"), "24.0000/21.0000");
  EXPECT_EQ(ledgerFaults(""), 0);
}

TEST_F(Layaways, TheSeededLayawayHoldsItsGoodsAndListsPageThroughEveryLayaway) {
  auto seeded = sb().request(
      "GET", orgPath("/layaways?branchId=" + kCentro + "&status=active&customerId=" + customer("José Ramírez")),
      std::nullopt, owner());
  ASSERT_EQ(seeded.status, 200);
  // The last row is number 1, so the list runs from newest to oldest; layaways other tests made
  // for this customer come before it.
  json first = seeded.body["data"].back();
  EXPECT_EQ(first["layawayNumber"], 1);
  EXPECT_EQ(first["paidAmount"], "100.0000");
  EXPECT_EQ(first["payments"][0]["method"], "card");
  EXPECT_EQ(shelf("Café molido 400 g"), "12.0000/10.0000");

  // The counter cannot sell what the layaway holds.
  json sale{{"branchId", kCentro},
            {"warehouseId", kBodegaCentro},
            {"registerId", kCaja1},
            {"priceListId", kMenudeo},
            {"lines", json::array({{{"variantId", variantOf("Café molido 400 g")}, {"quantity", "11"}}})}};
  // The preview is asked for first because the sale needs its total and fingerprint. With the
  // exact amount and a matching fingerprint, stock is what remains to refuse: 11 is within the 12
  // on hand but above the 10 free to sell.
  json q = post("/sales/pricing-preview", sale).body["data"];
  sale["operationId"] = crypto::uuid4();
  sale["payments"] = json::array({{{"method", "card"}, {"amount", q["total"]}}});
  sale["expectedQuoteFingerprint"] = q["quoteFingerprint"];
  EXPECT_EQ(post("/sales/complete", sale).body["error"], "insufficient_stock");

  // Adds two layaways so that there are several pages to walk even when this test runs alone.
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(post("/layaways", newLayaway(customer("José Ramírez"), {{"Bolillo", "1"}}, nullptr)).status, 201);
  std::set<std::string> ids;
  std::string cursor;
  // With one row a page the cursor is used at every step. The bound ends the loop if no null
  // cursor arrives, so it has to stay above the number of layaways the suite makes.
  for (int page = 0; page < 50; ++page) {
    auto r = sb().request("GET", orgPath("/layaways?limit=1") + (cursor.empty() ? "" : "&cursor=" + cursor),
                          std::nullopt, owner());
    ASSERT_EQ(r.status, 200);
    for (const auto& row : r.body["data"]) EXPECT_TRUE(ids.insert(row["id"].get<std::string>()).second);
    if (r.body["nextCursor"].is_null()) break;
    cursor = r.body["nextCursor"];
  }
  // The pages together must give as many layaways as one request without a limit, which holds
  // while that request returns them all at once.
  EXPECT_EQ(ids.size(), sb().request("GET", orgPath("/layaways"), std::nullopt, owner()).body["data"].size());
  EXPECT_GE(ids.size(), 3u);
}

}  // namespace
}  // namespace veskar::testing

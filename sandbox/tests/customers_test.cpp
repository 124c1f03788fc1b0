// The customer directory, credit payments, the statement and the points programme.
#include "sandbox_fixture.h"
#include "util/decimal.h"

namespace veskar::testing {
namespace {

// Exercises the customer endpoints of a running sandbox as the owner, or as a cashier for the
// permission checks, and asserts on status codes and JSON bodies. Seeded customers are reached by
// ids computed from organization and name. Payments go through one helper that fills in the
// routing members, and their effect is then read back from the customer's balance, the register's
// shift or the statement. Payments add up, so the figures expected inside a test depend on the
// order of its calls. The two tests that pay work on different customers and do not disturb each
// other's balances.
class Customers : public SandboxSuite<Customers> {
 protected:
  // The name is part of the text the id is computed from, so it must match the seeded customer
  // exactly, accents included.
  static std::string customer(const std::string& name) { return demoId("customer:" + kOrgA + ":" + name); }

  // Uses EXPECT because ASSERT returns without a value and cannot be used in a function that
  // returns json. After a refused read the failure is recorded and a missing data member comes
  // back as null.
  json detail(const std::string& id) const {
    auto r = sb().request("GET", orgPath("/customers/" + id), std::nullopt, owner());
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body["data"];
  }

  // Works on its own copy of the body. A caller's operationId and registerId are kept; absent ones
  // become a fresh UUID and an explicit null. Sending one operation twice is therefore the
  // caller's choice, made by setting the id. branchId is overwritten with kCentro in every call,
  // and an empty token means the owner.
  Response pay(const std::string& customerId, json body, const std::string& token = "") const {
    if (!body.contains("operationId")) body["operationId"] = crypto::uuid4();
    body["branchId"] = kCentro;
    if (!body.contains("registerId")) body["registerId"] = nullptr;
    return sb().request("POST", orgPath("/customers/" + customerId + "/payments"), body,
                        token.empty() ? owner() : token);
  }

  // A null body means the register has no current shift, reported here as "closed". Otherwise the
  // result is the summary's decimal text, such as "150.5000", to be compared as text.
  std::string customerPayments(const std::string& registerId) const {
    auto r = sb().request("GET", orgPath("/cash/current?registerId=" + registerId), std::nullopt, owner());
    return r.body.is_null() ? "closed" : r.body["summary"]["customerPayments"].get<std::string>();
  }
};

// Turning the members into a set makes the comparison independent of their order, while a surplus
// member fails it just as a missing one does.
std::set<std::string> keysOf(const json& j) {
  std::set<std::string> out;
  for (auto it = j.begin(); it != j.end(); ++it) out.insert(it.key());
  return out;
}

TEST_F(Customers, CreatedCustomerHasTheRecordMembersAndIsFoundByItsCode) {
  // The name is sent with surrounding spaces and expected back trimmed; the limit is sent as
  // "1500" and the amounts come back with four decimals.
  auto made = sb().request("POST", orgPath("/customers"),
                           json{{"name", "  Papelería El Lápiz "},
                                {"phone", "5511112222"},
                                {"email", nullptr},
                                {"birthday", "1990-04-12"},
                                {"notes", nullptr},
                                {"status", "active"},
                                {"creditEnabled", true},
                                {"creditLimit", "1500"},
                                {"creditTermDays", 15}},
                           owner());
  ASSERT_EQ(made.status, 201) << made.body.dump();
  json d = made.body["data"];
  // The match is exact, so a member added to the response fails here until it is listed.
  EXPECT_EQ(keysOf(d), (std::set<std::string>{"id",
                                              "organizationId",
                                              "customerCode",
                                              "name",
                                              "phone",
                                              "email",
                                              "status",
                                              "creditEnabled",
                                              "creditLimit",
                                              "currentBalance",
                                              "availableCredit",
                                              "currentPoints",
                                              "createdAt",
                                              "updatedAt",
                                              "birthday",
                                              "notes",
                                              "creditTermDays",
                                              "totalPurchased",
                                              "lastPurchaseAt",
                                              "ticketCount",
                                              "recentSales",
                                              "creditMovements",
                                              "pointsMovements"}));
  EXPECT_EQ(d["name"], "Papelería El Lápiz");
  // The code continues the seeded numbering, so a customer created earlier in the same sandbox
  // would shift it, and with it the search further down.
  EXPECT_EQ(d["customerCode"], "CLI-0008") << "seven customers are seeded";
  // Nothing is owed yet, so the whole limit is available: 1500 − 0.
  EXPECT_EQ(d["availableCredit"], "1500.0000");
  EXPECT_EQ(d["totalPurchased"], "0.0000");

  // This form leaves out the phone. A save replaces the record instead of merging into it, so the
  // number given at creation is expected to be null afterwards.
  auto edited = sb().request("PUT", orgPath("/customers/" + d["id"].get<std::string>()),
                             json{{"name", "Papelería El Lápiz"},
                                  {"status", "inactive"},
                                  {"creditEnabled", true},
                                  {"creditLimit", "2000"},
                                  {"creditTermDays", nullptr}},
                             owner());
  ASSERT_EQ(edited.status, 200) << edited.body.dump();
  EXPECT_EQ(edited.body["data"]["creditLimit"], "2000.0000");
  EXPECT_EQ(edited.body["data"]["phone"], nullptr) << "the whole form is sent on every save";

  // The edit has just made the customer inactive, so the status filter must say so; the code as
  // search text should match this one row.
  auto found =
      sb().request("GET", orgPath("/customers?search=CLI-0008&status=inactive&limit=50"), std::nullopt, owner());
  ASSERT_EQ(found.status, 200);
  ASSERT_EQ(found.body["data"].size(), 1u);
  EXPECT_EQ(found.body["data"][0]["id"], d["id"]);
  // Checks how many members there are, not their names: 14 here against the 23 of the full record
  // above.
  EXPECT_EQ(keysOf(found.body["data"][0]).size(), 14u) << "list rows are summaries";
}

// Follows nextCursor in pages of three until it is null and compares the result with a single
// large request. Seven customers, for example, take three pages of 3, 3 and 1.
TEST_F(Customers, DirectoryPagesWalkEveryCustomerOnce) {
  std::set<std::string> ids;
  std::string cursor;
  int pages = 0;
  for (;;) {
    auto r = sb().request("GET", orgPath("/customers?limit=3") + (cursor.empty() ? "" : "&cursor=" + cursor),
                          std::nullopt, owner());
    ASSERT_EQ(r.status, 200);
    // insert reports false for an id already seen, so a row that appears on two pages fails here.
    // A skipped row shows up in the size comparison after the loop.
    for (const auto& row : r.body["data"]) EXPECT_TRUE(ids.insert(row["id"].get<std::string>()).second);
    // Keeps a cursor that never ends from hanging the test. Up to 19 pages pass, which at three
    // rows each leaves room for 57 customers.
    ASSERT_LT(++pages, 20);
    if (r.body["nextCursor"].is_null()) break;
    cursor = r.body["nextCursor"];
  }
  auto all = sb().request("GET", orgPath("/customers?limit=100"), std::nullopt, owner());
  // The single request counts as the whole directory only while there are at most 100 customers.
  EXPECT_EQ(ids.size(), all.body["data"].size());
  // A lower bound, because a test that creates a customer may already have added to the seeded
  // seven.
  EXPECT_GE(ids.size(), 7u);
}

// Sends one request per case as the cashier and compares the status. The bodies of the refused
// changes are filled in completely, so that a 403 reflects the missing right and not bad input.
TEST_F(Customers, RolesAreCheckedPerOperation) {
  std::string cashier = sb().login(kCashier);
  std::string pepe = customer("Tienda Don Pepe");
  struct Case {
    const char* what;
    std::string method, path;
    std::optional<json> body;
    int status;
  };
  const Case cases[] = {
      {"directory", "GET", orgPath("/customers?limit=50"), std::nullopt, 200},
      {"detail", "GET", orgPath("/customers/" + pepe), std::nullopt, 200},
      {"credit payment without customer_credit.manage", "POST", orgPath("/customers/" + pepe + "/payments"),
       json{{"operationId", crypto::uuid4()},
            {"branchId", kCentro},
            {"registerId", nullptr},
            {"method", "card"},
            {"amount", "1"}},
       403},
      {"statement without customer_credit.view", "GET", orgPath("/customers/" + pepe + "/statement"), std::nullopt,
       403},
      {"loyalty settings, read by a role that redeems points", "GET", orgPath("/loyalty/settings"), std::nullopt, 200},
      {"loyalty changes without loyalty.manage", "PUT", orgPath("/loyalty/settings"),
       json{{"enabled", true},
            {"spendAmount", "10"},
            {"pointsEarned", 1},
            {"redemptionValue", "1"},
            {"minimumRedemption", nullptr}},
       403},
      {"another organization's customers", "GET", orgPath("/customers", kOrgB), std::nullopt, 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = sb().request(c.method, c.path, c.body, cashier);
    EXPECT_EQ(r.status, c.status) << r.body.dump();
    // A refusal must carry a text for the user. value() turns a missing message into an empty
    // string, so that case fails the check too.
    if (c.status != 200) EXPECT_FALSE(r.body.value("message", "").empty());
  }

  // A cashier may edit contact data but not the credit terms: they are kept as they were.
  auto edited = sb().request(
      "PUT", orgPath("/customers/" + pepe),
      json{{"name", "Tienda Don Pepe"}, {"phone", "5587654321"}, {"creditEnabled", true}, {"creditLimit", "999999"}},
      cashier);
  ASSERT_EQ(edited.status, 200) << edited.body.dump();
  // The limit of 999999 is dropped without an error while the rest of the form is accepted; 5000
  // is what the customer already had.
  EXPECT_EQ(edited.body["data"]["creditLimit"], "5000.0000");
}

// Goes through three stages on one balance: the refusals leave 1200, a transfer of 200 applied
// once leaves 1000, and 150.5 in cash leaves 849.5. Each stage starts from the result of the one
// before.
TEST_F(Customers, CreditPaymentsAreRefusedOrAppliedOnce) {
  std::string fonda = customer("Fonda La Güera");  // owes 1200
  std::string caja2 = demoId("register:" + kOrgA + ":CEN-2");
  struct Case {
    const char* what;
    json body;
    int status;
    const char* error;
  };
  // Malformed input gives 400, valid input that breaks a rule gives 422, and a conflict with the
  // current state gives 409. The amount 1200.0001 exceeds the debt by the smallest step of four
  // decimals. The closed-register case has to run before that register is opened further down.
  const Case refused[] = {
      {"more than the balance", {{"method", "card"}, {"amount", "1200.0001"}}, 422, "payment_exceeds_balance"},
      {"zero", {{"method", "card"}, {"amount", "0"}}, 400, "validation_error"},
      {"cash without a register", {{"method", "cash"}, {"amount", "10"}}, 422, "register_required"},
      {"cash at a register with no open shift",
       {{"method", "cash"}, {"amount", "10"}, {"registerId", caja2}},
       409,
       "cash_session_closed"},
      {"an unknown method", {{"method", "customer_credit"}, {"amount", "10"}}, 400, "validation_error"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    // pay() adds a fresh operationId to each case, so none of them can count as a replay of
    // another.
    auto r = pay(fonda, c.body);
    EXPECT_EQ(r.status, c.status) << r.body.dump();
    EXPECT_EQ(r.body["error"], c.error);
  }
  EXPECT_EQ(detail(fonda)["currentBalance"], "1200.0000") << "refusals change nothing";

  // The same operation sent twice is applied once; the id reused for another payment is refused.
  json transfer{
      {"operationId", crypto::uuid4()}, {"method", "bank_transfer"}, {"amount", "200"}, {"reference", "SPEI 778"}};
  // The id is already in the body, so pay() keeps it and both calls carry the same operation. The
  // two declarators are evaluated left to right, so "first" is really sent first.
  auto first = pay(fonda, transfer), again = pay(fonda, transfer);
  ASSERT_EQ(first.status, 200) << first.body.dump();
  ASSERT_EQ(again.status, 200);
  EXPECT_FALSE(first.body["data"]["replayed"].get<bool>());
  EXPECT_TRUE(again.body["data"]["replayed"].get<bool>());
  // The replay reports the balance after one payment, 1200 − 200 = 1000; applying it twice would
  // give 800.
  EXPECT_EQ(again.body["data"]["currentBalance"], "1000.0000");
  json changed = transfer;
  // Same operationId, other amount: the server must compare the payment and not just look up the
  // id. A 200 here would report success for a payment that was never applied.
  changed["amount"] = "300";
  EXPECT_EQ(pay(fonda, changed).status, 409);
  EXPECT_EQ(detail(fonda)["currentBalance"], "1000.0000");
  // Expects the transfer just made at the head of the list, unlike the statement, which starts
  // with the oldest movement.
  EXPECT_EQ(detail(fonda)["creditMovements"][0]["paymentMethod"], "bank_transfer");

  // Cash lands in the register's open shift.
  auto open = sb().request(
      "POST", orgPath("/cash/open"),
      json{{"operationId", crypto::uuid4()}, {"branchId", kCentro}, {"registerId", caja2}, {"openingAmount", "100"}},
      owner());
  ASSERT_EQ(open.status, 201) << open.body.dump();
  auto cash = pay(fonda, {{"method", "cash"}, {"amount", "150.5"}, {"registerId", caja2}});
  ASSERT_EQ(cash.status, 200) << cash.body.dump();
  EXPECT_EQ(cash.body["data"]["currentBalance"], "849.5000");
  // Counts the payment alone; the opening amount of 100 is not part of this figure.
  EXPECT_EQ(customerPayments(caja2), "150.5000");
  // The cash endpoints answer with their members at the top level, without the data wrapper that
  // the customer endpoints use.
  auto session =
      sb().request("GET", orgPath("/cash/sessions/" + open.body["id"].get<std::string>()), std::nullopt, owner());
  // The payment is the sole movement of the new shift, so the opening amount is not listed as one.
  ASSERT_EQ(session.body["movements"].size(), 1u);
  EXPECT_EQ(session.body["movements"][0]["type"], "customer_payment");
  EXPECT_EQ(session.body["movements"][0]["direction"], "in");
}

// Three payments after the opening balance make four movements. Read one per page, they must give
// the running balances oldest first: 1000, 900, 850, 825.
TEST_F(Customers, StatementPagesThroughMovementsInOrderAndFiltersByDate) {
  std::string lupita = customer("Lupita Torres");  // owes 1000 from the opening balance
  // ASSERT ends the test at the first refused payment, since the later balances build on each one.
  for (const char* amount : {"100", "50", "25"})
    ASSERT_EQ(pay(lupita, {{"method", "other"}, {"amount", amount}}).status, 200);

  std::vector<std::string> balances;
  std::string cursor;
  // The bound of ten ends the loop even if the cursor never becomes null; four movements at one
  // per page need far fewer.
  for (int page = 0; page < 10; ++page) {
    auto r = sb().request(
        "GET", orgPath("/customers/" + lupita + "/statement?limit=1") + (cursor.empty() ? "" : "&cursor=" + cursor),
        std::nullopt, owner());
    ASSERT_EQ(r.status, 200) << r.body.dump();
    // The customer comes with each page, not just with the first.
    EXPECT_EQ(r.body["customer"]["id"], lupita);
    for (const auto& m : r.body["data"]) balances.push_back(m["resultingBalance"]);
    if (r.body["nextCursor"].is_null()) break;
    cursor = r.body["nextCursor"];
  }
  EXPECT_EQ(balances, (std::vector<std::string>{"1000.0000", "900.0000", "850.0000", "825.0000"}));

  // A range without movements is a normal, empty answer; a range whose end lies before its start
  // is refused with 400.
  auto future = sb().request("GET", orgPath("/customers/" + lupita + "/statement?from=2099-01-01T06:00:00.000Z"),
                             std::nullopt, owner());
  ASSERT_EQ(future.status, 200);
  EXPECT_TRUE(future.body["data"].empty());
  auto backwards = sb().request(
      "GET", orgPath("/customers/" + lupita + "/statement?from=2026-02-01T06:00:00.000Z&to=2026-01-01T06:00:00.000Z"),
      std::nullopt, owner());
  EXPECT_EQ(backwards.status, 400);
  EXPECT_EQ(backwards.body["message"], "El rango de fechas no es válido.");
}

// The valid settings are saved first and then serve as the base of the bad ones, so each refused
// request has exactly one wrong member.
TEST_F(Customers, LoyaltySettingsAreSavedAndValidated) {
  json settings{{"enabled", true},
                {"spendAmount", "50"},
                {"pointsEarned", 2},
                {"redemptionValue", "0.25"},
                {"minimumRedemption", nullptr}};
  auto saved = sb().request("PUT", orgPath("/loyalty/settings"), settings, owner());
  ASSERT_EQ(saved.status, 200) << saved.body.dump();
  EXPECT_EQ(saved.body["data"]["spendAmount"], "50.0000");
  EXPECT_EQ(saved.body["data"]["minimumRedemption"], nullptr);
  // Reads the value with a second request, so it comes from what was stored and not from the reply
  // to the save.
  EXPECT_EQ(sb().request("GET", orgPath("/loyalty/settings"), std::nullopt, owner()).body["data"]["redemptionValue"],
            "0.2500");

  // Spelling out the type of the first pair lets the others be plain braces. A minimum of 0 is
  // refused although null was accepted above: having no minimum is expressed by null.
  for (const auto& [member, bad] : {std::pair<const char*, json>{"spendAmount", "0"},
                                    {"pointsEarned", 0},
                                    {"redemptionValue", "-1"},
                                    {"minimumRedemption", 0}}) {
    json body = settings;
    body[member] = bad;
    SCOPED_TRACE(member);
    EXPECT_EQ(sb().request("PUT", orgPath("/loyalty/settings"), body, owner()).status, 400);
  }
}

}  // namespace
}  // namespace veskar::testing
